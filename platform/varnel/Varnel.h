/* Varnel: palette mapping of 8-bit gray pictures and the colour alarm that
 * paints alarm ranges of 16-bit gray data. Calls answer 0 for success and a
 * negative VARNEL_ERR_* code for an error. */
#ifndef VARNEL_H
#define VARNEL_H

#ifdef __cplusplus
extern "C" {
#endif

#define VARNEL_API __attribute__((visibility("default")))

#define VARNEL_OK 0
#define VARNEL_ERR_NULL (-1)
#define VARNEL_ERR_SIZE (-2)
#define VARNEL_ERR_COMMAND (-3)
#define VARNEL_ERR_CONFIG (-4)
#define VARNEL_ERR_ALLOC (-5)
#define VARNEL_ERR_PALETTE (-6)
#define VARNEL_ERR_HANDLE (-7)
#define VARNEL_ERR_TABLE (-8)

/* ISP_SetConfig commands. */
#define ISP_CMD_SET_PARAMS 2
#define ISP_CMD_LOAD_DEFAULTS 3

/* Keys of a configuration record (command 2). */
#define ISP_KEY_HIGH_COLOR 16
#define ISP_KEY_LOW_COLOR 17
#define ISP_KEY_INTERVAL_COLOR 18
#define ISP_KEY_HIGH_THRESHOLD 19
#define ISP_KEY_LOW_THRESHOLD 20
#define ISP_KEY_INTERVAL_BOUND1 21
#define ISP_KEY_INTERVAL_BOUND2 22
#define ISP_KEY_ALARM_MODE 23

/* Colour-alarm modes (key 23); any other mode leaves the gray picture. */
#define ISP_ALARM_HIGH 1
#define ISP_ALARM_LOW 2
#define ISP_ALARM_INTERVAL 3
#define ISP_ALARM_HIGH_AND_LOW 4

#define ISP_CONFIG_PAIRS 256
#define PC_TABLE_BYTES 1024
#define PC_PALETTE_COUNT 15

typedef struct ISP_Resolution {
    int width;
    int height;
} ISP_Resolution;

/* One memory table: filled by ISP_GetMemSize, allocated by ISP_AllocMemTab.
 * Table 0 holds the instance, table 1 its configuration. */
typedef struct ISP_MemTab {
    unsigned int size;
    unsigned int alignment;
    void* base;
} ISP_MemTab;

typedef struct ISP_ConfigPair {
    unsigned int key;
    unsigned int value;
} ISP_ConfigPair;

/* Configuration record of command 2: a count, then that many pairs. */
typedef struct ISP_ConfigRecord {
    unsigned int count;
    ISP_ConfigPair pairs[ISP_CONFIG_PAIRS];
} ISP_ConfigRecord;

/* The 16-bit gray picture the colour alarm compares with its thresholds. */
typedef struct ISP_ImageInfo {
    int width;
    int height;
    const unsigned short* data;
} ISP_ImageInfo;

typedef void* ISP_HANDLE;

VARNEL_API int ISP_GetMemSize(const ISP_Resolution* resolution, ISP_MemTab memTab[2]);
VARNEL_API int ISP_AllocMemTab(ISP_MemTab* memTab, int count);
VARNEL_API int ISP_Create(const ISP_Resolution* resolution, ISP_MemTab memTab[2], ISP_HANDLE* handle);
/* Command 3 loads the defaults (no data); command 2 takes an ISP_ConfigRecord
 * of keys 16 to 23, `size` being the record's size in bytes. */
VARNEL_API int ISP_SetConfig(ISP_HANDLE handle, int command, const void* data, int size);
/* Paints the alarm ranges of `image` over the gray picture `gray8` into
 * `rgb24` (R, G, B per pixel), then writes the luma of the result back into
 * `gray8`. Both buffers hold width x height pixels of the image. */
VARNEL_API int ISP_colorAlarm_Process(
    ISP_HANDLE handle, const ISP_ImageInfo* image, unsigned char* gray8, unsigned char* rgb24);
VARNEL_API int ISP_FreeMemTab(ISP_MemTab* memTab, int count);

/* Fills `table` (1024 bytes: 256 entries of R, G, B, 0) with palette `palette`
 * (0 to 14). */
VARNEL_API int PC_GetMapColor(int palette, unsigned char* table);
/* Maps `gray` through the 1024-byte `table` into 24-bit R, G, B (`rgb24`,
 * width x height x 3 bytes) and the same picture as NV16 (`nv16`, width x
 * height x 2 bytes: a Y plane, then Cb, Cr pairs, one pair for two pixels). */
VARNEL_API int PC_Process(ISP_HANDLE handle, const unsigned char* gray, int height, int width,
    const unsigned char* table, unsigned char* rgb24, unsigned char* nv16);

#ifdef __cplusplus
}
#endif

#endif
