// Constant tables of the AAC-LC decoder: data of ISO/IEC 14496-3 and computed tables.
#ifndef OSTREL_AACTABLES_H
#define OSTREL_AACTABLES_H

#include <stdint.h>

// Declares read-only lookup tables without storing any values, so the code that includes the
// header shares one copy of each array. A bound written here has to agree with the array's
// definition.
extern const uint32_t kAacPow43[8192];
extern const int32_t kAacPow2Quarter[4];
extern const int32_t kAacPow2MinusQuarter[4];
extern const int32_t kAacSineLong[1024];
extern const int32_t kAacKbdLong[1024];
extern const int32_t kAacSineShort[128];
extern const int32_t kAacKbdShort[128];
extern const int32_t kAacFftTwiddle[512];
extern const int32_t kAacPreRotationLong[1024];
extern const int32_t kAacPostRotationLong[1024];
extern const int32_t kAacPreRotationShort[128];
extern const int32_t kAacPostRotationShort[128];
extern const uint16_t kAacBitReverse512[512];
extern const uint16_t kAacBitReverse64[64];
extern const int32_t kAacTnsCoef3[16];
extern const int32_t kAacTnsCoef4[16];

// With no bound given, the array type is incomplete here, so sizeof cannot tell how many entries
// there are.
extern const uint32_t kAacHuffTable[];
extern const uint32_t kAacHuffOffset[12];
extern const int kAacHuffRootBits[12];
extern const uint16_t kAacSwbOffsetLong[12][52];
extern const uint16_t kAacSwbOffsetShort[12][16];
extern const uint8_t kAacNumSwbLong[12];
extern const uint8_t kAacNumSwbShort[12];

#endif
