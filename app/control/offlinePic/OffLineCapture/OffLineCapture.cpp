// Radiometric picture container: reader, writer, identification and the two
// look-ups. Every multi-byte value is assembled from explicit little-endian
// bytes, so the code never depends on the host's struct layout or alignment.
#include "OffLineCapture.h"

#include <math.h>
#include <stdarg.h>
#include <string.h>

#define OFFLINE_LOG_ERR 2
#define OFFLINE_LOG_INFO 6

// The module reports through one hook; in this program the hook keeps nothing,
// so the module has no visible output.
static void offlineLogHook(int level, const char* file, int line, const char* func, const char* fmt, ...)
{
    (void)level;
    (void)file;
    (void)line;
    (void)func;
    (void)fmt;
}

// The arguments are evaluated even though the hook discards them, so each must be valid to compute
// where it is logged.
#define OFFLINE_LOG(level, ...) offlineLogHook((level), "OffLineCapture.cpp", __LINE__, __func__, __VA_ARGS__)

// The magics are kept as bytes in file order and compared with memcmp, so the host's byte order
// plays no part. They belong to the file format: a changed one makes existing blocks
// unrecognisable.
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
// Offline_Pic_Generate_V2() writes this as the data of its last sub-block unless the record brings
// its own, which puts it at the very end of the picture, where Sub_Pic_Type_Identification()
// looks.
static const unsigned char kIdentifyTag[OFFLINE_IDENTIFY_LEN]
    = { 'R', 'A', 'D', 'I', 'O', 'M', 'E', 'T', 'R', 'I', 'C', 'I', 'M', 'A', 'G', 'E' };
// Compared only with the last bytes of a buffer, to tell trailer pictures from containers.
static const unsigned char kTrailerTag[OFFLINE_IDENTIFY_LEN]
    = { 0x37, 0x66, 0x07, 0x1A, 0x12, 0x3A, 0x4C, 0x9F, 0xA9, 0x5D, 0x21, 0xD2, 0xDA, 0x7D, 0x26, 0xBC };

// Positions in the directory's slot table. They are part of the file format and independent of the
// order in which the blocks are written. Slot 6 has no name here; the reader loads its numbers but
// looks up no block for it.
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

// Stored in the first byte of a slot. The reader wants both this type and the block's magic to
// match, so a slot pointing to the wrong block is noticed.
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
// The older layouts have a fixed size: the palette at 2012 ends at 2016, and the optional range
// takes the 56 bytes up to 2072.
#define TEMP_OLD_MIN (OFFLINE_SUB_HEAD_LEN + 2016)
#define TEMP_OLD_RANGE_MIN (OFFLINE_SUB_HEAD_LEN + 2072)
#define DEVICE_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_DEVICE_INFO_LEN)
#define FUSION_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_FUSION_LEN)
#define REMARK_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_REMARK_INFO_LEN)
#define CALIBRATION_MIN OFFLINE_SUB_HEAD_LEN
#define BODY_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_BODY_PARAM_LEN)
#define BIOS_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_BIOS_INFO_LEN)
#define IDENTIFY_MIN (OFFLINE_SUB_HEAD_LEN + OFFLINE_IDENTIFY_LEN)

// ---- little-endian helpers -------------------------------------------------

static uint16_t getU16(const unsigned char* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

static uint32_t getU32(const unsigned char* p)
{
    // Each byte is widened before the shift, since a promoted int shifted by 24 could run into its
    // sign bit. The bytes 78 56 34 12 give 0x12345678.
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static int32_t getI32(const unsigned char* p)
{
    return (int32_t)getU32(p);
}

static float getF32(const unsigned char* p)
{
    // The bits go through an integer and memcpy: p may be unaligned, and reading it through a
    // float pointer would break the aliasing rules.
    uint32_t bits = getU32(p);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

static void putU16(unsigned char* p, uint16_t v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}

static void putU32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
    p[2] = (unsigned char)((v >> 16) & 0xFF);
    p[3] = (unsigned char)(v >> 24);
}

static void putF32(unsigned char* p, float v)
{
    // Mirror of getF32(): the float's bit pattern is stored, so a value survives writing and
    // reading unchanged.
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    putU32(p, bits);
}

// ---- record <-> bytes --------------------------------------------------------

static void parseRawHeader(const unsigned char* p, ifr_raw_pack_header* h)
{
    // The caller has checked that OFFLINE_RAW_HEADER_LEN bytes are there. Field offsets are
    // spelled out, so padding in the struct does not matter; storeRawHeader() must use the same
    // ones.
    h->headerSize = p[0];
    h->occupyBits = p[1];
    h->validBits = p[2];
    h->viType = p[3];
    memcpy(h->reserved, p + 4, 4);
    h->w = getU32(p + 8);
    h->h = getU32(p + 12);
    h->rawTotLen = getU32(p + 16);
    h->tmDataLen = getU32(p + 20);
    // Decides where the directory starts when a picture is read, so a wrong value here hides every
    // sub-block.
    h->totalLen = getU32(p + 24);
    h->zoomRatio = getU32(p + 28);
    h->digitalZoomRatio = getU32(p + 32);
    h->gainVal = getF32(p + 36);
}

static void storeRawHeader(unsigned char* p, const ifr_raw_pack_header* h)
{
    p[0] = h->headerSize;
    p[1] = h->occupyBits;
    p[2] = h->validBits;
    p[3] = h->viType;
    memcpy(p + 4, h->reserved, 4);
    putU32(p + 8, h->w);
    putU32(p + 12, h->h);
    putU32(p + 16, h->rawTotLen);
    putU32(p + 20, h->tmDataLen);
    putU32(p + 24, h->totalLen);
    putU32(p + 28, h->zoomRatio);
    putU32(p + 32, h->digitalZoomRatio);
    putF32(p + 36, h->gainVal);
}

// Which fields of the parameter block an older layout stores as integers.
enum {
    // Bit flags, combined by readTempParams() according to the block's version. No flag at all
    // means that every value is a float, as in the current layout.
    PARAM_INT_HUMIDITY = 1,
    PARAM_INT_TEMPS = 2, // ambient, humidity, correction, highlight pair
    PARAM_INT_DISTANCE = 4
};

static float paramValue(const unsigned char* p, int asInt, int asUnsigned)
{
    // Unsigned wins over signed, and float is left when neither is asked for. The bytes 19 00 00
    // 00 give 25.0 as an integer, but a tiny fraction close to zero as a float, so the version
    // must choose the right reading.
    if (asUnsigned)
        return (float)getU32(p);
    if (asInt)
        return (float)getI32(p);
    return getF32(p);
}

static void parseParamBlock(const unsigned char* p, OfflineTempParam* t, int intFields)
{
    // Covers the first 64 bytes, which the current and the older layouts share. Emissivity and
    // reflected temperature are floats in each of them.
    const int temps = (intFields & PARAM_INT_TEMPS) != 0;
    memcpy(t->reserved0, p, 3);
    t->range_code = p[3];
    t->byte4 = p[4];
    memcpy(t->reserved5, p + 5, 4);
    t->byte9 = p[9];
    memcpy(t->reserved10, p + 10, 2);
    t->emissivity = getF32(p + 12);
    t->enviro_temp = paramValue(p + 16, temps, 0);
    // Humidity is an integer under either flag, because one layout converts only this field and
    // others convert the whole temperature group.
    t->humidity_temp = paramValue(p + 20, temps || (intFields & PARAM_INT_HUMIDITY), 0);
    t->correct_temp = paramValue(p + 24, temps, 0);
    memcpy(t->reserved28, p + 28, 4);
    t->reflected_temp = getF32(p + 32);
    t->distance = paramValue(p + 36, 0, (intFields & PARAM_INT_DISTANCE) != 0);
    memcpy(t->label_flags, p + 40, 12);
    t->color_info_highlight = p[52];
    memcpy(t->reserved53, p + 53, 3);
    t->color_high_temperature = paramValue(p + 56, temps, 0);
    t->color_low_temperature = paramValue(p + 60, temps, 0);
}

static void storeParamBlock(unsigned char* p, const OfflineTempParam* t)
{
    // Writes floats throughout, whatever layout the record was read from, because the writer emits
    // only the current version. The reserved bytes are carried along so that reading and writing
    // again does not lose them.
    memcpy(p, t->reserved0, 3);
    p[3] = t->range_code;
    p[4] = t->byte4;
    memcpy(p + 5, t->reserved5, 4);
    p[9] = t->byte9;
    memcpy(p + 10, t->reserved10, 2);
    putF32(p + 12, t->emissivity);
    putF32(p + 16, t->enviro_temp);
    putF32(p + 20, t->humidity_temp);
    putF32(p + 24, t->correct_temp);
    memcpy(p + 28, t->reserved28, 4);
    putF32(p + 32, t->reflected_temp);
    putF32(p + 36, t->distance);
    memcpy(p + 40, t->label_flags, 12);
    p[52] = t->color_info_highlight;
    memcpy(p + 53, t->reserved53, 3);
    putF32(p + 56, t->color_high_temperature);
    putF32(p + 60, t->color_low_temperature);
}

static void parseTempRange(const unsigned char* p, OfflineTempRange* r)
{
    r->temprange_high_temperature = getF32(p);
    r->temprange_low_temperature = getF32(p + 4);
    // The remaining bytes are kept as they are and written back unchanged by storeTempRange().
    memcpy(r->rest, p + 8, sizeof r->rest);
}

static void storeTempRange(unsigned char* p, const OfflineTempRange* r)
{
    putF32(p, r->temprange_high_temperature);
    putF32(p + 4, r->temprange_low_temperature);
    memcpy(p + 8, r->rest, sizeof r->rest);
}

static void parseRule(const unsigned char* p, OfflineRule* r)
{
    // Reads every point position, used or not. point_count comes unchecked from the file; the
    // callers compare it with OFFLINE_PIC_RULE_POINTS before the rule is accepted.
    r->number = p[0];
    r->enable = p[1];
    r->type = p[2];
    r->reserved = p[3];
    memcpy(r->name, p + 4, OFFLINE_PIC_RULE_NAME_LEN);
    r->emissivity = getF32(p + 36);
    r->distance = getF32(p + 40);
    r->reflected_temp = getF32(p + 44);
    r->point_count = getU32(p + 48);
    for (int i = 0; i < OFFLINE_PIC_RULE_POINTS; ++i) {
        // A point takes four bytes, x before y: point 2 has x at 60 and y at 62.
        r->points[i].x = getU16(p + 52 + 4 * i);
        r->points[i].y = getU16(p + 54 + 4 * i);
    }
}

static void storeRule(unsigned char* p, const OfflineRule* r)
{
    p[0] = r->number;
    p[1] = r->enable;
    p[2] = r->type;
    p[3] = r->reserved;
    memcpy(p + 4, r->name, OFFLINE_PIC_RULE_NAME_LEN);
    putF32(p + 36, r->emissivity);
    putF32(p + 40, r->distance);
    putF32(p + 44, r->reflected_temp);
    putU32(p + 48, r->point_count);
    // All point positions are written, since a rule record has a fixed length and the next one is
    // found by that length.
    for (int i = 0; i < OFFLINE_PIC_RULE_POINTS; ++i) {
        putU16(p + 52 + 4 * i, r->points[i].x);
        putU16(p + 54 + 4 * i, r->points[i].y);
    }
}

// ---- reading -------------------------------------------------------------------

// Position of the first byte pair a, b at or after from; -1 when there is none.
static int64_t findPair(const unsigned char* data, int64_t length, int64_t from, unsigned char a, unsigned char b)
{
    // i + 1 stays below length, so the second byte of the pair is inside the buffer too. A length
    // of 0 or 1 finds nothing.
    for (int64_t i = from; i + 1 < length; ++i) {
        if (data[i] == a && data[i + 1] == b)
            return i;
    }
    return -1;
}

// What the sub-block readers share: the buffer, the directory's position and its unpacked slots.
// Offline_Pic_Decompose_V2() fills it once and passes it on read-only.
typedef struct {
    const unsigned char* data;
    int64_t length;
    int64_t dir; // start of the directory header
    uint32_t slotType[SLOT_COUNT];
    // Full length of the sub-block, its head included.
    uint32_t slotLen[SLOT_COUNT];
    // Counted from the directory's first byte, not from the start of the file.
    uint32_t slotOff[SLOT_COUNT];
} ContainerView;

typedef enum {
    SUB_OK,
    SUB_EMPTY,
    SUB_OUTSIDE, // shorter than its fixed part or reaching past the buffer
    SUB_WRONG_TYPE,
    SUB_WRONG_MAGIC
} SubBlockState;

// Checks one directory slot and the head it points to. On SUB_OK *head is
// the sub-block's first byte and the whole slot extent lies in the buffer.
static SubBlockState locateSubBlock(const ContainerView* v, int slot, uint32_t type, const unsigned char* magic,
    uint32_t minLen, const unsigned char** head)
{
    // Length and offset come from the file, so the head is touched only after the extent has been
    // checked.
    const uint32_t len = v->slotLen[slot];
    const uint32_t off = v->slotOff[slot];
    if (len == 0 || off == 0)
        return SUB_EMPTY;
    // The sum is made in 64 bits so that large values cannot wrap. With the directory at 1000, an
    // offset of 300 and a length of 196 end at 1496 and fit a buffer of 1500. minLen makes the
    // fixed part readable for the callers.
    if (len < minLen || v->dir + (int64_t)off + (int64_t)len > v->length)
        return SUB_OUTSIDE;
    if (v->slotType[slot] != type)
        return SUB_WRONG_TYPE;
    *head = v->data + v->dir + off;
    // *head is already set when the magic differs, which lets locateRequired() log the value that
    // was found.
    if (memcmp(*head, magic, 4) != 0)
        return SUB_WRONG_MAGIC;
    return SUB_OK;
}

// Steps shared by the reader and the tag-less identification: the JPEG search
// and the raw block. On success *rawStart is the position of the raw magic.
static int findRawBlock(const unsigned char* data, int length, OfflinePicInfo* info, int64_t* rawStart)
{
    // info may be NULL, in which case only the structure is tested. When it is given, the JPEG
    // members point into data without copying and may be set even if the call fails later.
    if (data == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (length <= 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    const int64_t len = length;
    const int64_t soi = findPair(data, len, 0, 0xFF, 0xD8);
    // The search starts behind the start marker and takes the first end marker. Without a start
    // marker there is nothing to search, and both cases give the same error.
    const int64_t eoi = soi < 0 ? -1 : findPair(data, len, soi + 2, 0xFF, 0xD9);
    if (eoi < 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_THM_JPEG_ERR>.\n");
        return OFFLINE_PIC_THM_JPEG_ERR;
    }
    // First byte behind the thermal JPEG. With its start at 0 and the end marker at 998, pos is
    // 1000 and the picture is 1000 bytes long.
    int64_t pos = eoi + 2;
    if (info != NULL) {
        info->thermal_JPEG.data = data + soi;
        info->thermal_JPEG.length = (uint32_t)(pos - soi);
        info->has_thermal_JPEG_flag = 1;
    }
    // A raw magic right behind the thermal JPEG means there is no visible JPEG;
    // searching on would take any FF D8 inside the later blocks for one.
    const int rawFollows = pos + 4 <= len && memcmp(data + pos, kRawMagic, 4) == 0;
    if (!rawFollows) {
        // Bytes between the two pictures are skipped by this search, but the raw magic has to
        // follow the visible JPEG directly.
        const int64_t visSoi = findPair(data, len, pos, 0xFF, 0xD8);
        if (visSoi >= 0) {
            const int64_t visEoi = findPair(data, len, visSoi + 2, 0xFF, 0xD9);
            if (visEoi >= 0) {
                if (info != NULL) {
                    info->visible_JPEG.data = data + visSoi;
                    info->visible_JPEG.length = (uint32_t)(visEoi + 2 - visSoi);
                    info->has_visible_JPEG_flag = 1;
                }
                pos = visEoi + 2;
            } else {
                // A start marker without an end leaves pos on FF D8, so the magic comparison below
                // fails and the file counts as a normal JPEG.
                pos = visSoi;
            }
        }
    }
    if (pos >= len) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Normal JPEG file, do not have any useful thermal infomations!\n");
        return OFFLINE_PIC_NORMAL_JPEG;
    }
    // Fewer than four bytes left are tested first, so memcmp stays inside the buffer.
    if (pos + 4 > len || memcmp(data + pos, kRawMagic, 4) != 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "IMAGE_RAW_DATA_MAGIC_HEAD != magic\n");
        return OFFLINE_PIC_NORMAL_JPEG;
    }
    *rawStart = pos;
    return 0;
}

// A required sub-block: every way of missing it fails the read with code,
// each with its own log text.
typedef struct {
    int slot;
    uint32_t type;
    const unsigned char* magic;
    uint32_t minLen;
    int code;
    // Used when the block is absent, too short or reaches outside the buffer.
    const char* missingText;
    const char* typeText;
    // Must hold one %x, since locateRequired() passes the magic it found as the argument.
    const char* magicText;
} RequiredBlock;

static int locateRequired(const ContainerView* v, const RequiredBlock* r, const unsigned char** head)
{
    // Missing and misplaced blocks share a text; only SUB_WRONG_MAGIC may read *head, because in
    // the other failures it has not been set.
    switch (locateSubBlock(v, r->slot, r->type, r->magic, r->minLen, head)) {
    case SUB_EMPTY:
    case SUB_OUTSIDE:
        OFFLINE_LOG(OFFLINE_LOG_ERR, r->missingText);
        return r->code;
    case SUB_WRONG_TYPE:
        OFFLINE_LOG(OFFLINE_LOG_ERR, r->typeText);
        return r->code;
    case SUB_WRONG_MAGIC:
        OFFLINE_LOG(OFFLINE_LOG_ERR, r->magicText, getU32(*head));
        return r->code;
    case SUB_OK:
        break;
    }
    return 0;
}

// Reads the parameters in one of two layouts, chosen by the version. The current one stores a
// count and an offset per rule group; the older ones hold a fixed array of mixed rules, which is
// sorted into the same groups so that callers see one form.
static int readTempParams(const ContainerView* v, OfflinePicInfo* info)
{
    static const RequiredBlock kTemp = { SLOT_TEMP, TYPE_TEMP_PARAM, kTempMagic, TEMP_CURRENT_MIN,
        OFFLINE_PIC_TEMP_PARAM_ERR, "Not satisfied temp_param_info!\n", "Not EN_OFF_LINE_DATA_TEMP_PARAM!\n",
        "magic_head TEMP_PARAM_INFO_MAGIC_HEAD error,0x%x\n" };
    const unsigned char* head = NULL;
    const int ret = locateRequired(v, &kTemp, &head);
    if (ret != 0)
        return ret;
    const uint32_t slotLen = v->slotLen[SLOT_TEMP];
    const uint32_t version = getU32(head + 8);
    const unsigned char* d = head + OFFLINE_SUB_HEAD_LEN;
    info->has_temp_info_flag = 1;

    // Bit 0x8000 marks the layout with rule groups. Its minimum length was already checked through
    // kTemp.
    if (version & 0x8000u) {
        parseParamBlock(d, &info->temp_param, 0);
        // Counts and offsets are held back in locals until they are checked; rule_counts receives
        // a group's count only after its rules have been accepted.
        uint32_t counts[OFFLINE_PIC_GROUP_COUNT];
        uint32_t offsets[OFFLINE_PIC_GROUP_COUNT];
        for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
            counts[g] = getU32(d + 64 + 4 * g);
            offsets[g] = getU32(d + 80 + 4 * g);
        }
        info->agc_param.mode = getU32(d + 96);
        info->agc_param.HighTemperature = getF32(d + 100);
        info->agc_param.LowTemperature = getF32(d + 104);
        info->palette = getU32(d + 108);
        // Without this bit the range bytes are not interpreted and temp_range stays as the caller
        // passed it.
        if (version & 0x2u)
            parseTempRange(d + 112, &info->temp_range);
        for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
            // The count limit protects the rules array, the second test the input. Offsets are
            // relative to the sub-block's head, so they are compared with the full slot length, in
            // 64 bits because the product is added to a value from the file.
            if (counts[g] > OFFLINE_PIC_MAX_RULES
                || (uint64_t)offsets[g] + (uint64_t)counts[g] * OFFLINE_RULE_RECORD_LEN > slotLen) {
                OFFLINE_LOG(OFFLINE_LOG_ERR, "Not satisfied temp_param_info!\n");
                return OFFLINE_PIC_TEMP_PARAM_ERR;
            }
            for (uint32_t i = 0; i < counts[g]; ++i) {
                OfflineRule* rule = &info->rules[g][i];
                parseRule(head + offsets[g] + i * OFFLINE_RULE_RECORD_LEN, rule);
                // Later code loops up to point_count over a fixed array, so one bad rule fails the
                // whole read.
                if (rule->point_count > OFFLINE_PIC_RULE_POINTS) {
                    OFFLINE_LOG(OFFLINE_LOG_ERR, "Not satisfied temp_param_info!\n");
                    return OFFLINE_PIC_TEMP_PARAM_ERR;
                }
            }
            info->rule_counts[g] = counts[g];
        }
        return 0;
    }

    int intFields;
    int hasRange = 0;
    // Among the versions with bit 0x10000, 0x10003 has an integer humidity and a range, 0x10001
    // the humidity only, and 0x10000 stores the temperature group as integers.
    if (version & 0x10000u) {
        if ((version & 0x3u) == 0x3u) {
            intFields = PARAM_INT_HUMIDITY;
            hasRange = 1;
        } else if (version & 0x1u) {
            intFields = PARAM_INT_HUMIDITY;
        } else {
            intFields = PARAM_INT_TEMPS;
        }
    } else if (version == ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PARAM_INFO_384V1_0) {
        // The one version accepted without that bit also stores the distance as an unsigned
        // integer.
        intFields = PARAM_INT_TEMPS | PARAM_INT_DISTANCE;
    } else {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "p_stDataHead.version error,0x%x\n", version);
        return OFFLINE_PIC_DATA_ERR;
    }
    // locateRequired() checked only the shorter current layout, so the fixed layout's own length
    // has to be tested before bytes around 2000 are read.
    if (slotLen < (uint32_t)(hasRange ? TEMP_OLD_RANGE_MIN : TEMP_OLD_MIN)) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Not satisfied temp_param_info!\n");
        return OFFLINE_PIC_TEMP_PARAM_ERR;
    }
    parseParamBlock(d, &info->temp_param, intFields);
    const int intTemps = (intFields & PARAM_INT_TEMPS) != 0;
    // In the older layouts these values stand behind the fixed rule array instead of in front of
    // the rules. The AGC temperatures follow the same integer or float choice as the parameter
    // block.
    info->agc_param.mode = getU32(d + 2000);
    info->agc_param.HighTemperature = paramValue(d + 2004, intTemps, 0);
    info->agc_param.LowTemperature = paramValue(d + 2008, intTemps, 0);
    info->palette = getU32(d + 2012);
    if (hasRange)
        parseTempRange(d + 2016, &info->temp_range);

    // Four one-byte counts, added up only for the comparison at the end.
    const uint32_t storedTotal = (uint32_t)d[64] + d[65] + d[66] + d[67];
    for (int i = 0; i < OFFLINE_PIC_SMALL_RULES; ++i) {
        OfflineRule rule;
        parseRule(d + 68 + i * OFFLINE_RULE_RECORD_LEN, &rule);
        // The fixed array contains unused places; only enabled rules are carried over, so
        // positions in the array are not preserved.
        if (rule.enable != 1)
            continue;
        // In this layout the block's single distance applies to each rule and replaces whatever
        // parseRule() read as a float.
        if (intFields & PARAM_INT_DISTANCE)
            rule.distance = info->temp_param.distance;
        int group;
        // Four groups take six shapes: rectangles share one with polygons and circles share one
        // with ellipses. The rule keeps its own type, which Offline_Get_Rule_Coordinate() needs
        // later. An unknown type is dropped.
        switch (rule.type) {
        case OFFLINE_RULE_POINT:
            group = OFFLINE_PIC_GROUP_POINT;
            break;
        case OFFLINE_RULE_LINE:
            group = OFFLINE_PIC_GROUP_LINE;
            break;
        case OFFLINE_RULE_RECTANGLE:
        case OFFLINE_RULE_POLYGON:
            group = OFFLINE_PIC_GROUP_AREA;
            break;
        case OFFLINE_RULE_ELLIPSE:
        case OFFLINE_RULE_CIRCLE:
            group = OFFLINE_PIC_GROUP_ELLIPSE;
            break;
        default:
            continue;
        }
        if (rule.point_count > OFFLINE_PIC_RULE_POINTS) {
            OFFLINE_LOG(OFFLINE_LOG_ERR, "Not satisfied temp_param_info!\n");
            return OFFLINE_PIC_TEMP_PARAM_ERR;
        }
        // Appends at the current count, which this function does not reset: the record must arrive
        // with rule_counts at zero.
        info->rules[group][info->rule_counts[group]++] = rule;
    }
    const uint32_t sorted = info->rule_counts[0] + info->rule_counts[1] + info->rule_counts[2] + info->rule_counts[3];
    // A difference is only logged; the rules that were sorted stay valid and the read succeeds.
    if (sorted != storedTotal)
        OFFLINE_LOG(OFFLINE_LOG_ERR,
            "<<< small_rules turn to dynamic_rules error! (point+polygon+line+ellipse) != total_rules>>>\n");
    return 0;
}

// Required like the temperature parameters, and only version 0 is understood. The model is at 0
// and the serial number at 64 of the data; both are copied as raw bytes, with no terminator added.
static int readDeviceInfo(const ContainerView* v, OfflinePicInfo* info)
{
    static const RequiredBlock kDevice = { SLOT_DEVICE, TYPE_DEVICE_INFO, kDeviceMagic, DEVICE_MIN,
        OFFLINE_PIC_DATA_ERR, "Not satisfied device_info!\n", "Not EN_OFF_LINE_DATA_DEVICE_INFO!\n",
        "magic_head DEVICE_INFO_MAGIC_HEAD error,0x%x\n" };
    const unsigned char* head = NULL;
    const int ret = locateRequired(v, &kDevice, &head);
    if (ret != 0)
        return ret;
    const uint32_t version = getU32(head + 8);
    if (version != 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "p_stDataHead.version error,0x%x\n", version);
        return OFFLINE_PIC_DATA_ERR;
    }
    memcpy(info->device_info.dev_model, head + OFFLINE_SUB_HEAD_LEN, sizeof info->device_info.dev_model);
    memcpy(info->device_info.dev_serialno, head + OFFLINE_SUB_HEAD_LEN + 64, sizeof info->device_info.dev_serialno);
    info->has_device_info_flag = 1;
    return 0;
}

// An optional block that is absent, short, misplaced or mislabelled is skipped;
// only its version decides more.
static const unsigned char* optionalBlock(
    const ContainerView* v, int slot, uint32_t type, const unsigned char* magic, uint32_t minLen)
{
    // NULL means that the caller leaves its part of the record untouched. An empty slot is the
    // normal case and is not logged.
    const unsigned char* head = NULL;
    const SubBlockState state = locateSubBlock(v, slot, type, magic, minLen, &head);
    if (state == SUB_OK)
        return head;
    if (state != SUB_EMPTY)
        OFFLINE_LOG(OFFLINE_LOG_ERR, "sub-block %d skipped, state %d\n", slot, (int)state);
    return NULL;
}

static void putResolution(OfflinePicInfo* info, uint32_t vis, uint32_t thm)
{
    // The values go into the stored fusion bytes themselves, so the two getters and the writer see
    // them without a separate field.
    putU32(info->fusion_params + OFFLINE_FUSION_RESOLUTION_VIS, vis);
    putU32(info->fusion_params + OFFLINE_FUSION_RESOLUTION_THM, thm);
}

static void readFusion(const ContainerView* v, OfflinePicInfo* info)
{
    const unsigned char* head = optionalBlock(v, SLOT_FUSION, TYPE_COORDINATE, kFusionMagic, FUSION_MIN);
    if (head == NULL)
        return;
    const uint32_t version = getU32(head + 8);
    // An unknown version skips the block but lets the rest of the picture be read.
    if (version != ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V0
        && version != ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V1) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "p_stDataHead.version error,0x%x\n", version);
        return;
    }
    // Has to come before putResolution(), or the copy would overwrite the defaults.
    memcpy(info->fusion_params, head + OFFLINE_SUB_HEAD_LEN, OFFLINE_FUSION_LEN);
    if (version == ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V0) {
        // Version V0 gets fixed resolution values, whatever its bytes say.
        putResolution(info, 27, 12);
    } else if (Offline_Pic_Get_Resolution_Vis(info) == 0 && Offline_Pic_Get_Resolution_Thm(info) == 0) {
        // In V1 the defaults apply only if both values are zero; one non-zero value keeps the
        // stored pair.
        OFFLINE_LOG(OFFLINE_LOG_INFO, "Temp160V1.0, use default resolution...\n");
        putResolution(info, 17, 16);
    }
    info->has_fusion_info_flag = 1;
}

// Text and voice remarks share one layout: the head, a fixed information part and then the content
// up to the end of the slot. The content is not copied; *data points into the input buffer, which
// must stay alive as long as the record is used.
static void readRemark(const ContainerView* v, int slot, uint32_t type, const unsigned char* magic, uint8_t* infoBytes,
    uint32_t* length, const unsigned char** data, uint8_t* flag)
{
    const unsigned char* head = optionalBlock(v, slot, type, magic, REMARK_MIN);
    if (head == NULL)
        return;
    const uint32_t version = getU32(head + 8);
    if (version != 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "p_stDataHead.version error,0x%x\n", version);
        *length = 0;
        return;
    }
    // The subtraction below this copy cannot go under zero, because optionalBlock() demanded at
    // least REMARK_MIN. An exact fit gives a length of 0 with the flag set, and the writer then
    // leaves the remark out.
    memcpy(infoBytes, head + OFFLINE_SUB_HEAD_LEN, OFFLINE_REMARK_INFO_LEN);
    *length = v->slotLen[slot] - REMARK_MIN;
    *data = head + REMARK_MIN;
    *flag = 1;
}

static void readCalibration(const ContainerView* v, OfflinePicInfo* info)
{
    const unsigned char* head
        = optionalBlock(v, SLOT_CALIBRATION, TYPE_CALIBRATION, kCalibrationMagic, CALIBRATION_MIN);
    if (head == NULL)
        return;
    const uint32_t version = getU32(head + 8);
    if (version != 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "p_stDataHead.version error,0x%x\n", version);
        info->calibration.calibration_file_cnt = 0;
        info->calibration.files[0].calibration_file_length = 0;
        return;
    }
    // A container yields one calibration file, which fills the slot behind the head. Its data stay
    // in the input buffer, as with the remarks.
    info->calibration.calibration_file_cnt = 1;
    info->calibration.files[0].calibration_file_length = v->slotLen[SLOT_CALIBRATION] - CALIBRATION_MIN;
    info->calibration.files[0].data = head + OFFLINE_SUB_HEAD_LEN;
    info->has_calibration_info_flag = 1;
}

// Body-temperature and BIOS blocks: a version other than 0 fails the read.
static int readFixedBlock(const ContainerView* v, int slot, uint32_t type, const unsigned char* magic, uint8_t* out,
    uint32_t outLen, uint8_t* flag)
{
    // The minimum length is built from outLen, so the copy below stays inside the block. An absent
    // or damaged block returns 0 and leaves the flag alone.
    const unsigned char* head = optionalBlock(v, slot, type, magic, OFFLINE_SUB_HEAD_LEN + outLen);
    if (head == NULL)
        return 0;
    const uint32_t version = getU32(head + 8);
    if (version != 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "p_stDataHead.version error,0x%x\n", version);
        return OFFLINE_PIC_DATA_ERR;
    }
    memcpy(out, head + OFFLINE_SUB_HEAD_LEN, outLen);
    *flag = 1;
    return 0;
}

static void readIdentify(const ContainerView* v, OfflinePicInfo* info)
{
    // An offset at or past the end is reported as not found rather than as a skipped block.
    if (v->dir + (int64_t)v->slotOff[SLOT_IDENTIFY] >= v->length) {
        OFFLINE_LOG(OFFLINE_LOG_INFO, "Not found offine_pic_identify!\n");
        return;
    }
    const unsigned char* head = optionalBlock(v, SLOT_IDENTIFY, TYPE_FORM_INFO, kIdentifyMagic, IDENTIFY_MIN);
    if (head == NULL)
        return;
    const uint32_t version = getU32(head + 8);
    if (version != 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "p_stDataHead.version error,0x%x\n", version);
        return;
    }
    // The bytes are kept without comparing them with kIdentifyTag.
    memcpy(info->pic_identify, head + OFFLINE_SUB_HEAD_LEN, OFFLINE_IDENTIFY_LEN);
    info->has_pic_identify_flag = 1;
}

// Reads a container in file order: thermal JPEG, optional visible JPEG, raw block, directory, then
// the sub-blocks the directory points to. Returns 0 or an error code. The record is not cleared
// here, so it must come in zeroed, and after an error it may be partly filled. Its data pointers
// refer to the input buffer, which has to outlive it.
int Offline_Pic_Decompose_V2(const unsigned char* data, int length, OfflinePicInfo* info)
{
    if (data == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (length <= 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    if (info == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_OUTPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_OUTPUT_PIC_INFO_ERR;
    }
    int64_t pos = 0;
    int ret = findRawBlock(data, length, info, &pos);
    if (ret != 0)
        return ret;

    const int64_t len = length;
    // The 4 is the magic that findRawBlock() left in place.
    if (pos + 4 + OFFLINE_RAW_HEADER_LEN > len) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "shift >= length\n");
        return OFFLINE_PIC_NORMAL_JPEG;
    }
    ifr_raw_pack_header header;
    parseRawHeader(data + pos + 4, &header);
    const int64_t rawData = pos + 4 + OFFLINE_RAW_HEADER_LEN;
    // totalLen is a 32-bit value from the file, so the end is computed in 64 bits before anything
    // is taken from the block.
    if (rawData + (int64_t)header.totalLen > len) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "shift >= length\n");
        return OFFLINE_PIC_NORMAL_JPEG;
    }
    info->raw_header = header;
    info->rawData.data = data + rawData;
    info->rawData.raw_data_len = header.totalLen;
    info->has_rawData_flag = 1;

    ContainerView v;
    memset(&v, 0, sizeof v);
    v.data = data;
    v.length = len;
    // The directory has no pointer of its own; it is expected directly behind the raw data.
    v.dir = rawData + header.totalLen;
    if (v.dir + OFFLINE_DIR_HEADER_LEN > len || memcmp(data + v.dir, kDirMagic, 4) != 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "RAW_DATA_INFO_MAGIC_HEAD != p_raw_data_info_header->raw_data_info_head\n");
        return OFFLINE_PIC_NORMAL_JPEG;
    }
    for (int s = 0; s < SLOT_COUNT; ++s) {
        // Slots of 12 bytes follow a 12-byte start of the directory: the type in byte 0, the
        // length at 4 and the offset at 8. Slot 2 therefore begins at byte 36.
        const unsigned char* slot = data + v.dir + 12 + 12 * s;
        v.slotType[s] = slot[0];
        v.slotLen[s] = getU32(slot + 4);
        v.slotOff[s] = getU32(slot + 8);
    }

    // The two required blocks come first; a failure in either ends the read before the optional
    // ones are looked at.
    ret = readTempParams(&v, info);
    if (ret != 0)
        return ret;
    ret = readDeviceInfo(&v, info);
    if (ret != 0)
        return ret;
    readFusion(&v, info);
    readRemark(&v, SLOT_TEXT, TYPE_TEXT_REMARK, kTextMagic, info->text_remark_info.info,
        &info->text_remark_info.text_file_length, &info->text_remark_info.data, &info->has_text_remark_flag);
    readRemark(&v, SLOT_AUDIO, TYPE_AUDIO_REMARK, kAudioMagic, info->audio_remark_info.info,
        &info->audio_remark_info.audio_file_length, &info->audio_remark_info.data, &info->has_audio_remark_flag);
    readCalibration(&v, info);
    // Unlike the blocks before it, this one fails the whole read if it is present with an unknown
    // version.
    ret = readFixedBlock(&v, SLOT_BODY, TYPE_BODY_PARAM, kBodyMagic, info->body_param, OFFLINE_BODY_PARAM_LEN,
        &info->has_body_param_info_flag);
    if (ret != 0)
        return ret;
    ret = readFixedBlock(
        &v, SLOT_BIOS, TYPE_BIOS_INFO, kBiosMagic, info->bios_info, OFFLINE_BIOS_INFO_LEN, &info->has_bios_info_flag);
    if (ret != 0)
        return ret;
    readIdentify(&v, info);
    OFFLINE_LOG(OFFLINE_LOG_INFO, "Offline_Pic_Decompose_V2 done.\n");
    return 0;
}

uint32_t Offline_Pic_Get_Resolution_Vis(const OfflinePicInfo* info)
{
    // Reads the bytes whether or not has_fusion_info_flag is set; a zeroed record answers 0, the
    // same as NULL.
    return info == NULL ? 0 : getU32(info->fusion_params + OFFLINE_FUSION_RESOLUTION_VIS);
}

uint32_t Offline_Pic_Get_Resolution_Thm(const OfflinePicInfo* info)
{
    return info == NULL ? 0 : getU32(info->fusion_params + OFFLINE_FUSION_RESOLUTION_THM);
}

// ---- writing -------------------------------------------------------------------

typedef struct {
    unsigned char* buf;
    int64_t capacity;
    int64_t pos;
} Writer;

// Reserves n bytes at the running position; NULL when they would pass the capacity.
static unsigned char* reserve(Writer* w, int64_t n)
{
    // On failure the position stays where it was. The bytes handed out are not initialised, so
    // callers fill or clear them.
    if (w->pos + n > w->capacity) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <buf out of memmory>.\n");
        return NULL;
    }
    unsigned char* p = w->buf + w->pos;
    w->pos += n;
    return p;
}

static int writeBytes(Writer* w, const unsigned char* bytes, uint32_t n)
{
    unsigned char* p = reserve(w, n);
    if (p == NULL)
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
    // With no bytes to copy the source may be NULL, and memcpy must not be given a null pointer
    // even for a length of 0.
    if (n > 0)
        memcpy(p, bytes, n);
    return 0;
}

typedef struct {
    unsigned char* dir; // NULL without a raw block
    // Offset for the next sub-block. It grows in step with the writer's position as long as each
    // block writes exactly the length it announced.
    uint32_t runningOff; // from the directory's start
    uint32_t totalLen;
    // Collected apart from the buffer and copied into the directory once every block is written.
    unsigned char slots[SLOT_COUNT * 12];
} DirectoryState;

// Writes a sub-block head and enters it into its slot; the data follow.
static unsigned char* beginSubBlock(Writer* w, DirectoryState* d, int slot, uint32_t type, const unsigned char* magic,
    uint32_t dataLen, uint32_t version)
{
    // The caller must write exactly dataLen bytes next. With fewer or more, the offsets of the
    // following blocks would no longer match their positions.
    unsigned char* head = reserve(w, OFFLINE_SUB_HEAD_LEN);
    if (head == NULL)
        return NULL;
    memset(head, 0, OFFLINE_SUB_HEAD_LEN);
    memcpy(head, magic, 4);
    // The head holds the length of the data alone, while the slot gets the full length with the
    // head, which is what the reader works with.
    putU32(head + 4, dataLen);
    putU32(head + 8, version);
    const uint32_t fullLen = dataLen + OFFLINE_SUB_HEAD_LEN;
    unsigned char* s = d->slots + 12 * slot;
    s[0] = (unsigned char)type;
    putU32(s + 4, fullLen);
    // Stored before the running offset is advanced, so it names this block's head.
    putU32(s + 8, d->runningOff);
    d->runningOff += fullLen;
    d->totalLen += fullLen;
    return head;
}

static int hasTextRemark(const OfflinePicInfo* info)
{
    // A flagged but empty remark counts as absent. The size calculation, the checks and the writer
    // share this test, so they agree on which blocks exist.
    return info->has_text_remark_flag && info->text_remark_info.text_file_length > 0;
}

static int hasAudioRemark(const OfflinePicInfo* info)
{
    return info->has_audio_remark_flag && info->audio_remark_info.audio_file_length > 0;
}

static int hasCalibration(const OfflinePicInfo* info)
{
    // Looks at the first file only, the one that the reader fills and the writer stores.
    return info->has_calibration_info_flag && info->calibration.calibration_file_cnt > 0
        && info->calibration.files[0].calibration_file_length > 0;
}

static uint32_t ruleTotal(const OfflinePicInfo* info)
{
    // Meaningful only with counts within their limit, which recordIsWritable() checks before
    // writing.
    uint32_t total = 0;
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g)
        total += info->rule_counts[g];
    return total;
}

static int writeTempParams(Writer* w, DirectoryState* d, const OfflinePicInfo* info)
{
    // The data length is needed before the rules are written: the fixed 168 bytes and one record
    // per rule.
    if (beginSubBlock(w, d, SLOT_TEMP, TYPE_TEMP_PARAM, kTempMagic, 168 + OFFLINE_RULE_RECORD_LEN * ruleTotal(info),
            ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PRARM_INFO_V1_2_2)
        == NULL)
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
    unsigned char* p = reserve(w, 168);
    if (p == NULL)
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
    memset(p, 0, 168);
    storeParamBlock(p, &info->temp_param);
    // Rule offsets count from the sub-block's head, so the first group starts behind the head and
    // the fixed part. For counts of 2, 1, 0 and 3, the groups begin 0, 2, 3 and 3 records after
    // that point; an empty group shares its offset with the next.
    uint32_t offset = TEMP_CURRENT_MIN;
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
        putU32(p + 64 + 4 * g, info->rule_counts[g]);
        putU32(p + 80 + 4 * g, offset);
        offset += OFFLINE_RULE_RECORD_LEN * info->rule_counts[g];
    }
    putU32(p + 96, info->agc_param.mode);
    putF32(p + 100, info->agc_param.HighTemperature);
    putF32(p + 104, info->agc_param.LowTemperature);
    putU32(p + 108, info->palette);
    storeTempRange(p + 112, &info->temp_range);
    // The groups must be written in the same order in which their offsets were assigned above.
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
        for (uint32_t i = 0; i < info->rule_counts[g]; ++i) {
            unsigned char* r = reserve(w, OFFLINE_RULE_RECORD_LEN);
            if (r == NULL)
                return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
            storeRule(r, &info->rules[g][i]);
        }
    }
    return 0;
}

static int writeBlock(Writer* w, DirectoryState* d, int slot, uint32_t type, const unsigned char* magic,
    uint32_t version, const unsigned char* prefix, uint32_t prefixLen, const unsigned char* body, uint32_t bodyLen)
{
    // Announces both parts as one length. The split lets a small fixed part come from a local
    // array and the content from the record, without joining them first.
    if (beginSubBlock(w, d, slot, type, magic, prefixLen + bodyLen, version) == NULL)
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
    int ret = writeBytes(w, prefix, prefixLen);
    if (ret == 0)
        ret = writeBytes(w, body, bodyLen);
    return ret;
}

// A record whose counts cannot be written: more rules than a group holds, or
// pointers missing for bytes the flags ask for.
static int recordIsWritable(const OfflinePicInfo* info)
{
    // Checked before anything is written, because these counts later serve as loop limits over the
    // rules arrays.
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
        if (info->rule_counts[g] > OFFLINE_PIC_MAX_RULES)
            return 0;
    }
    // A NULL pointer is accepted when the length is 0, since writeBytes() then copies nothing.
    if (info->has_thermal_JPEG_flag && info->thermal_JPEG.length > 0 && info->thermal_JPEG.data == NULL)
        return 0;
    if (info->has_visible_JPEG_flag && info->visible_JPEG.length > 0 && info->visible_JPEG.data == NULL)
        return 0;
    if (info->has_rawData_flag && info->rawData.raw_data_len > 0 && info->rawData.data == NULL)
        return 0;
    if (hasTextRemark(info) && info->text_remark_info.data == NULL)
        return 0;
    if (hasAudioRemark(info) && info->audio_remark_info.data == NULL)
        return 0;
    if (hasCalibration(info) && info->calibration.files[0].data == NULL)
        return 0;
    return 1;
}

// Writes the record as one container. *length gives the capacity of buf on entry and the bytes
// used on success; on an error it keeps its value, though buf may already hold a partial picture.
// The raw header is stored as given, so its totalLen has to equal raw_data_len for a reader to
// find the directory.
int Offline_Pic_Generate_V2(const OfflinePicInfo* info, unsigned char* buf, int* length)
{
    if (buf == NULL || length == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (*length <= 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    if (info == NULL || !recordIsWritable(info)) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    // Readers find sub-blocks only through the directory, which exists only
    // behind a raw block: without one, every block but the tag would be lost.
    if (!info->has_rawData_flag
        && (info->has_temp_info_flag || info->has_device_info_flag || info->has_fusion_info_flag || hasTextRemark(info)
            || hasAudioRemark(info) || hasCalibration(info) || info->has_body_param_info_flag)) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }

    // The position starts at 0 and the directory state zeroed, so slots of blocks that are not
    // written read back as empty.
    Writer w = { buf, *length, 0 };
    DirectoryState d;
    memset(&d, 0, sizeof d);
    int ret = 0;
    if (info->has_thermal_JPEG_flag)
        ret = writeBytes(&w, info->thermal_JPEG.data, info->thermal_JPEG.length);
    if (ret == 0 && info->has_visible_JPEG_flag)
        ret = writeBytes(&w, info->visible_JPEG.data, info->visible_JPEG.length);
    if (ret != 0)
        return ret;

    if (info->has_rawData_flag) {
        if (writeBytes(&w, kRawMagic, 4) != 0)
            return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
        unsigned char* header = reserve(&w, OFFLINE_RAW_HEADER_LEN);
        if (header == NULL)
            return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
        storeRawHeader(header, &info->raw_header);
        if (writeBytes(&w, info->rawData.data, info->rawData.raw_data_len) != 0)
            return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
        // Only space is taken now: the slot contents depend on blocks that are still to come. The
        // pointer stays valid because the buffer does not move.
        d.dir = reserve(&w, OFFLINE_DIR_HEADER_LEN);
        if (d.dir == NULL)
            return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
        // The first sub-block follows the directory directly, and offsets count from the
        // directory's start.
        d.runningOff = OFFLINE_DIR_HEADER_LEN;
        d.totalLen = OFFLINE_DIR_HEADER_LEN;
        memset(d.dir, 0, OFFLINE_DIR_HEADER_LEN);
        memcpy(d.dir, kDirMagic, 4);
        d.dir[5] = 33;
        putU32(d.dir + 8, d.totalLen);
    }

    if (info->has_temp_info_flag)
        ret = writeTempParams(&w, &d, info);
    if (ret == 0 && info->has_device_info_flag) {
        unsigned char device[OFFLINE_DEVICE_INFO_LEN];
        // The two names are joined into one piece, the model in front and the serial number at 64,
        // as readDeviceInfo() expects them.
        memcpy(device, info->device_info.dev_model, sizeof info->device_info.dev_model);
        memcpy(device + 64, info->device_info.dev_serialno, sizeof info->device_info.dev_serialno);
        ret = writeBlock(&w, &d, SLOT_DEVICE, TYPE_DEVICE_INFO, kDeviceMagic, 0, device, sizeof device, NULL, 0);
    }
    if (ret == 0 && info->has_fusion_info_flag)
        ret = writeBlock(&w, &d, SLOT_FUSION, TYPE_COORDINATE, kFusionMagic,
            ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V1, info->fusion_params, OFFLINE_FUSION_LEN, NULL, 0);
    // The text remark is written before the voice remark but keeps slot 4.
    if (ret == 0 && hasTextRemark(info)) {
        // Only the first information byte is carried over; the rest are written as zero.
        unsigned char textInfo[OFFLINE_REMARK_INFO_LEN] = { 0 };
        textInfo[0] = info->text_remark_info.info[0];
        ret = writeBlock(&w, &d, SLOT_TEXT, TYPE_TEXT_REMARK, kTextMagic, 0, textInfo, sizeof textInfo,
            info->text_remark_info.data, info->text_remark_info.text_file_length);
    }
    if (ret == 0 && hasAudioRemark(info)) {
        unsigned char audioInfo[OFFLINE_REMARK_INFO_LEN] = { 0 };
        audioInfo[0] = info->audio_remark_info.info[0];
        ret = writeBlock(&w, &d, SLOT_AUDIO, TYPE_AUDIO_REMARK, kAudioMagic, 0, audioInfo, sizeof audioInfo,
            info->audio_remark_info.data, info->audio_remark_info.audio_file_length);
    }
    if (ret == 0 && hasCalibration(info))
        ret = writeBlock(&w, &d, SLOT_CALIBRATION, TYPE_CALIBRATION, kCalibrationMagic, 0,
            info->calibration.files[0].data, info->calibration.files[0].calibration_file_length, NULL, 0);
    if (ret == 0 && info->has_body_param_info_flag)
        ret = writeBlock(
            &w, &d, SLOT_BODY, TYPE_BODY_PARAM, kBodyMagic, 0, info->body_param, OFFLINE_BODY_PARAM_LEN, NULL, 0);
    // Written for every record, and last, so that its data end the file. Identification compares
    // exactly these bytes; a record with its own different pic_identify is recognised by its
    // structure instead.
    if (ret == 0)
        ret = writeBlock(&w, &d, SLOT_IDENTIFY, TYPE_FORM_INFO, kIdentifyMagic, 0,
            info->has_pic_identify_flag ? info->pic_identify : kIdentifyTag, OFFLINE_IDENTIFY_LEN, NULL, 0);
    if (ret != 0)
        return ret;

    // Without a raw block there is no directory to complete, and the slot noted for the
    // identification block is dropped.
    if (d.dir != NULL) {
        putU32(d.dir + 8, d.totalLen);
        memcpy(d.dir + 12, d.slots, sizeof d.slots);
    }
    *length = (int)w.pos;
    return 0;
}

// Gives a buffer size to allocate before Offline_Pic_Generate_V2(), which reports the real length
// itself. A block added to the writer must be added here as well.
int Offline_Pic_Get_Size(const OfflinePicInfo* info, int* size)
{
    if (info == NULL || size == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    // A flat allowance on top of the counted blocks. The writer adds an identification block even
    // when its flag is clear, and then this is the only room counted for it. The sum is 64 bits
    // wide because several 32-bit lengths are added.
    uint64_t total = 100;
    if (info->has_thermal_JPEG_flag)
        total += info->thermal_JPEG.length;
    if (info->has_visible_JPEG_flag)
        total += info->visible_JPEG.length;
    if (info->has_rawData_flag)
        total += (uint64_t)info->rawData.raw_data_len + 176;
    if (info->has_temp_info_flag)
        total += 196 + (uint64_t)OFFLINE_RULE_RECORD_LEN * ruleTotal(info);
    if (info->has_device_info_flag)
        total += DEVICE_MIN;
    if (info->has_fusion_info_flag)
        total += FUSION_MIN;
    if (hasTextRemark(info))
        total += (uint64_t)info->text_remark_info.text_file_length + REMARK_MIN;
    if (hasAudioRemark(info))
        total += (uint64_t)info->audio_remark_info.audio_file_length + REMARK_MIN;
    if (hasCalibration(info))
        total += (uint64_t)info->calibration.files[0].calibration_file_length + CALIBRATION_MIN;
    if (info->has_body_param_info_flag)
        total += BODY_MIN;
    if (info->has_pic_identify_flag)
        total += IDENTIFY_MIN;
    // A container cannot be larger than an int can say; such a record asks for
    // more than any buffer, so the writer will answer 40.
    *size = total > 0x7FFFFFFFu ? 0x7FFFFFFF : (int)total;
    return 0;
}

// ---- identification --------------------------------------------------------------

int Sub_Offline_Pic_No_Tag_Identify(const unsigned char* data, int length)
{
    int64_t pos = 0;
    const int ret = findRawBlock(data, length, NULL, &pos);
    return ret == 0 ? OFFLINE_PIC_TYPE_NO_TAG : ret;
}

int Sub_Pic_Type_Identification(const unsigned char* data, int length)
{
    if (data == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (length <= 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    // Shorter buffers skip the tail comparison, which would otherwise start in front of the data.
    if (length >= OFFLINE_IDENTIFY_LEN) {
        // The last bytes are compared first; the search through the whole buffer is needed only
        // when neither tag is there.
        const unsigned char* tail = data + length - OFFLINE_IDENTIFY_LEN;
        if (memcmp(tail, kTrailerTag, OFFLINE_IDENTIFY_LEN) == 0)
            return OFFLINE_PIC_TYPE_TRAILER;
        if (memcmp(tail, kIdentifyTag, OFFLINE_IDENTIFY_LEN) == 0)
            return OFFLINE_PIC_TYPE_TAGGED;
    }
    // The reason for a failed search is dropped: a plain JPEG and a file without any JPEG both
    // become OFFLINE_PIC_TYPE_NONE.
    return Sub_Offline_Pic_No_Tag_Identify(data, length) == OFFLINE_PIC_TYPE_NO_TAG ? OFFLINE_PIC_TYPE_NO_TAG
                                                                                    : OFFLINE_PIC_TYPE_NONE;
}

// Answers yes or no: 1 for containers with or without the tag. Trailer pictures are recognised but
// answer 0, as do invalid arguments.
int Offline_Pic_Identification(const unsigned char* data, int length)
{
    if (data == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return 0;
    }
    if (length <= 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return 0;
    }
    const int type = Sub_Pic_Type_Identification(data, length);
    if (type == OFFLINE_PIC_TYPE_NO_TAG || type == OFFLINE_PIC_TYPE_TAGGED)
        return 1;
    OFFLINE_LOG(OFFLINE_LOG_ERR, "err_num=[%d]! = <Sub_Pic_Type_Identification ERR>.\n", type);
    return 0;
}

// ---- resolution tables -------------------------------------------------------------

typedef struct {
    int index;
    int width;
    int height;
} ResolutionRow;

// Indexes have gaps, so the index is stored in each row and not taken from its position. Sizes can
// repeat, as 27 and 37 show with 1920 x 1080, so a size does not lead back to one index.
static const ResolutionRow kResolutions[] = { { 0, 528, 320 }, { 1, 352, 288 }, { 2, 176, 120 }, { 3, 704, 480 },
    { 4, 704, 240 }, { 6, 320, 240 }, { 7, 160, 120 }, { 12, 384, 288 }, { 15, 400, 300 }, { 16, 640, 480 },
    { 17, 1600, 1200 }, { 18, 800, 600 }, { 19, 1280, 720 }, { 20, 1280, 960 }, { 21, 1600, 912 }, { 27, 1920, 1080 },
    { 28, 2560, 1920 }, { 30, 2048, 1536 }, { 35, 1280, 1024 }, { 36, 960, 480 }, { 37, 1920, 1080 },
    { 44, 2592, 2048 }, { 45, 3296, 2472 }, { 46, 1376, 768 }, { 47, 1366, 768 }, { 48, 1360, 768 }, { 49, 1680, 1050 },
    { 50, 720, 720 }, { 51, 1280, 1280 }, { 52, 2048, 768 }, { 53, 2048, 2048 }, { 54, 2560, 2048 }, { 55, 3072, 2048 },
    { 62, 4000, 3000 }, { 63, 4096, 2160 }, { 64, 3840, 2160 }, { 65, 4000, 2250 }, { 66, 3072, 1728 },
    { 67, 2592, 1944 }, { 68, 2464, 1520 }, { 69, 1280, 1920 }, { 70, 2560, 1440 }, { 71, 1024, 1024 },
    { 72, 160, 128 }, { 73, 324, 240 }, { 74, 324, 256 }, { 75, 336, 256 }, { 76, 640, 512 }, { 77, 2720, 2048 },
    { 78, 384, 256 } };

static const ResolutionRow* findResolution(int index)
{
    // 78 is the highest index in the table. A row with a higher one is not found until this limit
    // is raised too.
    if (index < 0 || index > 78)
        return NULL;
    for (size_t i = 0; i < sizeof kResolutions / sizeof kResolutions[0]; ++i) {
        if (kResolutions[i].index == index)
            return &kResolutions[i];
    }
    return NULL;
}

int Offline_Pic_Get_Resolution_Width(int index)
{
    const ResolutionRow* row = findResolution(index);
    // Index 12 gives 384, and a gap such as 5 gives -1.
    return row == NULL || row->width == 0 ? -1 : row->width;
}

int Offline_Pic_Get_Resolution_Height(int index)
{
    const ResolutionRow* row = findResolution(index);
    return row == NULL || row->height == 0 ? -1 : row->height;
}

// ---- rule pixel lists -------------------------------------------------------------

typedef struct {
    int x;
    int y;
} PixelPoint;

static int addPixel(OfflineRuleFrame* frame, int x, int y)
{
    // The check comes before the store, so a full list keeps what it has, and -1 makes the shape
    // functions stop.
    if (frame->count >= frame->capacity) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : pixel list is full.\n");
        return -1;
    }
    OfflineRulePixel* px = &frame->pixels[frame->count++];
    // Byte offset into a frame with two bytes per pixel. In a frame 384 wide, x 5 and y 2 give 2 *
    // (2 * 384 + 5) = 1546.
    px->offset = (uint32_t)(2 * ((uint32_t)y * (uint32_t)frame->width + (uint32_t)x));
    px->x = x;
    px->y = y;
    return 1;
}

static int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Thousandths to pixels. The value may equal the frame size (a coordinate of
// 1000); callers that list the pixel itself pull it onto the last column or row.
static PixelPoint convertPoint(const OfflineRulePoint* p, int width, int height)
{
    PixelPoint out;
    // In a frame 384 wide, 333 gives 127.872 and so column 127, while 1000 gives 384, one past the
    // last column.
    out.x = clampInt((int)floor(p->x * (double)width * 0.001), 0, width);
    out.y = clampInt((int)floor(p->y * (double)height * 0.001), 0, height);
    return out;
}

static PixelPoint insideFrame(PixelPoint p, int width, int height)
{
    // Turns a column of 384 in a frame 384 wide into 383, so that addPixel() gets a position
    // inside the frame.
    p.x = clampInt(p.x, 0, width - 1);
    p.y = clampInt(p.y, 0, height - 1);
    return p;
}

static int iva_tm_point_pre(const PixelPoint* p, OfflineRuleFrame* frame)
{
    return addPixel(frame, p->x, p->y);
}

static int iva_tm_line_pre(PixelPoint a, PixelPoint b, OfflineRuleFrame* frame)
{
    // Vertical and horizontal lines run from the smaller coordinate and stop before the larger
    // one: from y 5 to 8 they list 5, 6 and 7. Two equal points therefore give an empty list and
    // still return 1.
    if (a.x == b.x) {
        const int y0 = a.y < b.y ? a.y : b.y;
        const int n = a.y < b.y ? b.y - a.y : a.y - b.y;
        for (int i = 0; i < n; ++i) {
            if (addPixel(frame, a.x, y0 + i) < 0)
                return -1;
        }
        return 1;
    }
    if (a.y == b.y) {
        const int x0 = a.x < b.x ? a.x : b.x;
        const int n = a.x < b.x ? b.x - a.x : a.x - b.x;
        for (int i = 0; i < n; ++i) {
            if (addPixel(frame, x0 + i, a.y) < 0)
                return -1;
        }
        return 1;
    }
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    const int spanX = dx < 0 ? -dx : dx;
    const int spanY = dy < 0 ? -dy : dy;
    // Steps along the longer axis, so the line has no holes; equal spans step along y. From (0,0)
    // to (4,2) the rows are 0, 0, 1, 1, 2. Neither divisor can be zero, since equal x or y was
    // handled above.
    if (spanX > spanY) {
        // Ordering the ends makes the loop count upwards and gives the same pixels whichever end
        // was drawn first.
        const PixelPoint s = a.x < b.x ? a : b;
        const PixelPoint e = a.x < b.x ? b : a;
        for (int x = s.x; x <= e.x; ++x) {
            const int y = (int)(s.y + (double)(x - s.x) * (e.y - s.y) / (e.x - s.x));
            if (addPixel(frame, x, y) < 0)
                return -1;
        }
    } else {
        const PixelPoint s = a.y < b.y ? a : b;
        const PixelPoint e = a.y < b.y ? b : a;
        for (int y = s.y; y <= e.y; ++y) {
            const int x = (int)(s.x + (double)(y - s.y) * (e.x - s.x) / (e.y - s.y));
            if (addPixel(frame, x, y) < 0)
                return -1;
        }
    }
    return 1;
}

static int insidePolygon(const PixelPoint* pts, int n, int x, int y)
{
    // Counts the edges that cross the row to the right of the point; an odd number means inside.
    int inside = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        // The one-sided comparison counts a shared corner once and skips horizontal edges, so the
        // division below has no zero divisor. It also makes the area half open: corners (2,2) and
        // (6,4) cover columns 2 to 5 and rows 2 to 3.
        if ((pts[i].y > y) != (pts[j].y > y)) {
            const double crossX
                = (double)(pts[j].x - pts[i].x) * (y - pts[i].y) / (double)(pts[j].y - pts[i].y) + pts[i].x;
            if (x < crossX)
                inside = !inside;
        }
    }
    return inside;
}

static int iva_tm_rect_pre(const PixelPoint* pts, int n, OfflineRuleFrame* frame)
{
    // The bounding box limits the pixels to test; n is at least 1 here.
    int minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (int i = 1; i < n; ++i) {
        minX = pts[i].x < minX ? pts[i].x : minX;
        maxX = pts[i].x > maxX ? pts[i].x : maxX;
        minY = pts[i].y < minY ? pts[i].y : minY;
        maxY = pts[i].y > maxY ? pts[i].y : maxY;
    }
    // Corners may lie on the frame size itself, so the box is cut to the last column and row. The
    // polygon keeps its uncut corners: a rectangle reaching 384 in such a frame still covers
    // column 383, which the half-open test would lose if the corner were pulled in.
    maxX = maxX < frame->width - 1 ? maxX : frame->width - 1;
    maxY = maxY < frame->height - 1 ? maxY : frame->height - 1;
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            if (insidePolygon(pts, n, x, y) && addPixel(frame, x, y) < 0)
                return -1;
        }
    }
    return 1;
}

static int iva_tm_ellipse_pre(PixelPoint centre, int rx, int ry, OfflineRuleFrame* frame)
{
    // The box around the ellipse is cut to the frame, while the test below uses the uncut centre
    // and radii, so a shape over the edge keeps its form.
    const int x0 = clampInt(centre.x - rx, 0, frame->width - 1);
    const int x1 = clampInt(centre.x + rx, 0, frame->width - 1);
    const int y0 = clampInt(centre.y - ry, 0, frame->height - 1);
    const int y1 = clampInt(centre.y + ry, 0, frame->height - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double u = (double)(x - centre.x) / rx;
            const double v = (double)(y - centre.y) / ry;
            // The small surplus over 1 keeps points that lie exactly on the outline when rounding
            // lifts the sum slightly. Both radii must be non-zero, which the caller ensures.
            if (u * u + v * v <= 1.00001 && addPixel(frame, x, y) < 0)
                return -1;
        }
    }
    return 1;
}

// Lists the pixels a rule covers. Returns 1 on success and -1 for a rule or frame it cannot use or
// when the list is full; in the last case the pixels stored so far remain.
int Offline_Get_Rule_Coordinate(const OfflineRule* rule, OfflineRuleFrame* frame)
{
    if (rule == NULL || frame == NULL || frame->pixels == NULL || frame->width <= 0 || frame->height <= 0)
        return -1;
    if (rule->enable != 1) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : this rule is disabled.\n");
        return -1;
    }
    if (rule->point_count == 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : this rule has no valid point.\n");
        return -1;
    }
    if (rule->point_count > OFFLINE_PIC_RULE_POINTS) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : this rule has too many points.\n");
        return -1;
    }
    const int w = frame->width;
    const int h = frame->height;
    PixelPoint pts[OFFLINE_PIC_RULE_POINTS];
    for (int i = 0; i < OFFLINE_PIC_RULE_POINTS; ++i)
        pts[i] = convertPoint(&rule->points[i], w, h);
    // Cleared only after the checks, so a rule refused above leaves the previous count in place.
    frame->count = 0;

    switch (rule->type) {
    case OFFLINE_RULE_POINT: {
        // Points and lines are pulled into the frame, because their coordinates are listed
        // directly; areas do their own cutting.
        const PixelPoint p = insideFrame(pts[0], w, h);
        return iva_tm_point_pre(&p, frame);
    }
    case OFFLINE_RULE_LINE:
        return iva_tm_line_pre(insideFrame(pts[0], w, h), insideFrame(pts[1], w, h), frame);
    case OFFLINE_RULE_RECTANGLE: {
        // Only points 0 and 2 are used, as opposite corners. The four corners go round the
        // outline; another order would make diagonals into edges.
        const PixelPoint corners[4] = { pts[0], { pts[2].x, pts[0].y }, pts[2], { pts[0].x, pts[2].y } };
        return iva_tm_rect_pre(corners, 4, frame);
    }
    case OFFLINE_RULE_POLYGON:
        return iva_tm_rect_pre(pts, (int)rule->point_count, frame);
    case OFFLINE_RULE_ELLIPSE:
    case OFFLINE_RULE_CIRCLE: {
        // The radii come from points 1 and 2, each from whichever component is not zero: both (0,
        // 40) and (40, 0) as point 1 give a horizontal radius of 40.
        const int rx = pts[1].y != 0 ? pts[1].y : pts[1].x;
        const int ry = pts[2].x != 0 ? pts[2].x : pts[2].y;
        // Both radii are divisors in iva_tm_ellipse_pre(), and a small one can become 0 when
        // thousandths are rounded down to pixels.
        if (rx == 0 || ry == 0) {
            OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : zero radius.\n");
            return -1;
        }
        return iva_tm_ellipse_pre(pts[0], rx, ry, frame);
    }
    default:
        return -1;
    }
}
