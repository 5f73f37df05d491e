// Stream side of the AAC-LC decoder: ADTS and ADIF headers, the elements of a raw data
// block and the individual channel stream syntax. The signal stages are in AacStages.cpp.
#include "AacDecoder.h"
#include "AacDecoderState.h"
#include "AacTables.h"

#include <string.h>

namespace
{

// Both header readers reject a sampling index of 12 or more before they look up this table, so the
// 4-bit field cannot index past its end.
const int kSampleRates[12] = { 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000 };
// Indexed by the 3-bit channel configuration. Values 1 to 6 map to themselves and 7 means 8
// channels; 0 gives no count, so readAdtsHeader counts the elements of the first block instead.
const uint8_t kAdtsChannels[8] = { 0, 1, 2, 3, 4, 5, 6, 8 };
// Highest band that may carry prediction data of the Main profile, by sampling index.
const uint8_t kPredSfbMax[12] = { 33, 33, 38, 40, 40, 40, 41, 41, 37, 37, 37, 34 };

// The 3-bit element ids of a raw data block. They cover all eight values, which is why
// readRawBlock can treat its default case as END.
enum { kSce = 0, kCpe = 1, kCce = 2, kLfe = 3, kDse = 4, kPce = 5, kFil = 6, kEnd = 7 };

// Reads big-endian bits. Reading past the end yields zero bits and is caught by
// comparing the position with the length after each element.
struct BitReader {
    const uint8_t* data;
    size_t length; // bytes
    uint64_t pos; // bits from data

    // Looks ahead without moving pos. The offset within the first byte is at most 7 and n at most
    // 32, so the 39 bits needed always fit the 64-bit window. With pos = 13 and n = 4, byte is 1,
    // and the shifts left by 5 and right by 60 leave bits 13 to 16.
    uint32_t show(int n) const // 1 <= n <= 32
    {
        uint64_t byte = pos >> 3;
        uint64_t v;
        // The fast path needs eight whole bytes. Nearer the end, the loop below builds the same
        // big-endian value byte by byte and puts zeros where the input has run out.
        if (byte + 8 <= length) {
            memcpy(&v, data + byte, 8);
            v = __builtin_bswap64(v);
        } else {
            v = 0;
            for (int i = 0; i < 8; ++i)
                v = v << 8 | (byte + i < length ? data[byte + i] : 0u);
        }
        return (uint32_t)((v << (pos & 7)) >> (64 - n));
    }
    // Does not check the length, so pos may go past the end; callers find that out through
    // overrun().
    void skip(int n) { pos += (uint64_t)n; }
    uint32_t read(int n)
    {
        // show(0) would shift a 64-bit value by 64, which is undefined, so a zero-width read is
        // answered here.
        if (n == 0)
            return 0;
        uint32_t v = show(n);
        pos += (uint64_t)n;
        return v;
    }
    uint32_t bit() { return read(1); }
    // Rounds up to a byte boundary counted from data: 13 becomes 16, and 16 stays 16.
    void align() { pos = (pos + 7) & ~(uint64_t)7; }
    bool overrun() const { return pos > (uint64_t)length * 8; }
};

// One Huffman codeword of codebook cb (1..11, 12 the scalefactor book); -1 for a code
// that is not in the book.
int decodeHuffman(BitReader& br, int cb)
{
    // The tables of all the books lie in one array. Links inside a book are relative to base, so
    // base is kept while table moves on to the subtables.
    const uint32_t* base = kAacHuffTable + kAacHuffOffset[cb - 1];
    const uint32_t* table = base;
    int bits = kAacHuffRootBits[cb - 1];
    for (;;) {
        // Looks at the full index width of the current table, although the code may be shorter;
        // only the bits that belong to the code are skipped afterwards.
        uint32_t e = table[br.show(bits)];
        // The top bit marks a final entry: bits 16 to 20 hold the code bits used at this level and
        // the low 16 bits the payload. An entry 0x80030005 consumes 3 bits and returns 5.
        if (e & 0x80000000u) {
            br.skip((int)((e >> 16) & 0x1f));
            return (int)(e & 0xffff);
        }
        if (e == 0)
            return -1;
        // A link to a subtable: all index bits of this level belong to the code. The upper half of
        // the entry is the index width of the next table and the lower half its offset from base.
        br.skip(bits);
        bits = (int)(e >> 16);
        table = base + (e & 0xffff);
    }
}

// What the parsing functions pass around during one call. Copying it gives a second reading
// position, but hdr and st still point at the same state; readAdtsHeader relies on this for its
// counting pass.
struct Decoder {
    AacInstanceHeader* hdr;
    AacInnerState* st;
    BitReader br;
};

uint32_t readProgramConfig(BitReader& br, AacProgramConfig* pce)
{
    // Clears what an earlier configuration left, so unused list entries and missing mixdown fields
    // read as zero.
    memset(pce, 0, sizeof(*pce));
    pce->tag = (uint8_t)br.read(4);
    pce->objectType = (uint8_t)br.read(2);
    pce->samplingIndex = (uint8_t)br.read(4);
    pce->numFront = (uint8_t)br.read(4);
    pce->numSide = (uint8_t)br.read(4);
    pce->numBack = (uint8_t)br.read(4);
    pce->numLfe = (uint8_t)br.read(2);
    pce->numAssoc = (uint8_t)br.read(3);
    pce->numCc = (uint8_t)br.read(4);
    // The added 0x10 tells a mixdown element with tag 0 (stored as 0x10) from no mixdown at all
    // (0).
    if (br.bit())
        pce->monoMixdown = (uint8_t)(0x10 | br.read(4));
    if (br.bit())
        pce->stereoMixdown = (uint8_t)(0x10 | br.read(4));
    if (br.bit())
        pce->matrixMixdown = (uint8_t)(0x10 | br.read(3));
    // The list sizes match the widths of the counts: 4-bit counts reach 15, the 2-bit LFE count 3
    // and the 3-bit associated-data count 7. No loop here can write past its array.
    for (int i = 0; i < pce->numFront; ++i)
        pce->front[i] = (uint8_t)br.read(5);
    for (int i = 0; i < pce->numSide; ++i)
        pce->side[i] = (uint8_t)br.read(5);
    for (int i = 0; i < pce->numBack; ++i)
        pce->back[i] = (uint8_t)br.read(5);
    for (int i = 0; i < pce->numLfe; ++i)
        pce->lfe[i] = (uint8_t)br.read(4);
    for (int i = 0; i < pce->numAssoc; ++i)
        pce->assoc[i] = (uint8_t)br.read(4);
    for (int i = 0; i < pce->numCc; ++i)
        pce->cc[i] = (uint8_t)br.read(5);
    // The comment field starts on a byte boundary. Its length byte allows up to 255 bytes, which
    // are passed over without being stored.
    br.align();
    int commentBytes = (int)br.read(8);
    br.skip(8 * commentBytes);
    return br.overrun() ? AAC_DEC_ERR_INPUT : AAC_DEC_OK;
}

// Counts every front, side, back and LFE element once, then adds one more for each element whose
// bit 4 marks it as a pair. One front entry of 0x10 gives 1 + 1 = 2 channels. Associated data and
// coupling elements add nothing.
int programChannels(const AacProgramConfig* pce)
{
    int n = pce->numFront + pce->numSide + pce->numBack + pce->numLfe;
    for (int i = 0; i < pce->numFront; ++i)
        n += pce->front[i] >> 4;
    for (int i = 0; i < pce->numSide; ++i)
        n += pce->side[i] >> 4;
    for (int i = 0; i < pce->numBack; ++i)
        n += pce->back[i] >> 4;
    return n;
}

uint32_t readAdifHeader(Decoder& d)
{
    BitReader& br = d.br;
    AacInnerState* st = d.st;
    // The length test comes first because memcmp reads four bytes straight from the input, without
    // the zero padding of the bit reader.
    if (br.length < 4 || memcmp(br.data, "ADIF", 4) != 0)
        return AAC_DEC_ERR_ADIF_HEADER;
    br.skip(32);
    if (br.bit())
        br.skip(72); // copyright_id
    br.skip(2); // original_copy, home
    int bitstreamType = (int)br.bit();
    br.skip(23); // bitrate
    // The field holds the count minus one, so there are 1 to 16 configurations, which is exactly
    // the size of st->pce.
    int numPce = (int)br.read(4) + 1;
    int channels = 0;
    for (int i = 0; i < numPce; ++i) {
        // The buffer fullness field stands before each configuration, and only when the bitstream
        // type bit is 0. Misplacing this skip would shift every field that follows.
        if (bitstreamType == 0)
            br.skip(20); // adif_buffer_fullness
        uint32_t rc = readProgramConfig(br, &st->pce[i]);
        if (rc != AAC_DEC_OK)
            return rc;
        const AacProgramConfig* pce = &st->pce[i];
        // All programs must be Low Complexity, have no coupling and share one sampling index,
        // because the decoder keeps a single index for the stream.
        if (pce->objectType != 1 || pce->numCc != 0 || pce->samplingIndex >= 12
            || pce->samplingIndex != st->pce[0].samplingIndex)
            return AAC_DEC_ERR_ADIF_HEADER;
        channels += programChannels(pce);
    }
    br.align();
    if (br.overrun())
        return AAC_DEC_ERR_INPUT;
    // The stream parameters are published only once the whole header has passed. A failed header
    // may leave entries in st->pce, but it leaves the rate, the channels and the sampling index
    // unchanged.
    st->numPce = (uint8_t)numPce;
    st->samplingIndex = st->pce[0].samplingIndex;
    // Capped because the field is one byte, while 16 configurations can add up to far more than
    // 255. The header keeps the full count, and decodeRawBlock refuses anything above 2.
    st->fixedChannels = (uint8_t)(channels > 255 ? 255 : channels);
    d.hdr->channels = channels;
    d.hdr->sampleRate = kSampleRates[st->samplingIndex];
    d.hdr->profile = st->pce[0].objectType;
    return AAC_DEC_OK;
}

uint32_t readIcsInfo(BitReader& br, int samplingIndex, AacIcsInfo* ics)
{
    br.skip(1); // ics_reserved_bit
    ics->windowSequence = (uint8_t)br.read(2);
    ics->windowShape = (uint8_t)br.bit();
    if (ics->windowSequence == kAacEightShort) {
        ics->maxSfb = (uint8_t)br.read(4);
        // One bit for each of windows 1 to 7, highest bit first; a set bit joins the window to the
        // group before it. For 1100000, windows 1 and 2 join window 0 and the other five stand
        // alone: six groups of lengths 3, 1, 1, 1, 1, 1. The lengths always add up to 8.
        uint32_t grouping = br.read(7);
        ics->numWindowGroups = 1;
        ics->windowGroupLength[0] = 1;
        for (int w = 1; w < 8; ++w) {
            if (grouping & (1u << (7 - w))) {
                ++ics->windowGroupLength[ics->numWindowGroups - 1];
            } else {
                ics->windowGroupLength[ics->numWindowGroups] = 1;
                ++ics->numWindowGroups;
            }
        }
        // Later code reads band offsets up to index maxSfb, so the limit must be checked before
        // any section is parsed. The 4-bit width also keeps 8 groups of 15 bands within the 120
        // entries of the per-band arrays.
        if (ics->maxSfb > kAacNumSwbShort[samplingIndex])
            return AAC_DEC_ERR_BITSTREAM;
    } else {
        ics->maxSfb = (uint8_t)br.read(6);
        ics->numWindowGroups = 1;
        ics->windowGroupLength[0] = 1;
        if (ics->maxSfb > kAacNumSwbLong[samplingIndex])
            return AAC_DEC_ERR_BITSTREAM;
        // The prediction fields take up bits even though their values are unused. There is one
        // flag per band, up to the lower of maxSfb and the limit of the sampling rate; a wrong
        // count would misplace the section data.
        if (br.bit()) {
            // Prediction of the Main profile: read past it, LC does not use it.
            if (br.bit())
                br.skip(5);
            int n = ics->maxSfb < kPredSfbMax[samplingIndex] ? ics->maxSfb : kPredSfbMax[samplingIndex];
            br.skip(n);
        }
    }
    return AAC_DEC_OK;
}

// Fills bandCodebook with runs of equal codebooks, group by group. On success every entry below
// numWindowGroups * maxSfb has been written for this block, which the scalefactor, spectrum and
// noise loops depend on.
uint32_t readSectionData(BitReader& br, AacChannelData* ch)
{
    const AacIcsInfo& ics = ch->ics;
    const bool isShort = ics.windowSequence == kAacEightShort;
    const int lengthBits = isShort ? 3 : 5;
    const uint32_t escape = (1u << lengthBits) - 1;
    for (int g = 0; g < ics.numWindowGroups; ++g) {
        int k = 0;
        while (k < ics.maxSfb) {
            int cb = (int)br.read(4);
            // Number 12 is reserved as a section codebook; decodeHuffman uses that slot for the
            // scalefactor book.
            if (cb == 12)
                return AAC_DEC_ERR_BITSTREAM;
            int length = 0;
            uint32_t incr;
            // A field of all ones adds its value and continues the length. In a long block, 40
            // bands are coded as 31 and then 9; exactly 31 bands need 31 followed by 0.
            while ((incr = br.read(lengthBits)) == escape) {
                length += (int)escape;
                if (br.overrun() || length > ics.maxSfb)
                    return AAC_DEC_ERR_BITSTREAM;
            }
            length += (int)incr;
            // Checked before the loop below writes, so a section cannot run into the next group's
            // entries or past the array.
            if (k + length > ics.maxSfb)
                return AAC_DEC_ERR_BITSTREAM;
            // A section of length 0 leaves k where it is. Past the end of the input every read
            // gives zero, which is such a section, so without this test the loop would never
            // finish.
            if (length == 0 && br.overrun())
                return AAC_DEC_ERR_INPUT;
            for (int i = 0; i < length; ++i)
                ch->bandCodebook[g * ics.maxSfb + k + i] = (uint8_t)cb;
            k += length;
        }
    }
    return AAC_DEC_OK;
}

uint32_t readScalefactors(BitReader& br, AacChannelData* ch)
{
    // Three running values go through the bands side by side: sf from the global gain, noise from
    // its own offset and intensity from 0. Each moves only on bands of its own kind, and none
    // restarts at a new group.
    const AacIcsInfo& ics = ch->ics;
    int sf = ch->globalGain;
    int noise = ch->globalGain - 90 - 256;
    int intensity = 0;
    bool firstNoise = true;
    for (int g = 0; g < ics.numWindowGroups; ++g) {
        for (int b = 0; b < ics.maxSfb; ++b) {
            int i = g * ics.maxSfb + b;
            int cb = ch->bandCodebook[i];
            // A zero band has no codeword in the stream, so reading one here would put every later
            // band out of step.
            if (cb == kAacZeroCb) {
                ch->scalefactors[i] = 0;
                continue;
            }
            // The first noise band carries a plain 9-bit value instead of a Huffman code. With a
            // global gain of 100 and a field of 260, noise becomes 100 - 90 - 256 + 260 = 14;
            // later noise bands add Huffman deltas to that.
            if (cb == kAacNoiseCb && firstNoise) {
                firstNoise = false;
                noise += (int)br.read(9);
                ch->scalefactors[i] = (int16_t)noise;
                continue;
            }
            int delta = decodeHuffman(br, 12);
            if (delta < 0)
                return AAC_DEC_ERR_BITSTREAM;
            // The book stores differences raised by 60, so a payload of 58 lowers the running
            // value by 2 and 60 leaves it unchanged.
            delta -= 60;
            if (cb == kAacIntensityCb || cb == kAacIntensityCb2) {
                intensity += delta;
                ch->scalefactors[i] = (int16_t)intensity;
            } else if (cb == kAacNoiseCb) {
                noise += delta;
                ch->scalefactors[i] = (int16_t)noise;
            } else {
                sf += delta;
                ch->scalefactors[i] = (int16_t)sf;
            }
            // Each band moves a value by at most 60, so the sums stay far inside int16
            // for the at most 120 bands; the stages clamp what they use.
        }
    }
    return AAC_DEC_OK;
}

uint32_t readTnsData(BitReader& br, AacChannelData* ch)
{
    AacTnsInfo& tns = ch->tns;
    const bool isShort = ch->ics.windowSequence == kAacEightShort;
    const int windows = isShort ? 8 : 1;
    const int maxOrder = isShort ? 7 : 12;
    // Coefficients of all filters are packed into one array, and coefStart records where each
    // filter begins. Three long filters of order 12 need 36 entries and eight short ones of order
    // 7 need 56, both within the 60 available.
    int coefUsed = 0;
    for (int w = 0; w < windows; ++w) {
        tns.numFilters[w] = (uint8_t)br.read(isShort ? 1 : 2);
        if (tns.numFilters[w] == 0)
            continue;
        tns.coefRes[w] = (uint8_t)br.bit();
        for (int f = 0; f < tns.numFilters[w]; ++f) {
            // Each window owns three slots whether it uses them or not, so window 2 starts at slot
            // 6 even though short windows have at most one filter.
            int slot = w * 3 + f;
            tns.length[slot] = (uint8_t)br.read(isShort ? 4 : 6);
            int order = (int)br.read(isShort ? 3 : 5);
            if (order > maxOrder)
                return AAC_DEC_ERR_BITSTREAM;
            tns.order[slot] = (uint8_t)order;
            tns.coefStart[slot] = (uint8_t)coefUsed;
            // A filter of order 0 has no direction, compression or coefficient bits. Its length is
            // still stored, as it covers a range of bands.
            if (order == 0)
                continue;
            tns.direction[slot] = (uint8_t)br.bit();
            int compress = (int)br.bit();
            // The width is 3 or 4 bits by resolution, less one when compressed, so 2 to 4. Values
            // are two's complement: with 3 bits, 6 has its top bit set and becomes 6 - 8 = -2.
            int bits = tns.coefRes[w] + 3 - compress;
            for (int i = 0; i < order; ++i) {
                int v = (int)br.read(bits);
                if (v & (1 << (bits - 1)))
                    v -= 1 << bits;
                tns.coef[coefUsed++] = (int8_t)v;
            }
        }
    }
    return AAC_DEC_OK;
}

// Gain control is not applied, but the spectrum follows directly after it, so its exact size must
// be walked through. The widths of the location fields depend on the window sequence, and the
// first window may use another width than the rest.
void skipGainControl(BitReader& br, int windowSequence)
{
    int maxBand = (int)br.read(2);
    int windows = 1, firstLocBits = 5, locBits = 5;
    switch (windowSequence) {
    case kAacOnlyLong:
        windows = 1;
        firstLocBits = 5;
        break;
    case kAacLongStart:
        windows = 2;
        firstLocBits = 4;
        locBits = 2;
        break;
    case kAacEightShort:
        windows = 8;
        firstLocBits = 2;
        locBits = 2;
        break;
    default:
        windows = 2;
        firstLocBits = 4;
        locBits = 5;
        break;
    }
    for (int b = 1; b <= maxBand; ++b) {
        for (int w = 0; w < windows; ++w) {
            int adjust = (int)br.read(3);
            // Each adjustment is a 4-bit level followed by its location. In a long start block
            // that is 8 bits in the first window and 6 in the second.
            for (int a = 0; a < adjust; ++a)
                br.skip(4 + (w == 0 ? firstLocBits : locBits));
        }
    }
}

int signExtend(int v, int bits)
{
    // Flipping the sign bit and subtracting its weight maps the upper half of the range to
    // negatives. For 4 bits, 14 ^ 8 = 6 and 6 - 8 = -2, while 5 ^ 8 = 13 and 13 - 8 = 5.
    return (v ^ (1 << (bits - 1))) - (1 << (bits - 1));
}

// An escape value of codebook 11: a prefix of N ones, a zero and N + 4 bits.
int readEscape(BitReader& br)
{
    int n = 0;
    while (br.bit()) {
        // At most eight ones are accepted, so the largest value is 4096 + 4095 = 8191, the cap
        // named for the dequantisation. The limit also bounds the shift below.
        if (++n > 8)
            return -1;
    }
    // For the bits 110 000101, n is 2 and the six bits after the prefix give 5, so the result is
    // 64 + 5 = 69. The smallest escape value is 16.
    return (1 << (n + 4)) + (int)br.read(n + 4);
}

// The codewords of one band of one window, values written to out[first..end). kQuad:
// codebooks of four values, else of two; kUnsigned: magnitudes with sign bits after
// the codeword; kEscape: codebook 11. False for a code that is not in the book.
template <bool kQuad, bool kUnsigned, bool kEscape>
bool readBandValues(BitReader& br, int cb, int32_t* out, int first, int end)
{
    const int n = kQuad ? 4 : 2;
    // Values are written in whole codewords, so end - first must be a multiple of n; otherwise the
    // last codeword would write beyond the band.
    for (int k = first; k < end; k += n) {
        const int payload = decodeHuffman(br, cb);
        if (payload < 0)
            return false;
        int v[4];
        for (int i = 0; i < n; ++i) {
            const int bits = kQuad ? 4 : 8;
            // The payload holds the values packed with the first one in the highest field. For a
            // pair with payload 0x0310, the fields are 3 and 16.
            const int field = (payload >> (bits * (n - 1 - i))) & ((1 << bits) - 1);
            v[i] = kUnsigned ? field : signExtend(field, bits);
        }
        if (kUnsigned) {
            // The sign bits of the nonzero values follow the codeword in one run.
            uint32_t signs = br.show(32);
            int nonzero = 0;
            for (int i = 0; i < n; ++i) {
                const int nz = v[i] != 0;
                // Only a nonzero value uses up a sign bit, and masking with nz does this without a
                // branch. For magnitudes 1, 0, 2, 0 and sign bits 01, the result is 1, 0, -2, 0
                // and two bits are skipped.
                const int negative = (int)(signs >> 31) & nz;
                v[i] = negative ? -v[i] : v[i];
                signs <<= nz;
                nonzero += nz;
            }
            br.skip(nonzero);
            if (kEscape) {
                for (int i = 0; i < n; ++i) {
                    // Magnitude 16 in codebook 11 announces an escape value. Escapes come after
                    // all sign bits of the codeword, in value order, so the signs must be skipped
                    // first and the sign already set is carried over.
                    if (v[i] == 16 || v[i] == -16) {
                        int e = readEscape(br);
                        if (e < 0)
                            return false;
                        v[i] = v[i] < 0 ? -e : e;
                    }
                }
            }
        }
        for (int i = 0; i < n; ++i)
            out[k + i] = v[i];
    }
    return true;
}

uint32_t readSpectralData(BitReader& br, AacChannelData* ch, const uint16_t* offsets)
{
    const AacIcsInfo& ics = ch->ics;
    int32_t* spec = ch->spec;
    // The array still holds the previous block's spectrum. Clearing it gives zeros to the bands
    // skipped below and to everything above maxSfb.
    memset(spec, 0, sizeof(ch->spec));
    int window = 0;
    for (int g = 0; g < ics.numWindowGroups; ++g) {
        for (int b = 0; b < ics.maxSfb; ++b) {
            int cb = ch->bandCodebook[g * ics.maxSfb + b];
            // Zero, noise and intensity bands have no spectral codewords. Codebook 12 cannot occur
            // here because readSectionData rejects it.
            if (cb == kAacZeroCb || cb >= kAacNoiseCb)
                continue;
            for (int w = 0; w < ics.windowGroupLength[g]; ++w) {
                // Each short window has 128 places of its own, and window counts those of the
                // finished groups. With groups of 3 and 5, the second group starts at spec[384]. A
                // long block has one group of one window, so out is spec itself.
                int32_t* out = spec + (window + w) * 128;
                bool ok;
                if (cb < 3)
                    ok = readBandValues<true, false, false>(br, cb, out, offsets[b], offsets[b + 1]);
                else if (cb < 5)
                    ok = readBandValues<true, true, false>(br, cb, out, offsets[b], offsets[b + 1]);
                else if (cb < 7)
                    ok = readBandValues<false, false, false>(br, cb, out, offsets[b], offsets[b + 1]);
                else if (cb < kAacEscCb)
                    ok = readBandValues<false, true, false>(br, cb, out, offsets[b], offsets[b + 1]);
                else
                    ok = readBandValues<false, true, true>(br, cb, out, offsets[b], offsets[b + 1]);
                if (!ok)
                    return AAC_DEC_ERR_BITSTREAM;
            }
        }
        window += ics.windowGroupLength[g];
    }
    return AAC_DEC_OK;
}

// Runs on long blocks only, since readChannelStream refuses pulses with short windows. That is why
// the band number alone can index bandCodebook.
uint32_t applyPulses(AacChannelData* ch, const uint16_t* offsets)
{
    int k = offsets[ch->pulseStartSfb];
    for (int i = 0; i < ch->pulseCount; ++i) {
        // Each offset counts from the previous pulse, not from the start band. A start at 16 with
        // offsets 3 and 5 puts pulses at 19 and 24, so k must advance even for a pulse that is
        // then ignored.
        k += ch->pulseOffset[i];
        if (k > 1023)
            return AAC_DEC_ERR_BITSTREAM;
        // Only coefficients of bands with spectral codebooks are dequantised; a pulse
        // elsewhere has nothing to add to.
        int band = 0;
        while (band < ch->ics.maxSfb && offsets[band + 1] <= k)
            ++band;
        if (band >= ch->ics.maxSfb || ch->bandCodebook[band] == kAacZeroCb || ch->bandCodebook[band] >= kAacNoiseCb)
            continue;
        int32_t& q = ch->spec[k];
        // The amplitude pushes the value away from zero: 5 with amplitude 3 becomes 8, and -5
        // becomes -8. A value of 0 goes to the negative side, giving -3.
        q = q > 0 ? q + ch->pulseAmp[i] : q - ch->pulseAmp[i];
    }
    return AAC_DEC_OK;
}

// individual_channel_stream: everything up to the quantised spectrum with its pulses.
uint32_t readChannelStream(Decoder& d, AacChannelData* ch, bool commonWindow)
{
    BitReader& br = d.br;
    const int si = d.st->samplingIndex;
    ch->globalGain = (int16_t)br.read(8);
    // With a common window, readChannelPair has already filled ch->ics from the shared copy and
    // the stream holds no second one.
    if (!commonWindow) {
        uint32_t rc = readIcsInfo(br, si, &ch->ics);
        if (rc != AAC_DEC_OK)
            return rc;
    }
    int numBands = 0;
    // Must come after the window information, because the table depends on whether the block is
    // long or short.
    const uint16_t* offsets = aacBandOffsets(ch, si, &numBands);
    uint32_t rc = readSectionData(br, ch);
    if (rc == AAC_DEC_OK)
        rc = readScalefactors(br, ch);
    if (rc != AAC_DEC_OK)
        return rc;
    ch->pulsePresent = (uint8_t)br.bit();
    if (ch->pulsePresent) {
        if (ch->ics.windowSequence == kAacEightShort)
            return AAC_DEC_ERR_BITSTREAM;
        // The field holds the count minus one, giving 1 to 4 pulses, the size of the pulse arrays.
        // They are read here but applied only after the spectrum has been decoded.
        ch->pulseCount = (uint8_t)(br.read(2) + 1);
        ch->pulseStartSfb = (uint8_t)br.read(6);
        if (ch->pulseStartSfb >= numBands)
            return AAC_DEC_ERR_BITSTREAM;
        for (int i = 0; i < ch->pulseCount; ++i) {
            ch->pulseOffset[i] = (uint8_t)br.read(5);
            ch->pulseAmp[i] = (uint8_t)br.read(4);
        }
    }
    // The channel data is reused from block to block, so the filters of the last block must be
    // cleared even when this one has none.
    memset(&ch->tns, 0, sizeof(ch->tns));
    ch->tns.present = (uint8_t)br.bit();
    if (ch->tns.present) {
        rc = readTnsData(br, ch);
        if (rc != AAC_DEC_OK)
            return rc;
        d.hdr->tnsPresent = 1;
    }
    ch->gainControlPresent = (uint8_t)br.bit();
    if (ch->gainControlPresent)
        skipGainControl(br, ch->ics.windowSequence);
    // Stops input that was cut in the side information before zero padding is decoded as spectrum,
    // so it is reported as running out rather than as a malformed stream.
    if (br.overrun())
        return AAC_DEC_ERR_INPUT;
    rc = readSpectralData(br, ch, offsets);
    if (rc != AAC_DEC_OK)
        return rc;
    if (br.overrun())
        return AAC_DEC_ERR_INPUT;
    if (ch->pulsePresent)
        return applyPulses(ch, offsets);
    return AAC_DEC_OK;
}

bool hasNoise(const AacChannelData* ch)
{
    // Covers only the entries that readSectionData wrote for this block; those beyond may be left
    // over from an earlier one.
    const int n = ch->ics.numWindowGroups * ch->ics.maxSfb;
    for (int i = 0; i < n; ++i)
        if (ch->bandCodebook[i] == kAacNoiseCb)
            return true;
    return false;
}

uint32_t readSingleChannel(Decoder& d, int slot, bool countOnly)
{
    AacChannelData* ch = &d.st->channel[slot];
    d.br.skip(4); // element_instance_tag
    uint32_t rc = readChannelStream(d, ch, false);
    // The counting pass ends here: the bits have been consumed, so the next element can be found,
    // and no signal stage has run.
    if (rc != AAC_DEC_OK || countOnly)
        return rc;
    // The spectrum is dequantised first, then noise bands are filled and TNS runs last, so that it
    // filters the finished spectrum including the noise.
    aacDequantise(ch, d.st->samplingIndex);
    if (hasNoise(ch)) {
        d.hdr->noisePresent = 1;
        aacNoiseSubstitution(d.st, slot, 0);
    }
    aacTns(d.st, ch);
    return AAC_DEC_OK;
}

uint32_t readChannelPair(Decoder& d, bool countOnly)
{
    BitReader& br = d.br;
    AacInnerState* st = d.st;
    br.skip(4); // element_instance_tag
    st->commonWindow = (uint8_t)br.bit();
    st->msMaskPresent = 0;
    if (st->commonWindow) {
        uint32_t rc = readIcsInfo(br, st->samplingIndex, &st->channel[0].ics);
        if (rc != AAC_DEC_OK)
            return rc;
        // Copied before either channel stream is read, because with a common window both take
        // their section layout from their own ics.
        st->channel[1].ics = st->channel[0].ics;
        st->msMaskPresent = (uint8_t)br.read(2);
        const AacIcsInfo& ics = st->channel[0].ics;
        const int bands = ics.numWindowGroups * ics.maxSfb;
        if (st->msMaskPresent == 1) {
            for (int i = 0; i < bands; ++i)
                st->msUsed[i] = (uint8_t)br.bit();
        } else {
            // Mask mode 2 marks every band as used without sending flags. The other modes handled
            // here clear the array, so flags of an earlier block do not linger.
            memset(st->msUsed, st->msMaskPresent == 2 ? 1 : 0, sizeof(st->msUsed));
        }
    }
    for (int c = 0; c < 2; ++c) {
        uint32_t rc = readChannelStream(d, &st->channel[c], st->commonWindow != 0);
        if (rc != AAC_DEC_OK)
            return rc;
        if (!countOnly)
            aacDequantise(&st->channel[c], st->samplingIndex);
    }
    if (countOnly)
        return AAC_DEC_OK;
    // Stereo processing combines the channels band by band, so it waits until both are
    // dequantised, and it runs only when they share one window and group layout.
    if (st->commonWindow)
        aacStereo(st);
    for (int c = 0; c < 2; ++c) {
        if (hasNoise(&st->channel[c])) {
            d.hdr->noisePresent = 1;
            aacNoiseSubstitution(st, c, st->commonWindow);
        }
    }
    for (int c = 0; c < 2; ++c)
        aacTns(st, &st->channel[c]);
    return AAC_DEC_OK;
}

// Reads the elements of one raw data block up to END. With countOnly the channel
// streams are parsed but no stage runs and the channel total is returned in *count.
uint32_t readRawBlock(Decoder& d, bool countOnly, int* count)
{
    BitReader& br = d.br;
    AacInnerState* st = d.st;
    AacInstanceHeader* hdr = d.hdr;
    int used = 0;
    for (;;) {
        int id = (int)br.read(3);
        // Recorded in the instance header, so the counting pass updates it as well.
        hdr->previousElementType = hdr->elementType;
        hdr->elementType = id;
        uint32_t rc = AAC_DEC_OK;
        switch (id) {
        case kSce:
        case kLfe:
            if (!countOnly && used + 1 > hdr->channels)
                return AAC_DEC_ERR_CHANNELS;
            // Only two channel slots exist. While decoding, the check above keeps used below 2;
            // while counting, further channels are parsed into slot 1, whose contents do not
            // matter then.
            rc = readSingleChannel(d, used < 2 ? used : 1, countOnly);
            used += 1;
            break;
        case kCpe:
            if (!countOnly && used + 2 > hdr->channels)
                return AAC_DEC_ERR_CHANNELS;
            if (!countOnly && used != 0)
                return AAC_DEC_ERR_CHANNELS; // a pair needs both channel slots
            rc = readChannelPair(d, countOnly);
            used += 2;
            break;
        case kCce:
            // Coupling needs channels this decoder does not keep; reading on would
            // take its bits for other elements.
            return AAC_DEC_ERR_ELEMENT;
        case kDse: {
            br.skip(4);
            int align = (int)br.bit();
            int n = (int)br.read(8);
            // A count of 255 is extended by a second byte, up to 255 + 255 = 510 bytes, exactly
            // the size of st->dse.
            if (n == 255)
                n += (int)br.read(8);
            if (align)
                br.align();
            for (int i = 0; i < n; ++i)
                st->dse[i] = (uint8_t)br.read(8);
            st->dseLength = (uint16_t)n;
            break;
        }
        case kPce: {
            // Replaces the stored configuration only. The channel count and sampling index in use
            // are not changed by it.
            rc = readProgramConfig(br, &st->pce[0]);
            if (st->numPce == 0)
                st->numPce = 1;
            break;
        }
        case kFil: {
            int n = (int)br.read(4);
            // The value 15 is extended by a byte less one, up to 15 + 255 - 1 = 269 bytes, the
            // size of st->fil. The contents are kept but not interpreted.
            if (n == 15)
                n += (int)br.read(8) - 1;
            for (int i = 0; i < n; ++i)
                st->fil[i] = (uint8_t)br.read(8);
            st->filLength = (uint16_t)n;
            hdr->fillBytes = st->fil;
            break;
        }
        default: // END
            br.align();
            if (br.overrun())
                return AAC_DEC_ERR_INPUT;
            *count = used;
            return AAC_DEC_OK;
        }
        // Past the end of the input the reader sees zero bits, which may look like a
        // malformed element: a cut block is reported as running out of input.
        if (br.overrun())
            return AAC_DEC_ERR_INPUT;
        if (rc != AAC_DEC_OK)
            return rc;
    }
}

uint32_t decodeRawBlock(Decoder& d, int16_t* pcm)
{
    AacInstanceHeader* hdr = d.hdr;
    AacInnerState* st = d.st;
    // The state has room for two channels. Streams with more pass the header readers and are
    // refused here, before anything is parsed.
    if (hdr->channels < 1 || hdr->channels > 2)
        return AAC_DEC_ERR_CHANNELS;
    hdr->noisePresent = 0;
    hdr->tnsPresent = 0;
    int used = 0;
    // The whole block is parsed before the filter bank runs, so a block that fails writes no PCM.
    uint32_t rc = readRawBlock(d, false, &used);
    if (rc != AAC_DEC_OK)
        return rc;
    // A channel without an element in this block fades out its overlap.
    for (int c = used; c < hdr->channels; ++c) {
        AacChannelData* ch = &st->channel[c];
        memset(ch->spec, 0, sizeof(ch->spec));
        ch->ics.windowSequence = kAacOnlyLong;
        // Keeping the previous window shape lets the new half of the window match the one that
        // shaped the stored overlap.
        ch->ics.windowShape = st->out[c].previousShape;
    }
    // Each channel starts at its own sample and steps by the channel count, which interleaves the
    // output: in stereo, channel 0 fills samples 0, 2, 4 and channel 1 fills 1, 3, 5.
    for (int c = 0; c < hdr->channels; ++c)
        aacFilterBank(&st->channel[c], &st->out[c], pcm + c, hdr->channels);
    return AAC_DEC_OK;
}

uint32_t readAdtsHeader(Decoder& d)
{
    BitReader& br = d.br;
    AacInnerState* st = d.st;
    AacInstanceHeader* hdr = d.hdr;
    // Sync search: 0xFF followed by a byte of 0xF0 or more.
    size_t start = 0;
    for (;;) {
        if (start + 1 >= br.length)
            return AAC_DEC_ERR_INPUT;
        if (br.data[start] == 0xFF && br.data[start + 1] >= 0xF0)
            break;
        ++start;
    }
    // Positions still count from the start of the input, so bytes passed over in the search are
    // included in the consumed total.
    br.pos = (uint64_t)start * 8;
    AacAdtsHeader h;
    br.skip(12);
    h.id = (uint8_t)br.bit();
    h.layer = (uint8_t)br.read(2);
    h.protectionAbsent = (uint8_t)br.bit();
    h.profile = (uint8_t)br.read(2);
    h.samplingIndex = (uint8_t)br.read(4);
    h.privateBit = (uint8_t)br.bit();
    h.channelConfig = (uint8_t)br.read(3);
    h.originalCopy = (uint8_t)br.bit();
    h.home = (uint8_t)br.bit();
    h.copyrightIdBit = (uint8_t)br.bit();
    h.copyrightIdStart = (uint8_t)br.bit();
    h.frameLength = (uint16_t)br.read(13);
    h.bufferFullness = (uint16_t)br.read(11);
    h.rawBlocks = (uint8_t)br.read(2);
    h.crc = 0;
    if (!h.protectionAbsent) {
        // With several blocks the header lists where each further block starts; the
        // blocks are found by parsing, so the positions are only read past.
        br.skip(16 * h.rawBlocks);
        h.crc = (uint16_t)br.read(16);
    }
    br.align();
    if (br.overrun())
        return AAC_DEC_ERR_INPUT;
    if (h.layer != 0 || h.profile != 1 || h.samplingIndex >= 12)
        return AAC_DEC_ERR_ADTS_HEADER;
    // Kept for the whole frame: aacDecDecodeFrame looks at the protection flag and block count
    // after each block.
    st->adts = h;
    st->samplingIndex = h.samplingIndex;
    hdr->sampleRate = kSampleRates[h.samplingIndex];
    hdr->profile = h.profile;
    // A count found earlier takes precedence over the header's configuration, so the first block
    // is probed only once per stream.
    if (st->fixedChannels) {
        hdr->channels = st->fixedChannels;
    } else if (h.channelConfig != 0) {
        hdr->channels = kAdtsChannels[h.channelConfig];
    } else {
        // The channels are those of the first block's elements: count them on a copy
        // of the reading position and keep the count for the whole stream.
        Decoder probe = d;
        int count = 0;
        uint32_t rc = readRawBlock(probe, true, &count);
        if (rc != AAC_DEC_OK)
            return rc;
        if (count == 0)
            return AAC_DEC_ERR_NO_CHANNEL;
        st->fixedChannels = (uint8_t)(count > 255 ? 255 : count);
        hdr->channels = count;
    }
    // The field holds the number of blocks minus one. With rawBlocks = 3, four calls decode the
    // frame and only the first of them reads a header.
    hdr->blocksLeft = h.rawBlocks + 1;
    return AAC_DEC_OK;
}

} // namespace

extern "C" uint32_t aacDecGetMemSize(const void* config, AacMemTab* memTab)
{
    if (!config || !memTab)
        return AAC_DEC_ERR_NULL_ARG;
    memTab->base = nullptr;
    memTab->size = AAC_DEC_MEM_SIZE;
    memTab->alignment = AAC_DEC_MEM_ALIGNMENT;
    return AAC_DEC_OK;
}

extern "C" uint32_t aacDecCreate(const void* config, const AacMemTab* memTab, void** handle)
{
    if (!config || !memTab)
        return AAC_DEC_ERR_NULL_ARG;
    if (!memTab->base)
        return AAC_DEC_ERR_NULL_BASE;
    if (!handle || memTab->size < AAC_DEC_MEM_SIZE)
        return AAC_DEC_ERR_NULL_ARG;
    // Zero is the starting state: format 0 makes the first call detect the stream type, and
    // blocksLeft 0 makes ADTS look for a header. The overlap starts silent.
    memset(memTab->base, 0, memTab->size);
    AacInstanceHeader* hdr = static_cast<AacInstanceHeader*>(memTab->base);
    // The inner state follows the header at a fixed 96 bytes. Nothing is allocated, so the block
    // stays the caller's and must outlive the handle, which is the same address.
    hdr->inner = reinterpret_cast<AacInnerState*>(static_cast<uint8_t*>(memTab->base) + kAacInstanceHeaderSize);
    *handle = memTab->base;
    return AAC_DEC_OK;
}

extern "C" uint32_t aacDecDecodeFrame(void* handle, AacStream* stream)
{
    if (!handle || !stream)
        return AAC_DEC_ERR_NULL_HANDLE;
    // Cleared before anything can fail, so after an error the caller sees no bytes used and no
    // output.
    stream->consumed = 0;
    stream->outputBytes = 0;
    Decoder d;
    d.hdr = static_cast<AacInstanceHeader*>(handle);
    d.st = d.hdr->inner;
    if (!d.st)
        return AAC_DEC_ERR_STATE;
    if (!stream->input || !stream->output)
        return AAC_DEC_ERR_NULL_HANDLE;
    d.br.data = stream->input;
    d.br.length = stream->inputLength > 0 ? (size_t)stream->inputLength : 0;
    d.br.pos = 0;

    uint32_t rc = AAC_DEC_OK;
    // The type is detected once and then kept. An ADIF header appears only at the start of the
    // stream, so later calls go straight to the next block; a failed header leaves format at 0 and
    // detection runs again.
    if (d.hdr->format == 0) {
        if (d.br.length < 4)
            return AAC_DEC_ERR_INPUT;
        if (memcmp(d.br.data, "ADIF", 4) == 0) {
            rc = readAdifHeader(d);
            if (rc != AAC_DEC_OK)
                return rc;
            d.hdr->format = 2;
        } else {
            d.hdr->format = 1;
        }
    }

    const bool adts = d.hdr->format == 1;
    // Within a frame of several blocks the next one follows directly, with no header in between,
    // so the input must continue where the last call's consumed count ended.
    if (adts && d.hdr->blocksLeft <= 0) {
        rc = readAdtsHeader(d);
        if (rc != AAC_DEC_OK) {
            d.hdr->blocksLeft = 0;
            return rc;
        }
    }
    rc = decodeRawBlock(d, stream->output);
    // A protected frame with a single block has its CRC in the header, so only frames of several
    // blocks have a word here. It is passed over without being compared.
    if (rc == AAC_DEC_OK && adts && !d.st->adts.protectionAbsent && d.st->adts.rawBlocks > 0) {
        d.br.skip(16); // CRC word after each block of a protected multi-block frame
        if (d.br.overrun())
            rc = AAC_DEC_ERR_INPUT;
    }
    if (rc != AAC_DEC_OK) {
        // Gives up the remaining blocks of the frame, so the next call starts with a new sync
        // search.
        if (adts)
            d.hdr->blocksLeft = 0;
        return rc;
    }
    if (adts)
        --d.hdr->blocksLeft;
    // No bits are lost in the division: END aligns the position to a byte and the CRC word is two
    // whole bytes.
    stream->consumed = (int32_t)(d.br.pos >> 3);
    // Each channel yields 1024 samples of 2 bytes, so mono gives 2048 bytes and stereo 4096.
    stream->outputBytes = d.hdr->channels * 2048;
    stream->frameInfo.channels = d.hdr->channels;
    stream->frameInfo.sampleRate = d.hdr->sampleRate;
    stream->frameInfo.profile = d.hdr->profile;
    ++d.hdr->frameCounter;
    return AAC_DEC_OK;
}
