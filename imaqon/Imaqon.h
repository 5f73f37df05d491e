/* Imaqon: one call per image operation on caller-owned frames: pseudo colour,
 * custom pseudo colour, colour highlight, thermal/visible matching and
 * fusion. Each answers true or false and explains a failure through the log
 * callback. Callers zero a descriptor or record before filling it. */
#ifndef IMAQON_H
#define IMAQON_H

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#define IMAQON_API __attribute__((visibility("default")))

/* Pixel-format codes of uFrameType and of the uPicType fields. */
#define IMAQON_FRAME_GRAY14 1 /* 16-bit gray, 14 significant bits */
#define IMAQON_FRAME_GRAY8 2 /* 8-bit gray */
#define IMAQON_FRAME_YV12 4 /* Y plane, then V, then U, each a quarter */
#define IMAQON_FRAME_NV16 7 /* Y plane, then Cb, Cr pairs at full height */
#define IMAQON_FRAME_RGB24 8 /* R, G, B per pixel */
#define IMAQON_FRAME_PALETTE2 11 /* the palette mapping's two-byte output (NV16 layout) */

typedef struct IMAQON_ImageFrameInfo {
    unsigned int uFrameLenth; /* bytes of pixel data at pFrame */
    unsigned short uFrameW;
    unsigned short uFrameH;
    float fPixelBytes; /* 1.0, 1.5, 2.0 or 3.0 */
    unsigned char uFrameType; /* pixel-format code */
    unsigned char* pFrame; /* owned by the caller */
} IMAQON_ImageFrameInfo;

typedef struct IMAQON_PSCParamInfo {
    IMAQON_ImageFrameInfo InImageFrame; /* 8-bit gray */
    unsigned char uPaletteIndex; /* built-in palette, 0 to 14 */
    unsigned char uPicType; /* 8 or 11 */
} IMAQON_PSCParamInfo;

typedef struct IMAQON_CPCParamInfo {
    IMAQON_ImageFrameInfo InImageFrame; /* 8-bit gray */
    unsigned char* uCMap; /* 256 entries of R, G, B, 0: 1024 bytes are read */
    unsigned char uMapLen; /* never 0 */
    unsigned char uPicType; /* 8 or 7 */
} IMAQON_CPCParamInfo;

typedef struct IMAQON_HighLightParamInfo {
    IMAQON_ImageFrameInfo In14BitsImageFrame; /* 16-bit gray, same size as the 8-bit frame */
    IMAQON_ImageFrameInfo In8BitsImageFrame; /* 8-bit gray */
    unsigned char uHighlightMode; /* 1 high, 2 low, 3 interval, 4 heat preservation */
    unsigned char uPicType; /* 8 or 2 */
    unsigned short uHighThreshold;
    unsigned short uLowThreshold;
    unsigned short uIntervalBound1;
    unsigned short uIntervalBound2;
    unsigned int uHighColor; /* 0xRRGGBB */
    unsigned int uLowColor;
    unsigned int uIntervalColor;
} IMAQON_HighLightParamInfo;

typedef struct IMAQON_TVMParamInfo {
    IMAQON_ImageFrameInfo VisionImageFrame; /* NV16 */
    IMAQON_ImageFrameInfo ThermalImageFrame; /* 8-bit gray */
    unsigned int uMatchParam1;
    unsigned int uMatchParam2;
    unsigned int uMatchParam3;
    unsigned int uMatchParam4;
    unsigned int uMatchParam5;
    unsigned int uMatchParam6;
    unsigned int uReserved[8]; /* not read */
} IMAQON_TVMParamInfo;

typedef struct IMAQON_TVFParamInfo {
    IMAQON_ImageFrameInfo VisionImageFrame; /* matched NV16 at the thermal size */
    IMAQON_ImageFrameInfo ThermalImageFrame; /* 8-bit gray */
    unsigned char uFusionMode; /* 1 plain, 2 detail-enhanced */
    unsigned int uFusionStrength; /* 0 to 50 */
} IMAQON_TVFParamInfo;

/* Receives each log text (zero-terminated) and its length counting the zero. */
typedef unsigned char (*IMAQON_LogCallback)(const signed char* text, unsigned int length);

IMAQON_API bool IMAQON_COLOR_PSEUDO_COLOR_C(
    IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_PSCParamInfo* pInGrayImage);
IMAQON_API bool IMAQON_COLOR_PSEUDO_COLOR_R(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_PSCParamInfo* pInGrayImage);
IMAQON_API bool IMAQON_CUSTOM_PSEUDO_COLOR_C(
    IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_CPCParamInfo* pInGrayImage);
IMAQON_API bool IMAQON_CUSTOM_PSEUDO_COLOR_R(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_CPCParamInfo* pInGrayImage);
IMAQON_API bool IMAQON_COLOR_COLORHIGHLIGHT_C(
    IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_HighLightParamInfo* pInGrayImage);
IMAQON_API bool IMAQON_COLOR_COLORHIGHLIGHT_R(
    IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_HighLightParamInfo* pInGrayImage);
IMAQON_API bool IMAQON_TVM_THERMAL_VISIONG_MATCH_C(
    IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_TVMParamInfo* pInGrayImage);
IMAQON_API bool IMAQON_TVM_THERMAL_VISIONG_MATCH_R(
    IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_TVMParamInfo* pInGrayImage);
IMAQON_API bool IMAQON_TVF_THERMAL_VISIONG_FUSION_C(
    IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_TVFParamInfo* pInGrayImage);
IMAQON_API bool IMAQON_TVF_THERMAL_VISIONG_FUSION_R(
    IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_TVFParamInfo* pInGrayImage);
/* A null callback answers false and keeps the one set before. */
IMAQON_API bool IMAQON_SET_PRINTF_CALLBACK(IMAQON_LogCallback callback);

#ifdef __cplusplus
}
#endif

#endif
