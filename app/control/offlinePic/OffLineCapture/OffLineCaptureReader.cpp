// Reader of radiometric picture containers: the JPEG search, the raw block,
// the directory and every sub-block into an OfflinePicInfo record.
#include "OffLineCaptureLayout.h"

using namespace offlinecapture;

// Position of the first byte pair a, b at or after from; -1 when there is none.
static int64_t findPair(const unsigned char* data, int64_t length, int64_t from, unsigned char a, unsigned char b)
{
    // Testing i + 1 keeps the second byte inside the buffer, and a start at or past the end falls
    // straight through to -1.
    for (int64_t i = from; i + 1 < length; ++i) {
        if (data[i] == a && data[i + 1] == b)
            return i;
    }
    return -1;
}

// The directory as Offline_Pic_Decompose_V2 unpacks it once for all block readers. Slot offsets
// count from dir, not from the start of the file, and data is borrowed from the caller.
typedef struct {
    const unsigned char* data;
    int64_t length;
    int64_t dir; // start of the directory header
    uint32_t slotType[SLOT_COUNT];
    uint32_t slotLen[SLOT_COUNT];
    uint32_t slotOff[SLOT_COUNT];
} ContainerView;

// Besides SUB_OK, only SUB_WRONG_MAGIC leaves *head set, since the earlier states return before
// the pointer is formed.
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
    const uint32_t len = v->slotLen[slot];
    const uint32_t off = v->slotOff[slot];
    // Either zero marks the slot as absent; an offset of 0 would otherwise point at the directory
    // header itself.
    if (len == 0 || off == 0)
        return SUB_EMPTY;
    // The sum is done in 64 bits because the values come from the file: 0xFFFFFFF0 + 0x20 would
    // wrap to 0x10 in 32 bits and pass. Every minLen is at least the 28-byte head, so the magic
    // and the version at head + 8 can be read after this.
    if (len < minLen || v->dir + (int64_t)off + (int64_t)len > v->length)
        return SUB_OUTSIDE;
    if (v->slotType[slot] != type)
        return SUB_WRONG_TYPE;
    *head = v->data + v->dir + off;
    if (memcmp(*head, magic, 4) != 0)
        return SUB_WRONG_MAGIC;
    return SUB_OK;
}

// Steps shared by the reader and the tag-less identification: the JPEG search
// and the raw block. On success *rawStart is the position of the raw magic.
int offlinecapture::findRawBlock(const unsigned char* data, int length, OfflinePicInfo* info, int64_t* rawStart)
{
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
    // The end search starts behind the two start bytes. Both searches are plain byte scans that do
    // not follow JPEG segment lengths.
    const int64_t eoi = soi < 0 ? -1 : findPair(data, len, soi + 2, 0xFF, 0xD9);
    if (eoi < 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_THM_JPEG_ERR>.\n");
        return OFFLINE_PIC_THM_JPEG_ERR;
    }
    // pos is the first byte behind the picture, so it also yields the length: a start at 0 and an
    // end marker at 998 give 1000 bytes.
    int64_t pos = eoi + 2;
    // Stored before the raw block is known to exist, so a plain JPEG fills thermal_JPEG even
    // though the call returns OFFLINE_PIC_NORMAL_JPEG.
    if (info != NULL) {
        info->thermal_JPEG.data = data + soi;
        info->thermal_JPEG.length = (uint32_t)(pos - soi);
        info->has_thermal_JPEG_flag = 1;
    }
    // A raw magic right behind the thermal JPEG means there is no visible JPEG;
    // searching on would take any FF D8 inside the later blocks for one.
    const int rawFollows = pos + 4 <= len && memcmp(data + pos, kRawMagic, 4) == 0;
    if (!rawFollows) {
        // Bytes between the two pictures are skipped. If no second start is found, pos stays put
        // and the magic test below fails, as it just did for rawFollows.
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
                // A start without an end leaves pos on FF D8, which cannot match the raw magic, so
                // the call ends with OFFLINE_PIC_NORMAL_JPEG.
                pos = visSoi;
            }
        }
    }
    if (pos >= len) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Normal JPEG file, do not have any useful thermal infomations!\n");
        return OFFLINE_PIC_NORMAL_JPEG;
    }
    // The raw magic has to sit exactly at pos; it is not searched for.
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
    const char* missingText;
    const char* typeText;
    // Used as a format with one %x, which receives the four bytes found in place of the magic.
    const char* magicText;
} RequiredBlock;

// Absent and out-of-range blocks share one text, and every failure returns the block's single
// code. *head may be used by the caller only when the result is 0.
static int locateRequired(const ContainerView* v, const RequiredBlock* r, const unsigned char** head)
{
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

// Reads two families of layouts. The current one gives each rule group a count and an offset; the
// older ones hold 21 fixed rule slots that are sorted into the same groups here, so users of the
// record see one form.
static int readTempParams(const ContainerView* v, OfflinePicInfo* info)
{
    // The minimum is that of the current layout, 28 + 168 = 196 bytes. Older layouts are longer
    // and are checked again once the version is known.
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
    // Set before the rules are checked, so a failed read can leave it at 1; rely on the return
    // code first.
    info->has_temp_info_flag = 1;

    // Tested as a bit, so 0x8000 and 0x8002 both come here while 0x10000, 0x10001 and 0x10003 do
    // not.
    if (version & 0x8000u) {
        parseParamBlock(d, &info->temp_param, 0);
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
        // The range occupies bytes 112 to 167, which the 196-byte minimum already covers even for
        // versions that do not carry it.
        if (version & 0x2u)
            parseTempRange(d + 112, &info->temp_range);
        for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
            // Group offsets count from the sub-block head, not from d. Three rules at offset 196
            // end at 196 + 3 * 92 = 472, which must not exceed slotLen. The offset is checked for
            // an empty group too. The 64-bit sum keeps a large offset from wrapping.
            if (counts[g] > OFFLINE_PIC_MAX_RULES
                || (uint64_t)offsets[g] + (uint64_t)counts[g] * OFFLINE_RULE_RECORD_LEN > slotLen) {
                OFFLINE_LOG(OFFLINE_LOG_ERR, "Not satisfied temp_param_info!\n");
                return OFFLINE_PIC_TEMP_PARAM_ERR;
            }
            for (uint32_t i = 0; i < counts[g]; ++i) {
                OfflineRule* rule = &info->rules[g][i];
                parseRule(head + offsets[g] + i * OFFLINE_RULE_RECORD_LEN, rule);
                // Keeps point_count within the ten entries of points for whoever loops over them
                // later.
                if (rule->point_count > OFFLINE_PIC_RULE_POINTS) {
                    OFFLINE_LOG(OFFLINE_LOG_ERR, "Not satisfied temp_param_info!\n");
                    return OFFLINE_PIC_TEMP_PARAM_ERR;
                }
            }
            // Published only after the whole group has passed, so a group that fails halfway does
            // not get its count set.
            info->rule_counts[g] = counts[g];
        }
        return 0;
    }

    int intFields;
    int hasRange = 0;
    if (version & 0x10000u) {
        // Both bits are tested together first because 0x10003 also has bit 0x1; in the other order
        // it would match the next branch and lose its temperature range.
        if ((version & 0x3u) == 0x3u) {
            intFields = PARAM_INT_HUMIDITY;
            hasRange = 1;
        } else if (version & 0x1u) {
            intFields = PARAM_INT_HUMIDITY;
        } else {
            intFields = PARAM_INT_TEMPS;
        }
    } else if (version == ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PARAM_INFO_384V1_0) {
        // Version 0 is matched exactly, and it is the only layout whose distance is an integer as
        // well.
        intFields = PARAM_INT_TEMPS | PARAM_INT_DISTANCE;
    } else {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "p_stDataHead.version error,0x%x\n", version);
        return OFFLINE_PIC_DATA_ERR;
    }
    // Needed before any read past the first 168 bytes: 28 + 2016 = 2044 bytes, or 2100 with the
    // range.
    if (slotLen < (uint32_t)(hasRange ? TEMP_OLD_RANGE_MIN : TEMP_OLD_MIN)) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Not satisfied temp_param_info!\n");
        return OFFLINE_PIC_TEMP_PARAM_ERR;
    }
    parseParamBlock(d, &info->temp_param, intFields);
    const int intTemps = (intFields & PARAM_INT_TEMPS) != 0;
    info->agc_param.mode = getU32(d + 2000);
    info->agc_param.HighTemperature = paramValue(d + 2004, intTemps, 0);
    info->agc_param.LowTemperature = paramValue(d + 2008, intTemps, 0);
    info->palette = getU32(d + 2012);
    if (hasRange)
        parseTempRange(d + 2016, &info->temp_range);

    // Four one-byte group counts, used only for the comparison at the end; the slots themselves
    // decide what is stored.
    const uint32_t storedTotal = (uint32_t)d[64] + d[65] + d[66] + d[67];
    // The 21 slots fill bytes 68 to 1999 (68 + 21 * 92 = 2000), ending exactly where the agc mode
    // starts.
    for (int i = 0; i < OFFLINE_PIC_SMALL_RULES; ++i) {
        OfflineRule rule;
        parseRule(d + 68 + i * OFFLINE_RULE_RECORD_LEN, &rule);
        // Disabled slots are dropped before the type and point checks, so their contents cannot
        // fail the read.
        if (rule.enable != 1)
            continue;
        // In version 0 the block's distance replaces the one in the rule record, so
        // parseParamBlock must already have run to convert it.
        if (intFields & PARAM_INT_DISTANCE)
            rule.distance = info->temp_param.distance;
        int group;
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
            // Moves on to the next slot, not just out of the switch, so an unknown type is dropped
            // without failing the read.
            continue;
        }
        if (rule.point_count > OFFLINE_PIC_RULE_POINTS) {
            OFFLINE_LOG(OFFLINE_LOG_ERR, "Not satisfied temp_param_info!\n");
            return OFFLINE_PIC_TEMP_PARAM_ERR;
        }
        // Appends in slot order. The counts are not reset here, which is why the record must start
        // all zero; with at most 21 rules a group then stays well below its 255 entries.
        info->rules[group][info->rule_counts[group]++] = rule;
    }
    const uint32_t sorted = info->rule_counts[0] + info->rule_counts[1] + info->rule_counts[2] + info->rule_counts[3];
    // A mismatch is only logged; the sorted rules are kept and the read succeeds.
    if (sorted != storedTotal)
        OFFLINE_LOG(OFFLINE_LOG_ERR,
            "<<< small_rules turn to dynamic_rules error! (point+polygon+line+ellipse) != total_rules>>>\n");
    return 0;
}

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
    // The 64 and 60 bytes are copied as they stand with no terminator added, so a text that fills
    // its field has to be read with a length limit.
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
    const unsigned char* head = NULL;
    const SubBlockState state = locateSubBlock(v, slot, type, magic, minLen, &head);
    if (state == SUB_OK)
        return head;
    if (state != SUB_EMPTY)
        OFFLINE_LOG(OFFLINE_LOG_ERR, "sub-block %d skipped, state %d\n", slot, (int)state);
    return NULL;
}

// Overwrites the two indexes inside the raw fusion bytes, in the same little-endian form the
// Offline_Pic_Get_Resolution_ getters read.
static void putResolution(OfflinePicInfo* info, uint32_t vis, uint32_t thm)
{
    putU32(info->fusion_params + OFFLINE_FUSION_RESOLUTION_VIS, vis);
    putU32(info->fusion_params + OFFLINE_FUSION_RESOLUTION_THM, thm);
}

static void readFusion(const ContainerView* v, OfflinePicInfo* info)
{
    const unsigned char* head = optionalBlock(v, SLOT_FUSION, TYPE_COORDINATE, kFusionMagic, FUSION_MIN);
    if (head == NULL)
        return;
    const uint32_t version = getU32(head + 8);
    // An unknown version skips the block with its flag still 0 and does not fail the read, unlike
    // readFixedBlock.
    if (version != ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V0
        && version != ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V1) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "p_stDataHead.version error,0x%x\n", version);
        return;
    }
    memcpy(info->fusion_params, head + OFFLINE_SUB_HEAD_LEN, OFFLINE_FUSION_LEN);
    // The defaults must follow the copy, which would otherwise overwrite them. V0 gets 27 and 12
    // (1920 x 1080 and 384 x 288) whatever it stored; V1 gets 17 and 16 (1600 x 1200 and 640 x
    // 480) only if both stored indexes are 0.
    if (version == ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V0) {
        putResolution(info, 27, 12);
    } else if (Offline_Pic_Get_Resolution_Vis(info) == 0 && Offline_Pic_Get_Resolution_Thm(info) == 0) {
        OFFLINE_LOG(OFFLINE_LOG_INFO, "Temp160V1.0, use default resolution...\n");
        putResolution(info, 17, 16);
    }
    info->has_fusion_info_flag = 1;
}

// Shared by text and audio; the pointers lead to the matching fields of the record. The payload is
// whatever the slot holds past the 28-byte head and 16 info bytes, so a slot of 144 gives 100
// bytes. It stays in the caller's buffer and gets no terminator.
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
    memcpy(infoBytes, head + OFFLINE_SUB_HEAD_LEN, OFFLINE_REMARK_INFO_LEN);
    *length = v->slotLen[slot] - REMARK_MIN;
    *data = head + REMARK_MIN;
    *flag = 1;
}

// Everything behind the head is taken as one file, so only files[0] is filled. A slot of exactly
// 28 bytes gives a file of length 0 with the flag set.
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
    info->calibration.calibration_file_cnt = 1;
    info->calibration.files[0].calibration_file_length = v->slotLen[SLOT_CALIBRATION] - CALIBRATION_MIN;
    info->calibration.files[0].data = head + OFFLINE_SUB_HEAD_LEN;
    info->has_calibration_info_flag = 1;
}

// Body-temperature and BIOS blocks: a version other than 0 fails the read.
static int readFixedBlock(const ContainerView* v, int slot, uint32_t type, const unsigned char* magic, uint8_t* out,
    uint32_t outLen, uint8_t* flag)
{
    // A missing or mislabelled block returns 0 with its flag unset, so callers need the flag to
    // know whether out was filled. Adding outLen to the minimum keeps the copy below inside the
    // slot.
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
    // An offset past the end counts as a missing tag and is logged as information, not as an
    // error. An offset of 0 passes this test and is then skipped as an empty slot.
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
    memcpy(info->pic_identify, head + OFFLINE_SUB_HEAD_LEN, OFFLINE_IDENTIFY_LEN);
    info->has_pic_identify_flag = 1;
}

// Follows the file front to back: JPEGs, raw block, directory, then the sub-blocks. Temperature
// and device blocks are required and the rest are optional. The data buffer must outlive the
// record, which points into it, and an error can leave the record partly filled.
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
    if (pos + 4 + OFFLINE_RAW_HEADER_LEN > len) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "shift >= length\n");
        return OFFLINE_PIC_NORMAL_JPEG;
    }
    // Parsed into a local first, so raw_header in the record is written only once totalLen is
    // known to fit the buffer.
    ifr_raw_pack_header header;
    parseRawHeader(data + pos + 4, &header);
    const int64_t rawData = pos + 4 + OFFLINE_RAW_HEADER_LEN;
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
    // The directory starts directly behind the raw data: a raw magic at 1000 puts the data at
    // 1044, and a totalLen of 2000 puts the directory at 3044.
    v.dir = rawData + header.totalLen;
    if (v.dir + OFFLINE_DIR_HEADER_LEN > len || memcmp(data + v.dir, kDirMagic, 4) != 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "RAW_DATA_INFO_MAGIC_HEAD != p_raw_data_info_header->raw_data_info_head\n");
        return OFFLINE_PIC_NORMAL_JPEG;
    }
    // Slots are 12 bytes each from offset 12, so the tenth ends at 132, the header length checked
    // above. Only the first byte of a slot is used as its type.
    for (int s = 0; s < SLOT_COUNT; ++s) {
        const unsigned char* slot = data + v.dir + 12 + 12 * s;
        v.slotType[s] = slot[0];
        v.slotLen[s] = getU32(slot + 4);
        v.slotOff[s] = getU32(slot + 8);
    }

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
    // Although these two blocks may be absent, one that is present with a version other than 0
    // ends the read here, with the earlier blocks already stored.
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
