// Tests of the fusion library's sizes, answers, constant tables and results.
#include "Chromelt.h"
#include "ChromeltTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{

// Memory from std::aligned_alloc has to go back through std::free, so the unique_ptr gets this
// deleter in place of the default delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<unsigned char, FreeDeleter>;

// Returns a block that starts on a 128-byte boundary and frees itself. Its contents are not
// initialised.
Block allocate(size_t size)
{
    // std::aligned_alloc expects a size that is a multiple of the alignment, so the size is
    // rounded up: 43648 is 341 * 128 and stays, 43649 would become 43776.
    const size_t rounded = (size + 127) / 128 * 128;
    // A size of 0 rounds to 0, so it gets a full 128-byte block instead of a zero-sized request.
    return Block(static_cast<unsigned char*>(std::aligned_alloc(128, rounded == 0 ? 128 : rounded)));
}

// One created instance with its two tables.
struct Instance {
    CF_MemTab tabs[2] {};
    Block table0;
    Block table1;
    // Points at table0 itself, as the creation test below checks, so it needs no release of its
    // own and becomes invalid together with the blocks.
    CF_Handle* handle = nullptr;

    // Runs the calls in the order the library needs: ask for the sizes, allocate, fill in the base
    // pointers, create. EXPECT is used because a constructor cannot contain GoogleTest's ASSERT
    // macros. A failure is therefore recorded while construction goes on.
    Instance(int w, int h, int mode = 0, int strength = 0)
    {
        CF_Resolution res { w, h };
        EXPECT_EQ(CF_GetMemSize(&res, tabs), CF_OK);
        table0 = allocate(tabs[0].memSize);
        table1 = allocate(tabs[1].memSize);
        tabs[0].memBase = table0.get();
        tabs[1].memBase = table1.get();
        EXPECT_EQ(CF_Create(&res, tabs, &handle), CF_OK);
        // Mode 0 means that CF_SetConfig is not called at all. It could not be passed on, since
        // the call refuses mode 0 with CF_ERR_CONFIG_VALUE.
        if (mode != 0) {
            CF_Params params { mode, strength };
            EXPECT_EQ(CF_SetConfig(handle, &params, sizeof(params)), CF_OK);
        }
    }
};

// Length of the output for one frame: luma, then V, then U, where U starts n / 4 after the luma.
// For 32x32 that is 1024 + 256 + 256 = 1536, for 33x35 it is 1155 + 288 + 17 * 18 = 1749.
size_t outputLength(int w, int h)
{
    const size_t n = size_t(w) * h;
    return n + n / 4 + size_t((w + 1) / 2) * ((h + 1) / 2);
}

// Takes the planes by value, so the frames point at private copies and the caller's planes stay as
// they were for a second run.
std::vector<unsigned char> fuse(
    Instance& inst, std::vector<unsigned char> visible, std::vector<unsigned char> thermal, int w, int h)
{
    std::vector<unsigned char> out(outputLength(w, h));
    CF_Frame vf { w, h, visible.data() };
    CF_Frame tf { w, h, thermal.data() };
    // The output frame starts with size 0x0. CF_Process has to fill in the size, which the two
    // checks after the call rely on.
    CF_Frame of { 0, 0, out.data() };
    EXPECT_EQ(CF_Process(inst.handle, &vf, &tf, &of), CF_OK);
    EXPECT_EQ(of.width, w);
    EXPECT_EQ(of.height, h);
    return out;
}

std::vector<unsigned char> randomPlane(int w, int h, unsigned seed)
{
    // The C++ standard fixes the sequence of mt19937 for a given seed, so the same seed and size
    // give the same plane on each run and platform.
    std::mt19937 rng(seed);
    std::vector<unsigned char> plane(size_t(w) * h);
    for (auto& b : plane)
        b = static_cast<unsigned char>(rng() & 0xFF);
    return plane;
}

} // namespace

TEST(ChromeltSize, WorkingSizeFollowsTheRegionLayout)
{
    struct Case {
        int w, h;
        unsigned size;
    } cases[] = {
        { 32, 32, 43648u },
        { 640, 480, 10776704u },
    };
    for (const auto& c : cases) {
        CF_Resolution res { c.w, c.h };
        CF_MemTab tabs[2];
        ASSERT_EQ(CF_GetMemSize(&res, tabs), CF_OK);
        // The size query hands out no memory. It leaves the base pointers null for the caller to
        // set before CF_Create.
        EXPECT_EQ(tabs[0].memBase, nullptr);
        EXPECT_EQ(tabs[0].memSize, 128u);
        EXPECT_EQ(tabs[0].memAlignment, 128u);
        EXPECT_EQ(tabs[0].memSpace, 2);
        EXPECT_EQ(tabs[0].memAttribute, 1);
        EXPECT_EQ(tabs[1].memBase, nullptr);
        EXPECT_EQ(tabs[1].memSize, c.size) << c.w << "x" << c.h;
        EXPECT_EQ(tabs[1].memAlignment, 128u);
        EXPECT_EQ(tabs[1].memAttribute, 0);
    }
}

TEST(ChromeltSize, RefusedResolutions)
{
    // A side below 32, negative ones included, gives the resolution error. The large rows include
    // products that do not fit an int: 65536 * 65536 is 2^32, which is 0 in 32 bits, so a check on
    // a wrapped product would miss it. 8192 * 8192 = 67108864 does fit and is still refused.
    struct Case {
        int w, h, rc;
    } cases[] = {
        { 31, 100, CF_ERR_RESOLUTION },
        { 100, 31, CF_ERR_RESOLUTION },
        { -5, 100, CF_ERR_RESOLUTION },
        { 65536, 65536, CF_ERR_TOO_LARGE },
        { INT_MAX, INT_MAX, CF_ERR_TOO_LARGE },
        { 8192, 8192, CF_ERR_TOO_LARGE },
    };
    for (const auto& c : cases) {
        CF_Resolution res { c.w, c.h };
        CF_MemTab tabs[2] {};
        EXPECT_EQ(CF_GetMemSize(&res, tabs), c.rc) << c.w << "x" << c.h;
        // Even 32x32 needs 43648 bytes in table 1, so 128 bytes are too short for any accepted
        // size. The expected answer is still that of the resolution, which shows that it is judged
        // before the table sizes.
        unsigned char t0[128], t1[128];
        tabs[0].memBase = t0;
        tabs[0].memSize = sizeof t0;
        tabs[1].memBase = t1;
        tabs[1].memSize = sizeof t1;
        CF_Handle* handle = nullptr;
        EXPECT_EQ(CF_Create(&res, tabs, &handle), c.rc) << c.w << "x" << c.h;
        EXPECT_EQ(handle, nullptr);
    }
    CF_Resolution res { 32, 32 };
    CF_MemTab tabs[2];
    EXPECT_EQ(CF_GetMemSize(nullptr, tabs), CF_ERR_NULL);
    EXPECT_EQ(CF_GetMemSize(&res, nullptr), CF_ERR_NULL);
}

TEST(ChromeltCreate, NullPointersAndShortTables)
{
    CF_Resolution res { 32, 32 };
    CF_MemTab tabs[2];
    ASSERT_EQ(CF_GetMemSize(&res, tabs), CF_OK);
    Block t1 = allocate(tabs[1].memSize);
    alignas(128) unsigned char t0[128];
    CF_Handle* handle = nullptr;

    // Table 1 is already valid here, so the null base of table 0 alone has to cause the refusal.
    tabs[0].memBase = nullptr;
    tabs[1].memBase = t1.get();
    EXPECT_EQ(CF_Create(&res, tabs, &handle), CF_ERR_NULL);
    tabs[0].memBase = t0;
    EXPECT_EQ(CF_Create(&res, tabs, nullptr), CF_ERR_NULL);
    EXPECT_EQ(CF_Create(nullptr, tabs, &handle), CF_ERR_NULL);

    // Table 1 one byte short.
    tabs[1].memSize -= 1;
    EXPECT_EQ(CF_Create(&res, tabs, &handle), CF_ERR_TABLE_SIZE);
    tabs[1].memSize += 1;

    // Under 64 bytes of table 0 nothing is written; from 64 on the header is.
    std::memset(t0, 0xAB, sizeof t0);
    tabs[0].memSize = 63;
    EXPECT_EQ(CF_Create(&res, tabs, &handle), CF_ERR_TABLE_SIZE);
    for (unsigned char b : t0)
        ASSERT_EQ(b, 0xAB);
    tabs[0].memSize = 64;
    // The call still fails, because 64 bytes hold the header but not the 128 that table 0 must
    // have. Byte 64 keeping its 0xAB shows that the write stops at the given size, and the handle
    // stays null.
    EXPECT_EQ(CF_Create(&res, tabs, &handle), CF_ERR_TABLE_SIZE);
    const CF_Handle* header = reinterpret_cast<const CF_Handle*>(t0);
    EXPECT_EQ(header->width, 32);
    EXPECT_EQ(header->height, 32);
    EXPECT_EQ(header->mode, 0);
    EXPECT_EQ(header->strength, 0);
    EXPECT_EQ(t0[64], 0xAB);
    EXPECT_EQ(handle, nullptr);

    tabs[0].memSize = 128;
    ASSERT_EQ(CF_Create(&res, tabs, &handle), CF_OK);
    // The handle is the start of table 0, so the caller's buffer must outlive every use of the
    // handle.
    EXPECT_EQ(static_cast<void*>(handle), static_cast<void*>(t0));
}

TEST(ChromeltConfig, AnswersAndKeepsTheOldConfigurationOnRefusal)
{
    Instance inst(32, 32, 2, 10);
    // Modes 1 and 2 and strengths from 0 to 50 are valid, and the size must be 8. The last row
    // breaks both rules and expects the size error, so the size is checked first. After each
    // refusal the handle must still hold mode 2 and strength 10.
    struct Case {
        int mode, strength, size, rc;
    } cases[] = {
        { 1, 10, 4, CF_ERR_CONFIG_SIZE },
        { 1, 51, 8, CF_ERR_CONFIG_VALUE },
        { 1, -1, 8, CF_ERR_CONFIG_VALUE },
        { 0, 10, 8, CF_ERR_CONFIG_VALUE },
        { 3, 10, 8, CF_ERR_CONFIG_VALUE },
        { 3, 60, 4, CF_ERR_CONFIG_SIZE },
    };
    for (const auto& c : cases) {
        CF_Params params { c.mode, c.strength };
        EXPECT_EQ(CF_SetConfig(inst.handle, &params, c.size), c.rc);
        EXPECT_EQ(inst.handle->mode, 2);
        EXPECT_EQ(inst.handle->strength, 10);
    }
    // Strength 50 is the highest accepted value, the counterpart of the refused 51 above.
    CF_Params params { 1, 50 };
    EXPECT_EQ(CF_SetConfig(nullptr, &params, 8), CF_ERR_NULL);
    EXPECT_EQ(CF_SetConfig(inst.handle, nullptr, 8), CF_ERR_NULL);
    EXPECT_EQ(CF_SetConfig(inst.handle, &params, 8), CF_OK);
    EXPECT_EQ(inst.handle->mode, 1);
    EXPECT_EQ(inst.handle->strength, 50);
}

TEST(ChromeltProcess, RefusedFramesLeaveTheOutputUntouched)
{
    Instance inst(32, 32);
    // The planes hold 33 * 33 bytes, enough for the largest frame listed below, so the refusals
    // come from the stated sizes and pointers. The 0x5A fill makes a stray write to the output
    // visible.
    std::vector<unsigned char> a(33 * 33, 7), b(33 * 33, 9), out(33 * 33 * 2, 0x5A);
    struct Case {
        const char* name;
        CF_Frame visible, thermal;
    } cases[] = {
        { "visible one row more", { 32, 33, a.data() }, { 32, 32, b.data() } },
        { "visible one column less", { 31, 32, a.data() }, { 32, 32, b.data() } },
        { "larger than created", { 33, 32, a.data() }, { 33, 32, b.data() } },
        { "null visible data", { 32, 32, nullptr }, { 32, 32, b.data() } },
        { "null thermal data", { 32, 32, a.data() }, { 32, 32, nullptr } },
        { "zero size", { 0, 0, a.data() }, { 0, 0, b.data() } },
        { "negative size", { -2, 32, a.data() }, { -2, 32, b.data() } },
    };
    for (auto& c : cases) {
        CF_Frame of { 0, 0, out.data() };
        EXPECT_EQ(CF_Process(inst.handle, &c.visible, &c.thermal, &of), CF_ERR_PROCESS_INPUT) << c.name;
        // A refusal must leave the size in the output frame alone as well, not just the pixels.
        EXPECT_EQ(of.width, 0) << c.name;
        for (unsigned char byte : out)
            ASSERT_EQ(byte, 0x5A) << c.name;
    }
    CF_Frame vf { 32, 32, a.data() }, tf { 32, 32, b.data() }, of { 0, 0, out.data() }, nullOut { 0, 0, nullptr };
    EXPECT_EQ(CF_Process(nullptr, &vf, &tf, &of), CF_ERR_PROCESS_INPUT);
    EXPECT_EQ(CF_Process(inst.handle, nullptr, &tf, &of), CF_ERR_PROCESS_INPUT);
    EXPECT_EQ(CF_Process(inst.handle, &vf, &tf, nullptr), CF_ERR_PROCESS_INPUT);
    EXPECT_EQ(CF_Process(inst.handle, &vf, &tf, &nullOut), CF_ERR_PROCESS_INPUT);
}

TEST(ChromeltProcess, GoldenFlatPictures)
{
    struct Case {
        int thermal, visible, y;
    } cases[] = {
        { 0, 0, 16 },
        { 255, 255, 235 },
        { 255, 0, 235 },
        { 0, 255, 40 },
        { 128, 128, 134 },
    };
    // Mode 1 with strength 0 adds no detail, so a flat pair of planes gives one luma value over
    // the whole picture.
    Instance inst(32, 32, 1, 0);
    for (const auto& c : cases) {
        const auto out = fuse(inst, std::vector<unsigned char>(32 * 32, c.visible),
            std::vector<unsigned char>(32 * 32, c.thermal), 32, 32);
        for (size_t i = 0; i < 32 * 32; ++i)
            ASSERT_EQ(out[i], c.y) << "thermal " << c.thermal << " visible " << c.visible;
        // Bytes 1024 to 1535 are the two chroma planes. The value 128 is neutral, which means a
        // grey picture.
        for (size_t i = 32 * 32; i < out.size(); ++i)
            ASSERT_EQ(out[i], 128) << "thermal " << c.thermal << " visible " << c.visible;
    }
}

TEST(ChromeltProcess, UnconfiguredInstanceWorksAsModeOne)
{
    // With the default arguments the constructor skips CF_SetConfig, so this handle still has the
    // mode 0 that CF_Create writes.
    Instance plain(40, 36);
    Instance modeOne(40, 36, 1, 0);
    const auto v = randomPlane(40, 36, 1), t = randomPlane(40, 36, 2);
    EXPECT_EQ(fuse(plain, v, t, 40, 36), fuse(modeOne, v, t, 40, 36));
}

TEST(ChromeltProcess, DetailModeWithoutDetailEqualsModeOne)
{
    // Detail can be absent in two ways: strength 0 on a textured picture, or full strength on a
    // flat visible plane. Both must match mode 1 byte for byte.
    const auto textured = randomPlane(40, 36, 3), thermal = randomPlane(40, 36, 4);
    const std::vector<unsigned char> flat(40 * 36, 90);
    Instance modeOne(40, 36, 1, 0);
    Instance noStrength(40, 36, 2, 0);
    Instance flatVisible(40, 36, 2, 50);
    EXPECT_EQ(fuse(noStrength, textured, thermal, 40, 36), fuse(modeOne, textured, thermal, 40, 36));
    EXPECT_EQ(fuse(flatVisible, flat, thermal, 40, 36), fuse(modeOne, flat, thermal, 40, 36));
    // With texture and strength the detail does change the picture.
    Instance strong(40, 36, 2, 50);
    EXPECT_NE(fuse(strong, textured, thermal, 40, 36), fuse(modeOne, textured, thermal, 40, 36));
}

TEST(ChromeltProcess, ResultDoesNotDependOnEarlierCalls)
{
    Instance inst(40, 36, 2, 30);
    const auto v = randomPlane(40, 36, 5), t = randomPlane(40, 36, 6);
    const auto first = fuse(inst, v, t, 40, 36);
    // Runs unrelated pictures through the same tables in between. Anything they left behind that
    // affects a result would make the third run differ from the first.
    fuse(inst, randomPlane(40, 36, 7), randomPlane(40, 36, 8), 40, 36);
    EXPECT_EQ(fuse(inst, v, t, 40, 36), first);
}

TEST(ChromeltProcess, OddSizesWriteExactlyTheYV12Length)
{
    struct Case {
        int w, h;
    } cases[] = { { 33, 35 }, { 33, 34 }, { 32, 33 }, { 40, 36 } };
    // One instance made for 48x48 serves the smaller frames, since the creation size is an upper
    // limit and not the exact frame size.
    Instance inst(48, 48, 1, 0);
    for (const auto& c : cases) {
        const size_t length = outputLength(c.w, c.h);
        std::vector<unsigned char> visible(size_t(c.w) * c.h, 0), thermal(size_t(c.w) * c.h, 0);
        // The 64 extra bytes of 0xEE act as a guard zone behind the expected end.
        std::vector<unsigned char> out(length + 64, 0xEE);
        CF_Frame vf { c.w, c.h, visible.data() }, tf { c.w, c.h, thermal.data() }, of { 0, 0, out.data() };
        ASSERT_EQ(CF_Process(inst.handle, &vf, &tf, &of), CF_OK);
        // V fills from w*h, U from w*h + w*h/4; for odd sizes a gap or an
        // overlap between the two may remain, nothing lies past the end.
        const size_t n = size_t(c.w) * c.h;
        // V has h / 2 rows, rounded down, while the end of U is counted with (h + 1) / 2 rows. For
        // 32x33 V ends at 1056 + 256 = 1312 and U starts at 1056 + 264 = 1320, a gap of 8 bytes
        // that must keep 0xEE. For 33x34 V ends at 1411 and U starts at 1402, so they overlap.
        const size_t vEnd = n + size_t((c.w + 1) / 2) * (c.h / 2);
        const size_t uStart = n + n / 4;
        for (size_t i = 0; i < out.size(); ++i) {
            const bool chroma = (i >= n && i < vEnd) || (i >= uStart && i < length);
            const int expected = i < n ? 16 : (chroma ? 128 : 0xEE);
            ASSERT_EQ(out[i], expected) << c.w << "x" << c.h << " byte " << i;
        }
    }
}

TEST(ChromeltTables, SpotValues)
{
    struct WeightCase {
        int d;
        float value;
    } weights[] = {
        { 0, 0.992217f },
        { 1, 0.969233f },
        { 7, 0.606530f },
        { 15, 0.135335f },
        { 40, 0.000002f },
        { 41, 0.000001f },
        { 42, 0.0f },
        { 128, 0.0f },
    };
    for (const auto& c : weights)
        EXPECT_EQ(cfRangeWeight[c.d], c.value) << "W[" << c.d << "]";
    // The map is the identity except for 24 entries that are one lower: 33 to 61 in steps of 4, 66
    // to 122 in steps of 8 and 132 to 244 in steps of 16. So C[33] is 32 while C[34] is 34.
    for (int k = 0; k < 256; ++k) {
        bool lowered = false;
        for (int j = 0; j < 8; ++j)
            lowered = lowered || k == 33 + 4 * j || k == 66 + 8 * j || k == 132 + 16 * j;
        EXPECT_EQ(cfOutputMap[k], lowered ? k - 1 : k) << "C[" << k << "]";
    }
    EXPECT_EQ(cfGainThermal[255], 1849);
    EXPECT_EQ(cfGainThermal[105], 1293);
    EXPECT_EQ(cfGainVisible[0], 1178);
    EXPECT_EQ(cfGainVisible[99], 1024);
    EXPECT_EQ(cfGainVisible[255], 171);
}
