// Private to the container module: the block layout shared by its reader,
// writer and queries - magics, directory slots, sub-block types, minimum
// lengths and the little-endian field access every block is built from.
#ifndef OFFLINE_CAPTURE_LAYOUT_H
#define OFFLINE_CAPTURE_LAYOUT_H

#include "OffLineCapture.h"

#include <stdint.h>
#include <string.h>

#define OFFLINE_LOG_ERR 2
#define OFFLINE_LOG_INFO 6

namespace offlinecapture
{

// The module reports through one hook; in this program the hook keeps nothing,
// so the module has no visible output.
static inline void offlineLogHook(int level, const char* file, int line, const char* func, const char* fmt, ...)
{
    (void)level;
    (void)file;
    (void)line;
    (void)func;
    (void)fmt;
}

#define OFFLINE_LOG(level, ...) offlinecapture::offlineLogHook((level), __FILE__, __LINE__, __func__, __VA_ARGS__)

static const unsigned char kRawMagic[4] = { 'Z', 'D', 'R', 'I' };
static const unsigned char kDirMagic[4] = { 'Z', 'I', 'D', 'R' };
static const unsigned char kTempMagic[4] = { 'Z', 'I', 'P', 'T' };
static const unsigned char kDeviceMagic[4] = { 'Z', 'M', 'I', 'D' };
static const unsigned char kFusionMagic[4] = { 'Z', 'P', 'O', 'C' };
static const unsigned char kTextMagic[4] = { 'I', 'R', 'E', 'T' };
static const unsigned char kAudioMagic[4] = { 'I', 'R', 'U', 'A' };
static const unsigned char kCalibrationMagic[4] = { 'Z', 'I', 'A', 'C' };
static const unsigned char kBodyMagic[4] = { 'Z', 'I', 'P', 'B' };
static const unsigned char kBiosMagic[4] = { 'Z', 'M', 'I', 'B' };
static const unsigned char kIdentifyMagic[4] = { 'Z', 'M', 'I', 'P' };
static const unsigned char kIdentifyTag[OFFLINE_IDENTIFY_LEN]
    = { 'R', 'A', 'D', 'I', 'O', 'M', 'E', 'T', 'R', 'I', 'C', 'I', 'M', 'A', 'G', 'E' };
static const unsigned char kTrailerTag[OFFLINE_IDENTIFY_LEN]
    = { 0x37, 0x66, 0x07, 0x1A, 0x12, 0x3A, 0x4C, 0x9F, 0xA9, 0x5D, 0x21, 0xD2, 0xDA, 0x7D, 0x26, 0xBC };

enum {
    SLOT_TEMP = 0,
    SLOT_DEVICE = 1,
    SLOT_FUSION = 2,
    SLOT_AUDIO = 3,
    SLOT_TEXT = 4,
    SLOT_CALIBRATION = 5,
    SLOT_BODY = 7,
    SLOT_BIOS = 8,
    SLOT_IDENTIFY = 9,
    SLOT_COUNT = 10
};

enum {
    TYPE_TEMP_PARAM = 2,
    TYPE_COORDINATE = 3,
    TYPE_DEVICE_INFO = 4,
    TYPE_AUDIO_REMARK = 5,
    TYPE_TEXT_REMARK = 6,
    TYPE_CALIBRATION = 7,
    TYPE_BODY_PARAM = 8,
    TYPE_BIOS_INFO = 9,
    TYPE_FORM_INFO = 10
};

// Minimum full lengths (head included) of the fixed-size sub-blocks.
#define TEMP_CURRENT_MIN (OFFLINE_SUB_HEAD_LEN + 168)
#define TEMP_OLD_MIN (OFFLINE_SUB_HEAD_LEN + 2016)
#define TEMP_OLD_RANGE_MIN (OFFLINE_SUB_HEAD_LEN + 2072)
#define DEVICE_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_DEVICE_INFO_LEN)
#define FUSION_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_FUSION_LEN)
#define REMARK_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_REMARK_INFO_LEN)
#define CALIBRATION_MIN OFFLINE_SUB_HEAD_LEN
#define BODY_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_BODY_PARAM_LEN)
#define BIOS_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_BIOS_INFO_LEN)
#define IDENTIFY_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_IDENTIFY_LEN)

// Which fields of the parameter block an older layout stores as integers.
enum {
    PARAM_INT_HUMIDITY = 1,
    PARAM_INT_TEMPS = 2, // ambient, humidity, correction, highlight pair
    PARAM_INT_DISTANCE = 4
};

static inline uint16_t getU16(const unsigned char* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

static inline uint32_t getU32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static inline int32_t getI32(const unsigned char* p)
{
    return (int32_t)getU32(p);
}

static inline float getF32(const unsigned char* p)
{
    uint32_t bits = getU32(p);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

static inline void putU16(unsigned char* p, uint16_t v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}

static inline void putU32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
    p[2] = (unsigned char)((v >> 16) & 0xFF);
    p[3] = (unsigned char)(v >> 24);
}

static inline void putF32(unsigned char* p, float v)
{
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    putU32(p, bits);
}

// A parameter-block value that an older layout stores as an integer.
static inline float paramValue(const unsigned char* p, int asInt, int asUnsigned)
{
    if (asUnsigned)
        return (float)getU32(p);
    if (asInt)
        return (float)getI32(p);
    return getF32(p);
}

// Fixed blocks between records and bytes (OffLineCaptureFields.cpp); the
// reader and the writer share them, so both agree on every offset.
void parseRawHeader(const unsigned char* p, ifr_raw_pack_header* h);
void storeRawHeader(unsigned char* p, const ifr_raw_pack_header* h);
void parseParamBlock(const unsigned char* p, OfflineTempParam* t, int intFields);
void storeParamBlock(unsigned char* p, const OfflineTempParam* t);
void parseTempRange(const unsigned char* p, OfflineTempRange* r);
void storeTempRange(unsigned char* p, const OfflineTempRange* r);
void parseRule(const unsigned char* p, OfflineRule* r);
void storeRule(unsigned char* p, const OfflineRule* r);

// The JPEG search and the raw block, shared by the reader and the tag-less
// identification (OffLineCaptureReader.cpp). On success *rawStart is the
// position of the raw magic; info may be null.
int findRawBlock(const unsigned char* data, int length, OfflinePicInfo* info, int64_t* rawStart);

} // namespace offlinecapture

#endif
