// Layout of the AAC-LC decoder inside the caller's block, shared by the stream parser
// and the signal stages.
#ifndef OSTREL_AACDECODERSTATE_H
#define OSTREL_AACDECODERSTATE_H

#include "AacDecoder.h"

#include <stddef.h>
#include <stdint.h>

enum {
    kAacOnlyLong = 0,
    kAacLongStart = 1,
    kAacEightShort = 2,
    kAacLongStop = 3,
};

enum {
    kAacZeroCb = 0,
    kAacEscCb = 11,
    kAacNoiseCb = 13,
    kAacIntensityCb2 = 14,
    kAacIntensityCb = 15,
};

enum { kAacMaxBands = 120, kAacMaxTnsCoefs = 60, kAacMaxPce = 16, kAacMaxDse = 510, kAacMaxFil = 269 };

typedef struct AacIcsInfo {
    uint8_t windowSequence;
    uint8_t windowShape;
    uint8_t maxSfb;
    uint8_t numWindowGroups;
    uint8_t windowGroupLength[8];
} AacIcsInfo;

typedef struct AacTnsInfo {
    uint8_t present;
    uint8_t numFilters[8];
    uint8_t coefRes[8];
    // Filters in window order: length in bands, order, direction, first coefficient.
    uint8_t length[8 * 3];
    uint8_t order[8 * 3];
    uint8_t direction[8 * 3];
    uint8_t coefStart[8 * 3];
    int8_t coef[kAacMaxTnsCoefs];
} AacTnsInfo;

typedef struct AacChannelData {
    int32_t spec[1024]; // quantised values, then the dequantised spectrum
    AacIcsInfo ics;
    int16_t globalGain;
    int16_t scalefactors[kAacMaxBands]; // by group * maxSfb + band
    uint8_t bandCodebook[kAacMaxBands];
    uint8_t pulsePresent;
    uint8_t pulseCount;
    uint8_t pulseStartSfb;
    uint8_t pulseOffset[4];
    uint8_t pulseAmp[4];
    uint8_t gainControlPresent;
    uint8_t headroom; // free bits above the largest spectral value
    AacTnsInfo tns;
} AacChannelData;

typedef struct AacOutputChannel {
    int32_t overlap[1024]; // second half of the previous block, 3 fractional bits
    uint8_t previousShape;
    uint8_t pad[3];
} AacOutputChannel;

typedef struct AacProgramConfig {
    uint8_t tag;
    uint8_t objectType;
    uint8_t samplingIndex;
    uint8_t numFront, numSide, numBack, numLfe, numAssoc, numCc;
    uint8_t monoMixdown, stereoMixdown, matrixMixdown;
    // is_cpe << 4 | tag per element; coupling: independent flag << 4 | tag.
    uint8_t front[15], side[15], back[15], lfe[3], assoc[7], cc[15];
} AacProgramConfig;

typedef struct AacAdtsHeader {
    uint8_t id, layer, protectionAbsent, profile, samplingIndex, privateBit, channelConfig;
    uint8_t originalCopy, home, copyrightIdBit, copyrightIdStart, rawBlocks;
    uint16_t frameLength, bufferFullness, crc;
} AacAdtsHeader;

typedef struct AacInnerState {
    AacAdtsHeader adts;
    AacProgramConfig pce[kAacMaxPce];
    uint8_t numPce;
    uint8_t samplingIndex;
    uint8_t fixedChannels; // from a program configuration or counted elements; 0 none
    uint8_t commonWindow;
    uint8_t msMaskPresent;
    uint8_t msUsed[kAacMaxBands];
    uint16_t dseLength;
    uint16_t filLength;
    uint8_t dse[kAacMaxDse];
    uint8_t fil[kAacMaxFil];
    uint8_t pad[3];
    int32_t tnsLpc[16]; // direct-form filter of the current TNS filter
    int32_t tnsState[16];
    uint32_t noiseState;
    AacChannelData channel[2];
    AacOutputChannel out[2];
} AacInnerState;

typedef struct AacInstanceHeader {
    AacInnerState* inner;
    int32_t format; // 0 not known, 1 ADTS, 2 ADIF
    int32_t elementType;
    int32_t previousElementType;
    int32_t channels;
    int32_t sampleRate;
    int32_t profile;
    int32_t blocksLeft; // raw data blocks still to come in the ADTS frame
    uint32_t frameCounter;
    uint8_t noisePresent;
    uint8_t tnsPresent;
    const uint8_t* fillBytes;
} AacInstanceHeader;

enum { kAacInstanceHeaderSize = 96 };

#ifdef __cplusplus
static_assert(sizeof(AacInstanceHeader) <= kAacInstanceHeaderSize, "instance header exceeds its 96 bytes");
static_assert(
    kAacInstanceHeaderSize + sizeof(AacInnerState) <= AAC_DEC_MEM_SIZE, "decoder state must fit the caller's block");
#endif

// Signal stages, in decoding order (AacStages.cpp).
void aacDequantise(AacChannelData* ch, int samplingIndex);
void aacStereo(AacInnerState* st);
void aacNoiseSubstitution(AacInnerState* st, int channel, int pairWithCommonWindow);
void aacTns(AacInnerState* st, AacChannelData* ch);
void aacFilterBank(AacChannelData* ch, AacOutputChannel* out, int16_t* pcm, int stride);

// The signal stages' inner loops. The AVX2 set (AacStagesAvx2.cpp) gives exactly the
// plain set's results; the stages take it where the processor has AVX2.
typedef struct AacStageRoutines {
    // Dequantisation of count values of one band in place: sign(q) |q|^(4/3) * frac
    // (|q| capped at 8191, frac with 30 fractional bits) rounded down by 0 < shift < 63
    // and saturated.
    void (*dequantiseBand)(int32_t* spec, int count, int32_t frac, int shift);
    // One radix-2 FFT stage over n complex points: butterflies of points half apart,
    // twiddle pair j (cos, sin; 31 fractional bits) at tw[2j], 2j+1. half >= 4.
    void (*fftStage)(int32_t* z, int n, int half, const int32_t* tw);
    // DCT-IV input rotation of length m into z, each complex value at its bit-reversed place.
    void (*preRotate)(const int32_t* x, int32_t* z, int m, const int32_t* pre, const uint16_t* rev);
    // DCT-IV output rotation of length m from the FFT result z into x.
    void (*postRotate)(const int32_t* z, int32_t* x, int m, const int32_t* post);
    // Windowing and overlap-add of a long block from its DCT-IV output x: the rising
    // window over rise[n], the falling one over fallRev[1023 - n]; writes 1024 samples
    // to pcm and the next block's overlap.
    void (*longWindow)(
        const int32_t* x, const int32_t* rise, const int32_t* fallRev, int32_t* overlap, int16_t* pcm, int shift);
} AacStageRoutines;

void aacPlainStageRoutines(AacStageRoutines* r);
// Fills r and returns 1 where this build has the AVX2 set; 0 and r untouched otherwise.
// The caller checks that the processor runs AVX2.
int aacAvx2StageRoutines(AacStageRoutines* r);

// Band offsets of a channel's window length: a pointer into the band tables and the count.
const uint16_t* aacBandOffsets(const AacChannelData* ch, int samplingIndex, int* numBands);

#endif
