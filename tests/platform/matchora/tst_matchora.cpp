// Tests of the matching layer: identity, geometry of the mapping, checks, seams.
#include "MatchoraTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace
{

// The blocks come from std::aligned_alloc and must be returned with std::free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// One created and configured instance.
struct Matcher {
    MP_SizeInfo size {};
    MP_MemInfo memory {};
    std::unique_ptr<void, FreeDeleter> block;
    MP_HANDLE handle = nullptr;

    // Scales are in ten-thousandths, so 10000 means 1. Offsets are in visible pixels and may be
    // negative.
    Matcher(unsigned wv, unsigned hv, unsigned wt, unsigned ht, unsigned scaleX = 10000, unsigned scaleY = 10000,
        int offsetX = 0, int offsetY = 0)
    {
        size = MP_SizeInfo { wv, hv, wt, ht, { 0, 0, 0, 0 } };
        EXPECT_EQ(MP_GetMemSize(&size, &memory), MP_OK);
        // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is
        // rounded up: 100 bytes at alignment 64 become 128.
        block.reset(std::aligned_alloc(
            memory.alignment, (memory.size + memory.alignment - 1) / memory.alignment * memory.alignment));
        memory.base = block.get();
        EXPECT_EQ(MP_Create(&size, &memory, &handle), MP_OK);
        MP_ConfigRecord record = configRecord(scaleX, scaleY, offsetX, offsetY);
        EXPECT_EQ(MP_SetConfig(handle, MP_CMD_SET_PARAMS, &record, sizeof(record)), MP_OK);
    }

    // Builds a valid record for this instance. The refusal tests start from it and change one
    // entry at a time.
    MP_ConfigRecord configRecord(unsigned scaleX, unsigned scaleY, int offsetX, int offsetY) const
    {
        MP_ConfigRecord record {};
        // The first four values must repeat the sizes given at creation, or the record is refused.
        // Values are unsigned, so a negative offset travels as its two's complement: -8 becomes
        // 0xFFFFFFF8.
        const MP_ConfigPair pairs[] = {
            { 1, size.visibleWidth },
            { 2, size.visibleHeight },
            { 3, size.thermalWidth },
            { 4, size.thermalHeight },
            { 0x20000001u, scaleX },
            { 0x20000002u, scaleY },
            { 0x20000003u, unsigned(offsetX) },
            { 0x20000004u, unsigned(offsetY) },
            { 0x20000005u, 7 },
            { 0x20000006u, 9 },
        };
        record.count = 10;
        std::copy(std::begin(pairs), std::end(pairs), record.pairs);
        return record;
    }

    // Visible NV16, then the thermal bytes, then as many zero bytes.
    std::vector<unsigned char> input(const std::vector<unsigned char>& visible) const
    {
        // NV16 takes two bytes per pixel, a full luma plane and then an equally large chroma
        // plane. Both thermal parts are zero here and are added in a single resize.
        std::vector<unsigned char> in(visible);
        in.resize(visible.size() + 2u * size.thermalWidth * size.thermalHeight, 0);
        return in;
    }

    std::vector<unsigned char> match(const std::vector<unsigned char>& visible) const
    {
        const auto in = input(visible);
        // Filled with 0xEE so that bytes the call fails to write stand out in the comparisons.
        std::vector<unsigned char> out(2u * size.thermalWidth * size.thermalHeight, 0xEE);
        EXPECT_EQ(Match_Process(handle, in.data(), unsigned(in.size()), out.data(), unsigned(out.size())), MP_OK);
        return out;
    }
};

// The same seed gives the same bytes on every run, so a failure can be repeated.
std::vector<unsigned char> randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> bytes(n);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng() & 0xFF);
    return bytes;
}

} // namespace

TEST(Matchora, IdentityCopiesTheVisiblePicture)
{
    struct Case {
        unsigned w, h;
    } cases[] = { { 64, 48 }, { 640, 480 }, { 10, 3 } };
    // 10 x 3 adds an odd height and a width that is not a multiple of 8 to the two common sizes.
    // With equal sizes on both sides the output is as long as the visible picture, so the two
    // compare directly.
    for (const auto& c : cases) {
        Matcher matcher(c.w, c.h, c.w, c.h);
        const auto visible = randomBytes(size_t(c.w) * c.h * 2, c.w);
        EXPECT_EQ(matcher.match(visible), visible) << c.w << "x" << c.h;
    }
}

// Matcher always sends a configuration, so the steps are written out here without MP_SetConfig.
TEST(Matchora, UnconfiguredInstanceMatchesAsIdentity)
{
    MP_SizeInfo size { 32, 16, 32, 16, { 0, 0, 0, 0 } };
    MP_MemInfo memory {};
    ASSERT_EQ(MP_GetMemSize(&size, &memory), MP_OK);
    std::unique_ptr<void, FreeDeleter> block(std::aligned_alloc(memory.alignment, memory.size + memory.alignment));
    memory.base = block.get();
    MP_HANDLE handle = nullptr;
    ASSERT_EQ(MP_Create(&size, &memory, &handle), MP_OK);
    // 1024 visible bytes, then 1024 bytes for the thermal parts. The output holds 1024 bytes, so
    // the comparison below covers just the visible part.
    auto in = randomBytes(32 * 16 * 2 + 2 * 32 * 16, 3);
    std::vector<unsigned char> out(32 * 16 * 2);
    ASSERT_EQ(Match_Process(handle, in.data(), unsigned(in.size()), out.data(), unsigned(out.size())), MP_OK);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin()));
}

TEST(Matchora, MarkLandsOnThePredictedThermalPixel)
{
    // Scale 20000 over 400x300 -> 160x120 with offsets (12, -8): thermal pixel
    // (100, 30) samples the visible picture at (237.125, 104.625).
    const unsigned wv = 400, hv = 300, wt = 160, ht = 120;
    // The mapping works from the picture centers, with 400 / 160 = 2.5 visible pixels per thermal
    // pixel, halved by the scale of 2. In x that is (100.5 - 80) x 1.25 + 200 - 0.5 + 12 =
    // 237.125, in y (30.5 - 60) x 1.25 + 150 - 0.5 - 8 = 104.625.
    Matcher matcher(wv, hv, wt, ht, 20000, 20000, 12, -8);
    std::vector<unsigned char> visible(wv * hv * 2, 0);
    std::fill(visible.begin() + wv * hv, visible.end(), 128);
    // One bright pixel at column 237, row 105, the visible pixel nearest to the computed position.
    // All other luma is 0, so the output shows only its share.
    visible[105 * wv + 237] = 255;
    const auto out = matcher.match(visible);
    size_t brightest = 0;
    for (size_t i = 0; i < size_t(wt) * ht; ++i)
        if (out[i] > out[brightest])
            brightest = i;
    EXPECT_EQ(brightest % wt, 100u);
    EXPECT_EQ(brightest / wt, 30u);
    // Bilinear weights: column 237 is 0.125 away and counts 0.875, row 105 is 0.375 away and
    // counts 0.625, which gives about 139. The pixel below, (100, 31), gets only 0.875 x 0.125 of
    // 255, so the maximum is unique.
    EXPECT_NEAR(out[brightest], 0.875 * 0.625 * 255, 1.0);
    for (size_t i = wt * ht; i < out.size(); ++i)
        ASSERT_EQ(out[i], 128);
}

TEST(Matchora, OutsideTheVisiblePictureIsBlackWithNeutralChroma)
{
    // Offset by a whole picture width: nothing of the visible picture is seen.
    Matcher matcher(64, 48, 32, 24, 10000, 10000, 64, 0);
    const auto out = matcher.match(std::vector<unsigned char>(64 * 48 * 2, 200));
    // Luma 16 is black in video range and chroma 128 is neutral. The input is 200 throughout, so
    // any sample taken from it would show.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], i < 32 * 24 ? 16 : 128) << i;
}

TEST(Matchora, RefusesWrongLengthsCommandsAndSizes)
{
    Matcher matcher(64, 48, 32, 24);
    auto in = matcher.input(std::vector<unsigned char>(64 * 48 * 2, 1));
    std::vector<unsigned char> out(32 * 24 * 2, 0xEE);
    EXPECT_EQ(Match_Process(matcher.handle, in.data(), unsigned(in.size() - 1), out.data(), unsigned(out.size())),
        MP_ERR_LENGTH);
    EXPECT_EQ(Match_Process(matcher.handle, in.data(), unsigned(in.size()), out.data(), unsigned(out.size() - 1)),
        MP_ERR_LENGTH);
    EXPECT_EQ(
        Match_Process(matcher.handle, nullptr, unsigned(in.size()), out.data(), unsigned(out.size())), MP_ERR_NULL);
    // A refused call must not have written anything: the fill value is still in place.
    EXPECT_EQ(out, std::vector<unsigned char>(out.size(), 0xEE));

    auto record = matcher.configRecord(10000, 10000, 0, 0);
    EXPECT_EQ(MP_SetConfig(matcher.handle, 3, &record, sizeof(record)), MP_ERR_COMMAND);
    // The third pair is the thermal width. 33 contradicts the 32 the instance was created with.
    record.pairs[2].value = 33;
    EXPECT_EQ(MP_SetConfig(matcher.handle, MP_CMD_SET_PARAMS, &record, sizeof(record)), MP_ERR_SIZE);
    // Built anew so that the wrong width is gone and the unknown key is the only thing to refuse.
    record = matcher.configRecord(10000, 10000, 0, 0);
    record.pairs[9].key = 0x20000007u;
    EXPECT_EQ(MP_SetConfig(matcher.handle, MP_CMD_SET_PARAMS, &record, sizeof(record)), MP_ERR_CONFIG);
    EXPECT_EQ(MP_SetConfig(matcher.handle, MP_CMD_SET_PARAMS, &record, 40), MP_ERR_CONFIG);

    // Sizes are already refused when asking for the memory, before anything is allocated: 0 as
    // well as 70000.
    MP_SizeInfo zero { 0, 48, 32, 24, { 0, 0, 0, 0 } };
    MP_MemInfo memory {};
    EXPECT_EQ(MP_GetMemSize(&zero, &memory), MP_ERR_SIZE);
    MP_SizeInfo huge { 70000, 48, 32, 24, { 0, 0, 0, 0 } };
    EXPECT_EQ(MP_GetMemSize(&huge, &memory), MP_ERR_SIZE);
}

TEST(Matchora, SeamsAnswerOnceAndCountInstances)
{
    // Compared with the count so far, as other tests in the same process create instances too.
    const int before = MatchoraTest_CreatedInstances();
    Matcher matcher(16, 8, 16, 8);
    EXPECT_EQ(MatchoraTest_CreatedInstances(), before + 1);
    auto in = matcher.input(std::vector<unsigned char>(16 * 8 * 2, 1));
    std::vector<unsigned char> out(16 * 8 * 2);
    // The next call by this name gets the given answer, here 0, which uses the seam up. The call
    // after it runs normally.
    MatchoraTest_FailNextCall("Match_Process", 0);
    EXPECT_EQ(Match_Process(matcher.handle, in.data(), unsigned(in.size()), out.data(), unsigned(out.size())), 0);
    EXPECT_EQ(Match_Process(matcher.handle, in.data(), unsigned(in.size()), out.data(), unsigned(out.size())), MP_OK);
}
