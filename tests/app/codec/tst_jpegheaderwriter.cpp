// JPEG header writer: exact bytes, quality scaling, refusals, and a splice with
// cjpeg's entropy-coded data that djpeg must decode to cjpeg's own pixels.
#include "JpegDecoder.h"
#include "JpegHeaderWriter.h"
#include "JpegTables.h"
#include "JpegTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace jpegtest;

namespace {

// The buffer is filled with 0xEE and is larger than the 618-byte header. It is cut to the count
// the writer reports, so the size of the returned bytes is the writer's own answer.
Bytes writeHeader(int quality, int width, int height)
{
    Bytes out(700, 0xEE);
    int written = -1;
    EXPECT_EQ(jpegEncWriteHeader(quality, width, height, out.data(), &written), JPEG_ENC_OK);
    EXPECT_EQ(written, JPEG_ENC_HEADER_BYTES);
    out.resize(size_t(written));
    return out;
}

// The two quantisation tables as written: 64 entries each in zigzag order.
Bytes quantEntries(const Bytes& header, int table)
{
    // Two bytes of SOI and 13 of comment segment come first. Each table segment takes 69 bytes:
    // marker 2, length 2, table number 1, entries 64. The entries therefore start at 20 for table
    // 0 and at 89 for table 1.
    const size_t start = 2 + 13 + size_t(table) * 69 + 5;
    return Bytes(header.begin() + long(start), header.begin() + long(start + 64));
}

void writeFile(const std::string& path, const Bytes& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), long(data.size()));
}

// Walks the marker segments after SOI and returns the offset of the first entropy-coded byte, or 0
// when no SOS turns up. In our own header SOS sits at 604 with length 12, which gives 604 + 2 + 12
// = 618.
size_t endOfSos(const Bytes& data)
{
    size_t pos = 2;
    while (pos + 4 <= data.size()) {
        const size_t length = (size_t(data[pos + 2]) << 8) | data[pos + 3];
        if (data[pos + 1] == 0xDA)
            return pos + 2 + length;
        // A segment's length counts its own two bytes but not the marker, hence the extra 2.
        pos += 2 + length;
    }
    return 0;
}

} // namespace

TEST(JpegHeaderWriter, segmentLayout)
{
    const Bytes h = writeHeader(75, 642, 481);
    // The comment's length 0x0B is 11: two length bytes and nine characters.
    const Bytes start = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x0B, 'n', 'o', 'r', 'v', 'a', 'n', 'd', 'e', 'l'};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), h.begin()));
    // marker, length and first byte of each segment after the comment
    struct Seg {
        size_t offset;
        Bytes head;
    };
    // Each offset is the previous one plus 2 and the previous length: 15 + 2 + 0x43 = 84. The
    // frame header stores height before width, so 481 (0x01E1) precedes 642 (0x0282).
    const Seg segs[] = {
        {15, {0xFF, 0xDB, 0x00, 0x43, 0x00}},
        {84, {0xFF, 0xDB, 0x00, 0x43, 0x01}},
        {153, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE1, 0x02, 0x82, 0x03, 0x00, 0x22, 0x00, 0x01, 0x11, 0x01, 0x02, 0x11, 0x01}},
        {172, {0xFF, 0xC4, 0x00, 0x1F, 0x00}},
        {205, {0xFF, 0xC4, 0x00, 0xB5, 0x10}},
        {388, {0xFF, 0xC4, 0x00, 0x1F, 0x01}},
        {421, {0xFF, 0xC4, 0x00, 0xB5, 0x11}},
        {604, {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x00, 0x00, 0x01, 0x11, 0x02, 0x11, 0x00, 0x3F, 0x00}},
    };
    for (const Seg& s : segs)
        EXPECT_TRUE(std::equal(s.head.begin(), s.head.end(), h.begin() + long(s.offset))) << "segment at " << s.offset;
    EXPECT_EQ(h.size(), 618u);
}

TEST(JpegHeaderWriter, qualityScaling)
{
    // The base tables are looked up through kZigzag because the header stores its entries in
    // zigzag order. Quality 50 means a scale of 100 percent, so they must appear unchanged.
    Bytes lumaZigzag, chromaZigzag;
    for (int k = 0; k < 64; ++k) {
        lumaZigzag.push_back(jpegdec::kLumaQuant[jpegdec::kZigzag[k]]);
        chromaZigzag.push_back(jpegdec::kChromaQuant[jpegdec::kZigzag[k]]);
    }
    const Bytes q50 = writeHeader(50, 16, 16);
    EXPECT_EQ(quantEntries(q50, 0), lumaZigzag);
    EXPECT_EQ(quantEntries(q50, 1), chromaZigzag);

    const Bytes q99 = writeHeader(99, 16, 16);
    for (int t = 0; t < 2; ++t) {
        const Bytes& base = t == 0 ? lumaZigzag : chromaZigzag;
        const Bytes entries = quantEntries(q99, t);
        // Quality 99 scales by 2 percent with rounding: (75 * 2 + 50) / 100 is 2, while 74 gives
        // 1. Results of 0 are raised to 1, since a quantiser may not be zero.
        for (int k = 0; k < 64; ++k)
            EXPECT_EQ(entries[k], base[k] >= 75 ? 2 : 1) << "table " << t << " entry " << k;
    }
    // Quality 1 scales by 5000 percent, so a base entry of 10 would become 500. Baseline tables
    // hold 8-bit entries, so everything ends at 255.
    const Bytes q1 = writeHeader(1, 16, 16);
    EXPECT_EQ(quantEntries(q1, 0), Bytes(64, 255));
    EXPECT_EQ(quantEntries(q1, 1), Bytes(64, 255));
}

TEST(JpegHeaderWriter, refusedQualitiesWriteNothing)
{
    // 100 is refused as well as 0, although cjpeg itself accepts 100. The fill bytes and 12345 are
    // markers that any write before the quality check would disturb.
    for (int quality : {0, -1, 100}) {
        Bytes out(700, 0xEE);
        int written = 12345;
        EXPECT_EQ(jpegEncWriteHeader(quality, 16, 16, out.data(), &written), JPEG_ENC_ERR_QUALITY) << quality;
        EXPECT_EQ(out, Bytes(700, 0xEE)) << quality;
        EXPECT_EQ(written, 12345) << quality;
    }
}

// Our header in front of cjpeg's entropy-coded data must decode, in djpeg, to
// exactly the pixels of cjpeg's own file, and our decoder must take it too.
TEST(JpegHeaderWriter, spliceWithCjpegDataDecodesIdentically)
{
    const std::string dir = fixtureDir();
    const std::string source = dir + "/photo_odd.ppm"; // 642 x 481
    for (int quality : {1, 10, 50, 75, 99}) {
        const std::string base = dir + "/splice_q" + std::to_string(quality);
        const std::string cjpegFile = base + "_cjpeg.jpg", splicedFile = base + "_ours.jpg";
        // The -baseline switch holds cjpeg's table entries to 255. Without it, low qualities would
        // quantise with larger values than our header declares, and the pixels would differ.
        const std::string encode = "cjpeg -baseline -quality " + std::to_string(quality) + " -outfile " + cjpegFile +
                                   " " + source;
        ASSERT_EQ(std::system(encode.c_str()), 0);
        const Bytes theirs = readFile(cjpegFile);
        const size_t dataStart = endOfSos(theirs);
        ASSERT_GT(dataStart, 0u);
        // Size and quality must match cjpeg's run, because the spliced data was coded for exactly
        // those tables and that block count.
        Bytes spliced = writeHeader(quality, 642, 481);
        spliced.insert(spliced.end(), theirs.begin() + long(dataStart), theirs.end());
        writeFile(splicedFile, spliced);

        for (const std::string& f : {cjpegFile, splicedFile}) {
            const std::string decode = "djpeg -outfile " + f + ".ppm " + f;
            ASSERT_EQ(std::system(decode.c_str()), 0) << f;
        }
        const Bytes expected = readFile(cjpegFile + ".ppm");
        // Two empty outputs would compare equal, so the reference has to hold something first.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(readFile(splicedFile + ".ppm"), expected) << "quality " << quality;

        int rc = 0;
        const Planes planes = decodeOurs(spliced, false, &rc);
        EXPECT_EQ(rc, JPEG_DEC_OK) << "quality " << quality;
        EXPECT_EQ(planes.width, 642u);
    }
}
