// Writer of radiometric picture containers from an OfflinePicInfo record, and
// the capacity that always suffices for it.
#include "OffLineCaptureLayout.h"

using namespace offlinecapture;

// Serialises a picture record into one caller-supplied buffer: optional JPEGs, then an optional
// raw block followed by a directory, then the sub-blocks. Writer is the bounded cursor all output
// goes through, while DirectoryState gathers the type, length and offset of each sub-block as it
// is written. Those entries reach the buffer only at the end, in space reserved earlier. Callers
// can ask Offline_Pic_Get_Size for a capacity first and then pass it to Offline_Pic_Generate_V2,
// which replaces it with the length used.
typedef struct {
    unsigned char* buf;
    int64_t capacity;
    int64_t pos;
} Writer;

// Reserves n bytes at the running position; NULL when they would pass the capacity.
static unsigned char* reserve(Writer* w, int64_t n)
{
    // The sum is made in 64 bits, so a large 32-bit length cannot wrap past the check. On failure
    // the position stays where it was.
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
    // Empty pieces may come with a NULL pointer, as the unused body of writeBlock does, and memcpy
    // must not be given one even for zero bytes.
    if (n > 0)
        memcpy(p, bytes, n);
    return 0;
}

typedef struct {
    unsigned char* dir; // NULL without a raw block
    uint32_t runningOff; // from the directory's start
    uint32_t totalLen;
    // One 12-byte entry per slot: type in byte 0, full length at 4, offset at 8. Slots of blocks
    // that are not written stay zero.
    unsigned char slots[SLOT_COUNT * 12];
} DirectoryState;

// Writes a sub-block head and enters it into its slot; the data follow.
static unsigned char* beginSubBlock(Writer* w, DirectoryState* d, int slot, uint32_t type, const unsigned char* magic,
    uint32_t dataLen, uint32_t version)
{
    unsigned char* head = reserve(w, OFFLINE_SUB_HEAD_LEN);
    if (head == NULL)
        return NULL;
    memset(head, 0, OFFLINE_SUB_HEAD_LEN);
    memcpy(head, magic, 4);
    putU32(head + 4, dataLen);
    putU32(head + 8, version);
    // The directory length includes the head, whereas the head itself states only the data length.
    const uint32_t fullLen = dataLen + OFFLINE_SUB_HEAD_LEN;
    unsigned char* s = d->slots + 12 * slot;
    s[0] = (unsigned char)type;
    putU32(s + 4, fullLen);
    putU32(s + 8, d->runningOff);
    // Advances by the announced length, not by what is really written. The caller must follow with
    // exactly dataLen bytes, or the offsets of all later blocks will be wrong.
    d->runningOff += fullLen;
    d->totalLen += fullLen;
    return head;
}

static int hasTextRemark(const OfflinePicInfo* info)
{
    // A flagged remark of zero length counts as absent. The record check, the writer and the size
    // calculation all use this test, so they agree on which blocks exist.
    return info->has_text_remark_flag && info->text_remark_info.text_file_length > 0;
}

static int hasAudioRemark(const OfflinePicInfo* info)
{
    return info->has_audio_remark_flag && info->audio_remark_info.audio_file_length > 0;
}

static int hasCalibration(const OfflinePicInfo* info)
{
    // Only the first file counts: with three files listed, files[0] alone is checked, sized and
    // written.
    return info->has_calibration_info_flag && info->calibration.calibration_file_cnt > 0
        && info->calibration.files[0].calibration_file_length > 0;
}

static uint32_t ruleTotal(const OfflinePicInfo* info)
{
    uint32_t total = 0;
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g)
        total += info->rule_counts[g];
    return total;
}

static int writeTempParams(Writer* w, DirectoryState* d, const OfflinePicInfo* info)
{
    // The announced length must match what follows: a fixed part of 168 bytes and one record for
    // each rule in all groups.
    if (beginSubBlock(w, d, SLOT_TEMP, TYPE_TEMP_PARAM, kTempMagic, 168 + OFFLINE_RULE_RECORD_LEN * ruleTotal(info),
            ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PRARM_INFO_V1_2_2)
        == NULL)
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
    unsigned char* p = reserve(w, 168);
    if (p == NULL)
        return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
    memset(p, 0, 168);
    storeParamBlock(p, &info->temp_param);
    uint32_t offset = TEMP_CURRENT_MIN;
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
        // Counts start at 64 and offsets at 80, four bytes per group, with the next field at 96,
        // so there is room for four groups at most. Offsets run on from TEMP_CURRENT_MIN: counts
        // of 2, 0 and 1 with records of R bytes give starts of +0, +2R and +2R, an empty group
        // sharing the start of the next.
        putU32(p + 64 + 4 * g, info->rule_counts[g]);
        putU32(p + 80 + 4 * g, offset);
        offset += OFFLINE_RULE_RECORD_LEN * info->rule_counts[g];
    }
    putU32(p + 96, info->agc_param.mode);
    putF32(p + 100, info->agc_param.HighTemperature);
    putF32(p + 104, info->agc_param.LowTemperature);
    putU32(p + 108, info->palette);
    storeTempRange(p + 112, &info->temp_range);
    // The records must go out in the same group order as the offsets above, without gaps.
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

// Writes a whole sub-block whose data come in two pieces, such as a short info field and a
// payload, without joining them in memory first. The head announces the sum of both lengths.
static int writeBlock(Writer* w, DirectoryState* d, int slot, uint32_t type, const unsigned char* magic,
    uint32_t version, const unsigned char* prefix, uint32_t prefixLen, const unsigned char* body, uint32_t bodyLen)
{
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
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
        // This limit also bounds the later reads of info->rules[g][i] in writeTempParams.
        if (info->rule_counts[g] > OFFLINE_PIC_MAX_RULES)
            return 0;
    }
    // A set flag with zero length passes even with a NULL pointer, since writeBytes then copies
    // nothing.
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

// On entry *length is the capacity of buf, on success the number of bytes written. On failure
// *length is unchanged, but buf may already hold part of the output.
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

    Writer w = { buf, *length, 0 };
    DirectoryState d;
    // The zeros matter: a NULL dir means no directory is filled in at the end, and untouched slots
    // read as empty.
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
        // The directory precedes the blocks it describes, so its space is reserved now and its
        // entries are copied in once all offsets are known.
        d.dir = reserve(&w, OFFLINE_DIR_HEADER_LEN);
        if (d.dir == NULL)
            return OFFLINE_PIC_BUF_OUT_OF_MEMORY;
        // Offsets count from the start of the directory, so the first sub-block begins right
        // behind its header.
        d.runningOff = OFFLINE_DIR_HEADER_LEN;
        d.totalLen = OFFLINE_DIR_HEADER_LEN;
        memset(d.dir, 0, OFFLINE_DIR_HEADER_LEN);
        memcpy(d.dir, kDirMagic, 4);
        d.dir[5] = 33;
        putU32(d.dir + 8, d.totalLen);
    }

    // From here on ret carries the first failure, and every later step is skipped once it is
    // nonzero.
    if (info->has_temp_info_flag)
        ret = writeTempParams(&w, &d, info);
    if (ret == 0 && info->has_device_info_flag) {
        // The array is not cleared, so the model must fill the first 64 bytes and the serial
        // number the rest.
        unsigned char device[OFFLINE_DEVICE_INFO_LEN];
        memcpy(device, info->device_info.dev_model, sizeof info->device_info.dev_model);
        memcpy(device + 64, info->device_info.dev_serialno, sizeof info->device_info.dev_serialno);
        ret = writeBlock(&w, &d, SLOT_DEVICE, TYPE_DEVICE_INFO, kDeviceMagic, 0, device, sizeof device, NULL, 0);
    }
    if (ret == 0 && info->has_fusion_info_flag)
        ret = writeBlock(&w, &d, SLOT_FUSION, TYPE_COORDINATE, kFusionMagic,
            ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V1, info->fusion_params, OFFLINE_FUSION_LEN, NULL, 0);
    // The text remark is written before the voice remark but keeps slot 4.
    if (ret == 0 && hasTextRemark(info)) {
        // Only the first info byte is taken from the record; the remainder of the prefix is
        // written as zeros.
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
    // This block is written for every record; the flag only selects between the record's own tag
    // and the default one. Without a raw block its slot entry is dropped, as there is no directory
    // to hold it.
    if (ret == 0)
        ret = writeBlock(&w, &d, SLOT_IDENTIFY, TYPE_FORM_INFO, kIdentifyMagic, 0,
            info->has_pic_identify_flag ? info->pic_identify : kIdentifyTag, OFFLINE_IDENTIFY_LEN, NULL, 0);
    if (ret != 0)
        return ret;

    if (d.dir != NULL) {
        // Replaces the provisional length stored at the start with the final one, which covers the
        // directory header and all sub-blocks with their heads.
        putU32(d.dir + 8, d.totalLen);
        memcpy(d.dir + 12, d.slots, sizeof d.slots);
    }
    *length = (int)w.pos;
    return 0;
}

int Offline_Pic_Get_Size(const OfflinePicInfo* info, int* size)
{
    if (info == NULL || size == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_INPUT_PIC_INFO_ERR>.\n");
        return OFFLINE_PIC_INPUT_PIC_INFO_ERR;
    }
    // The writer emits the identify block even when its flag is unset, and then only this fixed
    // amount is there to cover it. The sum is kept in 64 bits because several 32-bit lengths
    // together can exceed 32 bits.
    uint64_t total = 100;
    if (info->has_thermal_JPEG_flag)
        total += info->thermal_JPEG.length;
    if (info->has_visible_JPEG_flag)
        total += info->visible_JPEG.length;
    if (info->has_rawData_flag)
        total += (uint64_t)info->rawData.raw_data_len + 176;
    // The fixed part plus the same rule total that the writer announces, so each rule adds one
    // record length.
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
