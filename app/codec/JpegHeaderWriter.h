// Writer of the complete header (SOI up to SOS) of a baseline YCbCr 4:2:0 JPEG,
// for a caller that appends the entropy-coded data and EOI.
#ifndef OSTREL_CODEC_JPEGHEADERWRITER_H
#define OSTREL_CODEC_JPEGHEADERWRITER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define JPEG_ENC_OK 1
#define JPEG_ENC_ERR_QUALITY ((int)0x80000003u)
#define JPEG_ENC_HEADER_BYTES 618

/* Writes 618 bytes to out (the caller guarantees the room) and stores 618 in
 * *written. quality 1..99; anything else writes nothing and gives
 * JPEG_ENC_ERR_QUALITY. */
int jpegEncWriteHeader(int quality, int width, int height, uint8_t* out, int* written);

#ifdef __cplusplus
}
#endif

#endif
