// The Kalorix entry points: memory tables, argument checks, keys, the
// calibration block's edges and the diagnostics gate.
#include "KalorixInstance.h"
#include "mt_internal.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <limits>
#include <unistd.h>

namespace {

// Drives the MT_ entry points at the edges of what they accept and checks both the return code and
// what the call wrote or left alone. The memory table tests call MT_GetMemSize and MT_Create
// directly; the tests that need a working handle build their own KalorixInstance, so settings made
// through one handle are not carried on to the next test. Slots with a _data partner run once for
// each row of it. The point built here passes the argument checks and carries the markers 777 and
// 4242 in its output fields, so a test can tell whether MT_Process wrote to them.
MT_Point goodPoint()
{
    MT_Point p{};
    p.gray = 9000;
    p.temp = 12.5f;
    p.emissivity = 0.95f;
    p.reflectedTemp = 20.0f;
    p.distance = 2.0f;
    p.result = 777;
    p.tempInt = 4242;
    return p;
}

} // namespace

class TestKalorixInterface : public QObject
{
    Q_OBJECT

private slots:
    void memSizeDoesNotDependOnImageSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rc");
        QTest::newRow("32 x 32") << 32 << 32 << 0;
        QTest::newRow("640 x 512") << 640 << 512 << 0;
        QTest::newRow("65535 x 32") << 65535 << 32 << 0;
        QTest::newRow("31 x 512") << 31 << 512 << -2;
        QTest::newRow("512 x 31") << 512 << 31 << -2;
        // Cut to 16 bits, 65536 becomes 0 and 65568 becomes 32. The second would pass a minimum
        // check made after the cut, so the range has to be checked on the full int.
        QTest::newRow("65536 x 512 would wrap to 0") << 65536 << 512 << -2;
        QTest::newRow("512 x 65568 would wrap to 32") << 512 << 65568 << -2;
    }
    void memSizeDoesNotDependOnImageSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, rc);
        MT_ImageSize size{width, height};
        MT_MemTab tabs[2];
        // Gives base a recognizable pattern. Filling in base is the caller's job, so the pattern
        // must survive both accepted and refused sizes.
        std::memset(tabs, 0xAB, sizeof tabs);
        void* const untouched = tabs[0].base;
        QCOMPARE(MT_GetMemSize(&size, tabs), rc);
        QCOMPARE(tabs[0].base, untouched);
        QCOMPARE(tabs[1].base, untouched);
        // The accepted rows all expect the same sizes, from 32 x 32 up to 65535 x 32. Both are
        // multiples of the alignment: 14720 is 115 * 128 and 1376384 is 10753 * 128.
        if (rc == 0) {
            QCOMPARE(tabs[0].size, 14720u);
            QCOMPARE(tabs[1].size, 1376384u);
            QCOMPARE(tabs[0].alignment, 128u);
            QCOMPARE(tabs[1].alignment, 128u);
            QCOMPARE(tabs[0].kind, 1u);
            QCOMPARE(tabs[1].kind, 0u);
        }
        // Runs for the refused sizes too: with 31 x 512 and a null table the answer is -21, not
        // -2, so null pointers are checked before the range.
        QCOMPARE(MT_GetMemSize(nullptr, tabs), -21);
        QCOMPARE(MT_GetMemSize(&size, nullptr), -21);
    }

    void createChecksInOrder_data()
    {
        QTest::addColumn<int>("tab");       // which entry is spoiled, -1 none
        QTest::addColumn<QString>("fault"); // what is spoiled
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rc");
        QTest::newRow("all good") << -1 << "" << 64 << 0;
        QTest::newRow("bad width only") << -1 << "" << 31 << -2;
        QTest::newRow("width 65536") << -1 << "" << 65536 << -2;
        // Each fault is put into one entry while the other stays good, so a check that looks at a
        // single entry fails half of these rows.
        for (int tab = 0; tab < 2; ++tab) {
            const QByteArray t = QByteArray::number(tab);
            // Each table fault is found before the image size is looked at.
            QTest::newRow("entry " + t + " alignment 64") << tab << "alignment" << 31 << -4;
            QTest::newRow("entry " + t + " size not multiple") << tab << "sizeMultiple" << 31 << -6;
            QTest::newRow("entry " + t + " null base") << tab << "nullBase" << 31 << -3;
            QTest::newRow("entry " + t + " base misaligned") << tab << "misaligned" << 31 << -7;
            // The width is valid here, so this row says nothing about the order of -5 and -2.
            QTest::newRow("entry " + t + " too small") << tab << "small" << 64 << -5;
            // Alignment before size before base.
            QTest::newRow("entry " + t + " alignment and null base") << tab << "alignment+nullBase" << 64 << -4;
            QTest::newRow("entry " + t + " size and null base") << tab << "sizeMultiple+nullBase" << 64 << -6;
        }
        // 256 is a multiple of 128, so the size passes the multiple check and is refused for being
        // too small.
        QTest::newRow("entry 0 below the context") << 0 << "tiny" << 64 << -5;
    }
    void createChecksInOrder()
    {
        QFETCH(int, tab);
        QFETCH(QString, fault);
        QFETCH(int, width);
        QFETCH(int, rc);
        // The table is always filled for a valid size; the width under test comes in later.
        MT_ImageSize size{64, 48};
        MT_MemTab tabs[2];
        QCOMPARE(MT_GetMemSize(&size, tabs), 0);
        // Over-allocate so that a moved base stays inside the block.
        void* blocks[2];
        for (int i = 0; i < 2; ++i) {
            // aligned_alloc is given a multiple of the alignment: the reported sizes are multiples
            // of 128 and 256 keeps them so.
            blocks[i] = std::aligned_alloc(128, tabs[i].size + 256);
            tabs[i].base = blocks[i];
        }
        if (tab >= 0) {
            MT_MemTab& t = tabs[tab];
            // Matching by substring lets a combined name such as "alignment+nullBase" spoil two
            // fields at once. "misaligned" does not contain "alignment", so it moves the base
            // only.
            if (fault.contains("alignment"))
                t.alignment = 64;
            if (fault.contains("sizeMultiple"))
                t.size += 64;
            if (fault.contains("nullBase"))
                t.base = nullptr;
            // Half the alignment: the address is still a multiple of 64 but no longer of 128.
            if (fault.contains("misaligned"))
                t.base = static_cast<char*>(t.base) + 64;
            // Taking off a whole 128 keeps the size a multiple, so -5 is reached instead of -6.
            if (fault == "small")
                t.size -= 128;
            if (fault == "tiny")
                t.size = 256;
        }
        // Changed only now because MT_GetMemSize refuses a width of 31 and would leave no table to
        // spoil.
        size.width = width;
        MT_Handle handle = nullptr;
        QCOMPARE(MT_Create(&size, tabs, &handle), rc);
        // On each refused row the handle must still be null.
        QCOMPARE(handle != nullptr, rc == 0);
        QCOMPARE(MT_Create(nullptr, tabs, &handle), -21);
        QCOMPARE(MT_Create(&size, tabs, nullptr), -21);
        QCOMPARE(MT_Create(&size, nullptr, &handle), -21);
        // Frees the addresses kept in blocks, since tabs[i].base may have been moved or set to
        // null.
        for (void* b : blocks)
            std::free(b);
    }

    void configArgumentChecks()
    {
        KalorixInstance k;
        QVERIFY(k.ok());
        MT_Param p{19, 500};
        MT_ParamList list{};
        char buffer[MT_CALIB_BLOCK_SIZE] = {};
        QCOMPARE(MT_SetConfig(nullptr, 1, &p, sizeof p), -21);
        QCOMPARE(MT_SetConfig(k.handle(), 1, nullptr, sizeof p), -21);
        // The size must match the key exactly: one byte too many is refused just as a short buffer
        // is.
        QCOMPARE(MT_SetConfig(k.handle(), 1, &p, 9), -13);
        QCOMPARE(MT_SetConfig(k.handle(), 5, &p, 4), -13);
        QCOMPARE(MT_SetConfig(k.handle(), 2, &list, 2048), -13);
        QCOMPARE(MT_SetConfig(k.handle(), 6, buffer, MT_CALIB_BLOCK_SIZE + 1), -13);
        // Keys 0 and 9 lie just outside the accepted range of 1 to 8.
        QCOMPARE(MT_SetConfig(k.handle(), 0, &p, sizeof p), -12);
        QCOMPARE(MT_SetConfig(k.handle(), 9, &p, sizeof p), -12);
        // Keys 3 and 4 return 0 on writing whatever the pointer and size are, even null with -7.
        // They are exceptions to the null and size checks above.
        QCOMPARE(MT_SetConfig(k.handle(), 3, nullptr, 0), 0);
        QCOMPARE(MT_SetConfig(k.handle(), 4, nullptr, -7), 0);

        QCOMPARE(MT_GetConfig(nullptr, 1, &p, sizeof p), -21);
        QCOMPARE(MT_GetConfig(k.handle(), 1, nullptr, sizeof p), -21);
        QCOMPARE(MT_GetConfig(k.handle(), 1, &p, 4), -13);
        QCOMPARE(MT_GetConfig(k.handle(), 2, &list, 2053), -13);
        int32_t version = 0;
        // The version is one int32_t, so a roomier buffer of 8 bytes is refused as well.
        QCOMPARE(MT_GetConfig(k.handle(), 3, &version, 8), -13);
        QCOMPARE(MT_GetConfig(k.handle(), 3, &version, 4), 0);
        QCOMPARE(version, 134818039);
        QCOMPARE(MT_GetConfig(k.handle(), 5, buffer, MT_CALIB_BLOCK_SIZE - 1), -13);
        QCOMPARE(MT_GetConfig(k.handle(), 6, buffer, 255), -13);
        QCOMPARE(MT_GetConfig(k.handle(), 7, buffer, 257), -13);
        // Keys 4 and 8 can be written but not read. Reading them is an unknown key, -12, and not a
        // size error.
        QCOMPARE(MT_GetConfig(k.handle(), 4, buffer, 4), -12);
        QCOMPARE(MT_GetConfig(k.handle(), 8, buffer, 4), -12);
    }

    void paramListReadsInOrderAndStopsAtFirstFailure()
    {
        KalorixInstance k;
        MT_ParamList list{};
        list.count = 3;
        list.params[0] = {19, 0};
        list.params[1] = {31, 0};
        list.params[2] = {35, 0};
        // Id 31 fails with -18. The entry before it has already been filled in with 970, so a
        // failed read leaves a partly updated list; the entry after it keeps its 0.
        QCOMPARE(MT_GetConfig(k.handle(), 2, &list, sizeof list), -18);
        QCOMPARE(list.params[0].value, 970);
        QCOMPARE(list.params[2].value, 0);
        // An empty list is an error of its own, not a read that trivially succeeds.
        list.count = 0;
        QCOMPARE(MT_GetConfig(k.handle(), 2, &list, sizeof list), -20);
    }

    void defaultSensorReadHasNoResult()
    {
        // The default block's conversion gain is 0: a sensor read has no integer.
        KalorixInstance k;
        int32_t v = 0;
        // The call still returns 0. The missing result shows only in the value, which is the one
        // floatToIntegerRule expects for NaN and out-of-range input.
        QCOMPARE(k.get(1, &v), 0);
        QCOMPARE(v, std::numeric_limits<int32_t>::min());
    }

    // A plain C++ cast is undefined when the value does not fit, so the rule fixes the smallest
    // int for those cases. A genuine -2147483648 gives the same result, so callers cannot tell the
    // two apart.
    void floatToIntegerRule_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("positive truncates") << 2.9 << 2;
        QTest::newRow("negative truncates toward zero") << -2.9 << -2;
        // Holds only in double precision: as a float this value would round to 2147483648 and fall
        // into the out-of-range case.
        QTest::newRow("largest") << 2147483647.0 << 2147483647;
        QTest::newRow("smallest") << -2147483648.0 << std::numeric_limits<int>::min();
        QTest::newRow("above range") << 2147483648.0 << std::numeric_limits<int>::min();
        QTest::newRow("below range") << -2147483649.5 << std::numeric_limits<int>::min();
        QTest::newRow("NaN") << std::nan("") << std::numeric_limits<int>::min();
        QTest::newRow("infinity") << HUGE_VAL << std::numeric_limits<int>::min();
    }
    void floatToIntegerRule()
    {
        QFETCH(double, in);
        QFETCH(int, out);
        QCOMPARE(mt_f2i(in), out);
    }

    void responseCurveRefusals_data()
    {
        QTest::addColumn<float>("O");
        QTest::addColumn<float>("F");
        QTest::addColumn<float>("T");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("rc");
        QTest::addColumn<int>("gray");
        // exp(0) - 1 is 0: no gray.
        QTest::newRow("zero denominator") << 0.0f << 1.0f << 1e30f << 1 << -19 << 0;
        QTest::newRow("temperature below 0.0001") << 0.0f << 1.0f << 0.00009f << 0 << -19 << 0;
        // exp(1) - 1 = 1.7182817: R / e + O truncated.
        QTest::newRow("F ignored without the version flag") << 10.0f << 5.0f << 1000.0f << 0 << 0 << 591;
        // With the flag set, F replaces the 1 in the denominator: exp(1) - 0 = 2.71828, 1000 /
        // 2.71828 + 10 = 377.88, truncated to 377. In the row above F = 5 is passed but 1 is
        // subtracted, giving 591.97.
        QTest::newRow("F used with the version flag") << 10.0f << 0.0f << 1000.0f << 1 << 0 << 377;
    }
    void responseCurveRefusals()
    {
        QFETCH(float, O);
        QFETCH(float, F);
        QFETCH(float, T);
        QFETCH(int, flag);
        QFETCH(int, rc);
        QFETCH(int, gray);
        int32_t g = 0;
        QCOMPARE(MT_ResponseEXP(1000.0f, 1000.0f, O, F, T, flag, &g), rc);
        // The gray value of a refused row is a filler and is not compared.
        if (rc == 0)
            QCOMPARE(g, gray);
    }

    void loadingLeavesCallerBytesUntouched()
    {
        // An older type-178 block has its curve offsets fitted on loading; the
        // fit goes into the instance only, so a second load gives the same block.
        const QDir dir(casesDir());
        const QByteArray old = readFile(dir.filePath("blocks/old_kind178.bin"));
        QVERIFY(!old.isEmpty());
        KalorixInstance k;
        // A separate writable copy, so that a write into the caller's buffer shows up as a
        // difference from old.
        std::vector<char> caller(old.begin(), old.end());
        QCOMPARE(MT_SetConfig(k.handle(), 6, caller.data(), int(caller.size())), 0);
        QCOMPARE(QByteArray(caller.data(), int(caller.size())), old);
        const QByteArray first = k.block();
        QCOMPARE(MT_SetConfig(k.handle(), 6, caller.data(), int(caller.size())), 0);
        QCOMPARE(k.block(), first);
    }

    void rejectedBlockKeepsThePreviousOne()
    {
        const QDir dir(casesDir());
        KalorixInstance k;
        QCOMPARE(k.load(readFile(dir.filePath("blocks/cur_1029_33.bin"))), 0);
        // Taken after a successful load, so the comparison would also notice a fall back to the
        // default block.
        const QByteArray before = k.block();
        QCOMPARE(k.load(readFile(dir.filePath("blocks/bad_version_1031.bin"))), -303);
        QCOMPARE(k.block(), before);
    }

    void nameIsAlwaysTerminated()
    {
        KalorixInstance k;
        QCOMPARE(k.load(readFile(QDir(casesDir()).filePath("blocks/unterminated_name.bin"))), 0);
        char text[256];
        // Without a terminator from the call, the QByteArray built below would run on into the x
        // bytes after the 64 name characters.
        std::memset(text, 'x', sizeof text);
        QCOMPARE(MT_GetConfig(k.handle(), 7, text, sizeof text), 0);
        QCOMPARE(QByteArray(text), QByteArray(64, 'N'));
    }

    void shortFrameBuffers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("rc");
        QTest::newRow("key 7 exact") << 7 << 0 << 0;
        QTest::newRow("key 7 one byte short") << 7 << 1 << -13;
        QTest::newRow("key 8 exact") << 8 << 0 << 0;
        QTest::newRow("key 8 one byte short") << 8 << 1 << -13;
    }
    void shortFrameBuffers()
    {
        QFETCH(int, key);
        QFETCH(int, missing);
        QFETCH(int, rc);
        const int w = 64, h = 48;
        KalorixInstance k(w, h);
        QCOMPARE(k.set(29, 0), 0);
        // For 64 x 48, key 7 takes the image plus two lines, 50 * 64 * 2 = 6400 bytes, and key 8
        // takes the two lines alone, 256 bytes.
        const size_t need = key == 7 ? size_t(h + 2) * w * 2 : size_t(w) * 4;
        // One byte in front makes the buffer odd: lines are read bytewise.
        std::vector<uint8_t> storage(need + 1 - missing, 0);
        uint8_t* buf = storage.data() + 1;
        // Start of the second line: a line is 64 * 2 = 128 bytes, so it lies at 6144 + 128 = 6272
        // for key 7 and at 128 for key 8.
        uint8_t* second = buf + (key == 7 ? size_t(h) * w * 2 : 0) + size_t(w / 2) * 4;
        const int32_t ambient = 21000, humidity = 50000;
        if (missing == 0) {
            // memcpy because the odd address does not suit a direct int32_t store.
            std::memcpy(second + 16, &ambient, 4);
            std::memcpy(second + 20, &humidity, 4);
        }
        QCOMPARE(MT_SetConfig(k.handle(), key, buf, int(need - missing)), rc);
        QCOMPARE(MT_SetConfig(k.handle(), key, nullptr, int(need)), -21);
        // Reading back 21000 shows that the ambient was taken from the right offset of the second
        // line.
        if (rc == 0)
            QCOMPARE(k.value(5), 21000);
    }

    void processChecks()
    {
        KalorixInstance k;
        MT_Point points[3] = {goodPoint(), goodPoint(), goodPoint()};
        QCOMPARE(MT_Process(nullptr, 0, points, 3), -21);
        QCOMPARE(MT_Process(k.handle(), 0, nullptr, 0), -21);
        // Three points are refused together with 2, while 0 and 1 accept the same three further
        // down.
        QCOMPARE(MT_Process(k.handle(), 2, points, 3), -14);

        // Skip flag: nothing is written, but the points are still checked.
        QCOMPARE(k.set(17, 1), 0);
        QCOMPARE(MT_Process(k.handle(), 0, points, 3), 0);
        QCOMPARE(points[1].result, 777);
        QCOMPARE(points[1].tempInt, 4242);
        QCOMPARE(points[1].temp, 12.5f);
        // The bad point is the last one, so a check that stops after the first would miss it.
        points[2].emissivity = 1.5f;
        QCOMPARE(MT_Process(k.handle(), 0, points, 3), -19);
        QCOMPARE(points[0].result, 777);
        points[2] = goodPoint();
        QCOMPARE(k.set(17, 0), 0);
        QCOMPARE(k.set(18, 1), 0);
        QCOMPARE(MT_Process(k.handle(), 1, points, 3), 0);
        QCOMPARE(points[0].gray, 9000);

        // Point limits.
        const struct { float emissivity, reflected, distance; } bad[] = {
            {0.0099f, 20.0f, 1.0f}, {1.0001f, 20.0f, 1.0f}, {0.5f, -273.2f, 1.0f},
            {0.5f, 20.0f, -0.001f}, {std::nanf(""), 20.0f, 1.0f}};
        for (const auto& b : bad) {
            MT_Point p = goodPoint();
            p.emissivity = b.emissivity;
            p.reflectedTemp = b.reflected;
            p.distance = b.distance;
            QCOMPARE(MT_Process(k.handle(), 0, &p, 1), -19);
        }

        // The block's type must be the expected one.
        QCOMPARE(k.set(18, 0), 0);
        QCOMPARE(k.set(15, 33), 0);
        QCOMPARE(MT_Process(k.handle(), 0, points, 3), -302);
        // The marker has survived the accepted calls above as well as the refused ones.
        QCOMPARE(points[0].result, 777);
    }

    void subFunctionSizes_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("inSize");
        QTest::addColumn<int>("outSize");
        QTest::addColumn<int>("rc");
        // Ids 0 and 9 enclose the known range of 1 to 8, and they give -16 before any size is
        // judged.
        QTest::newRow("unknown 0") << 0 << 8 << 4 << -16;
        QTest::newRow("unknown 9") << 9 << 8 << 4 << -16;
        QTest::newRow("1 out record short") << 1 << 0 << int(sizeof(MT_LutOut)) - 1 << -17;
        QTest::newRow("2 in record short") << 2 << int(sizeof(MT_FrameConvIn)) - 8 << 64 * 48 * 4 << -17;
        QTest::newRow("2 out below the frame") << 2 << int(sizeof(MT_FrameConvIn)) << 64 * 48 * 4 - 1 << -17;
        // Rows 3, 5 and 8 include the input size for 4-byte pointers, which must not be mistaken
        // for the record of a 64-bit build.
        QTest::newRow("3 in of a 32-bit build") << 3 << 64 << 60 << -17;
        QTest::newRow("3 out") << 3 << int(sizeof(MT_ThreePointsIn)) << 64 << -17;
        QTest::newRow("4 in") << 4 << 4 << 4 << -17;
        QTest::newRow("4 out") << 4 << 8 << 8 << -17;
        QTest::newRow("5 in of a 32-bit build") << 5 << 32 << 4 << -17;
        QTest::newRow("6 in") << 6 << 80 << 1 << -17;
        QTest::newRow("6 out") << 6 << 84 << 4 << -17;
        QTest::newRow("7 in") << 7 << 292 << 1 << -17;
        QTest::newRow("7 out") << 7 << 296 << 0 << -17;
        QTest::newRow("8 in of a 32-bit build") << 8 << 8 << 4 << -17;
        QTest::newRow("8 out") << 8 << int(sizeof(MT_BkgCompIn)) << 8 << -17;
    }
    void subFunctionSizes()
    {
        QFETCH(int, id);
        QFETCH(int, inSize);
        QFETCH(int, outSize);
        QFETCH(int, rc);
        KalorixInstance k;
        // The sizes passed are only claims: one row announces 64 * 48 * 4 = 12288 output bytes
        // while out holds 64. The refusal therefore has to come before either buffer is used.
        alignas(8) char in[512] = {};
        alignas(8) char out[64] = {};
        QCOMPARE(MT_SubFunction(k.handle(), id, in, inSize, out, outSize, 0), rc);
        // Repeated for every row, unknown ids and wrong sizes included, so a null pointer takes
        // precedence over both.
        QCOMPARE(MT_SubFunction(nullptr, id, in, inSize, out, outSize, 0), -21);
        QCOMPARE(MT_SubFunction(k.handle(), id, nullptr, inSize, out, outSize, 0), -21);
        QCOMPARE(MT_SubFunction(k.handle(), id, in, inSize, nullptr, outSize, 0), -21);
    }

    void printsOnlyWhenTheLevelAllows()
    {
        KalorixInstance k;
        MT_Point p = goodPoint();
        QCOMPARE(k.set(17, 1), 0); // keep the call to its checks
        QCOMPARE(captureStdout([&] { MT_Process(k.handle(), 2, &p, 1); }), QByteArray());
        QCOMPARE(k.set(17, 0), 0);
        QCOMPARE(k.set(22, 1), 0); // reference-body mode: no base gray computation
        // Level 6 stays silent and level 1 prints, with all other settings equal, so the
        // difference comes from id 35 alone.
        QCOMPARE(k.set(35, 6), 0);
        QCOMPARE(captureStdout([&] { MT_Process(k.handle(), 2, &p, 1); }), QByteArray());
        QCOMPARE(k.set(35, 1), 0);
        const QByteArray printed = captureStdout([&] { MT_Process(k.handle(), 2, &p, 1); });
        // Only the opening line is fixed; what follows it may change without failing the test.
        QVERIFY2(printed.startsWith("start: --------------------------------------------------------\n"),
                 printed.constData());
    }
};

QTEST_GUILESS_MAIN(TestKalorixInterface)
#include "tst_kalorix_interface.moc"
