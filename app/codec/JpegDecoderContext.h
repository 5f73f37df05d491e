// Decoder context that lives inside the caller's work memory, and the bit reader
// and block routines the scan loops share.
#ifndef OSTREL_CODEC_JPEGDECODERCONTEXT_H
#define OSTREL_CODEC_JPEGDECODERCONTEXT_H

#include "JpegDecoder.h"
#include "JpegTables.h"

#include <stddef.h>
#include <stdint.h>

namespace jpegdec {

// Block output: one 8x8 block of samples (64 bytes, row by row) into a plane,
// either as it is or reduced by pairs or squares on the way to 4:2:0.
typedef void (*StoreBlockFn)(const uint8_t* block, uint8_t* dst, int stride);
// Inverse DCT of 64 dequantised coefficients in natural order into 64 samples.
typedef void (*IdctFn)(const int16_t* coef, uint8_t* out);

struct RoutineSet {
    IdctFn idct;
    StoreBlockFn store420;  // plain store used by the 4:2:0 scan loop
    StoreBlockFn store;     // plain store used by every other layout
    StoreBlockFn storeHalfH; // mean of horizontal pairs: 8x8 -> 4x8
    StoreBlockFn storeHalfV; // mean of vertical pairs: 8x8 -> 8x4
    StoreBlockFn storeQuarter; // mean of 2x2 squares: 8x8 -> 4x4
};

void plainRoutines(RoutineSet* set);
// Fills the set with the vectorised routines; false when this build has none.
bool sse2Routines(RoutineSet* set);

enum Reduction : uint8_t { ReduceNone = 0, ReduceHalfH, ReduceHalfV, ReduceQuarter };

// An AC code and its value bits that fit together in the 8-bit lookahead,
// decoded in one step; len 0 where they do not fit.
struct FastAc {
    int16_t value;
    uint8_t run;
    uint8_t len;
};

struct HuffTable {
    uint8_t counts[17]; // counts[1..16]: number of codes of each length
    uint8_t defined;
    uint8_t symbols[256];
    uint16_t lookahead[256]; // (length << 8) | symbol for codes up to 8 bits, 0 otherwise
    int32_t minCode[17];
    int32_t maxCode[17]; // -1 where a length has no codes
    int32_t valOffset[17];
};

struct Component {
    uint8_t id;
    uint8_t hRaw, vRaw; // factors as coded: they shape interleaved MCUs
    uint8_t h, v;       // reduced factors: they shape planes and stores
    uint8_t quantTable;
    uint8_t dcTable, acTable;
    uint8_t reduction;
    int32_t dcPred;
    int32_t blocksW, blocksH; // blocks that fit the plane and the store
    int16_t* coefStore;
    uint8_t* blockPos;
    uint64_t doneMask;
    uint8_t* plane;
    int32_t stride;
};

struct BitReader {
    const uint8_t* data;
    size_t size; // bytes past it read as zeros
    size_t pos;  // next byte to load into the buffer
    uint64_t bits; // MSB-aligned
    int nbits;
};

struct JpegDecContext {
    int32_t width, height;
    int32_t alignedWidth, alignedHeight;
    uint32_t samplingCode;
    uint32_t componentCount;
    uint32_t progressive;
    int32_t internalPlanes;
    uint16_t quant[4][64]; // natural order
    HuffTable dc[4];
    HuffTable ac[4];
    FastAc fastAc[4][256]; // per AC slot
    Component comp[3];
    int32_t frameComponents; // components of the current frame header
    int32_t frameWidth, frameHeight;
    int32_t restartInterval;
    int32_t restartsLeft;
    int32_t frameSeen;
    int32_t scanDecoded;
    int32_t eobRun;
    uint8_t* planeY;
    uint8_t* planeU;
    uint8_t* planeV;
    int32_t strideY;
    int32_t strideC;
    uint8_t* internalBase;
    BitReader reader;
    RoutineSet routines;
};

static_assert(sizeof(JpegDecContext) <= JPEG_DEC_CONTEXT_BYTES, "context must fit the bytes the layout reserves");
static_assert(JPEG_DEC_PLANES_OFFSET % 64 == 0 && JPEG_DEC_PLANES_OFFSET >= JPEG_DEC_CONTEXT_BYTES,
              "planes follow the context on a 64-byte boundary");

// Scan decoding (JpegScan.cpp). Each returns JPEG_DEC_OK or an error code.
struct ScanParams {
    int count;
    Component* comps[3];
    int ss, se, ah, al;
};
int decodeSequentialScan(JpegDecContext* ctx, const ScanParams& scan);
int decodeProgressiveScan(JpegDecContext* ctx, const ScanParams& scan);

// Huffman tables (JpegHuffman.cpp). buildHuffTable rebuilds the decoding tables of a slot; fastAc (AC slots only, else null)
// receives the one-step entries.
bool buildHuffTable(HuffTable* table, bool isDc, FastAc* fastAc);
void loadTypicalHuffTables(JpegDecContext* ctx);

} // namespace jpegdec

// Test seam: switches a created handle to the plain routines, so that tests run
// both routine sets on one machine. Returns JPEG_DEC_OK or JPEG_DEC_ERR_ARG.
extern "C" int jpegDecUsePlainRoutines(void* handle);

#endif
