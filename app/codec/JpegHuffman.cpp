// Huffman table building: canonical codes from the counts, an 8-bit lookahead
// for short codes and per-length ranges for the codes of 9 to 16 bits.
#include "JpegDecoderContext.h"

#include <string.h>

namespace jpegdec {

// Entries for the 8-bit prefixes that hold a whole code with a non-zero
// coefficient and all its value bits.
static void buildFastAc(const HuffTable* t, FastAc* fastAc)
{
    memset(fastAc, 0, 256 * sizeof(FastAc));
    for (int prefix = 0; prefix < 256; ++prefix) {
        const uint16_t entry = t->lookahead[prefix];
        if (entry == 0)
            continue;
        const int codeLen = entry >> 8;
        const int run = (entry & 0xFF) >> 4, size = entry & 15;
        if (size == 0 || codeLen + size > 8)
            continue;
        int value = (prefix >> (8 - codeLen - size)) & ((1 << size) - 1);
        if (value < (1 << (size - 1)))
            value += 1 - (1 << size);
        fastAc[prefix] = {static_cast<int16_t>(value), static_cast<uint8_t>(run), static_cast<uint8_t>(codeLen + size)};
    }
}

bool buildHuffTable(HuffTable* t, bool isDc, FastAc* fastAc)
{
    memset(t->lookahead, 0, sizeof(t->lookahead));
    int32_t code = 0;
    int index = 0;
    for (int len = 1; len <= 16; ++len) {
        const int n = t->counts[len];
        // The codes of one length must fit its code space: a code of 2^len
        // would need a bit the length does not have.
        if (code + n > (1 << len))
            return false;
        t->valOffset[len] = index;
        t->minCode[len] = code;
        t->maxCode[len] = n ? code + n - 1 : -1;
        for (int i = 0; i < n; ++i, ++index, ++code) {
            const uint8_t symbol = t->symbols[index];
            if (isDc && symbol > 15)
                return false;
            if (len <= 8) {
                // Every 8-bit prefix that starts with this code maps to it.
                const int shift = 8 - len;
                const int first = code << shift;
                for (int k = 0; k < (1 << shift); ++k)
                    t->lookahead[first + k] = static_cast<uint16_t>((len << 8) | symbol);
            }
        }
        code <<= 1;
    }
    if (fastAc != nullptr)
        buildFastAc(t, fastAc);
    return true;
}

static void loadTypical(HuffTable* t, const TypicalHuffTable& typical)
{
    memset(t, 0, sizeof(*t));
    memcpy(t->counts + 1, typical.counts, 16);
    memcpy(t->symbols, typical.symbols, typical.symbolCount);
    t->defined = 1;
}

void loadTypicalHuffTables(JpegDecContext* ctx)
{
    loadTypical(&ctx->dc[0], kLumaDc);
    loadTypical(&ctx->dc[1], kChromaDc);
    loadTypical(&ctx->ac[0], kLumaAc);
    loadTypical(&ctx->ac[1], kChromaAc);
}

} // namespace jpegdec
