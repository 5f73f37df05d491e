// Constant tables of the baseline JPEG format that the decoder and the header
// writer share: zigzag order, the example quantisation tables and the typical
// Huffman tables.
#ifndef OSTREL_CODEC_JPEGTABLES_H
#define OSTREL_CODEC_JPEGTABLES_H

#include <stdint.h>

namespace jpegdec {

extern const uint8_t kZigzag[64]; // zigzag index -> natural index

extern const uint8_t kLumaQuant[64];   // natural order
extern const uint8_t kChromaQuant[64]; // natural order

// A Huffman table as a DHT segment carries it: counts of codes of length 1..16,
// then the symbols.
struct TypicalHuffTable {
    uint8_t counts[16];
    const uint8_t* symbols;
    int symbolCount;
};

extern const TypicalHuffTable kLumaDc;
extern const TypicalHuffTable kLumaAc;
extern const TypicalHuffTable kChromaDc;
extern const TypicalHuffTable kChromaAc;

} // namespace jpegdec

#endif
