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

// Replays JSON tables of operations against Kalorix instances under Qt Test. Each test slot is
// paired with a _data slot that turns one case file into rows, and run() then creates an instance
// of the row's size and performs the row's operations in order. The operations share that instance
// and the last lookup table built, so their order in the file matters: a convert reads the table
// and format that an earlier lut left behind. Points marked with a step or a limit are left out of
// the plain row and get rows of their own, where a tolerance applies.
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
    void frames_data() { addRows("frames"); }
    void frames() { run(); }

private:
    // Adds one plain row per case and one more for each marked point. The extra rows carry the
    // same case object, so the whole sequence of operations runs again to bring the instance to
    // the same state before that point is judged.
    void addRows(const QString& table)
    {
        QTest::addColumn<QJsonObject>("testCase");
        QTest::addColumn<int>("onlyOp");
        QTest::addColumn<int>("onlyPoint");
        const QString path = QDir(casesDir()).filePath(QStringLiteral("cases_%1.json").arg(table));
        const QByteArray json = readFile(path);
        // readFile returns an empty array for a file that cannot be opened, so this also catches a
        // wrong or unset KALORIX_CASES directory.
        QVERIFY2(!json.isEmpty(), qPrintable("no case table at " + path));
        const QJsonArray cases = QJsonDocument::fromJson(json).array();
        QVERIFY(!cases.isEmpty());
        for (const QJsonValue& c : cases) {
            const QJsonObject obj = c.toObject();
            const QString name = obj.value("name").toString();
            // The two -1 values mark the plain row: no single operation and no single point is
            // selected.
            QTest::newRow(qPrintable(name)) << obj << -1 << -1;
            // Each point the reference names gets a row saying why one step
            // is accepted there.
            const QJsonArray ops = obj.value("ops").toArray();
            // Operations without an expect array give an empty one here, so they add no rows.
            for (int i = 0; i < ops.size(); ++i) {
                const QJsonArray expect = ops[i].toObject().value("expect").toArray();
                const int mode = ops[i].toObject().value("mode").toInt();
                for (int j = 0; j < expect.size(); ++j) {
                    const QJsonObject e = expect[j].toObject();
                    QString why;
                    // A point with both marks is described by its step. The text only names the
                    // row; runProcess looks at the marks themselves.
                    if (e.contains("step"))
                        why = QStringLiteral("%1 %2 within rounding of a whole gray")
                                  .arg(mode == 0 ? QStringLiteral("compensated gray") : QStringLiteral("truncated gray"))
                                  .arg(e.value("step").toObject().value("gray").toDouble(), 0, 'f', 7);
                    else if (e.contains("limit"))
                        why = QStringLiteral("black-body temperature within rounding of the range's end");
                    else
                        continue;
                    // i and j are the positions in ops and expect, so the row for "op 2 point 5"
                    // carries 2 and 5. The name goes in as a printf argument, so a percent sign in
                    // it does no harm.
                    QTest::addRow("%s, op %d point %d: %s, one step accepted", qPrintable(name), i, j, qPrintable(why))
                        << obj << i << j;
                }
            }
        }
    }

    // Compares a calibration block in two passes. The offsets in computed are byte positions of
    // floats that may differ slightly, and each byte outside those floats has to be identical.
    static void compareBlock(const QByteArray& got, const QByteArray& want, const QJsonArray& computed)
    {
        // The loops below index both arrays with the size of got, so unequal sizes have to end the
        // comparison here.
        QCOMPARE(got.size(), want.size());
        QVector<bool> isComputed(got.size(), false);
        for (const QJsonValue& v : computed) {
            const int off = v.toInt();
            float g, w;
            std::memcpy(&g, got.constData() + off, 4);
            std::memcpy(&w, want.constData() + off, 4);
            // A relative tolerance: a wanted value of 20 allows about 0.00002. The tiny floor
            // keeps the tolerance above zero when the wanted value is 0, where the match has to be
            // practically exact.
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

    // Codes exact, temperatures within 1e-3 degrees, grays exact. A point the
    // reference names, where the documented chain truncates or clamps within
    // rounding distance of a step, has a row of its own (onlyPoint) and there
    // the neighbouring step is accepted: the other temperature or gray one
    // step away, or the neighbouring code at the range's end.
    // onlyPoint: a point of its own row, or every point not named, or none
    // (the other operations of a named point's row).
    static constexpr int kCheckUnnamed = -1;
    // Distinct from -1 because -1 still compares the unmarked points, while this value skips them
    // all and leaves only the return code checked.
    static constexpr int kCheckNone = -2;
    // Sends all points of the operation to the library in one call, even when a row is about a
    // single point, and then compares the results that onlyPoint selects.
    static void runProcess(KalorixInstance& k, const QJsonObject& op, const QString& where, int onlyPoint)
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
        // When the refusal was the expected one there are no results to compare, so the points are
        // not looked at.
        if (got != 0)
            return;
        for (int i = 0; i < expect.size(); ++i) {
            const QJsonObject e = expect[i].toObject();
            const bool named = e.contains("step") || e.contains("limit");
            // With onlyPoint at 3, marked point 3 is compared, marked point 4 is skipped and the
            // unmarked points are still compared. With -1 no index matches, so the marked points
            // drop out and the others remain.
            if (onlyPoint == kCheckNone || named != (i == onlyPoint))
                continue;
            const MT_Point& q = points[size_t(i)];
            const QString at = where + QStringLiteral(" point %1 (gray %2, temp %3)").arg(i).arg(in[i].toObject().value("gray").toInt()).arg(q.temp);
            const int want = e.value("result").toInt();
            const QJsonObject step = e.value("step").toObject();
            // At a limit point a code up to 300 away also passes, so 0 and -300 are accepted for
            // each other. A -19 on either side is left out of this and has to match exactly.
            const bool codeOk = q.result == want
                || (e.contains("limit") && q.result != -19 && want != -19 && std::abs(q.result - want) <= 300);
            QVERIFY2(codeOk, qPrintable(at + QStringLiteral(": result %1, want %2").arg(q.result).arg(want)));
            if (mode == 0) {
                const double t = e.value("temp").toDouble();
                // Three ways to pass: the wanted temperature, the neighbouring one of a step
                // point, or a limit point whose code already differed. In the last case the two
                // sides ended in different states, so their temperatures are not comparable.
                const bool tempOk = std::fabs(q.temp - t) <= 1e-3
                    || (e.contains("step") && std::fabs(q.temp - step.value("temp").toDouble()) <= 1e-3)
                    || (e.contains("limit") && q.result != want);
                QVERIFY2(tempOk, qPrintable(at + QStringLiteral(": temp %1, want %2").arg(double(q.temp), 0, 'f', 5).arg(t, 0, 'f', 5)));
            } else {
                const int g = e.value("gray").toInt();
                // Modes other than 0 are judged by their gray, where a marked point may be one
                // gray off and the others have to match exactly.
                QVERIFY2(q.gray == g || (named && std::abs(q.gray - g) <= 1),
                         qPrintable(at + QStringLiteral(": gray %1, want %2").arg(q.gray).arg(g)));
            }
        }
    }

    // 16-bit values within one unit, floats within 1e-4 (relative above 1).
    static void compareValues(const std::vector<uint8_t>& got, const QByteArray& want, int format16, const QString& where)
    {
        // Has to come first, because the loop reads want by the entry count of got. A missing
        // reference file arrives as an empty array and fails here as well.
        QCOMPARE(size_t(want.size()), got.size());
        // An entry takes two bytes in the 16-bit format and four as a float, so 32768 bytes and
        // 65536 bytes both hold 16384 entries.
        const size_t n = got.size() / (format16 ? 2 : 4);
        for (size_t i = 0; i < n; ++i) {
            double g, w;
            if (format16) {
                uint16_t a, b;
                std::memcpy(&a, got.data() + 2 * i, 2);
                std::memcpy(&b, want.constData() + 2 * i, 2);
                g = a;
                w = b;
                if (std::fabs(g - w) <= 1.0)
                    continue;
            } else {
                float a, b;
                std::memcpy(&a, got.data() + 4 * i, 4);
                std::memcpy(&b, want.constData() + 4 * i, 4);
                g = a;
                w = b;
                // The tolerance is 0.0001 up to a magnitude of 1 and grows from there: a wanted
                // 200 allows 0.02. A NaN on either side makes the comparison false and so ends in
                // the failure below.
                if (std::fabs(g - w) <= 1e-4 * std::max(1.0, std::fabs(w)))
                    continue;
            }
            QFAIL(qPrintable(where + QStringLiteral(": entry %1 is %2, want %3").arg(i).arg(g).arg(w)));
        }
    }

    // Interprets the operations of one row. The kind string selects the branch, and fields that an
    // operation lacks read as 0 or empty, which harms nothing where the branch does not use them.
    void run()
    {
        QFETCH(QJsonObject, testCase);
        QFETCH(int, onlyOp);
        QFETCH(int, onlyPoint);
        KalorixInstance k(testCase.value("width").toInt(), testCase.value("height").toInt());
        // Has to pass before any operation, because the branches below hand the handle to the
        // library or read through it directly.
        QVERIFY(k.ok());
        const QDir dir(casesDir());
        const QJsonArray ops = testCase.value("ops").toArray();
        std::vector<uint8_t> table; // the last lookup table built
        int tableFormat = 0;
        // Reads a file of 16-bit grays in the host's byte order. The division drops an odd last
        // byte, and the copy is limited to what the vector holds.
        auto grays = [&](const QString& file) {
            const QByteArray bytes = readFile(dir.filePath(file));
            std::vector<uint16_t> f(size_t(bytes.size()) / 2);
            std::memcpy(f.data(), bytes.constData(), f.size() * 2);
            return f;
        };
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
                // Tests for the key itself, because a missing size would read as 0, and 0 is a
                // size a row may want to pass on purpose.
                const int got = k.load(bytes, op.contains("size") ? op.value("size").toInt() : kWholeBuffer);
                QVERIFY2(got == rc, qPrintable(where + QStringLiteral(": rc %1, want %2").arg(got).arg(rc)));
            } else if (kind == "set" || kind == "check") {
                MT_Param p{id, value};
                // Both kinds send the same id and value and differ only in the command number: 1
                // for set and 5 for check.
                const int got = MT_SetConfig(k.handle(), kind == "set" ? 1 : 5, &p, sizeof p);
                QVERIFY2(got == rc, qPrintable(where + QStringLiteral(" id %1 value %2: rc %3, want %4")
                                                          .arg(id).arg(value).arg(got).arg(rc)));
            } else if (kind == "get") {
                int32_t v = 0;
                const int got = k.get(id, &v);
                QVERIFY2(got == rc, qPrintable(where + QStringLiteral(" id %1: rc %2, want %3").arg(id).arg(got).arg(rc)));
                // The value is compared only where success is expected. For a refused read the
                // return code is the whole result.
                if (rc == 0)
                    QVERIFY2(v == value, qPrintable(where + QStringLiteral(" id %1: %2, want %3").arg(id).arg(v).arg(value)));
            } else if (kind == "key3" || kind == "key4") {
                QCOMPARE(MT_SetConfig(k.handle(), kind == "key3" ? 3 : 4, nullptr, 0), 0);
            } else if (kind == "list") {
                MT_ParamList list{};
                // Taken from its own field and not from the number of entries, so a row can state
                // a count that does not match its list.
                list.count = op.value("count").toInt();
                const QJsonArray entries = op.value("entries").toArray();
                // The array has 256 places, so further entries in the file are ignored instead of
                // being written past its end.
                for (int e = 0; e < entries.size() && e < 256; ++e) {
                    list.params[e].id = entries[e].toArray()[0].toInt();
                    list.params[e].value = entries[e].toArray()[1].toInt();
                }
                // A single entry is copied into the other 255 places, so a row can test a large
                // count without writing out the same pair again and again.
                if (entries.size() == 1)
                    for (int e = 1; e < 256; ++e)
                        list.params[e] = list.params[0];
                QCOMPARE(MT_SetConfig(k.handle(), 2, &list, sizeof list), rc);
            } else if (kind == "lines") {
                std::vector<uint16_t> lines = packLines(testCase.value("width").toInt(), op.value("first").toArray(),
                                                        op.value("second").toArray());
                const int got = MT_SetConfig(k.handle(), 8, lines.data(), int(lines.size() * 2));
                QVERIFY2(got == rc, qPrintable(where + QStringLiteral(": rc %1, want %2").arg(got).arg(rc)));
            } else if (kind == "process") {
                // In a plain row each process operation compares its unmarked points. In the row
                // for op 2 point 5, op 2 gets 5 and the others get kCheckNone, so they still run
                // and change the instance, but only their return codes are checked.
                runProcess(k, op, where, i == onlyOp ? onlyPoint : (onlyOp >= 0 ? kCheckNone : kCheckUnnamed));
            } else if (kind == "state") {
                // Reads the context of mt_internal.h directly through the handle, so renaming one
                // of its fields breaks this operation at compile time.
                const MT_Context* c = k.handle();
                auto near = [](double got, double want, double rel) {
                    // Relative above 1 and absolute below: with 1e-6, a wanted 50 allows 0.00005
                    // and a wanted 0.5 allows 0.000001.
                    return std::fabs(got - want) <= rel * std::max(std::fabs(want), 1.0);
                };
                QVERIFY2(near(c->rspnsRate1, op.value("rate1").toDouble(), 1e-6), qPrintable(where + " rate1"));
                QVERIFY2(near(c->rspnsRate2, op.value("rate2").toDouble(), 1e-6), qPrintable(where + " rate2"));
                QVERIFY2(near(c->atmTrsmit, op.value("atm").toDouble(), 1e-6), qPrintable(where + " atmTrsmit"));
                // Hides the file-reading lambda of the same name, but only inside this branch.
                const struct { const char* name; int got; } grays[] = {
                    {"calibBaseGray", c->calibBaseGray}, {"curBaseGray", c->curBaseGray},
                    {"hep", c->hepDiffGray}, {"zs", c->zeroSetDiffGray}, {"opt", c->optDiffGray}};
                for (const auto& g : grays)
                    QVERIFY2(g.got == op.value(g.name).toInt(),
                             qPrintable(where + QStringLiteral(" %1: %2, want %3").arg(g.name).arg(g.got)
                                                    .arg(op.value(g.name).toInt())));
            } else if (kind == "lut") {
                // Kept beyond this operation, because a later convert needs it to know how wide
                // the entries of the table and of its own output are.
                tableFormat = op.value("format").toInt();
                table.assign(tableFormat ? 32768 : 65536, 0);
                // Scale and offset start at -1, so a call that reports success without setting
                // them is noticed wherever the row wants other values. The library writes the
                // entries straight into table.
                MT_LutOut out{-1, -1, table.data()};
                int32_t unused = 0;
                QCOMPARE(MT_SubFunction(k.handle(), 1, &unused, 4, &out, sizeof out, 0), rc);
                if (rc == 0) {
                    QCOMPARE(out.scale, op.value("scale").toInt());
                    QCOMPARE(out.offset, op.value("offset").toInt());
                    compareValues(table, readFile(dir.filePath(op.value("file").toString())), tableFormat, where);
                }
            } else if (kind == "move_base") {
                // Shifts the base gray inside the context without a library call, so the
                // operations after it run as if the base had drifted since the table was built.
                k.handle()->curBaseGray += op.value("delta").toInt();
            } else if (kind == "convert") {
                std::vector<uint16_t> frame = grays(op.value("frame").toString());
                // Room for four bytes per pixel, the wider of the two formats. The filler is not
                // zero, so pixels the library skips do not pass for converted zeros.
                std::vector<uint8_t> out(frame.size() * 4, 0xEE);
                MT_FrameConvIn in{frame.data(), table.data()};
                QCOMPARE(MT_SubFunction(k.handle(), 2, &in, sizeof in, out.data(), int(out.size()), 0), rc);
                if (rc == 0) {
                    // With a 16-bit table only the first half is the result: a frame of 3072
                    // pixels is cut from 12288 to 6144 bytes before the sizes are compared.
                    out.resize(tableFormat ? frame.size() * 2 : out.size());
                    compareValues(out, readFile(dir.filePath(op.value("file").toString())), tableFormat, where);
                }
            } else if (kind == "bkg") {
                std::vector<uint16_t> frame = grays(op.value("frame").toString());
                // Uses an instance of its own, 64 wide and as high as the frame file requires:
                // 3072 pixels give a height of 48. Settings made earlier in the row therefore do
                // not reach this operation.
                KalorixInstance sized(64, int(frame.size() / 64));
                int32_t gray = -1;
                QCOMPARE(mt_background_gray(sized.handle(), reinterpret_cast<const uint8_t*>(frame.data()), &gray), rc);
                if (rc == 0)
                    QVERIFY2(gray == op.value("gray").toInt(), qPrintable(where + QStringLiteral(": %1").arg(gray)));
            } else if (kind == "uniformity") {
                std::vector<uint16_t> frame = grays(op.value("frame").toString());
                MT_UniformityIn in{op.value("x0").toInt(), op.value("y0").toInt(), op.value("w").toInt(),
                                   op.value("h").toInt(), frame.data(), uint16_t(op.value("hi").toInt()),
                                   uint16_t(op.value("lo").toInt()), float(op.value("kStd").toDouble()),
                                   float(op.value("kNbr").toDouble())};
                // Compared whatever the return code is, so a row for a refused call has to state 7
                // if the call leaves the flag alone.
                int32_t flag = 7;
                QCOMPARE(MT_SubFunction(k.handle(), 5, &in, sizeof in, &flag, 4, 0), rc);
                QVERIFY2(flag == op.value("flag").toInt(), qPrintable(where + QStringLiteral(": flag %1").arg(flag)));
            } else if (kind == "block") {
                const QByteArray want = readFile(dir.filePath(op.value("file").toString()));
                // The offsets of the computed floats come from the row, so a block without that
                // list has to match byte for byte.
                compareBlock(k.block(), want, op.value("computed").toArray());
            } else if (kind == "version_text" || kind == "name") {
                char text[256];
                // Filled with a character other than zero, so the text can match only if the
                // library writes its own terminator.
                std::memset(text, 'x', sizeof text);
                QCOMPARE(MT_GetConfig(k.handle(), kind == "name" ? 7 : 6, text, sizeof text), 0);
                QCOMPARE(QString::fromLatin1(text), op.value("text").toString());
            } else {
                // Fails instead of skipping, so a misspelled operation in a case file cannot pass
                // unnoticed.
                QFAIL(qPrintable("unknown operation " + kind));
            }
        }
    }
};

// Starts the tests on a QCoreApplication, so no display is needed. The include below it pulls in
// the moc output that a Q_OBJECT class defined in a source file requires.
QTEST_GUILESS_MAIN(TestKalorixCases)
#include "tst_kalorix_cases.moc"
