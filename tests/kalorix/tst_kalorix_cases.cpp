// Replays the oracle's case tables: each row runs its operations on a fresh
// instance and compares every code, value and block with the oracle's.
#include "KalorixInstance.h"
#include "mt_internal.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

class TestKalorixCases : public QObject
{
    Q_OBJECT

private slots:
    void params_data() { addRows("params"); }
    void params() { run(); }
    void keys_data() { addRows("keys"); }
    void keys() { run(); }
    void blocks_data() { addRows("blocks"); }
    void blocks() { run(); }
    void lines_data() { addRows("lines"); }
    void lines() { run(); }
    void points_data() { addRows("points"); }
    void points() { run(); }

private:
    void addRows(const QString& table)
    {
        QTest::addColumn<QJsonObject>("testCase");
        const QString path = QDir(casesDir()).filePath(QStringLiteral("cases_%1.json").arg(table));
        const QByteArray json = readFile(path);
        QVERIFY2(!json.isEmpty(), qPrintable("no case table at " + path));
        const QJsonArray cases = QJsonDocument::fromJson(json).array();
        QVERIFY(!cases.isEmpty());
        for (const QJsonValue& c : cases) {
            const QJsonObject obj = c.toObject();
            QTest::newRow(qPrintable(obj.value("name").toString())) << obj;
        }
    }

    static void compareBlock(const QByteArray& got, const QByteArray& want, const QJsonArray& computed)
    {
        QCOMPARE(got.size(), want.size());
        QVector<bool> isComputed(got.size(), false);
        for (const QJsonValue& v : computed) {
            const int off = v.toInt();
            float g, w;
            std::memcpy(&g, got.constData() + off, 4);
            std::memcpy(&w, want.constData() + off, 4);
            const float tol = 1e-6f * std::max(std::fabs(w), 1e-30f);
            QVERIFY2(std::fabs(g - w) <= tol,
                     qPrintable(QStringLiteral("computed float at %1: %2 vs %3").arg(off).arg(g).arg(w)));
            for (int i = 0; i < 4; ++i)
                isComputed[off + i] = true;
        }
        for (int i = 0; i < got.size(); ++i) {
            if (!isComputed[i] && got[i] != want[i])
                QFAIL(qPrintable(QStringLiteral("block differs at byte %1").arg(i)));
        }
    }

    // Codes exact, temperatures within 0.01 degrees, grays within one step.
    static void runProcess(KalorixInstance& k, const QJsonObject& op, const QString& where)
    {
        const QJsonArray in = op.value("points").toArray();
        const QJsonArray expect = op.value("expect").toArray();
        std::vector<MT_Point> points(size_t(in.size()));
        for (int i = 0; i < in.size(); ++i) {
            const QJsonObject p = in[i].toObject();
            MT_Point& q = points[size_t(i)];
            q = MT_Point{};
            q.gray = p.value("gray").toInt();
            q.temp = float(p.value("temp").toDouble());
            q.tempInt = p.value("tempInt").toInt();
            q.emissivity = float(p.value("emissivity").toDouble());
            q.reflectedTemp = float(p.value("reflectedTemp").toDouble());
            q.distance = float(p.value("distance").toDouble());
        }
        const int mode = op.value("mode").toInt();
        const int got = MT_Process(k.handle(), mode, points.data(), uint32_t(points.size()));
        QVERIFY2(got == op.value("rc").toInt(), qPrintable(where + QStringLiteral(": rc %1").arg(got)));
        if (got != 0)
            return;
        for (int i = 0; i < expect.size(); ++i) {
            const QJsonObject e = expect[i].toObject();
            const MT_Point& q = points[size_t(i)];
            const QString at = where + QStringLiteral(" point %1 (gray %2, temp %3)").arg(i).arg(in[i].toObject().value("gray").toInt()).arg(q.temp);
            QVERIFY2(q.result == e.value("result").toInt(),
                     qPrintable(at + QStringLiteral(": result %1, want %2").arg(q.result).arg(e.value("result").toInt())));
            if (mode == 0) {
                QVERIFY2(std::fabs(q.temp - e.value("temp").toDouble()) <= 0.01,
                         qPrintable(at + QStringLiteral(": temp %1, want %2").arg(q.temp).arg(e.value("temp").toDouble())));
                QVERIFY2(std::abs(q.tempInt - e.value("tempInt").toInt()) <= 100, qPrintable(at + " tempInt"));
            } else {
                QVERIFY2(std::abs(q.gray - e.value("gray").toInt()) <= 1,
                         qPrintable(at + QStringLiteral(": gray %1, want %2").arg(q.gray).arg(e.value("gray").toInt())));
            }
        }
    }

    void run()
    {
        QFETCH(QJsonObject, testCase);
        KalorixInstance k(testCase.value("width").toInt(), testCase.value("height").toInt());
        QVERIFY(k.ok());
        const QDir dir(casesDir());
        const QJsonArray ops = testCase.value("ops").toArray();
        for (int i = 0; i < ops.size(); ++i) {
            const QJsonObject op = ops[i].toObject();
            const QString kind = op.value("op").toString();
            const QString where = QStringLiteral("op %1 (%2)").arg(i).arg(kind);
            const int id = op.value("id").toInt();
            const int value = op.value("value").toInt();
            const int rc = op.value("rc").toInt();
            if (kind == "load") {
                const QByteArray bytes = readFile(dir.filePath(op.value("file").toString()));
                QVERIFY2(!bytes.isEmpty(), qPrintable(where));
                const int got = k.load(bytes, op.contains("size") ? op.value("size").toInt() : kWholeBuffer);
                QVERIFY2(got == rc, qPrintable(where + QStringLiteral(": rc %1, want %2").arg(got).arg(rc)));
            } else if (kind == "set" || kind == "check") {
                MT_Param p{id, value};
                const int got = MT_SetConfig(k.handle(), kind == "set" ? 1 : 5, &p, sizeof p);
                QVERIFY2(got == rc, qPrintable(where + QStringLiteral(" id %1 value %2: rc %3, want %4")
                                                          .arg(id).arg(value).arg(got).arg(rc)));
            } else if (kind == "get") {
                int32_t v = 0;
                const int got = k.get(id, &v);
                QVERIFY2(got == rc, qPrintable(where + QStringLiteral(" id %1: rc %2, want %3").arg(id).arg(got).arg(rc)));
                if (rc == 0)
                    QVERIFY2(v == value, qPrintable(where + QStringLiteral(" id %1: %2, want %3").arg(id).arg(v).arg(value)));
            } else if (kind == "key3" || kind == "key4") {
                QCOMPARE(MT_SetConfig(k.handle(), kind == "key3" ? 3 : 4, nullptr, 0), 0);
            } else if (kind == "list") {
                MT_ParamList list{};
                list.count = op.value("count").toInt();
                const QJsonArray entries = op.value("entries").toArray();
                for (int e = 0; e < entries.size() && e < 256; ++e) {
                    list.params[e].id = entries[e].toArray()[0].toInt();
                    list.params[e].value = entries[e].toArray()[1].toInt();
                }
                if (entries.size() == 1)
                    for (int e = 1; e < 256; ++e)
                        list.params[e] = list.params[0];
                QCOMPARE(MT_SetConfig(k.handle(), 2, &list, sizeof list), rc);
            } else if (kind == "lines") {
                std::vector<uint16_t> lines(size_t(testCase.value("width").toInt()) * 2, 0);
                auto put = [&](const QJsonArray& words, size_t start) {
                    for (int w = 0; w < words.size(); ++w) {
                        const uint32_t word = uint32_t(words[w].toDouble());
                        std::memcpy(reinterpret_cast<char*>(lines.data()) + start + 4 * w, &word, 4);
                    }
                };
                put(op.value("first").toArray(), 0);
                put(op.value("second").toArray(), size_t(testCase.value("width").toInt() / 2) * 4);
                const int got = MT_SetConfig(k.handle(), 8, lines.data(), int(lines.size() * 2));
                QVERIFY2(got == rc, qPrintable(where + QStringLiteral(": rc %1, want %2").arg(got).arg(rc)));
            } else if (kind == "process") {
                runProcess(k, op, where);
            } else if (kind == "state") {
                const MT_Context* c = k.handle();
                auto near = [](double got, double want, double rel) {
                    return std::fabs(got - want) <= rel * std::max(std::fabs(want), 1.0);
                };
                QVERIFY2(near(c->rspnsRate1, op.value("rate1").toDouble(), 1e-6), qPrintable(where + " rate1"));
                QVERIFY2(near(c->rspnsRate2, op.value("rate2").toDouble(), 1e-6), qPrintable(where + " rate2"));
                QVERIFY2(near(c->atmTrsmit, op.value("atm").toDouble(), 1e-6), qPrintable(where + " atmTrsmit"));
                const struct { const char* name; int got; } grays[] = {
                    {"calibBaseGray", c->calibBaseGray}, {"curBaseGray", c->curBaseGray},
                    {"hep", c->hepDiffGray}, {"zs", c->zeroSetDiffGray}, {"opt", c->optDiffGray}};
                for (const auto& g : grays)
                    QVERIFY2(std::abs(g.got - op.value(g.name).toInt()) <= 1,
                             qPrintable(where + QStringLiteral(" %1: %2, want %3").arg(g.name).arg(g.got)
                                                    .arg(op.value(g.name).toInt())));
            } else if (kind == "block") {
                const QByteArray want = readFile(dir.filePath(op.value("file").toString()));
                compareBlock(k.block(), want, op.value("computed").toArray());
            } else if (kind == "version_text" || kind == "name") {
                char text[256];
                std::memset(text, 'x', sizeof text);
                QCOMPARE(MT_GetConfig(k.handle(), kind == "name" ? 7 : 6, text, sizeof text), 0);
                QCOMPARE(QString::fromLatin1(text), op.value("text").toString());
            } else {
                QFAIL(qPrintable("unknown operation " + kind));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestKalorixCases)
#include "tst_kalorix_cases.moc"
