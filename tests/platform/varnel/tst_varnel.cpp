// Tests of the palette layer: palettes, palette mapping, colour alarm, seams.
#include "VarnelTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace
{

// Runs the set-up in the order the library needs: sizes, memory, creation, default settings.
// Freeing the tabs is the only teardown, and VarnelSeams checks that it ends the instance. Never
// copy an Instance, as both destructors would free the same tabs.
struct Instance {
    ISP_MemTab tabs[2] {};
    ISP_HANDLE handle = nullptr;

    // Constructors can't use ASSERT, which returns from the function, so a failed step is reported
    // and the remaining steps still run.
    Instance(int w, int h)
    {
        ISP_Resolution res { w, h };
        EXPECT_EQ(ISP_GetMemSize(&res, tabs), VARNEL_OK);
        EXPECT_EQ(ISP_AllocMemTab(tabs, 2), VARNEL_OK);
        EXPECT_EQ(ISP_Create(&res, tabs, &handle), VARNEL_OK);
        EXPECT_EQ(ISP_SetConfig(handle, ISP_CMD_LOAD_DEFAULTS, nullptr, 0), VARNEL_OK);
    }
    ~Instance() { EXPECT_EQ(ISP_FreeMemTab(tabs, 2), VARNEL_OK); }
};

// A table holds 256 entries of four bytes in the order red, green, blue, zero, so channel c of
// entry i is at 4 * i + c.
std::array<unsigned char, PC_TABLE_BYTES> palette(int id)
{
    std::array<unsigned char, PC_TABLE_BYTES> table {};
    EXPECT_EQ(PC_GetMapColor(id, table.data()), VARNEL_OK) << "palette " << id;
    return table;
}

// The weights add up to 1000, so a gray (v, v, v) gives exactly v. The division truncates: pure
// red is 76245 / 1000 = 76.
int luma(const unsigned char* rgb)
{
    return (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000;
}

// Fills in all eight pairs whatever the mode, with fixed colours written as 0xRRGGBB. The order
// matters to callers: tests address the mode as pairs[0] and the second interval bound as
// pairs[7].
ISP_ConfigRecord alarmRecord(unsigned mode, unsigned high, unsigned low, unsigned bound1, unsigned bound2)
{
    ISP_ConfigRecord record {};
    const ISP_ConfigPair pairs[] = {
        { ISP_KEY_ALARM_MODE, mode },
        { ISP_KEY_HIGH_COLOR, 0xFF0000 },
        { ISP_KEY_LOW_COLOR, 0x0000FF },
        { ISP_KEY_INTERVAL_COLOR, 0xFFFF00 },
        { ISP_KEY_HIGH_THRESHOLD, high },
        { ISP_KEY_LOW_THRESHOLD, low },
        { ISP_KEY_INTERVAL_BOUND1, bound1 },
        { ISP_KEY_INTERVAL_BOUND2, bound2 },
    };
    // Has to equal the number of pairs listed above, since the copy takes them all and count tells
    // the library how many to read.
    record.count = 8;
    std::copy(std::begin(pairs), std::end(pairs), record.pairs);
    return record;
}

} // namespace

// Pins what particular ids look like, because callers choose palettes by number and a reordered
// table would still pass the smoothness test.
TEST(VarnelPalettes, IdsFollowThePaletteTable)
{
    // 13 is white-hot: luma rises; 0 is black-hot: luma falls.
    const auto whiteHot = palette(13), blackHot = palette(0);
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(luma(&whiteHot[4 * i]), luma(&whiteHot[4 * (i - 1)])) << i;
        EXPECT_LE(luma(&blackHot[4 * i]), luma(&blackHot[4 * (i - 1)])) << i;
    }
    EXPECT_EQ(luma(&whiteHot[0]), 0);
    EXPECT_EQ(luma(&whiteHot[4 * 255]), 255);
    EXPECT_EQ(luma(&blackHot[0]), 255);
    // 11 red-hot and 12 green-hot lean to their colour in the middle.
    const auto redHot = palette(11), greenHot = palette(12);
    // In the middle entry the leading channel has to be more than three times as strong as either
    // of the others.
    EXPECT_GT(redHot[4 * 128], 3 * std::max(redHot[4 * 128 + 1], redHot[4 * 128 + 2]));
    EXPECT_GT(greenHot[4 * 128 + 1], 3 * std::max(greenHot[4 * 128], greenHot[4 * 128 + 2]));

    std::array<unsigned char, PC_TABLE_BYTES> table {};
    EXPECT_EQ(PC_GetMapColor(15, table.data()), VARNEL_ERR_PALETTE);
    EXPECT_EQ(PC_GetMapColor(-1, table.data()), VARNEL_ERR_PALETTE);
    EXPECT_EQ(PC_GetMapColor(0, nullptr), VARNEL_ERR_NULL);
}

// Neighbouring entries may differ by at most 12 per channel, which rules out visible bands, and
// any two palettes must differ clearly on average.
TEST(VarnelPalettes, SmoothAndPairwiseDistinct)
{
    std::vector<std::array<unsigned char, PC_TABLE_BYTES>> tables;
    for (int id = 0; id < PC_PALETTE_COUNT; ++id)
        tables.push_back(palette(id));
    for (int id = 0; id < PC_PALETTE_COUNT; ++id) {
        for (int i = 1; i < 256; ++i) {
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::abs(tables[id][4 * i + c] - tables[id][4 * (i - 1) + c]), 12)
                    << "palette " << id << " entry " << i;
            ASSERT_EQ(tables[id][4 * i + 3], 0);
        }
    }
    for (int a = 0; a < PC_PALETTE_COUNT; ++a) {
        for (int b = a + 1; b < PC_PALETTE_COUNT; ++b) {
            long difference = 0;
            for (int i = 0; i < PC_TABLE_BYTES; ++i)
                difference += std::abs(tables[a][i] - tables[b][i]);
            // 768 is 256 entries times three colour bytes; the zero fourth bytes add nothing. The
            // division truncates, so the summed difference has to reach 11 x 768 = 8448.
            EXPECT_GT(difference / 768, 10) << "palettes " << a << " and " << b << " look alike";
        }
    }
}

// Maps one gray ramp through every palette. RGB must match the table byte for byte, and the NV16
// picture is converted back and compared with that RGB.
TEST(VarnelPalettes, MappingWritesTheTableColoursAndTheSamePictureAsNV16)
{
    // Pixel pairs share a value, so the NV16 chroma of a pair is exact.
    const int w = 512, h = 2;
    std::vector<unsigned char> gray(w * h);
    // Each row of 512 pixels runs through 0 to 255 with every value twice, so all table entries
    // are used.
    for (int i = 0; i < w * h; ++i)
        gray[i] = static_cast<unsigned char>((i % w) / 2);
    Instance inst(w, h);
    for (int id = 0; id < PC_PALETTE_COUNT; ++id) {
        const auto table = palette(id);
        // NV16 takes two bytes per pixel: w * h of luma, followed by w * h of chroma shared by
        // horizontal pairs.
        std::vector<unsigned char> rgb(w * h * 3), nv16(w * h * 2);
        // The height comes before the width in this call, the reverse of ISP_Resolution.
        ASSERT_EQ(PC_Process(inst.handle, gray.data(), h, w, table.data(), rgb.data(), nv16.data()), VARNEL_OK);
        for (int i = 0; i < w * h; ++i) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(rgb[3 * i + c], table[4 * gray[i] + c]) << "palette " << id << " pixel " << i;
            const double y = nv16[i];
            // Both pixels of a pair read the chroma bytes at the even position. For pixel 5 these
            // are 1024 + 4 for Cb and 1024 + 5 for Cr.
            const double cb = nv16[w * h + (i - i % 2)] - 128.0;
            const double cr = nv16[w * h + (i - i % 2) + 1] - 128.0;
            // The full-range BT.601 conversion from YCbCr to RGB. The clamp is needed because
            // rounded chroma can push a saturated colour slightly outside 0..255.
            const int back[3] = {
                std::clamp(int(y + 1.402 * cr), 0, 255),
                std::clamp(int(y - 0.34414 * cb - 0.71414 * cr), 0, 255),
                std::clamp(int(y + 1.772 * cb), 0, 255),
            };
            // Two steps are allowed for the rounding of Y, Cb and Cr and the truncation on the way
            // back.
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::abs(back[c] - rgb[3 * i + c]), 2) << "palette " << id << " pixel " << i;
        }
    }
    std::vector<unsigned char> rgb(w * h * 3), nv16(w * h * 2);
    const auto table = palette(0);
    EXPECT_EQ(PC_Process(nullptr, gray.data(), h, w, table.data(), rgb.data(), nv16.data()), VARNEL_ERR_HANDLE);
    EXPECT_EQ(PC_Process(inst.handle, gray.data(), h, w, nullptr, rgb.data(), nv16.data()), VARNEL_ERR_NULL);
    EXPECT_EQ(PC_Process(inst.handle, gray.data(), 0, w, table.data(), rgb.data(), nv16.data()), VARNEL_ERR_SIZE);
}

// painted has one character for each of the 16 pixels, row by row.
struct AlarmCase {
    const char* name;
    ISP_ConfigRecord record;
    const char* painted; // per pixel: '.' gray, 'H' high, 'L' low, 'I' interval colour
};

TEST(VarnelColorAlarm, PaintsEachModeWithItsBoundsIncluded)
{
    // 4x4 values 100, 110, ..., 250.
    std::array<unsigned short, 16> values {};
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<unsigned short>(100 + 10 * i);
    // Bounds fall exactly on pixel values to show that they are included: 200 is pixel 10, the
    // first H of its row. In the last two rows the thresholds would match every pixel, so only the
    // mode can keep the picture gray.
    const AlarmCase cases[] = {
        { "high from 200", alarmRecord(1, 200, 0, 0, 0), "..........HHHHHH" },
        { "low up to 130", alarmRecord(2, 0, 130, 0, 0), "LLLL............" },
        { "interval 140..170", alarmRecord(3, 0, 0, 140, 170), "....IIII........" },
        { "interval given reversed", alarmRecord(3, 0, 0, 170, 140), "....IIII........" },
        { "high and low", alarmRecord(4, 240, 110, 0, 0), "LL............HH" },
        { "no highlight", alarmRecord(19, 100, 250, 100, 250), "................" },
        { "mode 0", alarmRecord(0, 100, 250, 100, 250), "................" },
    };
    for (const auto& c : cases) {
        // A new instance for every case keeps the settings of one row from reaching the next.
        Instance inst(4, 4);
        ASSERT_EQ(ISP_SetConfig(inst.handle, ISP_CMD_SET_PARAMS, &c.record, sizeof(c.record)), VARNEL_OK);
        std::array<unsigned char, 16> gray {};
        for (int i = 0; i < 16; ++i)
            gray[i] = static_cast<unsigned char>(16 * i);
        // The call overwrites gray with the luma of the result, so the original is kept to work
        // out the expected colour.
        const auto base = gray;
        std::array<unsigned char, 48> rgb {};
        ISP_ImageInfo image { 4, 4, values.data() };
        ASSERT_EQ(ISP_colorAlarm_Process(inst.handle, &image, gray.data(), rgb.data()), VARNEL_OK);
        for (int i = 0; i < 16; ++i) {
            // The factor copies the gray byte into all three channels: 0x40 becomes 0x404040.
            unsigned expected = base[i] * 0x010101u;
            switch (c.painted[i]) {
            case 'H':
                expected = 0xFF0000;
                break;
            case 'L':
                expected = 0x0000FF;
                break;
            case 'I':
                expected = 0xFFFF00;
                break;
            default:
                break;
            }
            const unsigned got = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
            EXPECT_EQ(got, expected) << c.name << " pixel " << i;
            // The 8-bit buffer takes the luma of the result.
            EXPECT_NEAR(gray[i], luma(&rgb[3 * i]), 1) << c.name << " pixel " << i;
        }
    }
}

// With a black base any nonzero output byte comes from the alarm alone. 150 sits on the threshold
// and 149 just under it.
TEST(VarnelColorAlarm, ZeroBaseShowsOnlyThePaintedPixels)
{
    Instance inst(4, 4);
    const auto record = alarmRecord(1, 150, 0, 0, 0);
    ASSERT_EQ(ISP_SetConfig(inst.handle, ISP_CMD_SET_PARAMS, &record, sizeof(record)), VARNEL_OK);
    std::array<unsigned short, 16> values {};
    values[5] = 150;
    values[6] = 149;
    std::array<unsigned char, 16> gray {};
    std::array<unsigned char, 48> rgb {};
    ISP_ImageInfo image { 4, 4, values.data() };
    ASSERT_EQ(ISP_colorAlarm_Process(inst.handle, &image, gray.data(), rgb.data()), VARNEL_OK);
    // 77 pins the library's own rounding for pure red. luma() truncates to 76, which is why the
    // mode test allows a difference of 1.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(gray[i], i == 5 ? 77 : 0) << i;

    // The instance was created for 4 x 4, and an image of any other size is refused.
    ISP_ImageInfo wrongSize { 4, 5, values.data() };
    EXPECT_EQ(ISP_colorAlarm_Process(inst.handle, &wrongSize, gray.data(), rgb.data()), VARNEL_ERR_SIZE);
    EXPECT_EQ(ISP_colorAlarm_Process(inst.handle, &image, nullptr, rgb.data()), VARNEL_ERR_NULL);
}

// Sets a high alarm, sends records and commands that must be refused, then paints to see which
// settings are in force.
TEST(VarnelConfig, RefusedRecordsAndCommandsKeepTheSettings)
{
    Instance inst(4, 4);
    const auto good = alarmRecord(1, 150, 0, 0, 0);
    ASSERT_EQ(ISP_SetConfig(inst.handle, ISP_CMD_SET_PARAMS, &good, sizeof(good)), VARNEL_OK);
    auto unknownKey = alarmRecord(2, 0, 250, 0, 0);
    // The bad key is in the last pair, behind a valid mode 2 and low threshold. A library that
    // applied pairs while checking them would already have switched modes, so the record has to be
    // checked as a whole first.
    unknownKey.pairs[7].key = 24;
    EXPECT_EQ(ISP_SetConfig(inst.handle, ISP_CMD_SET_PARAMS, &unknownKey, sizeof(unknownKey)), VARNEL_ERR_CONFIG);
    auto tooMany = good;
    tooMany.count = ISP_CONFIG_PAIRS + 1;
    EXPECT_EQ(ISP_SetConfig(inst.handle, ISP_CMD_SET_PARAMS, &tooMany, sizeof(tooMany)), VARNEL_ERR_CONFIG);
    // A length of 8 bytes is shorter than the record and is refused, although the record itself is
    // valid.
    EXPECT_EQ(ISP_SetConfig(inst.handle, ISP_CMD_SET_PARAMS, &good, 8), VARNEL_ERR_CONFIG);
    EXPECT_EQ(ISP_SetConfig(inst.handle, 5, &good, sizeof(good)), VARNEL_ERR_COMMAND);
    EXPECT_EQ(ISP_SetConfig(nullptr, ISP_CMD_LOAD_DEFAULTS, nullptr, 0), VARNEL_ERR_HANDLE);

    std::array<unsigned short, 16> values {};
    values[0] = 200; // high: painted by the good record only
    values[1] = 100; // low: painted only if the refused record had been taken
    std::array<unsigned char, 16> gray {};
    std::array<unsigned char, 48> rgb {};
    ISP_ImageInfo image { 4, 4, values.data() };
    ASSERT_EQ(ISP_colorAlarm_Process(inst.handle, &image, gray.data(), rgb.data()), VARNEL_OK);
    EXPECT_EQ(rgb[0], 0xFF);
    // Byte 5 is the blue of pixel 1. The low colour 0x0000FF would set it to 255.
    EXPECT_EQ(rgb[5], 0);

    // Defaults: no highlight.
    ASSERT_EQ(ISP_SetConfig(inst.handle, ISP_CMD_LOAD_DEFAULTS, nullptr, 0), VARNEL_OK);
    // The run before left the luma of red in pixel 0. Used as the base again, it would show as
    // gray and hide whether the highlight is gone.
    gray.fill(0);
    ASSERT_EQ(ISP_colorAlarm_Process(inst.handle, &image, gray.data(), rgb.data()), VARNEL_OK);
    EXPECT_EQ(rgb[0], 0);
}

// Covers the hooks that other tests rely on. The count of live instances must be 0 at the start,
// so every earlier test in the same process has to have freed its instances.
TEST(VarnelSeams, InjectedAnswersRecordsAndLiveInstances)
{
    EXPECT_EQ(VarnelTest_LiveInstances(), 0);
    {
        Instance inst(8, 8);
        EXPECT_EQ(VarnelTest_LiveInstances(), 1);
        // The four numbers differ from one another, so a value stored under the wrong pair would
        // show.
        const auto record = alarmRecord(3, 1, 2, 3, 4);
        ASSERT_EQ(ISP_SetConfig(inst.handle, ISP_CMD_SET_PARAMS, &record, sizeof(record)), VARNEL_OK);
        ISP_ConfigRecord seen {};
        EXPECT_EQ(VarnelTest_LastConfigRecord(&seen), int(sizeof(record)));
        EXPECT_EQ(seen.count, 8u);
        EXPECT_EQ(seen.pairs[0].key, unsigned(ISP_KEY_ALARM_MODE));
        EXPECT_EQ(seen.pairs[0].value, 3u);
        EXPECT_EQ(seen.pairs[7].value, 4u);

        std::array<unsigned char, PC_TABLE_BYTES> table {};
        // The injected answer applies to the next call of the named function only. That call
        // leaves the table untouched, and the one after it works normally.
        VarnelTest_FailNextCall("PC_GetMapColor", -77);
        EXPECT_EQ(PC_GetMapColor(1, table.data()), -77);
        EXPECT_EQ(table[4 * 255], 0);
        EXPECT_EQ(PC_GetMapColor(1, table.data()), VARNEL_OK);
    }
    EXPECT_EQ(VarnelTest_LiveInstances(), 0);

    // Written out without Instance, because its constructor expects ISP_Create to succeed.
    ISP_Resolution res { 8, 8 };
    ISP_MemTab tabs[2] {};
    ISP_HANDLE handle = nullptr;
    ASSERT_EQ(ISP_GetMemSize(&res, tabs), VARNEL_OK);
    ASSERT_EQ(ISP_AllocMemTab(tabs, 2), VARNEL_OK);
    VarnelTest_FailNextCall("ISP_Create", -3);
    EXPECT_EQ(ISP_Create(&res, tabs, &handle), -3);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(VarnelTest_LiveInstances(), 0);
    // A failed creation leaves the tabs with the caller, who still has to free them. Freeing also
    // clears base, so no stale pointer remains.
    EXPECT_EQ(ISP_FreeMemTab(tabs, 2), VARNEL_OK);
    EXPECT_EQ(tabs[0].base, nullptr);
}
