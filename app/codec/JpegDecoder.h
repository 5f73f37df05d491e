// JPEG decoder (sequential and progressive Huffman, 8-bit, 1-3 components) that
// always delivers planar YUV 4:2:0, working only in memory the caller supplies.
#ifndef OSTREL_CODEC_JPEGDECODER_H
#define OSTREL_CODEC_JPEGDECODER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define JPEG_DEC_OK 1
#define JPEG_DEC_ERR_ARG ((int)0x80000001u)         /* null record or handle, length <= 0 */
#define JPEG_DEC_ERR_NULL_POINTER ((int)0x80000002u) /* null stream, work memory or plane */
#define JPEG_DEC_ERR_SIZE ((int)0x80000003u)        /* unknown layout in the size query, size or layout mismatch */
#define JPEG_DEC_ERR_NO_STORE ((int)0x80000004u)    /* progressive handle without coefficient stores */
#define JPEG_DEC_ERR_STREAM ((int)0x80000005u)      /* faulty or missing stream data */
#define JPEG_DEC_ERR_UNSUPPORTED ((int)0x80000006u) /* coding, precision, layout or size not supported */

#define JPEG_CODEC_VERSION 0x08A624BDu

/* Bytes of the work memory the decoder context itself occupies. */
#define JPEG_DEC_CONTEXT_BYTES 14496
/* Distance from the context to the internal planes: the context size rounded up to 64. */
#define JPEG_DEC_PLANES_OFFSET 14528
#define JPEG_DEC_MEMORY_RESERVE 1001024
#define JPEG_DEC_MAX_ALIGNED_SIZE 16000

typedef struct JpegSamplingInfo {
    uint32_t samplingCode;   /* reduced H/V nibbles of components 1..3, then a zero byte */
    uint32_t componentCount; /* 1 to 3 */
    uint32_t progressive;    /* 0 sequential (SOF0/SOF1), 1 progressive (SOF2) */
} JpegSamplingInfo;

typedef struct JpegImageInfo {
    int32_t width;
    int32_t height;
    JpegSamplingInfo* samplingInfo; /* caller-owned, filled by the probe */
} JpegImageInfo;

typedef struct JpegDecParam {
    void* workMemory;  /* caller's block, read by create only */
    int32_t memSize;   /* written by the size query */
    int32_t width;
    int32_t height;
    JpegSamplingInfo* samplingInfo;
} JpegDecParam;

typedef struct JpegDecFrame {
    uint8_t* y; /* output width x output height */
    uint8_t* u; /* (output width / 2) x (output height / 2) */
    uint8_t* v;
    uint32_t outWidth;  /* written by decode: width rounded down to even */
    uint32_t outHeight; /* written by decode: height rounded down to even */
    uint8_t* stream;    /* rewritten in place: scans lose their stuffing bytes */
    int32_t streamLength;
} JpegDecFrame;

int jpegDecGetImageInfo(const uint8_t* stream, int32_t streamLength, JpegImageInfo* info);
int jpegDecGetMemSize(JpegDecParam* param);
int jpegDecCreate(JpegDecParam* param, void** handle);
int jpegDecDecodeFrame(void* handle, JpegDecFrame* frame);
uint32_t jpegCodecGetVersion(void);

/* Decodes a JPEG into planar 4:2:0 at yuv (Y, then U after A bytes, V after 2A
 * bytes, A = output width x output height). Allocates and frees its work memory.
 * The stream is rewritten like jpegDecDecodeFrame rewrites it. */
int jpegDecodeToYuv420(uint8_t* stream, int32_t streamLength, uint8_t* yuv, int32_t* outWidth, int32_t* outHeight);

/* Turns planar 4:2:0 planes of planeWidth x planeHeight (both even) into NV16 of
 * width x height; an odd last column or row repeats its neighbour. */
int yuv420ToNv16(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t planeWidth, int32_t planeHeight,
                 uint8_t* nv16, int32_t width, int32_t height);

/* JPEG in memory to NV16 (width x height x 2 bytes): 1 on success, -1 on any
 * failure. The input stays untouched: a private copy is decoded. */
int jpegToNv16(const uint8_t* stream, int32_t streamLength, uint8_t* out, int32_t outLength);

#ifdef __cplusplus
}
#endif

#endif
