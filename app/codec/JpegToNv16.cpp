// JPEG held in memory to NV16, the form the visible picture of radiometric
// files is kept in.
#include "JpegDecoder.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern "C" {

namespace
{

// Decodes into three planes of the even-rounded size, wherever the caller
// keeps them.
int decodeToPlanes(uint8_t* stream, int32_t streamLength, uint8_t* y, uint8_t* u, uint8_t* v, int32_t* outWidth,
                   int32_t* outHeight)
{
    JpegSamplingInfo sampling = {0, 0, 0};
    JpegImageInfo info = {0, 0, &sampling};
    int rc = jpegDecGetImageInfo(stream, streamLength, &info);
    if (rc != JPEG_DEC_OK)
        return rc;
    JpegDecParam param = {nullptr, 0, info.width, info.height, &sampling};
    rc = jpegDecGetMemSize(&param);
    if (rc != JPEG_DEC_OK)
        return rc;
    // Zeroed like the scratch of jpegToNv16: internal planes that a stream never
    // writes are copied out as they are.
    param.workMemory = calloc(static_cast<size_t>(param.memSize), 1);
    if (param.workMemory == nullptr) {
        printf("DemoError: malloc decoder buffer failed.\n");
        return -1;
    }
    void* handle = nullptr;
    rc = jpegDecCreate(&param, &handle);
    if (rc != JPEG_DEC_OK) {
        free(param.workMemory);
        return rc;
    }
    JpegDecFrame frame;
    frame.y = y;
    frame.u = u;
    frame.v = v;
    frame.outWidth = 0;
    frame.outHeight = 0;
    frame.stream = stream;
    frame.streamLength = streamLength;
    rc = jpegDecDecodeFrame(handle, &frame);
    if (rc == JPEG_DEC_OK)
        printf("Decode Successfully\n");
    else
        printf("Decode Faild, ErrorType:0x%x..............\n", static_cast<unsigned>(rc));
    free(param.workMemory);
    if (outWidth != nullptr)
        *outWidth = static_cast<int32_t>(frame.outWidth);
    if (outHeight != nullptr)
        *outHeight = static_cast<int32_t>(frame.outHeight);
    return rc;
}

} // namespace

int jpegDecodeToYuv420(uint8_t* stream, int32_t streamLength, uint8_t* yuv, int32_t* outWidth, int32_t* outHeight)
{
    JpegSamplingInfo sampling = {0, 0, 0};
    JpegImageInfo info = {0, 0, &sampling};
    if (jpegDecGetImageInfo(stream, streamLength, &info) == JPEG_DEC_OK) {
        const size_t area = static_cast<size_t>(info.width & ~1) * static_cast<size_t>(info.height & ~1);
        return decodeToPlanes(stream, streamLength, yuv, yuv + area, yuv + 2 * area, outWidth, outHeight);
    }
    return decodeToPlanes(stream, streamLength, yuv, yuv, yuv, outWidth, outHeight);
}

int yuv420ToNv16(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t planeWidth, int32_t planeHeight,
                 uint8_t* nv16, int32_t width, int32_t height)
{
    if (y == nullptr || u == nullptr || v == nullptr || nv16 == nullptr || width <= 0 || height <= 0 ||
        planeWidth <= 0 || planeHeight <= 0 || (planeWidth & 1) || (planeHeight & 1) || planeWidth < width - 1 ||
        planeHeight < height - 1)
        return -1;
    // Planes have the even-rounded size; an odd last column or row repeats its
    // neighbour so that the full width x height is filled.
    const int32_t chromaWidth = planeWidth / 2;
    for (int32_t row = 0; row < height; ++row) {
        const int32_t srcRow = row < planeHeight ? row : planeHeight - 1;
        const uint8_t* src = y + static_cast<size_t>(srcRow) * planeWidth;
        uint8_t* dst = nv16 + static_cast<size_t>(row) * width;
        const int32_t copy = width < planeWidth ? width : planeWidth;
        memcpy(dst, src, static_cast<size_t>(copy));
        if (copy < width)
            dst[width - 1] = src[planeWidth - 1];
    }
    uint8_t* chroma = nv16 + static_cast<size_t>(width) * height;
    const int32_t pairs = width / 2;
    for (int32_t row = 0; row < height; ++row) {
        const int32_t srcRow = row / 2 < planeHeight / 2 ? row / 2 : planeHeight / 2 - 1;
        const uint8_t* su = u + static_cast<size_t>(srcRow) * chromaWidth;
        const uint8_t* sv = v + static_cast<size_t>(srcRow) * chromaWidth;
        uint8_t* dst = chroma + static_cast<size_t>(row) * width;
        for (int32_t x = 0; x < pairs; ++x) {
            const int32_t sx = x < chromaWidth ? x : chromaWidth - 1;
            dst[2 * x] = su[sx];
            dst[2 * x + 1] = sv[sx];
        }
        if (width & 1)
            dst[width - 1] = dst[width - 3 >= 0 ? width - 3 : 0];
    }
    return 1;
}

int jpegToNv16(const uint8_t* stream, int32_t streamLength, uint8_t* out, int32_t outLength)
{
    if (stream == nullptr || out == nullptr || streamLength <= 0)
        return -1;
    JpegSamplingInfo sampling = {0, 0, 0};
    JpegImageInfo info = {0, 0, &sampling};
    if (jpegDecGetImageInfo(stream, streamLength, &info) < 0)
        return -1;
    const size_t width = static_cast<size_t>(info.width), height = static_cast<size_t>(info.height);
    // Even sizes, the usual case: the luma plane is the picture's first half
    // as it stands, so the decoder writes it there and only the two small
    // chroma planes need a scratch. Odd sizes go through full planes.
    const size_t area = width * height;
    const bool even = width > 0 && height > 0 && !(width & 1) && !(height & 1)
        && static_cast<int64_t>(outLength) == static_cast<int64_t>(area * 2);
    // Zeroed, so that a stream that decodes without writing pixels yields a
    // defined picture rather than leftover heap bytes.
    uint8_t* scratch = static_cast<uint8_t*>(calloc(even ? area + 1 : area * 3 + 1, 1));
    if (scratch == nullptr) {
        printf("DemoError: malloc buf failed.\n");
        return -1;
    }
    // Decoding strips the stuffing bytes in place; the caller's JPEG must stay as it is.
    uint8_t* copy = static_cast<uint8_t*>(malloc(static_cast<size_t>(streamLength)));
    if (copy == nullptr) {
        printf("DemoError: malloc buf failed.\n");
        free(scratch);
        return -1;
    }
    memcpy(copy, stream, static_cast<size_t>(streamLength));
    int32_t planeWidth = 0, planeHeight = 0;
    int rc;
    if (even) {
        memset(out, 0, area);
        rc = decodeToPlanes(copy, streamLength, out, scratch, scratch + area / 2, &planeWidth, &planeHeight);
    } else {
        rc = jpegDecodeToYuv420(copy, streamLength, scratch, &planeWidth, &planeHeight);
    }
    free(copy);
    if (rc != JPEG_DEC_OK) {
        printf("Error decode one frame! \n");
        free(scratch);
        return -1;
    }
    if (static_cast<int64_t>(outLength) != static_cast<int64_t>(width * height * 2)) {
        printf("Error outBuf size! \n");
        free(scratch);
        return -1;
    }
    if (even) {
        // Each chroma row serves two picture rows.
        const uint8_t* u = scratch;
        const uint8_t* v = scratch + area / 2;
        const size_t pairs = width / 2;
        uint8_t* chroma = out + area;
        for (size_t row = 0; row < height; row += 2) {
            uint8_t* dst = chroma + row * width;
            const uint8_t* su = u + (row / 2) * pairs;
            const uint8_t* sv = v + (row / 2) * pairs;
            for (size_t x = 0; x < pairs; ++x) {
                dst[2 * x] = su[x];
                dst[2 * x + 1] = sv[x];
            }
            memcpy(dst + width, dst, width);
        }
        free(scratch);
        return 1;
    }
    const size_t planeArea = static_cast<size_t>(planeWidth) * static_cast<size_t>(planeHeight);
    if (yuv420ToNv16(scratch, scratch + planeArea, scratch + 2 * planeArea, planeWidth, planeHeight, out,
                     static_cast<int32_t>(width), static_cast<int32_t>(height)) != 1) {
        printf("Error YUV420P2NV16! \n");
        free(scratch);
        return -1;
    }
    free(scratch);
    return 1;
}

} // extern "C"
