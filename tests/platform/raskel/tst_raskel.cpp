// Tests of the image pipeline layer: the parameter file made by the build,
// settings, manual and automatic gain, the read-back of the window, seams.
#include "RaskelTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace
{

// Looks beside the executable, so the tests do not depend on the working directory. If the file
// cannot be opened, the result is empty, which the first test reports through its size check.
std::vector<unsigned char> programParamFile()
{
    char exe[PATH_MAX] = {};
    // readlink does not end the text with a zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0: the directory is then empty and
    // the bare file name is tried.
    dir = dir.substr(0, dir.rfind('/') + 1);
    std::ifstream in(dir + RASKEL_PARAM_FILE, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Writes the lowest byte first on any machine: 2 at offset 4 becomes 02 00 00 00 in bytes 4 to 7.
// All four bytes must already exist in the vector.
void put32(std::vector<unsigned char>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<unsigned char>(x >> (8 * i));
}

// A ready instance for one frame size. The order is fixed: the capability read from the parameter
// file goes into the size query, the tabs it fills are allocated, and the instance is created in
// them before the file's defaults are loaded.
struct Pipeline {
    IspMemTab tabs[2] {};
    IspHandle handle = nullptr;
    int width;
    int height;

    Pipeline(int w, int h)
        : width(w)
        , height(h)
    {
        const auto file = programParamFile();
        IspCreateParam create { w, h, {} };
        EXPECT_EQ(IFR_ISP_GetAlgCapInfo(file.data(), static_cast<unsigned>(file.size()), &create.capability), 0);
        EXPECT_EQ(IFR_ISP_GetMemSize(&create, tabs), 0);
        EXPECT_EQ(IFR_ISP_AllocMemTab(tabs, 2), 0);
        EXPECT_EQ(IFR_ISP_Create(&create, tabs, &handle), 0);
        EXPECT_EQ(IFR_ISP_SetConfig(handle, RASKEL_CONFIG_DEFAULTS, file.data(), static_cast<int>(file.size())), 0);
    }
    // Freeing the tabs also ends the instance; there is no separate destroy call. EXPECT is used
    // because the ASSERT macros do not work in constructors and destructors.
    ~Pipeline() { EXPECT_EQ(IFR_ISP_FreeMemTab(tabs, 2), 0); }

    int set(int key, int value)
    {
        IspConfigItem item { key, value };
        return IFR_ISP_SetConfig(handle, RASKEL_CONFIG_ONE, &item, sizeof item);
    }
    int get(int key)
    {
        // Starts from an unlikely value, so a read that reports success without storing anything
        // is noticed.
        IspConfigItem item { key, -12345 };
        EXPECT_EQ(IFR_ISP_GetConfig(handle, RASKEL_CONFIG_ONE, &item, sizeof item), 0) << key;
        return item.value;
    }
    // The two work buffers are new for each call, so nothing carries over between calls except
    // through the handle. The output has one byte per pixel and is prefilled with 0xEE.
    std::vector<unsigned char> process(const std::vector<unsigned short>& in, bool first = true)
    {
        std::vector<unsigned short> a(in.size(), 0), b(in.size(), 0x8000);
        std::vector<unsigned char> out(in.size(), 0xEE);
        IspInputFrame frame { width, height, in.data() };
        EXPECT_EQ(IFR_ISP_Process(handle, &frame, a.data(), b.data(), first, out.data()), 0);
        return out;
    }
};

} // namespace

// Each broken file differs from the good one in a single place: the magic at offset 0, the version
// at 4, the number of entries at 12, the first key at 16, or the length.
TEST(RaskelParams, TheBuiltFileLoadsAndBrokenOnesAreRefused)
{
    const auto file = programParamFile();
    ASSERT_GE(file.size(), 16u) << "the build places " << RASKEL_PARAM_FILE << " beside the tests";
    IspAlgCapInfo cap {};
    EXPECT_EQ(IFR_ISP_GetAlgCapInfo(file.data(), static_cast<unsigned>(file.size()), &cap), 0);

    auto badMagic = file;
    badMagic[0] = 'X';
    auto badVersion = file;
    put32(badVersion, 4, 2);
    auto truncated = file;
    // One byte less than the entry count calls for.
    truncated.resize(file.size() - 1);
    auto tooMany = file;
    put32(tooMany, 12, RASKEL_MAX_DEFAULTS + 1);
    auto unknownKey = file;
    put32(unknownKey, 16, 4711);
    auto readOnlyKey = file;
    // The window keys are results of processing and can only be read, so a file may not set them.
    put32(readOnlyKey, 16, RASKEL_KEY_WINDOW_HIGH);
    // Both ways in have to refuse the file. The Pipeline has loaded the good file before, so the
    // failure comes from the bad one alone.
    for (const auto* bad : { &badMagic, &badVersion, &truncated, &tooMany, &unknownKey, &readOnlyKey }) {
        EXPECT_EQ(IFR_ISP_GetAlgCapInfo(bad->data(), static_cast<unsigned>(bad->size()), &cap), RASKEL_ERR_PARAMS);
        Pipeline p(4, 4);
        EXPECT_EQ(IFR_ISP_SetConfig(p.handle, RASKEL_CONFIG_DEFAULTS, bad->data(), static_cast<int>(bad->size())),
            RASKEL_ERR_PARAMS);
    }
    EXPECT_EQ(IFR_ISP_GetAlgCapInfo(nullptr, 16, &cap), RASKEL_ERR_NULL);
}

TEST(RaskelParams, DefaultsAndKeysAreStoredAndReadable)
{
    // The expected numbers come from the parameter file the build makes, so changing its defaults
    // means changing them here.
    Pipeline p(16, 8);
    EXPECT_EQ(p.get(RASKEL_KEY_GAIN_MODE), 0);
    EXPECT_EQ(p.get(RASKEL_KEY_CUT_LOW), 50);
    EXPECT_EQ(p.get(770), 256);
    for (int key : { 164, 524, 525, 768, 769, 770, 774, 775, 776, 1312, 1321 }) {
        EXPECT_EQ(p.set(key, 77), 0) << key;
        EXPECT_EQ(p.get(key), 77) << key;
    }
    EXPECT_EQ(p.set(RASKEL_KEY_WINDOW_LOW, 1), RASKEL_ERR_KEY);
    EXPECT_EQ(p.set(4711, 1), RASKEL_ERR_KEY);
    // Cuts are in hundredths of a percent, so 10000 is the whole picture and the highest value
    // allowed.
    EXPECT_EQ(p.set(RASKEL_KEY_CUT_HIGH, 10001), RASKEL_ERR_VALUE);
    EXPECT_EQ(p.set(RASKEL_KEY_CUT_LOW, -1), RASKEL_ERR_VALUE);
    IspConfigItem item { 164, 1 };
    // An item is two 4-byte integers, 8 bytes. Both 4 and 16 are refused, while the unknown mode 2
    // is tried with the right size so that only the mode can be at fault.
    EXPECT_EQ(IFR_ISP_SetConfig(p.handle, RASKEL_CONFIG_ONE, &item, 4), RASKEL_ERR_SIZE);
    EXPECT_EQ(IFR_ISP_SetConfig(p.handle, 2, &item, 8), RASKEL_ERR_MODE);
    EXPECT_EQ(IFR_ISP_GetConfig(p.handle, RASKEL_CONFIG_ONE, &item, 16), RASKEL_ERR_SIZE);
}

TEST(RaskelGain, ManualWindowMapsLinearlyAndReportsItself)
{
    Pipeline p(8, 1);
    ASSERT_EQ(p.set(RASKEL_KEY_GAIN_MODE, RASKEL_GAIN_MANUAL), 0);
    ASSERT_EQ(p.set(RASKEL_KEY_MANUAL_LOW, 1000), 0);
    ASSERT_EQ(p.set(RASKEL_KEY_MANUAL_HIGH, 1510), 0);
    // 255 / 510 per gray: 1001 gives 0.5, which rounds up.
    const auto out = p.process({ 0, 1000, 1001, 1002, 1255, 1509, 1510, 40000 });
    // Grays outside the window are clamped to 0 and 255. Inside, halves round up: 1255 gives 127.5
    // and becomes 128, 1509 gives 254.5 and becomes 255.
    EXPECT_EQ(out, (std::vector<unsigned char> { 0, 0, 1, 1, 128, 255, 255, 255 }));
    EXPECT_EQ(p.get(RASKEL_KEY_WINDOW_LOW), 1000);
    EXPECT_EQ(p.get(RASKEL_KEY_WINDOW_HIGH), 1510);

    // A window narrower than one gray paints everything mid-gray.
    ASSERT_EQ(p.set(RASKEL_KEY_MANUAL_HIGH, 1000), 0);
    EXPECT_EQ(p.process({ 0, 1000, 1001, 1002, 1255, 1509, 1510, 40000 }), std::vector<unsigned char>(8, 128));
}

TEST(RaskelGain, AutomaticWindowCutsTheTailsAndPassesAgree)
{
    // 100 pixels: 2 dark outliers, 96 from 5000 to 5095, 2 bright outliers.
    std::vector<unsigned short> in;
    in.push_back(10);
    in.push_back(20);
    for (int i = 0; i < 96; ++i)
        in.push_back(static_cast<unsigned short>(5000 + i));
    in.push_back(16000);
    in.push_back(16383);
    Pipeline p(10, 10);
    // The cut is 200 / 10000 of 100 pixels. Dropping two at each end removes 10 and 20 below and
    // 16000 and 16383 above, so the window starts and ends at the next grays present, 5000 and
    // 5095.
    ASSERT_EQ(p.set(RASKEL_KEY_CUT_LOW, 200), 0);  // 2 %: two pixels
    ASSERT_EQ(p.set(RASKEL_KEY_CUT_HIGH, 200), 0);
    const auto first = p.process(in, true);
    EXPECT_EQ(p.get(RASKEL_KEY_WINDOW_LOW), 5000);
    EXPECT_EQ(p.get(RASKEL_KEY_WINDOW_HIGH), 5095);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[99], 255);
    // Later passes over the same frame have to give the same picture, so the window must not drift
    // from call to call.
    EXPECT_EQ(p.process(in, false), first);
    EXPECT_EQ(p.process(in, false), first);

    // Without cuts the window runs from the darkest to the brightest pixel, outliers included.
    ASSERT_EQ(p.set(RASKEL_KEY_CUT_LOW, 0), 0);
    ASSERT_EQ(p.set(RASKEL_KEY_CUT_HIGH, 0), 0);
    p.process(in);
    EXPECT_EQ(p.get(RASKEL_KEY_WINDOW_LOW), 10);
    EXPECT_EQ(p.get(RASKEL_KEY_WINDOW_HIGH), 16383);

    // A still frame of one value has no window.
    EXPECT_EQ(p.process(std::vector<unsigned short>(100, 7000)), std::vector<unsigned char>(100, 128));
}

TEST(RaskelPipeline, RefusesWrongSizesAndCountsInstances)
{
    const auto file = programParamFile();
    // The capability is filled in properly below, so the width is the only reason for the refusal.
    IspCreateParam create { 4096, 4, {} };
    ASSERT_EQ(IFR_ISP_GetAlgCapInfo(file.data(), static_cast<unsigned>(file.size()), &create.capability), 0);
    IspMemTab tabs[2] {};
    EXPECT_EQ(IFR_ISP_GetMemSize(&create, tabs), RASKEL_ERR_SIZE);
    create.width = 0;
    EXPECT_EQ(IFR_ISP_GetMemSize(&create, tabs), RASKEL_ERR_SIZE);

    const int before = RaskelTest_LiveInstances();
    {
        Pipeline p(4, 4);
        EXPECT_EQ(RaskelTest_LiveInstances(), before + 1);
        std::vector<unsigned short> in(8, 0);
        std::vector<unsigned char> out(16);
        // 4 x 2 does not fit the 4 x 4 instance. The work buffers are null, yet the size error is
        // expected.
        IspInputFrame wrong { 4, 2, in.data() };
        EXPECT_EQ(IFR_ISP_Process(p.handle, &wrong, nullptr, nullptr, 1, out.data()), RASKEL_ERR_SIZE);
    }
    // The end of the block ran the destructor, which freed the tabs and took the instance off the
    // count.
    EXPECT_EQ(RaskelTest_LiveInstances(), before);

    RaskelTest_FailNextCall("IFR_ISP_Create", -99);
    // The width was 0 and has to be valid again. The assignment also clears the capability, so it
    // is read from the file once more.
    create = { 4, 4, {} };
    ASSERT_EQ(IFR_ISP_GetAlgCapInfo(file.data(), static_cast<unsigned>(file.size()), &create.capability), 0);
    ASSERT_EQ(IFR_ISP_GetMemSize(&create, tabs), 0);
    ASSERT_EQ(IFR_ISP_AllocMemTab(tabs, 2), 0);
    IspHandle handle = nullptr;
    EXPECT_EQ(IFR_ISP_Create(&create, tabs, &handle), -99);
    // The failed call used up the seam and left the tabs usable, so creating in the same memory
    // now works.
    EXPECT_EQ(IFR_ISP_Create(&create, tabs, &handle), 0);
    EXPECT_EQ(IFR_ISP_FreeMemTab(tabs, 2), 0);
    EXPECT_EQ(RaskelTest_LiveInstances(), before);
    EXPECT_EQ(IFR_ISP_SetConfig(nullptr, RASKEL_CONFIG_ONE, &create, 8), RASKEL_ERR_HANDLE);
}
