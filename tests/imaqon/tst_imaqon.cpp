// Tests of the Imaqon exports: the checks of every call, their log texts,
// the copies of the _C forms and the log callback.
#include "ImaqonFixture.h"
#include "ImaqonLog.h"

#include "VarnelTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using fixture::Bytes;
using fixture::LogCollector;
using fixture::Scene;

namespace
{

// Calls the Imaqon exports on small generated scenes and checks the returned flag, the log text
// and the output bytes. The table tests describe one change to a valid call per row and leave the
// calling and comparing to checkCases, while the other tests call the exports directly to look at
// pixels, caller inputs or whole log lines. Tests that read log text share one LogCollector
// instance, which has to be the registered callback and be cleared just before the call under
// test. Output buffers are mostly filled with this marker byte, so a refused call can be told from
// one that wrote.
constexpr unsigned char kUntouched = 0xA5;

// One row of a table test: a change to an otherwise valid call, and what the call must then
// answer, log and write. Record is the parameter struct of the operation under test.
template <typename Record> struct Case {
    const char* name;
    // Runs after the record and the output descriptor are built, so a row can damage either one. A
    // row with nullptr here leaves the call valid apart from its outputDelta.
    std::function<void(Record&, IMAQON_ImageFrameInfo&)> mutate;
    // Signed, because the usual failing row is one byte short: with a minimum of 9216, a delta of
    // -1 gives a buffer of 9215 bytes.
    long outputDelta; // output buffer: the operation's minimum plus this
    bool ok;
    // Searched for inside the collected log, so a fragment of a line is enough. That lets a row
    // stop before a pointer value that changes from run to run.
    std::string text; // a message the call logs, empty when none is checked
    // Kept apart from ok because the two can disagree: the "longer output" row of the matching
    // test returns false although the output has been written.
    bool untouched; // the output buffer keeps its bytes, or else it was written
};

// Handed to Scene in this order. The visible frame can be larger than the others, as in the
// matching test with 64x48 against 128x96.
struct Sizes {
    int w, h, visibleW, visibleH;
};

// Runs each row on its own scene, record and output buffer, so no row sees what an earlier one
// changed. The make callback builds the valid record, and minimum is the smallest output length in
// bytes that the operation accepts. exportName has to be spelled as the library logs it, since the
// success line is built from it.
template <typename Record>
void checkCases(const char* exportName, bool (*call)(IMAQON_ImageFrameInfo*, const Record*),
    const std::function<Record(Scene&)>& make, const Sizes& sizes, size_t minimum,
    const std::vector<Case<Record>>& cases)
{
    ASSERT_TRUE(IMAQON_SET_PRINTF_CALLBACK(&LogCollector::callback));
    for (const auto& c : cases) {
        // The record points into the buffers of this scene, so the scene has to stay alive until
        // the call has returned.
        Scene scene(sizes.w, sizes.h, sizes.visibleW, sizes.visibleH);
        Record record = make(scene);
        // The sum is done in long, so a negative delta subtracts as expected before the result is
        // turned back into a size.
        Bytes buffer(size_t(long(minimum) + c.outputDelta), kUntouched);
        IMAQON_ImageFrameInfo out = fixture::output(buffer);
        // A row's nullptr becomes an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (c.mutate)
            c.mutate(record, out);
        // Cleared after the setup, so the texts checked below can only come from this call.
        LogCollector::instance().clear();
        // EXPECT rather than ASSERT, so a failing row is reported together with the whole log and
        // the remaining rows still run.
        EXPECT_EQ(call(&out, &record), c.ok) << exportName << ": " << c.name << "\n" << LogCollector::instance().all();
        if (!c.text.empty()) {
            EXPECT_TRUE(LogCollector::instance().contains(c.text))
                << exportName << ": " << c.name << " lacks \"" << c.text << "\" in\n"
                << LogCollector::instance().all();
        }
        if (c.untouched) {
            // Compares the whole buffer, so a single byte written by a refused call is enough to
            // fail the row.
            EXPECT_EQ(buffer, Bytes(buffer.size(), kUntouched)) << exportName << ": " << c.name;
        } else {
            // Shows only that some byte changed. The pixel values are left to the tests that
            // compare the output with a table or a formula.
            EXPECT_NE(buffer, Bytes(buffer.size(), kUntouched)) << exportName << ": " << c.name << " wrote nothing";
        }
        if (c.ok) {
            EXPECT_TRUE(LogCollector::instance().contains(std::string(exportName) + " is OK.\n")) << c.name;
        }
        // Checked after refused calls as well as successful ones, so an early return that keeps an
        // instance alive fails the row that caused it.
        EXPECT_EQ(VarnelTest_LiveInstances(), 0) << c.name;
    }
}

// The spelling "uFrameLenth" belongs to the logged text. The search is for the exact characters,
// so correcting it here would make the rows fail.
const std::string kLengthError = "InImageFrame is ERROR. uFrameLenth != uFrameH*uFrameW*fPixelBytes\n";
// Goes with rows whose output stays untouched: this length is checked before the operation writes.
const std::string kTooSmall = "pOutGrayImage->uFrameLenth is too small.\n";
// Logged after the operation has run, so rows and tests that expect it also expect a changed
// output buffer.
const std::string kFinalCheck = "pOutGrayImage->uFrameLenth!=uFrameH*uFrameW*fPixelBytes.\n";

} // namespace

// Calls each export twice, once with a null output and a valid record and once the other way
// round. Either way the answer has to be false with exactly one log line, so no later check may
// add a text of its own.
TEST(ImaqonChecks, NullDescriptorOrRecordAnswersFalseFirst)
{
    ASSERT_TRUE(IMAQON_SET_PRINTF_CALLBACK(&LogCollector::callback));
    Bytes buffer(16);
    IMAQON_ImageFrameInfo out = fixture::output(buffer);
    Scene scene(32, 32, 32, 32);
    auto psc = scene.pseudoColor();
    auto cpc = scene.customColor();
    auto hl = scene.highlight();
    auto tvm = scene.match();
    auto tvf = scene.fusion(scene.visible);
    // The flag n picks which of the two arguments is null. The lambdas hold references to the
    // records and to out above, so those have to outlive this array.
    const std::function<bool(bool nullOut)> calls[] = {
        [&](bool n) { return IMAQON_COLOR_PSEUDO_COLOR_C(n ? nullptr : &out, n ? &psc : nullptr); },
        [&](bool n) { return IMAQON_COLOR_PSEUDO_COLOR_R(n ? nullptr : &out, n ? &psc : nullptr); },
        [&](bool n) { return IMAQON_CUSTOM_PSEUDO_COLOR_C(n ? nullptr : &out, n ? &cpc : nullptr); },
        [&](bool n) { return IMAQON_CUSTOM_PSEUDO_COLOR_R(n ? nullptr : &out, n ? &cpc : nullptr); },
        [&](bool n) { return IMAQON_COLOR_COLORHIGHLIGHT_C(n ? nullptr : &out, n ? &hl : nullptr); },
        [&](bool n) { return IMAQON_COLOR_COLORHIGHLIGHT_R(n ? nullptr : &out, n ? &hl : nullptr); },
        [&](bool n) { return IMAQON_TVM_THERMAL_VISIONG_MATCH_C(n ? nullptr : &out, n ? &tvm : nullptr); },
        [&](bool n) { return IMAQON_TVM_THERMAL_VISIONG_MATCH_R(n ? nullptr : &out, n ? &tvm : nullptr); },
        [&](bool n) { return IMAQON_TVF_THERMAL_VISIONG_FUSION_C(n ? nullptr : &out, n ? &tvf : nullptr); },
        [&](bool n) { return IMAQON_TVF_THERMAL_VISIONG_FUSION_R(n ? nullptr : &out, n ? &tvf : nullptr); },
    };
    int index = 0;
    for (const auto& call : calls) {
        for (bool nullOut : { true, false }) {
            LogCollector::instance().clear();
            EXPECT_FALSE(call(nullOut)) << index;
            const auto lines = LogCollector::instance().lines();
            // Has to stop the test when it fails, because lines[0] is read next.
            ASSERT_EQ(lines.size(), 1u) << index;
            fixture::ParsedLine parsed;
            ASSERT_TRUE(fixture::parseLine(lines[0].text, &parsed)) << lines[0].text;
            EXPECT_EQ(parsed.level, "IMAQON_ERROR");
            EXPECT_EQ(parsed.unit, "Imaqon");
            // rfind with start position 0 can match only at the beginning, so this tests for a
            // prefix. The pointer values that follow differ from run to run and are left out.
            EXPECT_EQ(parsed.message.rfind("Input Param is Null.pOutGrayImage=", 0), 0u) << parsed.message;
            EXPECT_NE(parsed.message.find(";pInGrayImage="), std::string::npos) << parsed.message;
        }
        ++index;
    }
    // The buffer starts as zeros and is shared by all the calls above, so one comparison at the
    // end covers every one of them.
    EXPECT_EQ(buffer, Bytes(16, 0));
}

TEST(ImaqonChecks, PseudoColor)
{
    using R = IMAQON_PSCParamInfo;
    const Sizes sizes { 64, 48, 64, 48 };
    // 64 * 48 is 3072 pixels, and three bytes for each make 9216. Both numbers also stand in the
    // expected null texts below, so a new frame size means new texts too. The two-byte format is
    // run with the same minimum.
    const size_t minimum = 3 * 64 * 48;
    // The "(nil)" in the expected texts is how glibc prints a null pointer with %p. Another C
    // library may print it differently and would need other texts.
    const std::vector<Case<R>> cases = {
        { "valid", nullptr, 0, true, "imagePseudoColorPSC is OK\n", false },
        { "longer output", nullptr, 100, true, "", false },
        { "output one byte short", nullptr, -1, false, kTooSmall, true },
        { "input one byte short", [](R& r, auto&) { r.InImageFrame.uFrameLenth -= 1; }, 0, false, kLengthError, true },
        { "input one byte long", [](R& r, auto&) { r.InImageFrame.uFrameLenth += 1; }, 0, false, kLengthError, true },
        { "null input", [](R& r, auto&) { r.InImageFrame.pFrame = nullptr; }, 0, false,
            "InImageFrame is NULL. "
            "pInGrayImage->InImageFrame.pFrame=(nil);pInGrayImage->InImageFrame.uFrameLenth=3072\n",
            true },
        { "empty input", [](R& r, auto&) { r.InImageFrame.uFrameLenth = 0; }, 0, false, "uFrameLenth=0\n", true },
        { "null output", [](R&, auto& o) { o.pFrame = nullptr; }, 0, false,
            "pOutGrayImage is NULL. pOutGrayImage->pFrame=(nil);pOutGrayImage->uFrameLenth=9216\n", true },
        { "two-byte output", [](R& r, auto&) { r.uPicType = 11; }, 0, true, "", false },
        { "format 9", [](R& r, auto&) { r.uPicType = 9; }, 0, false,
            "PC_Process failed:pInGrayImage->uPicType=9 is Unknow!\n", true },
        { "format 7 is the custom operation's", [](R& r, auto&) { r.uPicType = 7; }, 0, false,
            "imagePseudoColorPSC() return false.\n", true },
        { "unknown palette", [](R& r, auto&) { r.uPaletteIndex = 15; }, 0, false, "PC_GetMapColor failed:-6\n", true },
    };
    // The record type is named explicitly because a lambda is not a std::function, so the compiler
    // cannot deduce Record from the make argument.
    checkCases<R>(
        "IMAQON_COLOR_PSEUDO_COLOR_C", IMAQON_COLOR_PSEUDO_COLOR_C, [](Scene& s) { return s.pseudoColor(); }, sizes,
        minimum, cases);
}

// Checks that a successful call rewrites the descriptor to describe what it produced, and that the
// three-byte output holds the palette's own bytes in the palette's order.
TEST(ImaqonChecks, PseudoColorOutputs)
{
    Scene scene(64, 48, 64, 48);
    unsigned char table[1024];
    // The same palette index is given to the record below. If the two differ, the pixel comparison
    // fails although the mapping is right.
    ASSERT_EQ(PC_GetMapColor(4, table), VARNEL_OK);
    for (unsigned char type : { 8, 11 }) {
        const auto record = scene.pseudoColor(4, type);
        // Ten bytes more than the larger format needs, 9226 in all, so the reported length can be
        // right only if the call replaces the one it was given.
        Bytes buffer(3 * 64 * 48 + 10);
        IMAQON_ImageFrameInfo out = fixture::output(buffer);
        ASSERT_TRUE(IMAQON_COLOR_PSEUDO_COLOR_C(&out, &record));
        EXPECT_EQ(out.uFrameType, type);
        EXPECT_EQ(out.uFrameW, 64);
        EXPECT_EQ(out.uFrameH, 48);
        EXPECT_EQ(out.fPixelBytes, type == 8 ? 3.0f : 2.0f);
        // Gives 9216 for type 8 and 6144 for type 11.
        EXPECT_EQ(out.uFrameLenth, 64u * 48u * (type == 8 ? 3u : 2u));
        if (type == 8) {
            // The table has four bytes per gray level, and the first three are output. A pixel of
            // gray 10 takes table bytes 40, 41 and 42, and the fourth byte of the entry is not
            // compared.
            for (size_t i = 0; i < 64 * 48; ++i)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(buffer[3 * i + c], table[4 * scene.gray8[i] + c]) << i;
        }
    }
}

// Mirrors the built-in palette test with the formats swapped: 7 is accepted here and refused
// there, and 11 the other way round.
TEST(ImaqonChecks, CustomPseudoColor)
{
    using R = IMAQON_CPCParamInfo;
    const Sizes sizes { 64, 48, 64, 48 };
    // The null-table text contains uMapLen=255, the length that Scene::customColor() puts in the
    // record, so a change to that default has to be repeated here.
    const std::vector<Case<R>> cases = {
        { "valid", nullptr, 0, true, "imagePseudoColorCSC is OK\n", false },
        { "NV16 output", [](R& r, auto&) { r.uPicType = 7; }, 0, true, "", false },
        { "format 11 is the built-in operation's", [](R& r, auto&) { r.uPicType = 11; }, 0, false,
            "PC_Process failed:pInGrayImage->uPicType=11 is Unknow!\n", true },
        { "null table", [](R& r, auto&) { r.uCMap = nullptr; }, 0, false,
            ";pInGrayImage->uCMap=(nil);pInGrayImage->uMapLen=255\n", true },
        { "empty table", [](R& r, auto&) { r.uMapLen = 0; }, 0, false, ";pInGrayImage->uMapLen=0\n", true },
        { "output one byte short", nullptr, -1, false, kTooSmall, true },
        { "input one byte short", [](R& r, auto&) { r.InImageFrame.uFrameLenth -= 1; }, 0, false, kLengthError, true },
    };
    checkCases<R>(
        "IMAQON_CUSTOM_PSEUDO_COLOR_C", IMAQON_CUSTOM_PSEUDO_COLOR_C, [](Scene& s) { return s.customColor(); }, sizes,
        3 * 64 * 48, cases);
}

TEST(ImaqonChecks, ColorHighlight)
{
    using R = IMAQON_HighLightParamInfo;
    const Sizes sizes { 64, 48, 64, 48 };
    // The null-frame text names the 14-bit frame first although the 8-bit one is missing, and it
    // ends before that frame's address, which varies. The run of spaces is part of the logged
    // message and has to stay.
    const std::vector<Case<R>> cases = {
        { "valid", nullptr, 0, true, "imageColorHighlightCH is OK", false },
        { "8-bit output", [](R& r, auto&) { r.uPicType = 2; }, 0, true, "", false },
        { "format 9", [](R& r, auto&) { r.uPicType = 9; }, 0, false, "imageColorHighlightCH() return false.\n", true },
        { "output one byte short", nullptr, -1, false, kTooSmall, true },
        { "14-bit frame one byte short", [](R& r, auto&) { r.In14BitsImageFrame.uFrameLenth -= 1; }, 0, false,
            kLengthError, true },
        { "null 8-bit frame", [](R& r, auto&) { r.In8BitsImageFrame.pFrame = nullptr; }, 0, false,
            "InImageFrame is NULL.             pInGrayImage->In14BitsImageFrame.pFrame=", true },
        // The frames differ in size: refused before the colour alarm could
        // run at the larger size over the smaller buffers.
        { "14-bit frame larger",
            [](R& r, auto&) {
                // Each frame is kept consistent with itself, 32 * 48 * 2 = 3072 bytes and 16 * 48
                // = 768 bytes, so both pass the length check and only the comparison of the two
                // sizes can refuse the call.
                r.In14BitsImageFrame.uFrameW = 32;
                r.In14BitsImageFrame.uFrameH = 48;
                r.In14BitsImageFrame.uFrameLenth = 32 * 48 * 2;
                r.In8BitsImageFrame.uFrameW = 16;
                r.In8BitsImageFrame.uFrameH = 48;
                r.In8BitsImageFrame.uFrameLenth = 16 * 48;
            },
            0, false, "InImageFrame is ERROR. In14BitsImageFrame 32x48 != In8BitsImageFrame 16x48\n", true },
    };
    checkCases<R>(
        "IMAQON_COLOR_COLORHIGHLIGHT_C", IMAQON_COLOR_COLORHIGHLIGHT_C, [](Scene& s) { return s.highlight(); }, sizes,
        3 * 64 * 48, cases);
}

// Checks the one-byte output pixel by pixel against the 14-bit input: values at or above the
// threshold are painted, the others are black.
TEST(ImaqonChecks, HighlightEightBitOutputShowsPaintedPixelsOverBlack)
{
    Scene scene(32, 32, 32, 32);
    auto record = scene.highlight(1, 2);
    // The limit itself counts as painted: an input of 16000 has to give 77 and one of 15999 has to
    // give 0.
    record.uHighThreshold = 16000;
    // Sized at three bytes per pixel, 3072 in all, although the result uses only one. The reported
    // length has to drop to 1024.
    Bytes buffer(3 * 32 * 32, kUntouched);
    IMAQON_ImageFrameInfo out = fixture::output(buffer);
    ASSERT_TRUE(IMAQON_COLOR_COLORHIGHLIGHT_C(&out, &record));
    EXPECT_EQ(out.uFrameType, 2);
    EXPECT_EQ(out.uFrameLenth, 32u * 32u);
    EXPECT_EQ(out.fPixelBytes, 1.0f);
    for (size_t i = 0; i < 32 * 32; ++i) {
        uint16_t v;
        // gray14 is a byte buffer, so the value is copied out instead of being read through a cast
        // pointer, which could break alignment and aliasing rules.
        std::memcpy(&v, &scene.gray14[2 * i], 2);
        ASSERT_EQ(buffer[i], v >= 16000 ? 77 : 0) << i; // luma of pure red, else black
    }
}

TEST(ImaqonChecks, Matching)
{
    using R = IMAQON_TVMParamInfo;
    // The output follows the thermal size and not the visible one, so the minimum passed below is
    // 2 * 64 * 48 = 6144 bytes.
    const Sizes sizes { 64, 48, 128, 96 };
    // This operation needs the output length to be exact: 6144 passes, 6143 is refused before
    // writing, and 6146 fails after writing. The other table tests accept a longer buffer or do
    // not try one.
    const std::vector<Case<R>> cases = {
        { "valid", nullptr, 0, true, "imageThermalVisionMatchTVM is OK", false },
        // The step keeps the caller's length, so the final check fails after
        // the output was written.
        { "longer output", nullptr, 2, false, kFinalCheck, false },
        { "output one byte short", nullptr, -1, false, kTooSmall, true },
        { "visible one byte short", [](R& r, auto&) { r.VisionImageFrame.uFrameLenth -= 1; }, 0, false, kLengthError,
            true },
        { "thermal one byte long", [](R& r, auto&) { r.ThermalImageFrame.uFrameLenth += 1; }, 0, false, kLengthError,
            true },
        { "null thermal", [](R& r, auto&) { r.ThermalImageFrame.pFrame = nullptr; }, 0, false,
            ";            "
            "pInGrayImage->ThermalImageFrame.pFrame=(nil);pInGrayImage->ThermalImageFrame.uFrameLenth=3072\n",
            true },
    };
    checkCases<R>(
        "IMAQON_TVM_THERMAL_VISIONG_MATCH_C", IMAQON_TVM_THERMAL_VISIONG_MATCH_C, [](Scene& s) { return s.match(); },
        sizes, 2 * 64 * 48, cases);
}

// Covers refusals from several depths: the length check, the configuration, the processing and the
// memory estimate. Each row expects the text of the stage that stops it.
TEST(ImaqonChecks, Fusion)
{
    using R = IMAQON_TVFParamInfo;
    const std::vector<Case<R>> cases = {
        { "valid", nullptr, 0, true, "imageThermalVisionFusionTVF is OK", false },
        { "longer output", nullptr, 7, true, "", false },
        { "output one byte short", nullptr, -1, false, kTooSmall, true },
        { "visible one pixel narrower",
            [](R& r, auto&) {
                // One column less takes two bytes from each of the 48 rows, 96 in all. The length
                // 6144 - 96 = 6048 equals 63 * 48 * 2, so the frame passes the length check and
                // the refusal has to come from the fusion step.
                r.VisionImageFrame.uFrameW -= 1;
                r.VisionImageFrame.uFrameLenth -= 2 * r.VisionImageFrame.uFrameH;
            },
            0, false, "SPT CF_Process failed.\n", true },
        { "strength 51", [](R& r, auto&) { r.uFusionStrength = 51; }, 0, false, "SPT Set Config failed.\n", true },
        { "mode 3", [](R& r, auto&) { r.uFusionMode = 3; }, 0, false, "imageThermalVisionFusionTVF() return false.\n",
            true },
    };
    checkCases<R>(
        "IMAQON_TVF_THERMAL_VISIONG_FUSION_C", IMAQON_TVF_THERMAL_VISIONG_FUSION_C,
        [](Scene& s) { return s.fusion(s.visible); }, Sizes { 64, 48, 64, 48 }, 3 * 64 * 48, cases);

    // The frame size belongs to a whole table and not to a row, so the small frame needs a table
    // and a checkCases call of its own.
    const std::vector<Case<R>> small = {
        { "thermal 20x20", nullptr, 0, false, "SPT estimate get memory size failed.\n", true },
    };
    checkCases<R>(
        "IMAQON_TVF_THERMAL_VISIONG_FUSION_C", IMAQON_TVF_THERMAL_VISIONG_FUSION_C,
        [](Scene& s) { return s.fusion(s.visible); }, Sizes { 20, 20, 20, 20 }, 3 * 20 * 20, small);
}

// With an odd pixel count the result length is rounded down, and the check after the operation no
// longer agrees with it. The call answers false, yet the descriptor and the pixels have been
// changed.
TEST(ImaqonChecks, OddSizedFusionWritesThenFailsTheFinalCheck)
{
    Scene scene(33, 33, 33, 33);
    auto record = scene.fusion(scene.visible, 1, 0);
    Bytes buffer(3 * 33 * 33, kUntouched);
    IMAQON_ImageFrameInfo out = fixture::output(buffer);
    LogCollector::instance().clear();
    EXPECT_FALSE(IMAQON_TVF_THERMAL_VISIONG_FUSION_C(&out, &record));
    EXPECT_TRUE(LogCollector::instance().contains(kFinalCheck));
    // 33 * 33 * 3 is 3267, and integer division by two gives 1633, where 1.5 bytes for each pixel
    // would need 1633.5.
    EXPECT_EQ(out.uFrameLenth, 33u * 33u * 3u / 2u);
    EXPECT_EQ(out.uFrameType, 4);
    EXPECT_NE(buffer[0], kUntouched);
}

TEST(ImaqonChecks, LengthCheckIsExactAboveSinglePrecision)
{
    // A 4096x2160 NV16 frame one byte short: in single precision both sides
    // round to the same value.
    const unsigned int exact = 4096u * 2160u * 2u;
    // Proves the premise before it is used. exact is 17694720, above 2^24, where neighbouring
    // floats are two apart, so 17694719 rounds up to it. With a smaller frame the test would pass
    // even if the check used floats.
    ASSERT_EQ(float(exact - 1), float(4096 * 2160) * 2.0f);
    Scene scene(64, 48, 64, 48);
    Bytes visible(exact - 1, 0x40);
    auto record = scene.match();
    // Only the visible frame is replaced and the rest of the record stays valid, so the missing
    // byte is the one reason to refuse the call.
    record.VisionImageFrame = fixture::frame(visible, 4096, 2160, 2.0f, 7);
    Bytes buffer(2 * 64 * 48, kUntouched);
    IMAQON_ImageFrameInfo out = fixture::output(buffer);
    LogCollector::instance().clear();
    EXPECT_FALSE(IMAQON_TVM_THERMAL_VISIONG_MATCH_C(&out, &record));
    EXPECT_TRUE(LogCollector::instance().contains(kLengthError));
    EXPECT_EQ(buffer, Bytes(buffer.size(), kUntouched));
}

// Runs the _C exports one after another on a single scene and then compares its buffers with a
// copy taken at the start. The _R call at the end shows that the comparison can fail, because
// there the input does change.
TEST(ImaqonCopies, CallerInputsStayByteIdentical)
{
    Scene scene(64, 48, 128, 96);
    // The records below point into scene and not into this copy, so no call can reach the
    // reference data.
    const Scene original = scene;
    // 3 * 128 * 96 is 36864 bytes, more than any of the calls below needs, so one buffer serves
    // them all.
    Bytes buffer(3 * 128 * 96);
    IMAQON_ImageFrameInfo out = fixture::output(buffer);

    const auto psc = scene.pseudoColor();
    EXPECT_TRUE(IMAQON_COLOR_PSEUDO_COLOR_C(&out, &psc));
    // A short colour table: the copy is padded to what the mapping reads.
    Bytes shortTable(scene.table.begin(), scene.table.begin() + 16);
    auto cpc = scene.customColor();
    cpc.uCMap = shortTable.data();
    cpc.uMapLen = 16;
    // Rebuilt before each further call, because a successful call overwrites the length and format
    // in the descriptor.
    out = fixture::output(buffer);
    EXPECT_TRUE(IMAQON_CUSTOM_PSEUDO_COLOR_C(&out, &cpc));
    EXPECT_EQ(shortTable, Bytes(original.table.begin(), original.table.begin() + 16));
    for (unsigned char mode : { 1, 2, 3, 4 }) {
        const auto hl = scene.highlight(mode, 8);
        out = fixture::output(buffer);
        EXPECT_TRUE(IMAQON_COLOR_COLORHIGHLIGHT_C(&out, &hl));
    }
    const auto tvm = scene.match();
    out = fixture::output(buffer);
    // Matching refuses a length other than the exact one, so the descriptor states 6144 although
    // the buffer behind it is larger.
    out.uFrameLenth = 2 * 64 * 48;
    EXPECT_TRUE(IMAQON_TVM_THERMAL_VISIONG_MATCH_C(&out, &tvm));
    // Copied out because the fusion call writes to buffer while it reads this image. The matched
    // image also has the thermal size, which scene.visible at 128x96 does not.
    Bytes matched(buffer.begin(), buffer.begin() + 2 * 64 * 48);
    const Bytes matchedBefore = matched;
    const auto tvf = scene.fusion(matched);
    out = fixture::output(buffer);
    EXPECT_TRUE(IMAQON_TVF_THERMAL_VISIONG_FUSION_C(&out, &tvf));

    EXPECT_EQ(scene.gray8, original.gray8);
    EXPECT_EQ(scene.gray14, original.gray14);
    EXPECT_EQ(scene.visible, original.visible);
    EXPECT_EQ(scene.thermal, original.thermal);
    EXPECT_EQ(matched, matchedBefore);

    // The _R form hands the caller's 8-bit buffer to the colour alarm, which
    // writes the luma of its result into it: the copy above is what kept it.
    auto hl = scene.highlight(1, 8);
    // A zero threshold lets every pixel reach the limit, so the write into the 8-bit buffer cannot
    // be missed for lack of painted pixels.
    hl.uHighThreshold = 0;
    out = fixture::output(buffer);
    // Has to stay last: it changes scene.gray8, and the comparisons above would fail after it.
    EXPECT_TRUE(IMAQON_COLOR_COLORHIGHLIGHT_R(&out, &hl));
    EXPECT_NE(scene.gray8, original.gray8);
}

// A null callback is answered with false and changes nothing. The proof is the call that follows,
// whose one error line still reaches the collector.
TEST(ImaqonLog, NullCallbackKeepsThePreviousOne)
{
    ASSERT_TRUE(IMAQON_SET_PRINTF_CALLBACK(&LogCollector::callback));
    EXPECT_FALSE(IMAQON_SET_PRINTF_CALLBACK(nullptr));
    LogCollector::instance().clear();
    EXPECT_FALSE(IMAQON_COLOR_PSEUDO_COLOR_C(nullptr, nullptr));
    EXPECT_EQ(LogCollector::instance().lines().size(), 1u);
}

// Fixes the number, order, unit and exact text of the lines of a successful call, so an extra log
// line in the library fails here.
TEST(ImaqonLog, SuccessfulPseudoColorDeliversThreeTextsInOrder)
{
    ASSERT_TRUE(IMAQON_SET_PRINTF_CALLBACK(&LogCollector::callback));
    Scene scene(32, 32, 32, 32);
    const auto record = scene.pseudoColor();
    Bytes buffer(3 * 32 * 32);
    IMAQON_ImageFrameInfo out = fixture::output(buffer);
    LogCollector::instance().clear();
    ASSERT_TRUE(IMAQON_COLOR_PSEUDO_COLOR_C(&out, &record));
    const auto lines = LogCollector::instance().lines();
    ASSERT_EQ(lines.size(), 3u);
    const std::pair<std::string, std::string> expected[] = {
        { "ImaqonAnalyze", "initColorDealLib is OK\n" },
        { "ImaqonAnalyze", "imagePseudoColorPSC is OK\n" },
        { "Imaqon", "IMAQON_COLOR_PSEUDO_COLOR_C is OK.\n" },
    };
    for (size_t i = 0; i < 3; ++i) {
        fixture::ParsedLine parsed;
        ASSERT_TRUE(fixture::parseLine(lines[i].text, &parsed)) << lines[i].text;
        EXPECT_EQ(parsed.level, "IMAQON_NORMAL");
        EXPECT_EQ(parsed.unit, expected[i].first);
        // The source line number is only required to be positive, so moving code in the library
        // does not break the test.
        EXPECT_GT(parsed.line, 0);
        EXPECT_EQ(parsed.message, expected[i].second);
        // The length passed to the callback counts the terminating zero as well as the characters.
        EXPECT_EQ(lines[i].length, lines[i].text.size() + 1);
    }
}

TEST(ImaqonLog, LongMessagesAreCut)
{
    // The logging unit on its own, with its own callback.
    static std::vector<std::string> seen;
    static std::vector<unsigned int> lengths;
    Imaqon::setLogCallback(nullptr);
    Imaqon::printLog(IMAQON_NORMAL, "Imaqon", 7, "%s", "dropped");
    EXPECT_TRUE(seen.empty());

    Imaqon::setLogCallback([](const signed char* text, unsigned int length) -> unsigned char {
        seen.emplace_back(reinterpret_cast<const char*>(text));
        lengths.push_back(length);
        return 1;
    });
    const std::string longMessage(1500, 'm');
    Imaqon::printLog(IMAQON_ERROR, "ImaqonAnalyze", 1234, "%s", longMessage.c_str());
    Imaqon::printLog(IMAQON_NORMAL, "Imaqon", 5, "short %d\n", 42);
    ASSERT_EQ(seen.size(), 2u);
    // The limit applies to the message alone and not to the prefix. The prefix has 35 characters,
    // so 1500 are cut to 1023, the text has 1058 and the reported length is 1059.
    EXPECT_EQ(seen[0], "[IMAQON_ERROR][ImaqonAnalyze][1234]" + std::string(1023, 'm'));
    EXPECT_EQ(lengths[0], seen[0].size() + 1);
    EXPECT_EQ(seen[1], "[IMAQON_NORMAL][Imaqon][5]short 42\n");
    EXPECT_EQ(lengths[1], seen[1].size() + 1);
    // Leaves the unit without a callback, so a test that runs later in the same process and reads
    // the log has to register the collector again.
    Imaqon::setLogCallback(nullptr);
}
