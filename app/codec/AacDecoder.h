// Integer decoder for AAC Low Complexity audio in ADTS or ADIF streams, used for the
// voice remarks of camera pictures. All state lives in one caller-owned memory block.
#ifndef OSTREL_AACDECODER_H
#define OSTREL_AACDECODER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Return codes: 1 is success, everything else is an error.
#define AAC_DEC_OK 1
#define AAC_DEC_ERR_NULL_ARG 0x80000000u
#define AAC_DEC_ERR_NULL_HANDLE 0x80000001u
#define AAC_DEC_ERR_NULL_BASE 0x80000002u
#define AAC_DEC_ERR_INPUT 0x81000000u
#define AAC_DEC_ERR_STATE 0x81000001u
#define AAC_DEC_ERR_ADTS_HEADER 0x81000002u
#define AAC_DEC_ERR_ADIF_HEADER 0x81000003u
#define AAC_DEC_ERR_NO_CHANNEL 0x81000006u
#define AAC_DEC_ERR_ELEMENT 0x81000007u
#define AAC_DEC_ERR_DEQUANT 0x81000008u
#define AAC_DEC_ERR_STEREO 0x81000009u
#define AAC_DEC_ERR_PNS 0x8100000Au
#define AAC_DEC_ERR_CHANNEL_STEP 0x8100000Bu
#define AAC_DEC_ERR_TNS 0x8100000Cu
#define AAC_DEC_ERR_FILTERBANK 0x8100000Du
#define AAC_DEC_ERR_CHANNELS 0x8100000Eu
#define AAC_DEC_ERR_BITSTREAM 0x81000017u

// Size of the caller's block and the alignment it must have.
#define AAC_DEC_MEM_SIZE 20656u
#define AAC_DEC_MEM_ALIGNMENT 128u

typedef struct AacMemTab {
    void* base; // the caller's block; null from the query
    uint32_t size; // bytes
    uint32_t alignment; // bytes; create does not check it
} AacMemTab;

typedef struct AacFrameInfo {
    int32_t channels;
    int32_t sampleRate;
    int32_t profile; // 1 is Low Complexity
} AacFrameInfo;

typedef struct AacStream {
    const uint8_t* input; // first unused byte of the stream
    int16_t* output; // room for channels x 1024 samples
    int32_t inputLength; // bytes available at input
    int32_t consumed; // written: bytes used from input
    int32_t outputBytes; // written: bytes of interleaved PCM
    AacFrameInfo frameInfo; // written on success
} AacStream;

// Writes {null, 20656, 128} to the table. The configuration is not read but must be given.
uint32_t aacDecGetMemSize(const void* config, AacMemTab* memTab);

// Places a fresh decoder in memTab->base (zeroing memTab->size bytes) and stores its handle.
uint32_t aacDecCreate(const void* config, const AacMemTab* memTab, void** handle);

// Decodes one raw data block (reading the stream header first where one is due).
uint32_t aacDecDecodeFrame(void* handle, AacStream* stream);

#ifdef __cplusplus
}
#endif

#endif
