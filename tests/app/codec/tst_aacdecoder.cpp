// Tests of the AAC-LC decoder against ffmpeg's float decoder (and faad where the two
// disagree on the standard), through the voice-remark playback's calling loop.
#include "AacDecoder.h"
#include "AacDecoderState.h"
#include "AacTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// One line of the generator's manifest, which drives the tests: the environment below fills the
// list, rowsWhere picks rows by the start of their check column, and decodeFixture runs the stream
// of that name through the playback's loop. The test for that kind of check then compares the
// result with a reference file, another fixture, a checksum or the expected code. channels and
// rate are what each call must report.
struct Row {
    std::string name, check;
    int channels = 0, rate = 0;
    uint32_t code = 1;
    std::string note;
};

std::vector<uint8_t> readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<int16_t> readPcm(const fs::path& p)
{
    std::vector<uint8_t> b = readFile(p);
    // An odd last byte is dropped. The samples are taken in the host's byte order.
    std::vector<int16_t> s(b.size() / 2);
    memcpy(s.data(), b.data(), s.size() * 2);
    return s;
}

// Builds the streams once into a temporary folder that is removed at exit.
class Fixtures : public ::testing::Environment
{
public:
    // Static because the tests reach the folder and the rows without having the environment object
    // at hand.
    static fs::path dir;
    static std::vector<Row> rows;

    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tst_aacdecoder.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        const std::string cmd
            = std::string("python3 '") + OSTREL_SOURCE_DIR + "/tools/make_aac.py' '" + dir.string() + "'";
        // A fatal failure here leaves SetUp at once, and googletest then runs none of the tests.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dir / "manifest.tsv");
        std::string line;
        while (std::getline(in, line)) {
            std::stringstream ss(line);
            Row r;
            std::string channels, rate, code;
            std::getline(ss, r.name, '\t');
            std::getline(ss, r.check, '\t');
            std::getline(ss, channels, '\t');
            std::getline(ss, rate, '\t');
            std::getline(ss, code, '\t');
            // The note is the only column that may be missing: it just stays empty, while an empty
            // channels, rate or code column would make the conversions below throw.
            std::getline(ss, r.note, '\t');
            r.channels = std::stoi(channels);
            r.rate = std::stoi(rate);
            // Read as hexadecimal, with or without a leading 0x.
            r.code = (uint32_t)std::stoul(code, nullptr, 16);
            rows.push_back(r);
        }
        // Without rows, the loops over rowsWhere would have nothing to check and their tests would
        // pass.
        ASSERT_FALSE(rows.empty());
    }
    void TearDown() override { fs::remove_all(dir); }
};
fs::path Fixtures::dir;
std::vector<Row> Fixtures::rows;

// The variable exists so that the registration runs during static initialisation, before the tests
// start. googletest owns the environment from then on and deletes it itself.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new Fixtures);

std::vector<Row> rowsWhere(const std::string& checkPrefix)
{
    std::vector<Row> out;
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // "same:" finds each row whose check goes on with another fixture's name.
    for (const Row& r : Fixtures::rows)
        if (r.check.rfind(checkPrefix, 0) == 0)
            out.push_back(r);
    return out;
}

struct Call {
    uint32_t code;
    int consumed, outputBytes;
    AacFrameInfo info;
    size_t pos; // stream offset at the call
};

// lastCode starts at 1, so an empty stream counts as decoded without error and has no calls. end
// is the first byte not consumed; after a failing call it is the offset at which that call was
// made.
struct Decoded {
    std::vector<int16_t> pcm;
    std::vector<Call> calls;
    uint32_t lastCode = 1;
    size_t end = 0;
};

// Owns a block laid out the way the playback allocates it: size + alignment + 4 bytes,
// base aligned by hand.
struct Instance {
    // handle points into this buffer, so an Instance must not be copied and raw must not be
    // resized after creation.
    std::vector<uint8_t> raw;
    void* handle = nullptr;
    Instance()
    {
        int config = 0;
        AacMemTab tab;
        EXPECT_EQ(aacDecGetMemSize(&config, &tab), 1u);
        // The filling is deliberately not zero: a decoder that relied on cleared memory without
        // clearing it itself would show up.
        raw.assign(tab.size + tab.alignment + 4, 0xCD);
        uintptr_t p = reinterpret_cast<uintptr_t>(raw.data());
        // Rounds up to the next multiple of the alignment, which must be a power of two. With 128,
        // an address ending in 0x1005 becomes 0x1084 with its low seven bits cleared, that is
        // 0x1080. The shift is at most 127 bytes, which the extra bytes above cover.
        tab.base = reinterpret_cast<void*>((p + tab.alignment - 1) & ~(uintptr_t)(tab.alignment - 1));
        EXPECT_EQ(aacDecCreate(&config, &tab, &handle), 1u);
    }
};

// The playback's loop: a window of at most 2048 bytes at the first unused byte, an
// 8192-byte output buffer, stop at the first code other than 1 or at the end.
Decoded decodeBytes(const std::vector<uint8_t>& data)
{
    Instance inst;
    Decoded d;
    // A stereo frame is 2 x 1024 samples, so it fills half of this buffer.
    int16_t out[4096];
    size_t pos = 0;
    while (pos < data.size()) {
        AacStream s;
        memset(&s, 0, sizeof(s));
        s.input = data.data() + pos;
        s.output = out;
        s.inputLength = (int32_t)std::min<size_t>(2048, data.size() - pos);
        // Neither count can validly be -1, so a call that forgets to write them is noticed:
        // consumed is checked to be positive after a success, and the error tests expect both to
        // be 0.
        s.consumed = -1;
        s.outputBytes = -1;
        uint32_t rc = aacDecDecodeFrame(inst.handle, &s);
        // Recorded before the code is looked at, so that a failing call is the last entry and the
        // error tests can inspect it.
        d.calls.push_back({ rc, s.consumed, s.outputBytes, s.frameInfo, pos });
        d.lastCode = rc;
        if (rc != 1)
            break;
        EXPECT_GT(s.consumed, 0);
        pos += (size_t)s.consumed;
        d.pcm.insert(d.pcm.end(), out, out + s.outputBytes / 2);
    }
    d.end = pos;
    return d;
}

Decoded decodeFixture(const std::string& name)
{
    return decodeBytes(readFile(Fixtures::dir / (name + ".aac")));
}

// Compares ref with got shifted by offset samples, over the length they have in common. The result
// is a ratio of energies: 60 dB means that the error holds a millionth of the signal's energy.
double snrDb(const std::vector<int16_t>& ref, const std::vector<int16_t>& got, size_t offset = 0)
{
    double signal = 0, noise = 0;
    // The inner min keeps the unsigned subtraction from wrapping when offset lies beyond the end
    // of got; n is then 0.
    const size_t n = std::min(ref.size(), got.size() - std::min(got.size(), offset));
    for (size_t i = 0; i < n; ++i) {
        const double r = ref[i], e = r - got[i + offset];
        signal += r * r;
        noise += e * e;
    }
    // A perfect match would divide by zero and gets 200 instead. So does an empty comparison,
    // which is why lengths need a check of their own.
    return noise == 0 ? 200.0 : 10.0 * std::log10(signal / noise);
}

// The 13-bit length is spread over three header bytes: the low 2 bits of byte 3, all of byte 4 and
// the top 3 bits of byte 5. With 0, 0x2E and 0x7F that gives 0 + 368 + 3 = 371. The header itself
// is included, and at least six bytes must be readable.
int adtsFrameLength(const uint8_t* p)
{
    return ((p[3] & 3) << 11) | (p[4] << 3) | (p[5] >> 5);
}

// What every successful decode of a fixture must show: the whole stream read, each
// call's frame information and output size, and for plain ADTS each call consuming
// exactly one frame.
void expectCleanDecode(const Row& r, const Decoded& d, bool oneBlockPerFrame)
{
    EXPECT_EQ(d.lastCode, 1u) << std::hex << d.lastCode;
    const std::vector<uint8_t> data = readFile(Fixtures::dir / (r.name + ".aac"));
    EXPECT_EQ(d.end, data.size());
    for (const Call& c : d.calls) {
        EXPECT_EQ(c.info.channels, r.channels);
        EXPECT_EQ(c.info.sampleRate, r.rate);
        // ADTS numbers the AAC-LC profile as 1.
        EXPECT_EQ(c.info.profile, 1);
        // 1024 samples of two bytes per channel, so 2048 bytes for mono and 4096 for stereo.
        EXPECT_EQ(c.outputBytes, r.channels * 2048);
        // The repacked streams pass false: there a call may take only part of a frame, skip junk,
        // or read a stream that has no ADTS headers at all.
        if (oneBlockPerFrame) {
            EXPECT_EQ(c.consumed, adtsFrameLength(data.data() + c.pos)) << "call at " << c.pos;
        }
    }
}

TEST(AacDecoderApi, memoryQueryReportsOneTable)
{
    int config = 0;
    AacMemTab tab;
    // Filled with a pattern so that a field the query leaves untouched, base included, cannot pass
    // by chance.
    memset(&tab, 0xAB, sizeof(tab));
    EXPECT_EQ(aacDecGetMemSize(&config, &tab), 1u);
    EXPECT_EQ(tab.base, nullptr);
    EXPECT_EQ(tab.size, 20656u);
    EXPECT_EQ(tab.alignment, 128u);
}

TEST(AacDecoderApi, createPlacesInstanceInBlock)
{
    int config = 0;
    std::vector<uint8_t> block(20656, 0xEE);
    AacMemTab tab = { block.data(), 20656, 128 };
    void* handle = nullptr;
    ASSERT_EQ(aacDecCreate(&config, &tab, &handle), 1u);
    EXPECT_EQ(handle, block.data());
    void* inner;
    // The block begins with a pointer to the inner state, which lies 96 bytes further on in the
    // same block. It is read with memcpy because the block is only a byte array.
    memcpy(&inner, block.data(), sizeof(inner));
    EXPECT_EQ(inner, block.data() + 96);
    // The block was filled with 0xEE, so zeros up to its last byte prove that creation cleared the
    // whole of it apart from that first pointer.
    for (size_t i = sizeof(void*); i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << "byte " << i;
}

TEST(AacDecoderApi, nullArgumentsAreRefused)
{
    int config = 0;
    AacMemTab tab = { nullptr, 20656, 128 };
    void* handle = nullptr;
    EXPECT_EQ(aacDecGetMemSize(nullptr, &tab), 0x80000000u);
    EXPECT_EQ(aacDecGetMemSize(&config, nullptr), 0x80000000u);
    EXPECT_EQ(aacDecCreate(nullptr, &tab, &handle), 0x80000000u);
    // Here the table is present but its base is null, which has a code of its own, distinct from
    // that of a missing argument.
    EXPECT_EQ(aacDecCreate(&config, &tab, &handle), 0x80000002u);

    AacStream s;
    memset(&s, 0, sizeof(s));
    s.consumed = s.outputBytes = 7;
    EXPECT_EQ(aacDecDecodeFrame(nullptr, &s), 0x80000001u);

    // A handle whose inner-state reference was lost.
    std::vector<uint8_t> block(20656, 0);
    // The input starts with an ADTS sync word, so the refusal is not owed to a missing one. In the
    // zeroed block the leading pointer is null.
    uint8_t in[16] = { 0xFF, 0xF1 };
    int16_t out[4096];
    s.input = in;
    s.output = out;
    s.inputLength = 16;
    EXPECT_EQ(aacDecDecodeFrame(block.data(), &s), 0x81000001u);
    EXPECT_EQ(s.consumed, 0);
    EXPECT_EQ(s.outputBytes, 0);
}

TEST(AacDecoderReference, streamsWithoutNoiseMatchFfmpeg)
{
    for (const Row& r : rowsWhere("snr")) {
        SCOPED_TRACE(r.name);
        const Decoded d = decodeFixture(r.name);
        expectCleanDecode(r, d, true);
        const std::vector<int16_t> ref = readPcm(Fixtures::dir / (r.name + ".ref"));
        // The lengths must agree first: snrDb looks only at the common part and would not notice a
        // lost frame.
        ASSERT_EQ(d.pcm.size(), ref.size());
        EXPECT_GE(snrDb(ref, d.pcm), 60.0);
    }
}

TEST(AacDecoderReference, intensityWithMsModeTwoMatchesFaad)
{
    for (const Row& r : rowsWhere("faad")) {
        SCOPED_TRACE(r.name);
        const Decoded d = decodeFixture(r.name);
        expectCleanDecode(r, d, true);
        // faad drops the first frame.
        const std::vector<int16_t> ref = readPcm(Fixtures::dir / (r.name + ".faad"));
        ASSERT_GT(ref.size(), 0u);
        // One frame is channels x 1024 samples, 2048 for stereo. Skipping that many of ours lines
        // the second frame up with the start of the reference.
        EXPECT_GE(snrDb(ref, d.pcm, (size_t)r.channels * 1024), 60.0);
    }
}

TEST(AacDecoderReference, noiseSubstitutionKeepsFrameEnergyAndRepeats)
{
    for (const Row& r : rowsWhere("energy")) {
        SCOPED_TRACE(r.name);
        const Decoded d = decodeFixture(r.name);
        expectCleanDecode(r, d, true);
        const std::vector<int16_t> ref = readPcm(Fixtures::dir / (r.name + ".ref"));
        ASSERT_EQ(d.pcm.size(), ref.size());
        const size_t frame = 1024 * (size_t)r.channels;
        // Substituted noise is random, so two correct decoders differ sample by sample and only
        // the energy of each frame can be compared.
        for (size_t f = 0; f + frame <= ref.size(); f += frame) {
            double er = 0, eg = 0;
            for (size_t i = f; i < f + frame; ++i) {
                er += (double)ref[i] * ref[i];
                eg += (double)d.pcm[i] * d.pcm[i];
            }
            // The limit is a mean square of 100, an RMS level of 10 sample steps. It also keeps er
            // away from zero in the division below.
            if (er < 100.0 * frame)
                continue; // onset and fade frames: too quiet for a level
            EXPECT_LE(std::fabs(10.0 * std::log10(eg / er)), 1.0) << "frame " << f / frame;
        }
        // A fresh handle must start its noise from the same state each time, otherwise the PCM
        // checksums could not be repeated either.
        EXPECT_EQ(decodeFixture(r.name).pcm, d.pcm) << "noise differs between fresh handles";
    }
}

TEST(AacDecoderReference, silenceStaysSilent)
{
    for (const Row& r : rowsWhere("silence")) {
        SCOPED_TRACE(r.name);
        const Decoded d = decodeFixture(r.name);
        expectCleanDecode(r, d, true);
        ASSERT_FALSE(d.pcm.empty());
        // One step of rounding either way is accepted, so exact zeros are not demanded.
        for (int16_t s : d.pcm)
            ASSERT_LE(std::abs(s), 1);
    }
}

// Streams re-packed from another fixture decode to exactly its PCM.
TEST(AacDecoderRepacked, samePcmAsOriginal)
{
    for (const Row& r : rowsWhere("same:")) {
        SCOPED_TRACE(r.name);
        const Decoded d = decodeFixture(r.name);
        expectCleanDecode(r, d, false);
        // The name of the original follows the five characters of "same:".
        const Decoded original = decodeFixture(r.check.substr(5));
        // A repacked stream may be shorter than its original but not longer, as std::equal below
        // reads as many samples from the original as the repacked stream has.
        ASSERT_LE(d.pcm.size(), original.pcm.size());
        ASSERT_GT(d.pcm.size(), 0u);
        EXPECT_TRUE(std::equal(d.pcm.begin(), d.pcm.end(), original.pcm.begin()));
    }
}

TEST(AacDecoderRepacked, adifFirstCallReadsHeaderAndFirstBlock)
{
    const Decoded adif = decodeFixture("adif_44100_2");
    const Decoded adts = decodeFixture("twotone_44100_2_128k");
    ASSERT_EQ(adif.lastCode, 1u);
    ASSERT_EQ(adif.calls.size(), adts.calls.size());
    const int header = 7; // per ADTS frame
    int adifHeader = 0;
    // The manifest note of this fixture carries the size of the ADIF header after an equals sign.
    for (const Row& r : Fixtures::rows)
        if (r.name == "adif_44100_2")
            adifHeader = std::stoi(r.note.substr(r.note.find('=') + 1));
    // ADIF has one header for the whole stream, ADTS one per frame. With an ADIF header of 30
    // bytes and a first ADTS frame of 400, the first call must take 30 + 400 - 7 = 423 bytes, and
    // each later call just its frame less 7.
    EXPECT_EQ(adif.calls[0].consumed, adifHeader + adts.calls[0].consumed - header);
    for (size_t i = 1; i < adif.calls.size(); ++i)
        ASSERT_EQ(adif.calls[i].consumed, adts.calls[i].consumed - header) << "block " << i;
    EXPECT_EQ(adif.pcm, adts.pcm);
}

TEST(AacDecoderRepacked, twoBlockFramesTakeTwoCallsAndOneHeader)
{
    const Decoded adts = decodeFixture("twotone_44100_2_128k");
    for (const char* name : { "two_blocks_44100_2", "two_blocks_crc_44100_2" }) {
        SCOPED_TRACE(name);
        const bool crc = std::string(name).find("crc") != std::string::npos;
        const Decoded d = decodeFixture(name);
        ASSERT_EQ(d.lastCode, 1u);
        // Each frame holds two blocks and each call returns one, so the number of calls has to be
        // even.
        ASSERT_EQ(d.calls.size() % 2, 0u);
        for (size_t i = 0; i < d.calls.size(); ++i) {
            // The original stream has one block per frame, so its frame less the 7 header bytes is
            // the size of the same block here. A block of 364 bytes is expected to cost 371 on a
            // first call and 364 on a second. With CRC the first call takes three more 16-bit
            // words, 13 bytes over the block, and the second takes one, its own check word.
            const int block = adts.calls[i].consumed - 7;
            // First call: header (+ block position and CRC words); second: block only.
            const int expected = i % 2 == 0 ? block + (crc ? 13 : 7) : block + (crc ? 2 : 0);
            ASSERT_EQ(d.calls[i].consumed, expected) << "call " << i;
        }
        EXPECT_TRUE(std::equal(d.pcm.begin(), d.pcm.end(), adts.pcm.begin()));
    }
}

TEST(AacDecoderRepacked, junkBeforeSyncCountsAsConsumed)
{
    const Decoded d = decodeFixture("junk_44100_2");
    const Decoded adts = decodeFixture("twotone_44100_2_128k");
    ASSERT_GE(d.calls.size(), 2u);
    // The fixture has five bytes of junk ahead of the first sync word. They must appear in
    // consumed, or the caller's position would drift away from the frames.
    EXPECT_EQ(d.calls[0].consumed, 5 + adts.calls[0].consumed);
    EXPECT_EQ(d.calls[1].consumed, adts.calls[1].consumed);
    EXPECT_EQ(d.pcm, adts.pcm);
}

// The decoder's output did not change with its speed-ups: FNV-1a 64 of each stream and
// of its whole PCM, taken once from the straightforward decoder. A stream whose bytes
// differ (another encoder version built the fixtures) cannot be compared and is skipped.
struct Checksum {
    const char* name;
    uint64_t stream, pcm;
};

// The two values of a line belong together and must be renewed together, since the PCM value is
// compared only when the stream value matches. Fixtures that merely repack another stream repeat
// that stream's PCM value.
const Checksum kChecksums[] = {
    { "sweep_8000_1_16k", 0x265e388ded343c1cull, 0x46157162bb2e3df5ull },
    { "sweep_11025_1_24k", 0xf64d2001b5c97a9eull, 0x58e401af4bad033bull },
    { "sweep_16000_1_32k", 0x903605e6fdfb0590ull, 0xca32727bd4623e44ull },
    { "sweep_16000_2_96k", 0x8ec24e9ebdb1b2caull, 0x0115529e5ab10794ull },
    { "sweep_22050_2_40k", 0x350b6c2099d603c2ull, 0x6941833590b8b13bull },
    { "sweep_32000_1_96k", 0xdc2fa92b7b826066ull, 0x7189bae730a085aeull },
    { "sweep_44100_1_48k", 0x078faae112d8412dull, 0x070cf1fc17b2df14ull },
    { "sweep_44100_2_192k", 0xe72ebe96aea5fd97ull, 0x8067cb87059cd7fbull },
    { "sweep_48000_2_64k", 0xb5677bf8873f6ed7ull, 0x7ac6d1e3512477cbull },
    { "sweep_48000_1_160k", 0xccd53381444def24ull, 0xf339fd15045d14beull },
    { "twotone_44100_2_128k", 0x9bde457d8001ccf1ull, 0x1a1e0dd814ef7d22ull },
    { "twotone_ms_48000_2_96k", 0xe97437a495f24fb2ull, 0xfe3b0a129188e1c7ull },
    { "white_is_44100_2_48k", 0xb1219b4cba844117ull, 0x78422ecdf41ff014ull },
    { "pink_is_ms_48000_2_48k", 0x3ae13ba08964493cull, 0x3491de7680191febull },
    { "pink_tns_16000_1_24k", 0xf5f7d993e3d4d827ull, 0xa3dc82a204eeec05ull },
    { "clicks_44100_1_96k", 0xe7a48b45e1c52b1full, 0x3a5dccd25c9b3b80ull },
    { "clicks_tns_48000_2_128k", 0xfd6a314ab3075ee0ull, 0x2d7f94c8151436e3ull },
    { "clicks_22050_2_32k", 0x01ae563f66e1ed51ull, 0xe2380deae956ad4full },
    { "mpeg2_44100_2_64k", 0x241b8d3a33fd5590ull, 0x345409476e5e0dffull },
    { "pce_44100_2_64k", 0x5f12b93c67a65e50ull, 0x345409476e5e0dffull },
    { "pce_16000_1_32k", 0xf5765430c3c65bc4ull, 0xca32727bd4623e44ull },
    { "pns_44100_1_32k", 0x3732d9212a00d4deull, 0x3439f5a01d769673ull },
    { "pns_48000_2_48k", 0x82d48c2e941423e9ull, 0xd74596fecf7f4afaull },
    { "pns_22050_1_20k", 0xf169108bbdb75442ull, 0x17326918bfc8ba02ull },
    { "silence_44100_2_64k", 0x3fe2438a2e8632f0ull, 0x1b6db0b3e95f0383ull },
    { "silence_8000_1_16k", 0x9dfa837253f47ed8ull, 0xe4222d3b6f2b6383ull },
    { "speech_en_16000", 0x6ba9485e310d4189ull, 0x99e659c2e4ed32deull },
    { "speech_de_22050", 0x5d66766a1dd51368ull, 0x5588131597b623aeull },
    { "speech_en_f3_11025", 0xba8d7df75893bda6ull, 0xe04a712535124632ull },
    { "adif_44100_2", 0x96005f2081229d81ull, 0x1a1e0dd814ef7d22ull },
    { "crc_44100_2", 0x5167a57f6832976full, 0x1a1e0dd814ef7d22ull },
    { "two_blocks_44100_2", 0x658bf0ab73bea414ull, 0x1a1e0dd814ef7d22ull },
    { "two_blocks_crc_44100_2", 0xacc8b51ef5b20a32ull, 0x1a1e0dd814ef7d22ull },
    { "sbr_fill_44100_2", 0xe0b7296514e7471cull, 0x1a1e0dd814ef7d22ull },
    { "junk_44100_2", 0xe47ba93dd65d1a6dull, 0x1a1e0dd814ef7d22ull },
    { "kbd_clicks_44100_1", 0x8b88aad6fc9aadbfull, 0x8a53ac17205c85c0ull },
    { "silent_sce_44100_1", 0xb992a4c3f1aa583full, 0x1d00c08067be8383ull },
    { "pulse_44100_1", 0xa105a294c346f5e1ull, 0x63aa3b2031b197b4ull },
    { "ok_short_tns", 0x503508339fef944full, 0xb43a063055adc383ull },
    { "ok_short_tns_order7", 0x66ef5ff8dbcd9fe8ull, 0x19dbc3365ea56383ull },
};

// Each byte is xored in before the multiplication, which wraps modulo 2^64. The values in
// kChecksums were made with these constants, so changing either one invalidates the whole table.
uint64_t fnv1a(const void* data, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

TEST(AacDecoderOutput, pcmIsBitExactWithEarlierDecoder)
{
    int compared = 0;
    for (const Row& r : Fixtures::rows) {
        // These streams are meant to fail and are covered by the error tests.
        if (r.check == "code")
            continue;
        SCOPED_TRACE(r.name);
        const std::vector<uint8_t> data = readFile(Fixtures::dir / (r.name + ".aac"));
        const Decoded d = decodeBytes(data);
        const uint64_t stream = fnv1a(data.data(), data.size());
        // The size is counted in bytes, so the hash covers both bytes of each sample in memory
        // order.
        const uint64_t pcm = fnv1a(d.pcm.data(), d.pcm.size() * sizeof(int16_t));
        for (const Checksum& c : kChecksums) {
            if (r.name != c.name || c.stream != stream)
                continue;
            EXPECT_EQ(pcm, c.pcm) << std::hex << pcm;
            ++compared;
        }
    }
    // Fixtures built with other bytes would leave the decoder unchecked.
    EXPECT_GT(compared, 0) << "no fixture stream has the bytes the checksums were taken from";
}

TEST(AacDecoderErrors, firstFailingCallReturnsCodeAndNothing)
{
    int cases = 0;
    for (const Row& r : rowsWhere("code")) {
        SCOPED_TRACE(r.name);
        const Decoded d = decodeFixture(r.name);
        ASSERT_FALSE(d.calls.empty());
        // Good frames may come before the faulty one. The loop stops at the first failure, so only
        // the last call can carry it.
        const Call& last = d.calls.back();
        EXPECT_EQ(last.code, r.code) << std::hex << last.code;
        EXPECT_EQ(last.consumed, 0);
        EXPECT_EQ(last.outputBytes, 0);
        ++cases;
    }
    // Guards against a generator that silently stops producing most of the broken streams.
    EXPECT_GE(cases, 20);
}

TEST(AacDecoderErrors, frameCutAnywhereRunsOutOfInput)
{
    for (const char* name : { "sweep_44100_1_48k", "twotone_44100_2_128k", "clicks_tns_48000_2_128k" }) {
        const std::vector<uint8_t> data = readFile(Fixtures::dir / (std::string(name) + ".aac"));
        const size_t length = (size_t)adtsFrameLength(data.data());
        // Each possible cut of the first frame is tried, from a single byte to one short of the
        // full length, so cuts inside the header are included. All must end in the same code on
        // the first call, with nothing consumed or written.
        for (size_t cut = 1; cut < length; ++cut) {
            const Decoded d = decodeBytes(std::vector<uint8_t>(data.begin(), data.begin() + cut));
            ASSERT_EQ(d.calls.size(), 1u);
            ASSERT_EQ(d.lastCode, 0x81000000u) << name << " cut at " << cut << ": " << std::hex << d.lastCode;
            ASSERT_EQ(d.calls[0].consumed, 0);
            ASSERT_EQ(d.calls[0].outputBytes, 0);
        }
    }
}

TEST(AacDecoderErrors, couplingElementWritesNoOutput)
{
    std::vector<uint8_t> data = readFile(Fixtures::dir / "err_cce_after_sce.aac");
    Instance inst;
    // A pattern rather than zeros, because a decoder that wrote silence before reporting the error
    // would otherwise go unnoticed.
    std::vector<int16_t> out(4096, 0x5A5A);
    AacStream s;
    memset(&s, 0, sizeof(s));
    s.input = data.data();
    s.output = out.data();
    s.inputLength = (int32_t)data.size();
    EXPECT_EQ(aacDecDecodeFrame(inst.handle, &s), 0x81000007u);
    for (int16_t v : out)
        ASSERT_EQ(v, 0x5A5A);
}

TEST(AacDecoderErrors, errorAfterGoodFramesStopsTheLoop)
{
    // A stream cut inside its third frame decodes two frames, then reports the cut.
    std::vector<uint8_t> data = readFile(Fixtures::dir / "twotone_44100_2_128k.aac");
    const int first = adtsFrameLength(data.data());
    const int second = adtsFrameLength(data.data() + first);
    // Twenty bytes of the third frame remain: its complete header and the start of its block, so
    // the failure arises inside the block.
    data.resize((size_t)first + second + 20);
    const Decoded d = decodeBytes(data);
    ASSERT_EQ(d.calls.size(), 3u);
    EXPECT_EQ(d.lastCode, 0x81000000u);
    // Two stereo frames of 2 x 1024 samples each; the failed call adds nothing.
    EXPECT_EQ(d.pcm.size(), 2u * 2048u);
}

// The AVX2 stage loops must give the plain loops' results bit for bit, at the
// extremes of their inputs as well as on ordinary values.
class AacStageRoutinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        aacPlainStageRoutines(&plain);
        // The processor is asked first, and the second call answers false when the build has no
        // AVX2 routines. Skipping in SetUp keeps the test body from running with an empty table.
        if (!__builtin_cpu_supports("avx2") || !aacAvx2StageRoutines(&vector))
            GTEST_SKIP() << "no AVX2 routines on this build or processor";
    }
    // Random values of |v| < limit, with the limits themselves mixed in.
    std::vector<int32_t> values(size_t n, int64_t limit)
    {
        // The limit is 64 bits wide so that 2^31 can be passed. The drawn values then reach from
        // -(2^31 - 1) to 2^31 - 1; INT32_MIN never occurs, and a test that needs it must put it in
        // by hand.
        std::uniform_int_distribution<int64_t> d(-limit + 1, limit - 1);
        std::vector<int32_t> v(n);
        // Every seventeenth place gets an extreme, with alternating sign: place 0 holds the lowest
        // value, 17 the highest, 34 the lowest again. Random draws alone would hardly ever hit
        // them.
        for (size_t i = 0; i < n; ++i)
            v[i] = (int32_t)(i % 17 == 0 ? (i % 2 ? limit - 1 : -limit + 1) : d(rng));
        return v;
    }
    AacStageRoutines plain{}, vector{};
    // A fixed seed, so a mismatch comes back with the same values on the next run.
    std::mt19937_64 rng{ 20260417 };
};

TEST_F(AacStageRoutinesTest, dequantisationMatchesAtEveryShift)
{
    // Quantised values of every size a band can hold, escapes past the table and the
    // most negative value among them; band widths that are and are not multiples of 8.
    for (int shift = 1; shift < 63; ++shift) {
        for (int fracIndex = 0; fracIndex < 4; ++fracIndex) {
            // Counts of 4, 12 and 32 are less than one vector of eight, one vector with a
            // remainder, and four full vectors.
            for (int count : { 4, 12, 32 }) {
                // Each third shift gets values of the full 32-bit range, the others small ones
                // below 20.
                std::vector<int32_t> a = values((size_t)count, shift % 3 == 0 ? (int64_t)1 << 31 : 20);
                a[0] = INT32_MIN;
                // The routines work in place, so each needs its own copy of the input.
                std::vector<int32_t> b = a;
                plain.dequantiseBand(a.data(), count, kAacPow2Quarter[fracIndex], shift);
                vector.dequantiseBand(b.data(), count, kAacPow2Quarter[fracIndex], shift);
                ASSERT_EQ(a, b) << "shift " << shift << " frac " << fracIndex << " count " << count;
            }
        }
    }
}

TEST_F(AacStageRoutinesTest, fftStagesMatch)
{
    // Inputs below 2^29 cannot overflow a butterfly.
    std::vector<int32_t> tw = values(2 * 256, (int64_t)1 << 31);
    for (int n : { 64, 512 }) {
        // n counts complex values, two integers each. For 64 the stages have halves of 4, 8, 16
        // and 32; for 512 they go up to 256, which is what the 256 twiddle pairs above are sized
        // for. The twiddles may be random, as only agreement between both versions is tested.
        for (int half = 4; half < n; half <<= 1) {
            std::vector<int32_t> a = values(2 * (size_t)n, 1 << 29), b = a;
            plain.fftStage(a.data(), n, half, tw.data());
            vector.fftStage(b.data(), n, half, tw.data());
            ASSERT_EQ(a, b) << "n " << n << " half " << half;
        }
    }
}

TEST_F(AacStageRoutinesTest, rotationsMatch)
{
    for (int m : { 128, 1024 }) {
        const int32_t* pre = m == 1024 ? kAacPreRotationLong : kAacPreRotationShort;
        const int32_t* post = m == 1024 ? kAacPostRotationLong : kAacPostRotationShort;
        // The transform works on m / 2 complex values, hence the tables for 512 and 64.
        const uint16_t* rev = m == 1024 ? kAacBitReverse512 : kAacBitReverse64;
        for (int round = 0; round < 4; ++round) {
            const std::vector<int32_t> x = values((size_t)m, (int64_t)1 << 31);
            // Different fillings make an element that neither pre-rotation writes show up as a
            // mismatch.
            std::vector<int32_t> a(m, 1), b(m, 2);
            plain.preRotate(x.data(), a.data(), m, pre, rev);
            vector.preRotate(x.data(), b.data(), m, pre, rev);
            ASSERT_EQ(a, b) << "pre-rotation, m " << m;
            plain.postRotate(x.data(), a.data(), m, post);
            vector.postRotate(x.data(), b.data(), m, post);
            ASSERT_EQ(a, b) << "post-rotation, m " << m;
        }
    }
}

TEST_F(AacStageRoutinesTest, longWindowsMatchAtEveryShift)
{
    // Shifts from the loudest blocks (no headroom, 26) to the quietest (57); the
    // edge window stands for start and stop blocks.
    std::vector<int32_t> edge(1024, 0);
    // A long window with a short slope: 448 zeros, a rise over 128 samples, then 448 values of
    // INT32_MAX, the fixed-point stand for one. The flat parts are equally long, as (1024 - 128) /
    // 2 = 448.
    for (int n = 448; n < 576; ++n)
        edge[n] = kAacSineShort[n - 448];
    for (int n = 576; n < 1024; ++n)
        edge[n] = INT32_MAX;
    // The pairs put the edge window once in each position, so both window arguments meet its zeros
    // and its full-scale part.
    const int32_t* windows[][2] = { { kAacSineLong, kAacKbdLong }, { edge.data(), kAacSineLong },
        { kAacKbdLong, edge.data() } };
    for (int shift = 26; shift <= 57; ++shift) {
        for (const auto& w : windows) {
            // Full-range values saturate the samples; values of PCM size test the rounding.
            const bool full = shift % 2 == 0;
            // At odd shifts the input grows with the shift, so that the samples stay near PCM
            // size: 2^14 at shift 27, 2^30 at 43, and held at 2^31 from 44 on.
            const int64_t xLimit = full ? (int64_t)1 << 31 : (int64_t)1 << std::min(31, shift - 13);
            const std::vector<int32_t> x = values(1024, xLimit);
            // The overlap is both read and rewritten by the call. Each version gets an equal copy,
            // and the copies are compared afterwards, since an error there would be heard only in
            // the next block.
            std::vector<int32_t> overlapA = values(1024, full ? (int64_t)1 << 31 : 1 << 18), overlapB = overlapA;
            std::vector<int16_t> pcmA(1024), pcmB(1024);
            plain.longWindow(x.data(), w[0], w[1], overlapA.data(), pcmA.data(), shift);
            vector.longWindow(x.data(), w[0], w[1], overlapB.data(), pcmB.data(), shift);
            ASSERT_EQ(pcmA, pcmB) << "shift " << shift;
            ASSERT_EQ(overlapA, overlapB) << "shift " << shift;
        }
    }
}

} // namespace
