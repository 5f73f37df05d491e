// Reads, writes and recognises camera radiometric pictures: a thermal JPEG
// followed by an optional visible JPEG, the raw detector data and typed sub-blocks.
// Plain C-style code: no state, no allocation, integer result codes; reentrant.
#ifndef OFFLINE_CAPTURE_H
#define OFFLINE_CAPTURE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OFFLINE_PIC_BUF_ERR 32
#define OFFLINE_PIC_LENGTH_ERR 33
#define OFFLINE_PIC_INPUT_PIC_INFO_ERR 36
#define OFFLINE_PIC_OUTPUT_PIC_INFO_ERR 37
#define OFFLINE_PIC_BUF_OUT_OF_MEMORY 40
#define OFFLINE_PIC_THM_JPEG_ERR 50
#define OFFLINE_PIC_NORMAL_JPEG 64
#define OFFLINE_PIC_TEMP_PARAM_ERR 80
#define OFFLINE_PIC_DATA_ERR 81

/* Results of Sub_Pic_Type_Identification. */
#define OFFLINE_PIC_TYPE_NONE 0
#define OFFLINE_PIC_TYPE_TRAILER 2
#define OFFLINE_PIC_TYPE_NO_TAG 3
#define OFFLINE_PIC_TYPE_TAGGED 4

#define OFFLINE_PIC_MAX_RULES 255
#define OFFLINE_PIC_RULE_POINTS 10
#define OFFLINE_PIC_RULE_NAME_LEN 32
#define OFFLINE_PIC_SMALL_RULES 21
#define OFFLINE_PIC_MAX_CALIBRATION_FILES 4

/* Rule groups, in record and file order. */
#define OFFLINE_PIC_GROUP_POINT 0
#define OFFLINE_PIC_GROUP_LINE 1
#define OFFLINE_PIC_GROUP_AREA 2
#define OFFLINE_PIC_GROUP_ELLIPSE 3
#define OFFLINE_PIC_GROUP_COUNT 4

/* Rule types as stored in a rule record. */
#define OFFLINE_RULE_POINT 0
#define OFFLINE_RULE_RECTANGLE 1
#define OFFLINE_RULE_LINE 2
#define OFFLINE_RULE_ELLIPSE 3
#define OFFLINE_RULE_POLYGON 4
#define OFFLINE_RULE_CIRCLE 5

/* Sub-block versions. */
#define ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PRARM_INFO_V1_2_2 0x8002u
#define ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PRARM_INFO_V1_2 0x8000u
#define ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PARAM_INFO_V1_1_2 0x10003u
#define ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PARAM_INFO_V1_1_1 0x10001u
#define ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PARAM_INFO_384V1_1 0x10000u
#define ST_OFF_LINE_DATA_HEAD_VERSION_TEMP_PARAM_INFO_384V1_0 0u
#define ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V0 0u
#define ST_OFF_LINE_DATA_HEAD_VERSION_FUSION_PARAMS_V1 0x10000u

/* Fixed sizes of the file layout. */
#define OFFLINE_RAW_HEADER_LEN 40
#define OFFLINE_DIR_HEADER_LEN 132
#define OFFLINE_SUB_HEAD_LEN 28
#define OFFLINE_RULE_RECORD_LEN 92
#define OFFLINE_PARAM_BLOCK_LEN 64
#define OFFLINE_TEMP_RANGE_LEN 56
#define OFFLINE_DEVICE_INFO_LEN 124
#define OFFLINE_FUSION_LEN 376
#define OFFLINE_REMARK_INFO_LEN 16
#define OFFLINE_BODY_PARAM_LEN 88
#define OFFLINE_BIOS_INFO_LEN 512
#define OFFLINE_IDENTIFY_LEN 16
#define OFFLINE_FUSION_RESOLUTION_VIS 188
#define OFFLINE_FUSION_RESOLUTION_THM 192

typedef struct {
    uint32_t length;
    const unsigned char* data;
} OfflineJpeg;

typedef struct {
    uint8_t headerSize;
    uint8_t occupyBits;
    uint8_t validBits;
    uint8_t viType;
    uint8_t reserved[4];
    uint32_t w;
    uint32_t h;
    uint32_t rawTotLen;
    uint32_t tmDataLen;
    uint32_t totalLen;
    uint32_t zoomRatio;
    uint32_t digitalZoomRatio;
    float gainVal;
} ifr_raw_pack_header;

typedef struct {
    uint32_t raw_data_len;
    const unsigned char* data;
} OfflineRawData;

/* The 64-byte parameter block, field by field (reserved bytes kept so that a
 * read and a write give back the same bytes). */
typedef struct {
    uint8_t reserved0[3];
    uint8_t range_code;
    uint8_t byte4;
    uint8_t reserved5[4];
    uint8_t byte9;
    uint8_t reserved10[2];
    float emissivity;
    float enviro_temp;
    float humidity_temp;
    float correct_temp;
    uint8_t reserved28[4];
    float reflected_temp;
    float distance;
    uint8_t label_flags[12];
    uint8_t color_info_highlight;
    uint8_t reserved53[3];
    float color_high_temperature;
    float color_low_temperature;
} OfflineTempParam;

typedef struct {
    float temprange_high_temperature;
    float temprange_low_temperature;
    uint8_t rest[48];
} OfflineTempRange;

typedef struct {
    uint16_t x;
    uint16_t y;
} OfflineRulePoint;

typedef struct {
    uint8_t number;
    uint8_t enable;
    uint8_t type;
    uint8_t reserved;
    char name[OFFLINE_PIC_RULE_NAME_LEN];
    float emissivity;
    float distance;
    float reflected_temp;
    uint32_t point_count;
    OfflineRulePoint points[OFFLINE_PIC_RULE_POINTS];
} OfflineRule;

typedef struct {
    uint32_t mode;
    float HighTemperature;
    float LowTemperature;
} OfflineAgcParam;

typedef struct {
    char dev_model[64];
    char dev_serialno[60];
} OfflineDeviceInfo;

typedef struct {
    uint8_t info[OFFLINE_REMARK_INFO_LEN];
    uint32_t audio_file_length;
    const unsigned char* data;
} OfflineAudioRemark;

typedef struct {
    uint8_t info[OFFLINE_REMARK_INFO_LEN]; /* byte 0: CharacterSet */
    uint32_t text_file_length;
    const unsigned char* data;
} OfflineTextRemark;

typedef struct {
    uint32_t calibration_file_length;
    const unsigned char* data;
} OfflineCalibrationFile;

typedef struct {
    uint32_t calibration_file_cnt;
    OfflineCalibrationFile files[OFFLINE_PIC_MAX_CALIBRATION_FILES];
} OfflineCalibration;

typedef struct {
    uint8_t has_thermal_JPEG_flag;
    uint8_t has_visible_JPEG_flag;
    uint8_t has_rawData_flag;
    uint8_t has_temp_info_flag;
    uint8_t has_device_info_flag;
    uint8_t has_fusion_info_flag;
    uint8_t has_audio_remark_flag;
    uint8_t has_text_remark_flag;
    uint8_t has_calibration_info_flag;
    uint8_t has_body_param_info_flag;
    uint8_t has_bios_info_flag;
    uint8_t has_pic_identify_flag;

    OfflineJpeg thermal_JPEG;
    OfflineJpeg visible_JPEG;
    ifr_raw_pack_header raw_header;
    OfflineRawData rawData;
    OfflineTempParam temp_param;
    OfflineTempRange temp_range;
    uint32_t rule_counts[OFFLINE_PIC_GROUP_COUNT];
    OfflineRule rules[OFFLINE_PIC_GROUP_COUNT][OFFLINE_PIC_MAX_RULES];
    OfflineAgcParam agc_param;
    uint32_t palette;
    OfflineDeviceInfo device_info;
    uint8_t fusion_params[OFFLINE_FUSION_LEN];
    OfflineAudioRemark audio_remark_info;
    OfflineTextRemark text_remark_info;
    OfflineCalibration calibration;
    uint8_t body_param[OFFLINE_BODY_PARAM_LEN];
    uint8_t bios_info[OFFLINE_BIOS_INFO_LEN];
    uint8_t pic_identify[OFFLINE_IDENTIFY_LEN];
} OfflinePicInfo;

/* One pixel of a rule's pixel list: byte offset in a frame of 16-bit samples
 * (row stride 2 x width) and its position. */
typedef struct {
    uint32_t offset;
    int x;
    int y;
} OfflineRulePixel;

/* Frame and output list of Offline_Get_Rule_Coordinate. The list never grows
 * beyond capacity entries; width x height entries always suffice. */
typedef struct {
    int width;
    int height;
    int capacity;
    int count;
    OfflineRulePixel* pixels;
} OfflineRuleFrame;

/* Fills an all-zero record from a whole file in memory. The record's pointers
 * point into data. */
int Offline_Pic_Decompose_V2(const unsigned char* data, int length, OfflinePicInfo* info);

/* Writes info as a container into buf. *length is the capacity on entry and
 * the bytes written on success. */
int Offline_Pic_Generate_V2(const OfflinePicInfo* info, unsigned char* buf, int* length);

/* A capacity that always suffices for Offline_Pic_Generate_V2. */
int Offline_Pic_Get_Size(const OfflinePicInfo* info, int* size);

/* Nonzero when data holds a radiometric picture container. */
int Offline_Pic_Identification(const unsigned char* data, int length);
int Sub_Pic_Type_Identification(const unsigned char* data, int length);
int Sub_Offline_Pic_No_Tag_Identify(const unsigned char* data, int length);

int Offline_Pic_Get_Resolution_Width(int index);
int Offline_Pic_Get_Resolution_Height(int index);

/* Resolution indexes kept in the matching parameters. */
uint32_t Offline_Pic_Get_Resolution_Vis(const OfflinePicInfo* info);
uint32_t Offline_Pic_Get_Resolution_Thm(const OfflinePicInfo* info);

/* Lists the pixels a rule covers on a frame: 1 on success, -1 on error. */
int Offline_Get_Rule_Coordinate(const OfflineRule* rule, OfflineRuleFrame* frame);

#ifdef __cplusplus
}
#endif

#endif
