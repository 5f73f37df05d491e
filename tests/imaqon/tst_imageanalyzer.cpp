// Tests of the worker over the libraries beneath: failed set-ups, answers
// taken as failures, the records handed down, and concurrent calls.
#include "ImaqonFixture.h"

#include "Chromelt.h"
#include "MatchoraTesting.h"
#include "VarnelTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <thread>

using fixture::Bytes;
using fixture::LogCollector;
using fixture::Scene;

namespace
{

// Armed by a test and cleared by the first create call that sees it.
std::atomic<bool> g_failFusionCreate { false };
// Counts every create call, failed ones included, and is never reset, so tests compare it with an
// earlier reading.
std::atomic<int> g_fusionCreates { 0 };

// Not zero, so that a buffer the library merely cleared also counts as touched.
constexpr unsigned char kUntouched = 0xA5;

} // namespace

// Interposes the fusion library's create call: answers a table error once
// when asked to, and otherwise forwards to the real library.
extern "C" int CF_Create(const CF_Resolution* resolution, CF_MemTab memTab[2], CF_Handle** handle)
{
    using Create = int (*)(const CF_Resolution*, CF_MemTab*, CF_Handle**);
    // `RTLD_NEXT` searches the libraries loaded after this definition; a plain lookup could find
    // this function again and recurse without end. The result is looked up once and kept.
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "CF_Create"));
    ++g_fusionCreates;
    // Reads and clears the flag in one step, so even with concurrent callers just one of them gets
    // the error.
    if (g_failFusionCreate.exchange(false))
        return CF_ERR_TABLE_SIZE;
    return real(resolution, memTab, handle);
}

class ImageAnalyzerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(IMAQON_SET_PRINTF_CALLBACK(&LogCollector::callback));
        // The collector lives as long as the process, so lines from an earlier test would
        // otherwise satisfy `contains()`.
        LogCollector::instance().clear();
    }
    void TearDown() override
    {
        // Drops a failure that was armed but never reached, so it cannot strike the next test.
        VarnelTest_FailNextCall(nullptr, 0);
        MatchoraTest_FailNextCall(nullptr, 0);
        EXPECT_EQ(VarnelTest_LiveInstances(), 0);
    }
    bool contains(const std::string& text) { return LogCollector::instance().contains(text); }

    Scene scene { 64, 48, 128, 96 };
    // Must be declared before `out`, which takes its address and size during construction. It has
    // 36864 bytes, while a three-byte picture of 64 x 48 needs 9216.
    Bytes buffer = Bytes(3 * 128 * 96, kUntouched);
    IMAQON_ImageFrameInfo out = fixture::output(buffer);
    bool untouched() const { return buffer == Bytes(buffer.size(), kUntouched); }
};

// Breaks one set-up step at a time. Each must make the call return false, log both its own text
// and the outer one, leave the output alone and release whatever was created before the failing
// step.
TEST_F(ImageAnalyzerTest, FailedPaletteSetUpSkipsTheMapping)
{
    struct Case {
        const char* call;
        int code;
        const char* text;
    } cases[] = {
        { "ISP_GetMemSize", -2, "ISP_GetMemSize Error:-2\n" },
        { "ISP_AllocMemTab", -5, "ISP alloc memory failed:-5.\n" },
        { "ISP_Create", -7, "ISP Create handle failed:-7.\n" },
        { "ISP_SetConfig", -4, "ISP set default params failed:-4.\n" },
    };
    for (const auto& c : cases) {
        const auto record = scene.pseudoColor();
        // Every case expects the same outer text, so lines left from the previous case would hide
        // a missing one.
        LogCollector::instance().clear();
        VarnelTest_FailNextCall(c.call, c.code);
        EXPECT_FALSE(IMAQON_COLOR_PSEUDO_COLOR_C(&out, &record)) << c.call;
        EXPECT_TRUE(contains(c.text)) << c.call << "\n" << LogCollector::instance().all();
        EXPECT_TRUE(contains("imagePseudoColorPSC() return false.\n"));
        EXPECT_FALSE(contains("initColorDealLib is OK"));
        EXPECT_TRUE(untouched()) << c.call;
        // Checked per case as well as in `TearDown()`, so that a leak is reported with the step
        // that caused it.
        EXPECT_EQ(VarnelTest_LiveInstances(), 0) << c.call;
    }
}

// Here the handle already exists when the call fails, so the instance count shows that the error
// path releases it too. The output bytes are not checked.
TEST_F(ImageAnalyzerTest, FailedLibraryCallsAfterSetUp)
{
    struct Case {
        const char* call;
        int code;
        const char* text;
    } cases[] = {
        { "PC_GetMapColor", -6, "PC_GetMapColor failed:-6\n" },
        { "PC_Process", -9, "PC_Process failed:-9\n" },
    };
    for (const auto& c : cases) {
        const auto record = scene.pseudoColor();
        LogCollector::instance().clear();
        VarnelTest_FailNextCall(c.call, c.code);
        EXPECT_FALSE(IMAQON_COLOR_PSEUDO_COLOR_C(&out, &record)) << c.call;
        EXPECT_TRUE(contains(c.text)) << c.call;
        EXPECT_EQ(VarnelTest_LiveInstances(), 0);
    }
    const auto highlight = scene.highlight();
    LogCollector::instance().clear();
    VarnelTest_FailNextCall("ISP_colorAlarm_Process", -11);
    EXPECT_FALSE(IMAQON_COLOR_COLORHIGHLIGHT_C(&out, &highlight));
    EXPECT_TRUE(contains("ISP_colorAlarm_Process failed:-11\n"));
}

// The mode changes only the value of the first pair; the other seven must be passed down in the
// same order even for modes that might not use them. Expected values not set here come from
// `Scene::highlight()`.
TEST_F(ImageAnalyzerTest, HighlightRecordCarriesAllEightPairsInEveryMode)
{
    for (unsigned char mode : { 1, 2, 3, 4 }) {
        auto record = scene.highlight(mode);
        record.uHighColor = 0x700070;
        record.uLowColor = 0x003E3E;
        ASSERT_TRUE(IMAQON_COLOR_COLORHIGHLIGHT_C(&out, &record)) << int(mode);
        ISP_ConfigRecord seen;
        // Asserted together with the count, so the loop below never compares pairs from a record
        // that was not delivered in full.
        ASSERT_EQ(VarnelTest_LastConfigRecord(&seen), 2052);
        ASSERT_EQ(seen.count, 8u);
        const ISP_ConfigPair expected[8] = {
            { 23, mode },
            { 16, 0x700070 },
            { 17, 0x003E3E },
            { 18, 0xFFFF00 },
            { 19, 8000 },
            { 20, 2000 },
            { 21, 6000 },
            { 22, 4000 },
        };
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(seen.pairs[i].key, expected[i].key) << int(mode) << " pair " << i;
            EXPECT_EQ(seen.pairs[i].value, expected[i].value) << int(mode) << " pair " << i;
        }
        // The slot after the last counted pair must still be empty.
        EXPECT_EQ(seen.pairs[8].key, 0u);
    }
}

// Zero counts as a failure in this library, unlike a check that rejects only negative codes.
// `MP_Create` is therefore tried with both -6 and 0.
TEST_F(ImageAnalyzerTest, MatchingTakesOnlyOneAsSuccess)
{
    struct Case {
        const char* call;
        int code;
        const char* text;
    } cases[] = {
        { "MP_GetMemSize", 0, "MP_GetMemSize Error:0\n" },
        { "MP_Create", -6, "MP_Create Error:-6\n" },
        { "MP_Create", 0, "MP_Create Error:0\n" },
        { "MP_SetConfig", 0, "MP_SetConfig failed:0\n" },
        { "Match_Process", 0, "Match_Process failed:0\n" },
    };
    for (const auto& c : cases) {
        const auto record = scene.match();
        // Buffer and record are restored for each case, so one that wrote to them cannot make the
        // following cases fail as well.
        buffer.assign(buffer.size(), kUntouched);
        out = fixture::output(buffer);
        LogCollector::instance().clear();
        MatchoraTest_FailNextCall(c.call, c.code);
        EXPECT_FALSE(IMAQON_TVM_THERMAL_VISIONG_MATCH_C(&out, &record)) << c.call;
        EXPECT_TRUE(contains(c.text)) << c.call << "\n" << LogCollector::instance().all();
        EXPECT_TRUE(contains("imageThermalVisionMatchTVM() return false.\n"));
        EXPECT_TRUE(untouched()) << c.call;
    }
}

TEST_F(ImageAnalyzerTest, FailedFusionCreateSkipsProcessing)
{
    Bytes matched(2 * 64 * 48, 100);
    const auto record = scene.fusion(matched);
    // Earlier tests may have created fusion handles already, so only the difference counts:
    // exactly one attempt, with no retry after the error.
    const int before = g_fusionCreates;
    g_failFusionCreate = true;
    EXPECT_FALSE(IMAQON_TVF_THERMAL_VISIONG_FUSION_C(&out, &record));
    EXPECT_EQ(g_fusionCreates, before + 1);
    EXPECT_TRUE(contains("SPT Create handle failed.\n"));
    EXPECT_FALSE(contains("initTVFusionLib is OK"));
    EXPECT_TRUE(untouched());
    // The next call creates normally.
    EXPECT_TRUE(IMAQON_TVF_THERMAL_VISIONG_FUSION_C(&out, &record));
}

TEST_F(ImageAnalyzerTest, MatchingAndFusionProduceThePictures)
{
    // Identity matching at equal sizes returns the visible picture.
    Scene same(64, 48, 64, 48);
    auto record = same.match();
    record.uMatchParam1 = record.uMatchParam2 = 10000;
    record.uMatchParam3 = record.uMatchParam4 = 0;
    // The room is cut to exactly the 6144 bytes of the result, so the call must accept a buffer
    // with nothing to spare.
    out.uFrameLenth = 2 * 64 * 48;
    ASSERT_TRUE(IMAQON_TVM_THERMAL_VISIONG_MATCH_C(&out, &record));
    EXPECT_EQ(out.uFrameType, 7);
    EXPECT_EQ(out.uFrameLenth, 2u * 64u * 48u);
    // Compares only as many bytes as the visible picture has; the shared buffer is larger.
    EXPECT_TRUE(std::equal(same.visible.begin(), same.visible.end(), buffer.begin()));

    // Fusion of flat black pictures: Y 16, chroma 128.
    Bytes black(2 * 64 * 48, 0);
    same.thermal.assign(64 * 48, 0);
    const auto fusion = same.fusion(black, 1, 0);
    // The match call replaced the length in `out`, so the full room has to be declared again.
    out = fixture::output(buffer);
    ASSERT_TRUE(IMAQON_TVF_THERMAL_VISIONG_FUSION_C(&out, &fusion));
    EXPECT_EQ(out.uFrameType, 4);
    EXPECT_EQ(out.fPixelBytes, 1.5f);
    EXPECT_EQ(out.uFrameLenth, 64u * 48u * 3u / 2u);
    // Of the 4608 bytes, the first 3072 are brightness, one per pixel, and the remaining 1536 are
    // chroma.
    for (size_t i = 0; i < out.uFrameLenth; ++i)
        ASSERT_EQ(buffer[i], i < 64 * 48 ? 16 : 128) << i;
}

namespace
{

// Pseudo colour, matching and fusion of one scene, as one thread runs them.
struct Results {
    Bytes colour, matched, fused;
    bool ok = true;
};

// The order matters, since fusion reads the picture that matching wrote. After a failure the `&&`
// skips the remaining calls, and their buffers stay zero.
Results runPipeline(Scene& scene)
{
    Results r;
    r.colour.assign(3 * 64 * 48, 0);
    auto out = fixture::output(r.colour);
    const auto psc = scene.pseudoColor(7, 8);
    r.ok = r.ok && IMAQON_COLOR_PSEUDO_COLOR_C(&out, &psc);
    r.matched.assign(2 * 64 * 48, 0);
    out = fixture::output(r.matched);
    const auto tvm = scene.match();
    r.ok = r.ok && IMAQON_TVM_THERMAL_VISIONG_MATCH_C(&out, &tvm);
    // Twice the 4608 bytes fusion produces; the rest stays zero, so whole vectors can be compared
    // between runs.
    r.fused.assign(3 * 64 * 48, 0);
    out = fixture::output(r.fused);
    const auto tvf = scene.fusion(r.matched, 2, 30);
    r.ok = r.ok && IMAQON_TVF_THERMAL_VISIONG_FUSION_C(&out, &tvf);
    return r;
}

} // namespace

// The reference is computed before any thread starts. Then 4 threads run the pipeline 5 times
// each, and all 20 results must match it byte for byte.
TEST_F(ImageAnalyzerTest, ConcurrentCallsGiveTheSingleThreadResults)
{
    const Results reference = runPipeline(scene);
    ASSERT_TRUE(reference.ok);
    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&]() {
            // Each thread works on its own copy, so its records point at buffers no other thread
            // uses. What remains shared is the state inside the libraries.
            Scene own = scene;
            for (int i = 0; i < 5; ++i) {
                const Results r = runPipeline(own);
                if (!r.ok || r.colour != reference.colour || r.matched != reference.matched
                    || r.fused != reference.fused)
                    ++mismatches;
            }
        });
    }
    // Joining first makes the count final and keeps the locals captured by reference alive until
    // the last thread is done.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}
