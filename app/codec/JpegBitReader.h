// Bit reading and Huffman decoding over one scan whose stuffing bytes are
// already removed, so every byte is data. Bytes past the end read as zeros.
#ifndef OSTREL_CODEC_JPEGBITREADER_H
#define OSTREL_CODEC_JPEGBITREADER_H

#include "JpegDecoderContext.h"

#include <string.h>

namespace jpegdec {

inline void readerInit(BitReader* r, const uint8_t* data, size_t size)
{
    r->data = data;
    r->size = size;
    r->pos = 0;
    r->bits = 0;
    r->nbits = 0;
}

// Tops the buffer up to at least 57 bits.
inline void readerFill(BitReader* r)
{
    if (r->pos + 8 <= r->size) {
        uint64_t word;
        memcpy(&word, r->data + r->pos, 8);
        word = __builtin_bswap64(word);
        r->bits |= word >> r->nbits;
        const int take = (63 - r->nbits) >> 3;
        r->pos += take;
        r->nbits += take << 3;
        return;
    }
    while (r->nbits <= 56) {
        const uint64_t byte = r->pos < r->size ? r->data[r->pos] : 0;
        r->bits |= byte << (56 - r->nbits);
        ++r->pos;
        r->nbits += 8;
    }
}

inline uint32_t readerPeek(BitReader* r, int n)
{
    if (r->nbits < n)
        readerFill(r);
    return static_cast<uint32_t>(r->bits >> (64 - n));
}

inline void readerSkip(BitReader* r, int n)
{
    r->bits <<= n;
    r->nbits -= n;
}

inline uint32_t readerGet(BitReader* r, int n)
{
    if (n == 0)
        return 0;
    const uint32_t v = readerPeek(r, n);
    readerSkip(r, n);
    return v;
}

// Reads n bits (0..16) and extends them to a signed value as the coefficient
// magnitude categories define it.
inline int32_t readerReceiveExtend(BitReader* r, int n)
{
    if (n == 0)
        return 0;
    const int32_t v = static_cast<int32_t>(readerGet(r, n));
    return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v;
}

// Decodes one Huffman symbol; -1 when no code of up to 16 bits matches.
inline int huffDecode(BitReader* r, const HuffTable* t)
{
    if (r->nbits < 16)
        readerFill(r);
    const uint32_t peek = static_cast<uint32_t>(r->bits >> 56);
    const uint16_t entry = t->lookahead[peek];
    if (entry != 0) {
        readerSkip(r, entry >> 8);
        return entry & 0xFF;
    }
    const uint32_t top = static_cast<uint32_t>(r->bits >> 48);
    for (int len = 9; len <= 16; ++len) {
        const int32_t code = static_cast<int32_t>(top >> (16 - len));
        if (code <= t->maxCode[len] && code >= t->minCode[len]) {
            readerSkip(r, len);
            return t->symbols[t->valOffset[len] + code - t->minCode[len]];
        }
    }
    return -1;
}

// Drops the bits up to the next byte boundary and returns the position of the
// first byte not yet consumed.
inline size_t readerByteAlign(BitReader* r)
{
    const int whole = r->nbits >> 3;
    size_t pos = r->pos - static_cast<size_t>(whole);
    r->bits = 0;
    r->nbits = 0;
    r->pos = pos;
    return pos;
}

} // namespace jpegdec

#endif
