// JPEG decoder: cross-checks against libjpeg-turbo, exact layouts, error codes
// and the NV16 conversion.
#include "JpegDecoder.h"
#include "JpegDecoderContext.h"
#include "JpegTables.h"
#include "JpegTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

using namespace jpegtest;

namespace {

// The codes are copied into plain ints so that they can sit in the int columns of the tables below
// and compare directly with the return values. The range check in cutAtEveryMarkerGivesACode uses
// kArg and kUnsupported as its two ends.
const int kArg = JPEG_DEC_ERR_ARG;
const int kNull = JPEG_DEC_ERR_NULL_POINTER;
const int kSize = JPEG_DEC_ERR_SIZE;
const int kStream = JPEG_DEC_ERR_STREAM;
const int kUnsupported = JPEG_DEC_ERR_UNSUPPORTED;

// Two limits work together: the maximum catches a single bad sample, the mean catches a small bias
// spread over the plane. For 400 samples the absolute differences may add up to 100 at most. A
// failed ASSERT leaves only this helper, so the caller still goes on to its next plane.
void expectClose(const Bytes& ours, const Bytes& ref, const char* plane)
{
    // The sizes must agree before the loop, because ref is indexed with the length of ours.
    ASSERT_EQ(ours.size(), ref.size()) << plane;
    int worst = 0;
    double total = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const int d = std::abs(int(ours[i]) - int(ref[i]));
        worst = std::max(worst, d);
        total += d;
    }
    EXPECT_LE(worst, 2) << plane << ": a sample differs by more than 2";
    // Two empty planes pass; the test keeps the mean from dividing by zero.
    if (!ours.empty()) {
        EXPECT_LE(total / ours.size(), 0.25) << plane << ": mean absolute difference";
    }
}

// A handle made from one stream's probe, kept with its work memory.
struct Handle {
    // The context lives inside this buffer, so it must not be resized or freed while handle is in
    // use.
    std::vector<uint8_t> memory;
    JpegSamplingInfo sampling = {};
    // info points at the sibling member sampling, so one probe fills both. A copied Handle would
    // still point at the sampling of its source.
    JpegImageInfo info = {0, 0, &sampling};
    void* handle = nullptr;

    // Runs the set-up calls in the order they depend on each other: the probe gives size and
    // sampling, the size query turns them into memSize, and create needs memory of that size.
    // Nothing is decoded here, so the tables of the probe stream are not loaded into the handle by
    // a decode.
    explicit Handle(const Bytes& probeStream)
    {
        EXPECT_EQ(jpegDecGetImageInfo(probeStream.data(), int32_t(probeStream.size()), &info), JPEG_DEC_OK);
        JpegDecParam param = {nullptr, 0, info.width, info.height, &sampling};
        EXPECT_EQ(jpegDecGetMemSize(&param), JPEG_DEC_OK);
        memory.resize(size_t(param.memSize));
        param.workMemory = memory.data();
        EXPECT_EQ(jpegDecCreate(&param, &handle), JPEG_DEC_OK);
    }

    // The stream is taken by value because decoding rewrites its bytes in place; callers can pass
    // the same fixture again. Planes start out filled with 0xA5, so a test can tell which bytes
    // were left alone.
    int decode(Bytes stream, Planes* planes = nullptr)
    {
        Planes local = sentinelPlanes(uint32_t(info.width), uint32_t(info.height), 0xA5);
        Planes* p = planes ? planes : &local;
        if (planes)
            *planes = local;
        // The plane pointers are taken only after the sentinel planes were copied into the
        // caller's object, since that assignment may replace its buffers.
        JpegDecFrame frame = {p->y.data(), p->u.data(), p->v.data(), 0, 0, stream.data(), int32_t(stream.size())};
        const int rc = jpegDecDecodeFrame(handle, &frame);
        // The sizes are copied back whatever rc says, so after an error the caller's planes carry
        // what the decoder reported.
        p->width = frame.outWidth;
        p->height = frame.outHeight;
        return rc;
    }
};

struct Segment {
    uint8_t marker;
    size_t start; // offset of the 0xFF
    size_t end;   // one past the segment
};

// Lists the markers that carry a length field, in stream order. For an SOS segment, end is also
// the offset of the first byte of entropy-coded data, which several tests below rely on.
std::vector<Segment> headerSegments(const Bytes& data)
{
    std::vector<Segment> out;
    for (size_t pos : markerOffsets(data)) {
        const uint8_t m = data[pos + 1];
        // SOI, EOI and the restart markers have no length field, and a marker too close to the end
        // of the data has no complete one; reading it would run past the buffer.
        if (m == 0xD8 || m == 0xD9 || (m >= 0xD0 && m <= 0xD7) || pos + 4 > data.size())
            continue;
        // The big-endian length counts its own two bytes but not the marker. A DQT at offset 100
        // with length 00 43 ends at 100 + 2 + 67 = 169. The end is not checked against the data
        // size, so it can lie beyond a truncated stream.
        out.push_back({m, pos, pos + 2 + ((size_t(data[pos + 2]) << 8) | data[pos + 3])});
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- cross-checks

class CrossCheck : public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

// Each file runs once with the plain routines and once with the default choice. Rounding may
// differ between two correct inverse transforms, which is why samples are compared with a
// tolerance while the sizes must be equal.
TEST_P(CrossCheck, matchesLibjpegTurboWithinTolerance)
{
    const std::string name = std::get<0>(GetParam());
    const bool plain = std::get<1>(GetParam());
    const Bytes stream = fixture(name);
    Planes ref;
    ASSERT_TRUE(decodeReference(stream, &ref)) << name;
    int rc = 0;
    const Planes ours = decodeOurs(stream, plain, &rc);
    ASSERT_EQ(rc, JPEG_DEC_OK) << name;
    EXPECT_EQ(ours.width, ref.width);
    EXPECT_EQ(ours.height, ref.height);
    expectClose(ours.y, ref.y, "Y");
    expectClose(ours.u, ref.u, "U");
    expectClose(ours.v, ref.v, "V");
}

// Seven samplings, two codings and three sizes give 42 names such as 2x2_prog_odd.jpg. With the 11
// extra files that makes 53, and the plain flag doubles it to 106 cases. Each name needs a fixture
// file.
static std::vector<std::string> crossCheckFiles()
{
    std::vector<std::string> files;
    for (const char* sampling : {"gray", "1x1", "1x2", "2x1", "2x2", "2x2_1x2_2x1", "2x2_2x1_1x2"})
        for (const char* mode : {"base", "prog"})
            for (const char* size : {"mcu", "odd", "tiny"})
                files.push_back(std::string(sampling) + "_" + mode + "_" + size + ".jpg");
    for (const char* extra : {"restart1_base.jpg", "restart1_prog.jpg", "restart3b_base.jpg", "restart3b_prog.jpg",
                              "optimize.jpg", "quality10.jpg", "quality50.jpg", "quality95.jpg", "gray2x2.jpg",
                              "444f2.jpg", "nodht.jpg"})
        files.push_back(extra);
    return files;
}

INSTANTIATE_TEST_SUITE_P(Files, CrossCheck, ::testing::Combine(::testing::ValuesIn(crossCheckFiles()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<CrossCheck::ParamType>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants them unique, so ".jpg" is cut off and the routine
                             // choice appended: 2x2_base_odd.jpg with true becomes
                             // 2x2_base_odd_plain.
                             std::string name = std::get<0>(info.param);
                             name = name.substr(0, name.size() - 4);
                             return name + (std::get<1>(info.param) ? "_plain" : "_sse2");
                         });

// The reference luma of the cross-checks is the Y component itself: the same
// samples djpeg -grayscale writes.
TEST(JpegDecoder, referenceLumaIsWhatDjpegGrayscaleWrites)
{
    for (const char* name : {"2x2_base_odd.jpg", "1x2_prog_tiny.jpg"}) {
        const std::string file = fixtureDir() + "/" + name;
        const std::string command = "djpeg -grayscale -pnm -outfile " + file + ".pgm " + file;
        // Needs djpeg on the search path and a fixture directory that can be written to, since the
        // .pgm lands beside its source file.
        ASSERT_EQ(std::system(command.c_str()), 0);
        const Bytes pgm = readFile(file + ".pgm");
        Planes ref;
        ASSERT_TRUE(decodeReference(fixture(name), &ref));
        // header "P5\n<w> <h>\n255\n", then rows of the full width
        size_t pos = 0;
        // Stops one past the third newline, on the first sample. For "P5\n642 481\n255\n" that is
        // offset 15.
        for (int newlines = 0; pos < pgm.size() && newlines < 3; ++pos)
            newlines += pgm[pos] == '\n';
        unsigned w = 0, h = 0;
        ASSERT_EQ(std::sscanf(reinterpret_cast<const char*>(pgm.data()), "P5 %u %u", &w, &h), 2);
        bool same = true;
        // The two images have their own row lengths, w and ref.width. Only the reference area is
        // compared, so the PGM may have a further row or column when the reference was cut to an
        // even size.
        for (uint32_t y = 0; y < ref.height; ++y)
            for (uint32_t x = 0; x < ref.width; ++x)
                same = same && pgm[pos + y * w + x] == ref.y[y * ref.width + x];
        EXPECT_TRUE(same) << name;
    }
}

// A gray stream has no chroma data, so no rounding is involved and the neutral value 128 is
// expected exactly, also for the gray file coded with 2x2 factors.
TEST(JpegDecoder, grayChromaIsExactly128)
{
    for (const char* name : {"gray_base_mcu.jpg", "gray_base_odd.jpg", "gray2x2.jpg"}) {
        int rc = 0;
        const Planes p = decodeOurs(fixture(name), false, &rc);
        ASSERT_EQ(rc, JPEG_DEC_OK) << name;
        EXPECT_EQ(Bytes(p.u.size(), 128), p.u) << name;
        EXPECT_EQ(Bytes(p.v.size(), 128), p.v) << name;
    }
}

// ---------------------------------------------------------------- routine sets

TEST(JpegDecoderRoutines, vectorRoutinesMatchThePlainOnes)
{
    jpegdec::RoutineSet plain, vector;
    jpegdec::plainRoutines(&plain);
    if (!jpegdec::sse2Routines(&vector))
        GTEST_SKIP() << "this build has no vector routines";
    // The fixed seed makes a failing round repeatable. The low bits of such a generator repeat
    // after short periods, so next() drops the lowest eight.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const double pi = std::acos(-1.0);
    for (int round = 0; round < 1000; ++round) {
        // Coefficients of a real 8x8 block: forward DCT of samples (smooth,
        // noisy or hard-edged), quantised and dequantised, DC with the level shift.
        uint8_t pixels[64];
        for (int i = 0; i < 64; ++i) {
            const int x = i % 8, y = i / 8;
            switch (round % 3) {
            case 0: pixels[i] = uint8_t(next() % 256); break;
            // The ramp reaches at most 210 + 35 + 7 = 252, so the modulo never wraps and the block
            // stays smooth.
            case 1: pixels[i] = uint8_t((x * 30 + y * 5 + int(next() % 8)) % 256); break;
            default: pixels[i] = (x + y) % 5 < 2 ? 255 : 0; break;
            }
        }
        // A step from 1 to 24 covers nearly lossless blocks as well as coarse ones, where most
        // high frequencies round to zero.
        const int q = 1 + int(next() % 24);
        // Aligned SSE2 loads and stores fault on addresses that are not multiples of 16.
        alignas(16) int16_t coef[64];
        for (int v = 0; v < 8; ++v) {
            for (int u = 0; u < 8; ++u) {
                double sum = 0;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        sum += (pixels[8 * y + x] - 128) * std::cos((2 * x + 1) * u * pi / 16) *
                               std::cos((2 * y + 1) * v * pi / 16);
                const double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
                const double f = 0.25 * cu * cv * sum;
                // The transform divides DC by 8, so adding 1024 raises each sample by 128 and
                // undoes the level shift. A flat block of 200 has f = 0.25 * 0.5 * 72 * 64 = 576;
                // with q = 10 that becomes 580, plus 1024 is 1604, and 1604 / 8 = 200.5.
                coef[8 * v + u] = int16_t(std::lround(f / q) * q + (u == 0 && v == 0 ? 1024 : 0));
            }
        }
        // Real coefficients never saturate the vector transform's 16-bit row
        // results, so both sets give the same samples.
        alignas(16) uint8_t a[64], b[64];
        plain.idct(coef, a);
        vector.idct(coef, b);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(a[i], b[i]) << "round " << round << " sample " << i;

        // the block outputs must agree exactly, and leave the bytes around them alone
        const jpegdec::StoreBlockFn pairs[][2] = {{plain.store, vector.store},
                                                  {plain.store420, vector.store420},
                                                  {plain.storeHalfH, vector.storeHalfH},
                                                  {plain.storeHalfV, vector.storeHalfV},
                                                  {plain.storeQuarter, vector.storeQuarter}};
        for (const auto& pr : pairs) {
            // The block starts one row down and three columns in, so guard bytes of 0x33 lie on
            // each side of an 8x8 block and the target offset, 27, is not a multiple of 16.
            // Comparing the whole buffers checks samples and guards at once.
            Bytes outA(24 * 12, 0x33), outB(24 * 12, 0x33);
            pr[0](a, outA.data() + 24 + 3, 24);
            pr[1](a, outB.data() + 24 + 3, 24);
            ASSERT_EQ(outA, outB) << "round " << round;
        }
    }
}

// The handle is a pointer to the context itself, which lets the test read the routine table
// directly. Create fills in the vector set; jpegDecUsePlainRoutines then swaps the table on the
// live handle, so a test must call it before the decode it is meant for.
TEST(JpegDecoderRoutines, createChoosesTheVectorSetAndTheSeamThePlainOne)
{
    jpegdec::RoutineSet plain, vector;
    jpegdec::plainRoutines(&plain);
    if (!jpegdec::sse2Routines(&vector))
        GTEST_SKIP() << "this build has no vector routines";
    Handle h(fixture("2x2_base_mcu.jpg"));
    auto* ctx = static_cast<jpegdec::JpegDecContext*>(h.handle);
    EXPECT_EQ(ctx->routines.idct, vector.idct);
    EXPECT_EQ(jpegDecUsePlainRoutines(h.handle), JPEG_DEC_OK);
    EXPECT_EQ(ctx->routines.idct, plain.idct);
    EXPECT_EQ(ctx->routines.storeQuarter, plain.storeQuarter);
}

// ---------------------------------------------------------------- exact cases

TEST(JpegDecoder, progressiveTranscodeDecodesToTheSamePlanes)
{
    // Both files of a pair hold the same picture data in two codings, so the planes must be
    // identical and no tolerance applies. A difference points to the reading of coefficients
    // rather than to the transform.
    const std::pair<const char*, const char*> pairs[] = {{"direct420.jpg", "direct420_prog.jpg"},
                                                         {"2x2_base_odd.jpg", "2x2_base_odd_prog.jpg"},
                                                         {"1x1_base_odd.jpg", "1x1_base_odd_prog.jpg"}};
    for (bool plain : {false, true}) {
        for (const auto& pr : pairs) {
            int rcBase = 0, rcProg = 0;
            const Planes base = decodeOurs(fixture(pr.first), plain, &rcBase);
            const Planes prog = decodeOurs(fixture(pr.second), plain, &rcProg);
            ASSERT_EQ(rcBase, JPEG_DEC_OK);
            ASSERT_EQ(rcProg, JPEG_DEC_OK);
            EXPECT_TRUE(base.y == prog.y && base.u == prog.u && base.v == prog.v) << pr.second;
        }
    }
}

// Success does not mean that pixels were written: here the call returns OK and the 0xA5 fill
// survives. A caller that wants defined output must prepare the planes itself; see
// picturesWithoutPixelsComeOutZeroed for the conversion.
TEST(JpegDecoder, dcOnlyProgressiveStreamWritesNoPixels)
{
    const Bytes stream = fixture("dc_only.jpg");
    Handle h(stream);
    Planes p;
    EXPECT_EQ(h.decode(stream, &p), JPEG_DEC_OK);
    EXPECT_EQ(p.y, Bytes(p.y.size(), 0xA5));
    EXPECT_EQ(p.u, Bytes(p.u.size(), 0xA5));
}

TEST(JpegDecoder, oddSizeGoesThroughInternalPlanes)
{
    const Bytes stream = fixture("2x2_base_odd.jpg");
    Handle h(stream);
    Planes p;
    ASSERT_EQ(h.decode(stream, &p), JPEG_DEC_OK);
    // The picture is 642 x 481. The reported size is even, so the last row is dropped and the
    // height is 480.
    EXPECT_EQ(p.width, 642u);
    EXPECT_EQ(p.height, 480u);
    // The planes come with a spare byte after the Y samples; it must keep its fill, which shows
    // that the padded rows of the internal planes were not copied out in full.
    EXPECT_EQ(p.y.back(), 0xA5) << "the guard byte past the Y plane was written";
}

TEST(JpegDecoder, workMemoryLayout)
{
    // 642 x 481 progressive 4:2:0: planes of 656 x 496, then the three
    // coefficient stores, then one byte a block
    Handle h(fixture("2x2_prog_odd.jpg"));
    auto* ctx = static_cast<jpegdec::JpegDecContext*>(h.handle);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(ctx);
    ASSERT_TRUE(ctx->internalPlanes);
    EXPECT_EQ(ctx->internalBase, base + JPEG_DEC_PLANES_OFFSET);
    // With 2x2 luma an MCU covers 16 x 16 samples, so 642 rounds up to 41 * 16 = 656 and 481 to 31
    // * 16 = 496. Luma plus two quarter-size planes make 325376 * 3 / 2 = 488064 bytes.
    const size_t planes = 656 * 496 * 3 / 2;
    // 656 / 8 by 496 / 8 blocks for luma, half of each for chroma. A block holds 64 coefficients
    // of two bytes, hence the 128 in the offsets below.
    const size_t lumaBlocks = 82 * 62, chromaBlocks = 41 * 31;
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(ctx->comp[0].coefStore), base + JPEG_DEC_PLANES_OFFSET + planes);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(ctx->comp[1].coefStore),
              base + JPEG_DEC_PLANES_OFFSET + planes + lumaBlocks * 128);
    EXPECT_EQ(ctx->comp[0].blockPos, base + JPEG_DEC_PLANES_OFFSET + planes + (lumaBlocks + 2 * chromaBlocks) * 128);
    // Measured from the start of the allocation, not from the context: aligning the context can
    // use up some leading bytes, and those count towards the requested size too.
    EXPECT_LE(size_t(ctx->comp[2].blockPos + chromaBlocks - h.memory.data()), h.memory.size());
}

TEST(JpegDecoder, mcuMultipleGoesStraightIntoCallerPlanes)
{
    const Bytes stream = fixture("direct420.jpg");
    Handle h(stream);
    ASSERT_EQ(h.info.width, 640);
    // This sequential picture needs neither planes nor coefficient stores, so the request is just
    // the fixed part. It holds only while the fixture's size is a multiple of the MCU.
    EXPECT_EQ(h.memory.size(), size_t(JPEG_DEC_MEMORY_RESERVE + JPEG_DEC_PLANES_OFFSET));
    EXPECT_FALSE(static_cast<jpegdec::JpegDecContext*>(h.handle)->internalPlanes);
    int rc = 0;
    const Planes ours = decodeOurs(stream, false, &rc);
    Planes ref;
    ASSERT_EQ(rc, JPEG_DEC_OK);
    ASSERT_TRUE(decodeReference(stream, &ref));
    expectClose(ours.y, ref.y, "Y");
}

TEST(JpegDecoder, contextSitsOnTheFirst64ByteBoundary)
{
    const Bytes stream = fixture("2x2_base_mcu.jpg");
    Handle h(stream);
    const uintptr_t base = reinterpret_cast<uintptr_t>(h.memory.data());
    // Rounds up to a multiple of 64 and leaves an aligned address as it is: 0x1010 + 63 = 0x104F,
    // which masks to 0x1040.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h.handle), (base + 63) & ~uintptr_t(63));
}

TEST(JpegDecoder, decodingRemovesStuffingBytesInPlace)
{
    const Bytes original = fixture("2x2_base_odd.jpg");
    // Our own reading of the single scan: data after the SOS header up to the
    // next marker, with the zero after each 0xFF dropped.
    size_t sosEnd = 0;
    for (const Segment& s : headerSegments(original))
        if (s.marker == 0xDA && sosEnd == 0)
            sosEnd = s.end;
    ASSERT_GT(sosEnd, 0u);
    Bytes unstuffed;
    size_t stuffed = 0;
    size_t i = sosEnd;
    // Leaves i on the marker that ends the scan, which the checks below need. The inner increment
    // skips the zero: 12 FF 00 34 is collected as 12 FF 34 and adds one to stuffed.
    for (; i + 1 < original.size(); ++i) {
        if (original[i] == 0xFF && original[i + 1] == 0x00) {
            unstuffed.push_back(0xFF);
            ++i;
            ++stuffed;
        } else if (original[i] == 0xFF && original[i + 1] >= 0xC0) {
            break;
        } else {
            unstuffed.push_back(original[i]);
        }
    }
    ASSERT_GT(stuffed, 0u) << "the fixture should hold stuffing bytes";

    Handle h(original);
    // The decoder is called directly here because Handle::decode works on its own copy, and the
    // rewritten bytes would be lost with it.
    Bytes stream = original;
    Planes p = sentinelPlanes(uint32_t(h.info.width), uint32_t(h.info.height), 0);
    JpegDecFrame frame = {p.y.data(), p.u.data(), p.v.data(), 0, 0, stream.data(), int32_t(stream.size())};
    ASSERT_EQ(jpegDecDecodeFrame(h.handle, &frame), JPEG_DEC_OK);
    EXPECT_TRUE(std::equal(unstuffed.begin(), unstuffed.end(), stream.begin() + long(sosEnd)));
    // The freed bytes before the EOI marker are fill bytes; the rest is unchanged.
    for (size_t k = sosEnd + unstuffed.size(); k < i; ++k)
        EXPECT_EQ(stream[k], 0xFF);
    EXPECT_TRUE(std::equal(stream.begin(), stream.begin() + long(sosEnd), original.begin()));
    EXPECT_TRUE(std::equal(stream.begin() + long(i), stream.end(), original.begin() + long(i)));
}

// Restart numbers normally cycle from 0xD0 to 0xD7. Giving them all the same number must change
// neither the result code nor the planes.
TEST(JpegDecoder, restartMarkerNumbersAreNotChecked)
{
    const Bytes original = fixture("restart_small_base.jpg");
    Bytes renumbered = original;
    size_t markers = 0;
    for (size_t pos : markerOffsets(original))
        if (original[pos + 1] >= 0xD0 && original[pos + 1] <= 0xD7) {
            renumbered[pos + 1] = 0xD5;
            ++markers;
        }
    // More than eight markers means that the original numbering has gone through a whole cycle at
    // least once.
    ASSERT_GT(markers, 8u);
    int rcOriginal = 0, rcRenumbered = 0;
    const Planes a = decodeOurs(original, false, &rcOriginal);
    const Planes b = decodeOurs(renumbered, false, &rcRenumbered);
    ASSERT_EQ(rcOriginal, JPEG_DEC_OK);
    ASSERT_EQ(rcRenumbered, JPEG_DEC_OK);
    EXPECT_TRUE(a.y == b.y && a.u == b.u && a.v == b.v);
}

TEST(JpegDecoder, tablesCarryOverOnAHandle)
{
    const Bytes withTables = fixture("optimize_mcu.jpg");
    const Bytes withoutTables = fixture("optimize_mcu_nodht.jpg");
    Handle h(withTables);
    Planes first, second;
    // The order matters: the first decode loads the tables that the second stream lacks.
    ASSERT_EQ(h.decode(withTables, &first), JPEG_DEC_OK);
    ASSERT_EQ(h.decode(withoutTables, &second), JPEG_DEC_OK);
    EXPECT_TRUE(first.y == second.y && first.u == second.u && first.v == second.v);
    // a fresh handle only knows the typical tables, which do not fit this data
    Handle fresh(withTables);
    Planes third;
    // Wrong tables may still happen to decode without an error, so either a failure code or
    // different luma is accepted. Probing withTables in the constructor must not have been enough
    // to hand its tables over.
    const int rc = fresh.decode(withoutTables, &third);
    EXPECT_TRUE(rc != JPEG_DEC_OK || third.y != first.y);
}

TEST(JpegDecoder, sizeQueryGoldenValues)
{
    struct Row {
        uint32_t code;
        int w, h;
        int32_t sequential, progressive;
    };
    // The rows can be checked against each other. At 640x480, 4:4:4 adds three full planes to the
    // 1015552 bytes of gray: 640 * 480 * 3 = 921600. Progressive adds 129 bytes a block, rounded
    // up to 64: for 4:2:0, 7200 * 129 = 928800 becomes 928832.
    const Row rows[] = {
        {0x11000000u, 100, 50, 1021376, 1033152}, {0x11000000u, 640, 480, 1015552, 1634752},
        {0x11111100u, 100, 50, 1037056, 1080448}, {0x11111100u, 640, 480, 1937152, 3794752},
        {0x21111100u, 100, 50, 1029888, 1058816}, {0x12111100u, 640, 480, 1629952, 2868352},
        {0x22122100u, 100, 50, 1029888, 1058816}, {0x22211200u, 640, 480, 1629952, 2868352},
        {0x22111100u, 100, 50, 1026304, 1048000}, {0x22111100u, 640, 480, 1015552, 1944384},
    };
    for (const Row& r : rows) {
        for (uint32_t progressive : {0u, 1u}) {
            // A code holds two hex digits a component, its sampling factors, so 0x22111100 is 2x2,
            // 1x1, 1x1 and the unused last pair is zero. Gray is the only code here with one
            // component.
            JpegSamplingInfo s = {r.code, r.code == 0x11000000u ? 1u : 3u, progressive};
            JpegDecParam param = {nullptr, 0, r.w, r.h, &s};
            ASSERT_EQ(jpegDecGetMemSize(&param), JPEG_DEC_OK);
            EXPECT_EQ(param.memSize, progressive ? r.progressive : r.sequential)
                << std::hex << r.code << std::dec << " " << r.w << "x" << r.h << " progressive " << progressive;
        }
    }
}

TEST(JpegDecoder, samplingCodesAreReducedOnce)
{
    // gray coded 2x2 and 4:4:4 coded with every factor 2
    const std::pair<const char*, uint32_t> cases[] = {
        {"gray2x2.jpg", 0x11000000u},        {"444f2.jpg", 0x11111100u},        {"1x2_base_mcu.jpg", 0x12111100u},
        {"2x1_base_mcu.jpg", 0x21111100u},   {"2x2_base_mcu.jpg", 0x22111100u}, {"2x2_1x2_2x1_base_mcu.jpg", 0x22122100u},
        {"2x2_2x1_1x2_prog_mcu.jpg", 0x22211200u},
    };
    // Only the ratio between components matters, so equal factors reduce to 1x1: gray coded 2x2
    // gives 0x11000000. Mixed chroma factors keep their own digits, as in 0x22122100.
    for (const auto& c : cases) {
        const Bytes s = fixture(c.first);
        JpegSamplingInfo sampling = {};
        JpegImageInfo info = {0, 0, &sampling};
        ASSERT_EQ(jpegDecGetImageInfo(s.data(), int32_t(s.size()), &info), JPEG_DEC_OK) << c.first;
        EXPECT_EQ(sampling.samplingCode, c.second) << c.first;
    }
}

TEST(JpegDecoder, typicalHuffmanTablesMatchCjpegOutput)
{
    const Bytes plain = fixture("plain.jpg");
    Bytes ours;
    // Rebuilds DHT payloads byte by byte: class and table number, 16 counts, then the symbols. The
    // order DC 0, AC 0, DC 1, AC 1 has to follow the file's, since the joined bytes are compared.
    for (auto [id, table] : {std::pair{0x00, &jpegdec::kLumaDc}, std::pair{0x10, &jpegdec::kLumaAc},
                             std::pair{0x01, &jpegdec::kChromaDc}, std::pair{0x11, &jpegdec::kChromaAc}}) {
        ours.push_back(uint8_t(id));
        ours.insert(ours.end(), table->counts, table->counts + 16);
        ours.insert(ours.end(), table->symbols, table->symbols + table->symbolCount);
    }
    Bytes theirs;
    // Skips marker and length, four bytes, and joins the rest, so the result is the same whether
    // the file has one DHT segment or four.
    for (const Segment& s : headerSegments(plain))
        if (s.marker == 0xC4)
            theirs.insert(theirs.end(), plain.begin() + long(s.start + 4), plain.begin() + long(s.end));
    EXPECT_EQ(ours, theirs);
}

// ---------------------------------------------------------------- error codes

TEST(JpegDecoder, probeCodes)
{
    struct Row {
        const char* file;
        int code;
    };
    // The probe and the decode need not agree on a code: the 12-bit and arithmetic files give a
    // stream error here but count as unsupported in the next test.
    for (const Row& r : {Row{"sof3.jpg", kUnsupported}, Row{"precision12.jpg", kStream}, Row{"arithmetic.jpg", kStream}}) {
        const Bytes s = fixture(r.file);
        JpegSamplingInfo sampling = {};
        JpegImageInfo info = {0, 0, &sampling};
        EXPECT_EQ(jpegDecGetImageInfo(s.data(), int32_t(s.size()), &info), r.code) << r.file;
    }
}

TEST(JpegDecoder, decodeCodesWithAHandleOfTheSameLayout)
{
    struct Row {
        const char* probe;
        const char* stream;
        int code;
    };
    // The probe file sets the handle's layout. For the unsupported and stream rows it is chosen to
    // fit the stream, since a mismatch would give the size error instead. The last row is the
    // control: an odd-sized picture on its own handle decodes.
    const Row rows[] = {
        {"plain.jpg", "arithmetic.jpg", kUnsupported},
        {"plain.jpg", "precision12.jpg", kUnsupported},
        {"1x1_base_mcu.jpg", "adobe0.jpg", kUnsupported},
        {"plain.jpg", "adobe2.jpg", kUnsupported},
        {"plain.jpg", "quant16.jpg", kStream},
        // a handle keeps its layout: another sampling, component count or coding is refused
        {"2x2_base_mcu.jpg", "1x1_base_mcu.jpg", kSize},
        {"2x2_base_mcu.jpg", "2x2_prog_mcu.jpg", kSize},
        {"2x2_prog_mcu.jpg", "2x2_base_mcu.jpg", kSize},
        {"gray_base_mcu.jpg", "2x2_base_mcu.jpg", kSize},
        {"2x2_base_mcu.jpg", "2x2_base_odd.jpg", kSize},
        {"2x2_base_odd.jpg", "2x2_base_odd.jpg", JPEG_DEC_OK},
    };
    for (const Row& r : rows) {
        Handle h(fixture(r.probe));
        EXPECT_EQ(h.decode(fixture(r.stream)), r.code) << r.probe << " / " << r.stream;
    }
}

TEST(JpegDecoder, sizeQueryLimits)
{
    JpegSamplingInfo s = {0x22111100u, 3, 0};
    JpegDecParam param = {nullptr, 0, 16001, 16, &s};
    EXPECT_EQ(jpegDecGetMemSize(&param), kUnsupported);
    param.width = 16000;
    EXPECT_EQ(jpegDecGetMemSize(&param), JPEG_DEC_OK);
    s.samplingCode = 0x44111100u;
    EXPECT_EQ(jpegDecGetMemSize(&param), kSize);
    // a progressive 4:4:4 picture at the limit needs more than a signed 32-bit size can say
    s = {0x11111100u, 3, 1};
    // The planes take 16000 * 16000 * 3 = 768000000 bytes and 12000000 blocks at 129 bytes take
    // 1548000000. The sum, 2316000000, exceeds 2147483647, though either part alone would fit.
    param.width = param.height = 16000;
    EXPECT_EQ(jpegDecGetMemSize(&param), kUnsupported);
}

TEST(JpegDecoder, streamEnds)
{
    const Bytes plain = fixture("plain.jpg");
    Handle h(plain);
    // a complete scan without EOI
    EXPECT_EQ(h.decode(Bytes(plain.begin(), plain.end() - 2)), JPEG_DEC_OK);
    // a frame header followed directly by EOI
    Bytes headerOnly;
    // Keeps everything before the first SOS, so tables and frame header are read but no scan
    // follows. That is accepted as a finished picture, unlike a stream without any frame header.
    for (const Segment& s : headerSegments(plain))
        if (s.marker == 0xDA) {
            headerOnly.assign(plain.begin(), plain.begin() + long(s.start));
            break;
        }
    headerOnly.push_back(0xFF);
    headerOnly.push_back(0xD9);
    EXPECT_EQ(h.decode(headerOnly), JPEG_DEC_OK);
    // nothing but SOI
    EXPECT_EQ(h.decode(Bytes{0xFF, 0xD8}), kStream);
}

TEST(JpegDecoder, nullArguments)
{
    const Bytes plain = fixture("plain.jpg");
    JpegSamplingInfo sampling = {};
    JpegImageInfo info = {0, 0, &sampling};
    JpegImageInfo noSampling = {0, 0, nullptr};
    EXPECT_EQ(jpegDecGetImageInfo(plain.data(), int32_t(plain.size()), nullptr), kArg);
    EXPECT_EQ(jpegDecGetImageInfo(plain.data(), int32_t(plain.size()), &noSampling), kArg);
    // A length of zero is a bad argument, whereas missing data with a valid length is a null
    // pointer. The two codes are kept apart in decoding as well.
    EXPECT_EQ(jpegDecGetImageInfo(plain.data(), 0, &info), kArg);
    EXPECT_EQ(jpegDecGetImageInfo(nullptr, int32_t(plain.size()), &info), kNull);

    JpegDecParam param = {nullptr, 0, 64, 48, &sampling};
    JpegDecParam noSamplingParam = {nullptr, 0, 64, 48, nullptr};
    EXPECT_EQ(jpegDecGetMemSize(nullptr), kArg);
    EXPECT_EQ(jpegDecGetMemSize(&noSamplingParam), kArg);
    // A non-null value makes it visible that create clears the handle even when it then refuses
    // its parameters.
    void* handle = reinterpret_cast<void*>(1);
    EXPECT_EQ(jpegDecCreate(&param, nullptr), kArg);
    EXPECT_EQ(jpegDecCreate(nullptr, &handle), kArg);
    EXPECT_EQ(handle, nullptr) << "create clears the handle first";
    // Here workMemory is still null, which has its own code, apart from a missing parameter block.
    EXPECT_EQ(jpegDecCreate(&param, &handle), kNull);

    Handle h(plain);
    Planes p = sentinelPlanes(64, 48, 0);
    Bytes stream = plain;
    JpegDecFrame frame = {p.y.data(), p.u.data(), p.v.data(), 0, 0, stream.data(), int32_t(stream.size())};
    EXPECT_EQ(jpegDecDecodeFrame(nullptr, &frame), kArg);
    EXPECT_EQ(jpegDecDecodeFrame(h.handle, nullptr), kArg);
    // Each case starts from a copy of the complete frame and spoils one field, so the returned
    // code can be traced to that field.
    JpegDecFrame noPlane = frame;
    noPlane.u = nullptr;
    EXPECT_EQ(jpegDecDecodeFrame(h.handle, &noPlane), kNull);
    EXPECT_EQ(noPlane.outWidth, 64u) << "output sizes are written whatever the outcome";
    JpegDecFrame noStream = frame;
    noStream.stream = nullptr;
    EXPECT_EQ(jpegDecDecodeFrame(h.handle, &noStream), kNull);
    JpegDecFrame empty = frame;
    empty.streamLength = 0;
    EXPECT_EQ(jpegDecDecodeFrame(h.handle, &empty), kArg);
    EXPECT_EQ(jpegCodecGetVersion(), 0x08A624BDu);
}

TEST(JpegDecoder, cutAtEveryMarkerGivesACode)
{
    for (const char* name : {"restart_small_base.jpg", "2x2_prog_tiny.jpg", "restart_small_prog.jpg", "gray_base_tiny.jpg"}) {
        const Bytes full = fixture(name);
        Handle h(full);
        for (size_t cut : markerOffsets(full)) {
            // Cuts fall just before the 0xFF, between it and the marker code, and after the first
            // length byte. One handle serves all cuts of a file, so each decode may follow a
            // failed one.
            for (size_t extra : {0, 1, 3}) {
                if (cut + extra == 0 || cut + extra > full.size())
                    continue;
                const int rc = h.decode(Bytes(full.begin(), full.begin() + long(cut + extra)));
                EXPECT_TRUE(rc == JPEG_DEC_OK || (rc >= kArg && rc <= kUnsupported)) << name << " cut " << cut;
            }
        }
    }
}

// Progressive scan headers outside the coding rules are refused instead of
// indexing past a block.
TEST(JpegDecoder, progressiveScanParametersOutsideTheRules)
{
    const Bytes original = fixture("2x2_prog_mcu.jpg");
    std::vector<Segment> scans;
    for (const Segment& s : headerSegments(original))
        if (s.marker == 0xDA)
            scans.push_back(s);
    ASSERT_GE(scans.size(), 3u);
    // scan 0 is the interleaved DC scan, scan 1 an AC scan of one component
    struct Row {
        const char* what;
        size_t scan;
        int ss, se, ahal;
    };
    const Row rows[] = {
        {"Se 64", 1, -1, 64, -1},   {"Ss above Se", 1, 9, 5, -1},      {"DC scan with Se 1", 0, 0, 1, -1},
        {"Al 14", 1, -1, -1, 0x0E}, {"Ah 14", 1, -1, -1, 0xE0},
    };
    for (const Row& r : rows) {
        Bytes s = original;
        // An SOS header ends with Ss, Se and a byte holding Ah in its high and Al in its low four
        // bits. So 0x0E sets Al to 14 with Ah 0, and 0xE0 the reverse; -1 in a row keeps the
        // file's byte.
        const size_t tail = scans[r.scan].end - 3;
        if (r.ss >= 0)
            s[tail] = uint8_t(r.ss);
        if (r.se >= 0)
            s[tail + 1] = uint8_t(r.se);
        if (r.ahal >= 0)
            s[tail + 2] = uint8_t(r.ahal);
        Handle h(original);
        EXPECT_EQ(h.decode(s), kStream) << r.what;
    }
    // an AC scan naming two components
    const Bytes twoComponents = fixture("2x2_prog_mcu.jpg");
    Bytes s = twoComponents;
    const Segment ac = scans[1];
    const Segment dc = scans[0]; // its header has three components
    // The AC scan's header is replaced by the whole DC header, so its length and component list
    // still agree and only the spectral range breaks the rules. The two patches count from the end
    // and must come before the remaining stream is appended.
    Bytes patched(s.begin(), s.begin() + long(ac.start));
    patched.insert(patched.end(), s.begin() + long(dc.start), s.begin() + long(dc.end));
    patched[patched.size() - 3] = 1; // Ss 1
    patched[patched.size() - 2] = 63;
    patched.insert(patched.end(), s.begin() + long(ac.end), s.end());
    Handle h(original);
    EXPECT_EQ(h.decode(patched), kStream);
}

TEST(JpegDecoder, unmatchedAcCodeIsAnError)
{
    // 8x8 gray; DC and AC tables of a single one-bit code "0"; the AC data
    // continues with ones, which match no code of up to 16 bits.
    Bytes s = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    s.insert(s.end(), 64, 1);
    // After unstuffing, the scan data is 7F FF FF: one 0 bit for the DC code, then 23 ones. That
    // is more than the 16 bits a code can have, so the failure comes from the missing code and not
    // from the data running out.
    const uint8_t rest[] = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00,
                            0xFF, 0xC4, 0x00, 0x14, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00,
                            0xFF, 0xC4, 0x00, 0x14, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00,
                            0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00,
                            0x7F, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xD9};
    s.insert(s.end(), std::begin(rest), std::end(rest));
    Handle h(s);
    EXPECT_EQ(h.decode(s), kStream);
}

TEST(JpegDecoder, huffmanTableChecks)
{
    const Bytes plain = fixture("plain.jpg");
    const std::vector<Segment> segs = headerSegments(plain);
    // Zero can stand for "not found" because SOI occupies offset 0.
    size_t dht = 0;
    for (const Segment& s : segs)
        if (s.marker == 0xC4) {
            dht = s.start;
            break;
        }
    ASSERT_GT(dht, 0u);
    struct Row {
        const char* what;
        std::vector<std::pair<size_t, uint8_t>> patches; // offset from the DHT marker, new byte
    };
    // The first DHT holds luma DC: counts 0 1 5 1 1 1 1 1 1 0 ... from offset 5.
    const Row rows[] = {
        {"class 2", {{4, 0x20}}},
        {"table 4", {{4, 0x04}}},
        {"three codes of length 1 overflow the code space", {{5, 3}, {7, 2}}},
        {"counts past the segment", {{5 + 15, 0xFF}}},
    };
    for (const Row& r : rows) {
        Bytes s = plain;
        for (const auto& patch : r.patches)
            s[dht + patch.first] = patch.second;
        Handle h(plain);
        EXPECT_EQ(h.decode(s), kStream) << r.what;
    }
    // a DC symbol above 15
    Bytes s = plain;
    // The first symbol follows the class byte and 16 counts, at 4 + 17 = 21 from the marker.
    s[dht + 4 + 17] = 16;
    Handle h(plain);
    EXPECT_EQ(h.decode(s), kStream) << "DC symbol 16";
}

TEST(JpegDecoder, quantTableChecks)
{
    const Bytes plain = fixture("plain.jpg");
    size_t dqt = 0;
    for (const Segment& s : headerSegments(plain))
        if (s.marker == 0xDB) {
            dqt = s.start;
            break;
        }
    // The high four bits give the precision, the low four the table number: 0x10 announces 16-bit
    // entries for table 0, and 0x04 names table 4, while the numbers end at 3.
    for (uint8_t pqtq : {uint8_t(0x10), uint8_t(0x04)}) {
        Bytes s = plain;
        s[dqt + 4] = pqtq;
        Handle h(plain);
        EXPECT_EQ(h.decode(s), kStream) << int(pqtq);
    }
}

// ---------------------------------------------------------------- NV16

TEST(JpegToNv16, layoutMatchesThePlanes)
{
    // Even sizes of every sampling take the direct path into the caller's buffer,
    // odd ones the full planes.
    for (const char* name : {"2x2_base_mcu.jpg", "1x1_base_mcu.jpg", "1x2_base_mcu.jpg", "2x1_prog_mcu.jpg",
             "gray_base_mcu.jpg", "2x2_1x2_2x1_base_mcu.jpg", "1x1_base_tiny.jpg", "gray_base_tiny.jpg",
             "2x2_prog_odd.jpg"}) {
        const Bytes stream = fixture(name);
        int rc = 0;
        const Planes p = decodeOurs(stream, false, &rc);
        ASSERT_EQ(rc, JPEG_DEC_OK);
        JpegSamplingInfo sampling = {};
        JpegImageInfo info = {0, 0, &sampling};
        ASSERT_EQ(jpegDecGetImageInfo(stream.data(), int32_t(stream.size()), &info), JPEG_DEC_OK);
        const size_t w = size_t(info.width), h = size_t(info.height);
        Bytes nv16(w * h * 2, 0x5A);
        ::testing::internal::CaptureStdout();
        const int result = jpegToNv16(stream.data(), int32_t(stream.size()), nv16.data(), int32_t(nv16.size()));
        ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 1) << name;
        const size_t pw = p.width, ph = p.height;
        bool same = true;
        for (size_t y = 0; y < h; ++y) {
            // The decoded planes can be a row or column short of the real picture, and the last
            // one is then repeated. At a height of 481, row 480 reads plane row 479.
            const size_t sy = std::min(y, ph - 1);
            for (size_t x = 0; x < w; ++x)
                same = same && nv16[y * w + x] == p.y[sy * pw + std::min(x, pw - 1)];
            // The planes have half the rows in chroma but NV16 has all of them, so each chroma row
            // serves two output rows. Row 480 would ask for chroma row 240 and is held at 239.
            const size_t cy = std::min(y / 2, ph / 2 - 1);
            for (size_t x = 0; x + 1 < w; x += 2) {
                same = same && nv16[w * h + y * w + x] == p.u[cy * (pw / 2) + x / 2];
                same = same && nv16[w * h + y * w + x + 1] == p.v[cy * (pw / 2) + x / 2];
            }
            // An odd width leaves room for a U without its V at the end of the row.
            if (w & 1)
                same = same && nv16[w * h + y * w + w - 1] == p.u[cy * (pw / 2) + pw / 2 - 1];
        }
        EXPECT_TRUE(same) << name;
    }
}

TEST(JpegToNv16, failuresAndInputKeptIntact)
{
    const Bytes original = fixture("2x2_base_odd.jpg");
    Bytes stream = original;
    // Three bytes a pixel is more than enough, yet it is refused: the size must be exactly width *
    // height * 2, as the second call below confirms.
    Bytes out(642 * 481 * 3);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(jpegToNv16(stream.data(), int32_t(stream.size()), out.data(), int32_t(out.size())), -1);
    const std::string text = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("Error outBuf size! \n"), std::string::npos) << text;
    EXPECT_EQ(stream, original) << "the caller's JPEG must stay byte-identical";

    out.resize(642 * 481 * 2);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(jpegToNv16(stream.data(), int32_t(stream.size()), out.data(), int32_t(out.size())), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Decode Successfully\n");
    // Decoding strips stuffing bytes from the buffer it is given, so the conversion must not hand
    // the caller's own buffer to the decoder.
    EXPECT_EQ(stream, original);

    EXPECT_EQ(jpegToNv16(nullptr, 10, out.data(), int32_t(out.size())), -1);
    EXPECT_EQ(jpegToNv16(stream.data(), int32_t(stream.size()), nullptr, 0), -1);
    const Bytes junk = {0x00, 0x01, 0x02};
    EXPECT_EQ(jpegToNv16(junk.data(), 3, out.data(), int32_t(out.size())), -1);
    ::testing::internal::CaptureStdout();
    const Bytes sof3 = fixture("sof3.jpg");
    EXPECT_EQ(jpegToNv16(sof3.data(), int32_t(sof3.size()), out.data(), int32_t(out.size())), -1);
    ::testing::internal::GetCapturedStdout();
}

TEST(JpegToNv16, picturesWithoutPixelsComeOutZeroed)
{
    // straight into the planes, and through internal planes
    const std::pair<const char*, size_t> cases[] = {{"dc_only.jpg", 640 * 480 * 2}, {"dc_only_odd.jpg", 642 * 481 * 2}};
    for (const auto& c : cases) {
        const Bytes stream = fixture(c.first);
        // The 0x77 fill proves that the zeros were written. The decoder leaves the planes alone
        // for a DC-only stream, so the conversion has to clear them itself or old buffer contents
        // would pass as a picture.
        Bytes out(c.second, 0x77);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(jpegToNv16(stream.data(), int32_t(stream.size()), out.data(), int32_t(out.size())), 1) << c.first;
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, Bytes(out.size(), 0)) << c.first;
    }
}
