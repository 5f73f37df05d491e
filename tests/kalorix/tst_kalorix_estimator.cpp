// The ambient estimator and the frame counter are process-wide, so this run
// has the process to itself: one long sequence of frames compared with the
// oracle frame by frame.
#include "KalorixInstance.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Replays the recorded operations of cases_estimator.json on one KalorixInstance and compares each
// ambient reading with the recorded value. Loads, parameter writes and line writes change the
// instance between readings, so they must run in file order. Each reading also uses up one entry
// of the frames array, whose cavity value serves a second check: the rise of cavity over ambient.
class TestKalorixEstimator : public QObject
{
    Q_OBJECT

private slots:
    void followsOracleAndRiseNeverFallsAfterWarmUp()
    {
        const QByteArray json = readFile(QDir(casesDir()).filePath("cases_estimator.json"));
        QVERIFY(!json.isEmpty());
        const QJsonObject c = QJsonDocument::fromJson(json).array().first().toObject();
        const QJsonArray ops = c.value("ops").toArray();
        const QJsonArray frames = c.value("frames").toArray();
        const int width = c.value("width").toInt();
        KalorixInstance k(width, c.value("height").toInt());
        QVERIFY(k.ok());

        int frame = 0;
        // Low enough that the first frame to be checked passes whatever its rise is.
        double previousRise = -1e9;
        for (const QJsonValue& v : ops) {
            const QJsonObject op = v.toObject();
            const QString kind = op.value("op").toString();
            if (kind == "load") {
                QCOMPARE(k.load(readFile(QDir(casesDir()).filePath(op.value("file").toString()))), 0);
            } else if (kind == "set") {
                QCOMPARE(k.set(op.value("id").toInt(), op.value("value").toInt()), op.value("rc").toInt());
            } else if (kind == "lines") {
                std::vector<uint16_t> lines = packLines(width, op.value("first").toArray(), op.value("second").toArray());
                // The size argument counts bytes, two for each 16-bit value.
                QCOMPARE(MT_SetConfig(k.handle(), 8, lines.data(), int(lines.size() * 2)), op.value("rc").toInt());
            } else if (kind == "get") {
                const int ambient = k.value(5);
                QVERIFY2(ambient == op.value("value").toInt(),
                         qPrintable(QStringLiteral("frame %1: ambient %2, oracle %3")
                                        .arg(frame).arg(ambient).arg(op.value("value").toInt())));
                const QJsonObject f = frames[frame].toObject();
                if (f.value("calls").toInt() >= 51 && f.value("period").toInt() != 0) {
                    const double rise = f.value("cavity").toDouble() - ambient / 1000.0;
                    // Ambient arrives in whole thousandths, so 25123 means 25.123. The slack of
                    // 0.0015 is wider than one such step; without it rounding alone could count as
                    // a fall.
                    QVERIFY2(rise >= previousRise - 0.0015,
                             qPrintable(QStringLiteral("frame %1: rise fell to %2").arg(frame).arg(rise)));
                    previousRise = rise;
                }
                ++frame;
            }
        }
        // Catches a sequence with fewer readings than recorded frames.
        QCOMPARE(frame, frames.size());
    }
};

QTEST_GUILESS_MAIN(TestKalorixEstimator)
#include "tst_kalorix_estimator.moc"
