// Baseline JPEG header: quality-scaled example quantisation tables and the
// typical Huffman tables, component identifiers 0, 1 and 2.
#include "JpegHeaderWriter.h"
#include "JpegTables.h"

#include <string.h>

using namespace jpegdec;

namespace {

// Writes the high byte first, the order JPEG uses for lengths and dimensions, and returns the next
// free position so that calls chain.
uint8_t* put16(uint8_t* p, int v)
{
    p[0] = static_cast<uint8_t>((v >> 8) & 0xFF);
    p[1] = static_cast<uint8_t>(v & 0xFF);
    return p + 2;
}

uint8_t* putMarker(uint8_t* p, uint8_t marker, int length)
{
    p[0] = 0xFF;
    p[1] = marker;
    return put16(p + 2, length);
}

uint8_t* putQuantTable(uint8_t* p, int id, const uint8_t* base, int scale)
{
    // 0x43 is 67: two length bytes, one identifier byte and 64 table entries. The marker bytes
    // themselves are not counted.
    p = putMarker(p, 0xDB, 0x43);
    *p++ = static_cast<uint8_t>(id);
    for (int k = 0; k < 64; ++k) {
        // The base table is read through kZigzag, so the entries go out in zigzag order. Adding 50
        // rounds to nearest: scale 50 turns a base of 16 into 850 / 100 = 8.
        int v = (scale * base[kZigzag[k]] + 50) / 100;
        // Entries are single bytes and a zero step is not allowed. Scale 2 turns a base of 16 into
        // 82 / 100 = 0, which is raised to 1.
        v = v < 1 ? 1 : (v > 255 ? 255 : v);
        *p++ = static_cast<uint8_t>(v);
    }
    return p;
}

uint8_t* putHuffTable(uint8_t* p, int classAndId, const TypicalHuffTable& table)
{
    p = putMarker(p, 0xC4, 2 + 1 + 16 + table.symbolCount);
    *p++ = static_cast<uint8_t>(classAndId);
    memcpy(p, table.counts, 16);
    p += 16;
    memcpy(p, table.symbols, table.symbolCount);
    return p + table.symbolCount;
}

} // namespace

extern "C" int jpegEncWriteHeader(int quality, int width, int height, uint8_t* out, int* written)
{
    // Quality 0 would divide by zero in the scaling below.
    if (quality > 99 || quality < 1)
        return JPEG_ENC_ERR_QUALITY;
    // The two branches meet at quality 50, where the scale is 100 and leaves the base tables
    // unchanged. Quality 25 gives 200, quality 99 gives 2.
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;

    uint8_t* p = out;
    *p++ = 0xFF;
    *p++ = 0xD8;
    p = putMarker(p, 0xFE, 0x0B);
    memcpy(p, "norvandel", 9);
    p += 9;
    p = putQuantTable(p, 0, kLumaQuant, scale);
    p = putQuantTable(p, 1, kChromaQuant, scale);

    p = putMarker(p, 0xC0, 0x11);
    *p++ = 8;
    // The frame header stores height before width, the reverse of the parameter order.
    p = put16(p, height);
    p = put16(p, width);
    *p++ = 3;
    const uint8_t components[3][3] = {{0, 0x22, 0}, {1, 0x11, 1}, {2, 0x11, 1}};
    for (const auto& c : components) {
        memcpy(p, c, 3);
        p += 3;
    }

    p = putHuffTable(p, 0x00, kLumaDc);
    p = putHuffTable(p, 0x10, kLumaAc);
    p = putHuffTable(p, 0x01, kChromaDc);
    p = putHuffTable(p, 0x11, kChromaAc);

    p = putMarker(p, 0xDA, 0x0C);
    *p++ = 3;
    const uint8_t selectors[3][2] = {{0, 0x00}, {1, 0x11}, {2, 0x11}};
    for (const auto& s : selectors) {
        memcpy(p, s, 2);
        p += 2;
    }
    *p++ = 0;  // Ss
    *p++ = 63; // Se
    *p++ = 0;  // Ah/Al
    if (written != nullptr)
        *written = static_cast<int>(p - out);
    return JPEG_ENC_OK;
}
