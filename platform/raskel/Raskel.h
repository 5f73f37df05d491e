/* Raskel: the image pipeline that turns 14-bit gray data into an 8-bit image
 * with automatic or manual gain. Every call answers 0 for success and a
 * negative RASKEL_ERR_* code otherwise.
 *
 * Parameter file (our own layout, little-endian; made at build time by
 * tools/make_raskel_params.py):
 *   0   4 bytes  "RSKP"
 *   4   u32      version, 1
 *   8   u16 x 2  largest frame width and height the pipeline accepts
 *   12  u32      count of default settings (at most RASKEL_MAX_DEFAULTS)
 *   16  count x (i32 key, i32 value)
 * Bytes behind the settings are ignored.
 *
 * Keys (IFR_ISP_SetConfig / IFR_ISP_GetConfig, mode 1, one IspConfigItem):
 *   1312 gain mode: 9 manual, any other value automatic;
 *   524  upper end of the manual window (gray);
 *   525  lower end of the manual window (gray);
 *   768  automatic window: pixels cut at the dark end, in hundredths of a
 *        percent of the frame (0..10000);
 *   769  the same at the bright end;
 *   1446 (read only) lower end of the window the last Process used;
 *   1447 (read only) its upper end.
 * Keys 164, 770, 774, 775, 776 and 1321 are accepted, stored and readable, and
 * have no effect on the image.
 *
 * Gain. The input values are taken as 0..16383 (larger ones count as 16383).
 * Manual mode maps the window [key 525, key 524]; automatic mode finds the
 * window in the histogram: its lower end is the smallest gray g for which
 * more than N * key768 / 10000 (rounded down) pixels are <= g, its upper end
 * the largest g for which more than N * key769 / 10000 pixels are >= g. A
 * value v becomes round((v - lo) * 255 / (hi - lo)), halves up, held to
 * 0..255; a window narrower than 1 gray (hi <= lo) gives 128 everywhere.
 * Processing keeps no state between frames: the work planes are accepted and
 * left untouched and the first-pass flag changes nothing, so passes over one
 * still frame give the same image.
 */
#ifndef RASKEL_H
#define RASKEL_H

#ifdef __cplusplus
extern "C" {
#endif

#define RASKEL_API __attribute__((visibility("default")))

#define RASKEL_OK 0
#define RASKEL_ERR_NULL (-1)
#define RASKEL_ERR_SIZE (-2)
#define RASKEL_ERR_MODE (-3)
#define RASKEL_ERR_KEY (-4)
#define RASKEL_ERR_ALLOC (-5)
#define RASKEL_ERR_PARAMS (-6)
#define RASKEL_ERR_HANDLE (-7)
#define RASKEL_ERR_VALUE (-8)

#define RASKEL_CONFIG_ONE 1
#define RASKEL_CONFIG_DEFAULTS 3

#define RASKEL_KEY_GAIN_MODE 1312
#define RASKEL_KEY_MANUAL_HIGH 524
#define RASKEL_KEY_MANUAL_LOW 525
#define RASKEL_KEY_CUT_LOW 768
#define RASKEL_KEY_CUT_HIGH 769
#define RASKEL_KEY_WINDOW_LOW 1446
#define RASKEL_KEY_WINDOW_HIGH 1447
#define RASKEL_GAIN_MANUAL 9

#define RASKEL_MAX_DEFAULTS 64
#define RASKEL_PARAM_FILE "BXMP_Q4_G2_G20_0077184000.bin"

/* What IFR_ISP_GetAlgCapInfo reads from the parameter file. */
typedef struct IspAlgCapInfo {
    unsigned char bytes[16];
} IspAlgCapInfo;

typedef struct IspCreateParam {
    int width;
    int height;
    IspAlgCapInfo capability;
} IspCreateParam;

/* Table 0 holds the instance, table 1 the histogram. */
typedef struct IspMemTab {
    unsigned int size;
    unsigned int alignment;
    void* base;
} IspMemTab;

typedef struct IspConfigItem {
    int key;
    int value;
} IspConfigItem;

typedef struct IspInputFrame {
    int width;
    int height;
    const unsigned short* data;
} IspInputFrame;

typedef void* IspHandle;

RASKEL_API int IFR_ISP_GetAlgCapInfo(const void* params, unsigned int size, IspAlgCapInfo* capability);
RASKEL_API int IFR_ISP_GetMemSize(const IspCreateParam* create, IspMemTab memTab[2]);
RASKEL_API int IFR_ISP_AllocMemTab(IspMemTab* memTab, int count);
RASKEL_API int IFR_ISP_Create(const IspCreateParam* create, IspMemTab memTab[2], IspHandle* handle);
/* Mode 1: data is one IspConfigItem and size 8. Mode 3: data is the whole
 * parameter file and size its length; its defaults replace the settings. */
RASKEL_API int IFR_ISP_SetConfig(IspHandle handle, int mode, const void* data, int size);
/* Mode 1: data is one IspConfigItem; its value is written. */
RASKEL_API int IFR_ISP_GetConfig(IspHandle handle, int mode, void* data, int size);
RASKEL_API int IFR_ISP_Process(IspHandle handle, const IspInputFrame* input, unsigned short* planeA,
    unsigned short* planeB, int firstPass, unsigned char* output);
RASKEL_API int IFR_ISP_FreeMemTab(IspMemTab* memTab, int count);

#ifdef __cplusplus
}
#endif

#endif
