/* Matchora: resamples a visible NV16 picture onto the thermal picture's grid.
 * Calls answer MP_OK (1) for success and another MP_ERR_* code for an error.
 *
 * Matching parameters (configuration keys 0x20000001 to 0x20000006), as
 * pictures store them and the picture generator writes them:
 *   p1, p2  horizontal and vertical scale in units of 1/MATCHORA_UNIT_SCALE:
 *           at MATCHORA_UNIT_SCALE (10000) the thermal field spans the whole
 *           visible picture, at twice that half of it; 0 counts as
 *           MATCHORA_UNIT_SCALE;
 *   p3, p4  signed offsets of the thermal field's centre, in visible pixels
 *           (two's complement in the unsigned word);
 *   p5, p6  carried, unused.
 * Thermal pixel x samples the visible picture at
 *   Wv/2 + ((x + 0.5)/Wt - 0.5) * Wv * 10000/p1 + p3 - 0.5
 * (y likewise with Hv, Ht, p2, p4), bilinearly on Y and on the Cb, Cr pairs;
 * a point outside the visible picture gives Y 16 and Cb, Cr 128. */
#ifndef MATCHORA_H
#define MATCHORA_H

#ifdef __cplusplus
extern "C" {
#endif

#define MATCHORA_API __attribute__((visibility("default")))

/* The matching scale at which the thermal field spans the visible picture. */
#define MATCHORA_UNIT_SCALE 10000u

#define MP_OK 1
#define MP_ERR_NULL (-1)
#define MP_ERR_SIZE (-2)
#define MP_ERR_COMMAND (-3)
#define MP_ERR_CONFIG (-4)
#define MP_ERR_LENGTH (-5)
#define MP_ERR_MEMORY (-6)
#define MP_ERR_HANDLE (-7)

#define MP_CMD_SET_PARAMS 2
#define MP_CONFIG_PAIRS 200

#define MP_KEY_VISIBLE_WIDTH 1
#define MP_KEY_VISIBLE_HEIGHT 2
#define MP_KEY_THERMAL_WIDTH 3
#define MP_KEY_THERMAL_HEIGHT 4
#define MP_KEY_PARAM1 0x20000001u
#define MP_KEY_PARAM6 0x20000006u

/* Sizes of the two pictures; the last four words are zero. */
typedef struct MP_SizeInfo {
    unsigned int visibleWidth;
    unsigned int visibleHeight;
    unsigned int thermalWidth;
    unsigned int thermalHeight;
    unsigned int reserved[4];
} MP_SizeInfo;

/* Filled by MP_GetMemSize; the caller allocates `base` at `alignment`. */
typedef struct MP_MemInfo {
    unsigned int size;
    unsigned int alignment;
    void* base;
} MP_MemInfo;

typedef struct MP_ConfigPair {
    unsigned int key;
    unsigned int value;
} MP_ConfigPair;

typedef struct MP_ConfigRecord {
    unsigned int count;
    MP_ConfigPair pairs[MP_CONFIG_PAIRS];
} MP_ConfigRecord;

typedef void* MP_HANDLE;

MATCHORA_API int MP_GetMemSize(const MP_SizeInfo* size, MP_MemInfo* memory);
MATCHORA_API int MP_Create(const MP_SizeInfo* size, MP_MemInfo* memory, MP_HANDLE* handle);
/* Command 2 only: an MP_ConfigRecord with the sizes (keys 1 to 4, equal to
 * the created ones) and the matching parameters. */
MATCHORA_API int MP_SetConfig(MP_HANDLE handle, int command, const void* data, int size);
/* `input`: the visible NV16 picture (Lv = Wv x Hv x 2 bytes), then the
 * thermal picture and room of the same size (Lt = Wt x Ht bytes each);
 * `inputLength` must be Lv + 2 x Lt. Writes NV16 at the thermal size
 * (Wt x Ht x 2 bytes) to `output`. */
MATCHORA_API int Match_Process(MP_HANDLE handle, const unsigned char* input, unsigned int inputLength,
    unsigned char* output, unsigned int outputLength);

#ifdef __cplusplus
}
#endif

#endif
