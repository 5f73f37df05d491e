/* Kalorix: turns a thermal detector's 14-bit gray values into object
 * temperatures and back. Plain C interface: the caller queries the memory it
 * needs, allocates two 128-byte aligned tables and creates the instance inside
 * them; every call returns 0 or a negative code.
 *
 * Threads. The library takes no locks: the calls on one context must never run
 * concurrently, and neither may calls on different contexts, because three
 * values live once per process and are shared by every context - the ambient
 * estimator's state (its call counter, sums and chosen rise), the frame
 * counter that paces it, and the first-measurement flag of the reference-body
 * smoothing. They stay outside the context on purpose: the estimator warms up
 * once per process, so a context created later continues from the warm state
 * instead of starting over its warm-up. Callers therefore serialise every call
 * into the library.
 *
 * Record sizes on 64-bit targets. Records that carry a pointer are plain C
 * structs with natural alignment, and every size the library checks for them
 * is sizeof that struct. On x86-64 this gives MT_MemTab 24 bytes,
 * MT_ThreePointsIn 72 (64 on a 32-bit build), MT_UniformityIn 40 (32),
 * MT_BkgCompIn 16 (8), MT_LutOut 16 (12) and MT_FrameConvIn 16 (8). Records
 * without pointers have the same size everywhere; the static asserts at the end
 * of this header hold them to it. */
#ifndef KALORIX_H
#define KALORIX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(KALORIX_BUILDING)
#define MT_EXPORT __attribute__((visibility("default")))
#else
#define MT_EXPORT
#endif

typedef struct MT_Context MT_Context;
typedef MT_Context *MT_Handle;

typedef struct {
    int32_t width;
    int32_t height;
} MT_ImageSize;

typedef struct {
    void *base;
    uint32_t size;
    uint32_t alignment;
    uint32_t reserved; /* neither read nor written */
    uint32_t kind;     /* 1 for table 0, 0 for table 1 */
} MT_MemTab;

typedef struct {
    int32_t result;
    int32_t gray;
    int32_t x;
    int32_t y;
    float temp;
    float emissivity;
    float reflectedTemp;
    float distance;
    int32_t tempInt;
} MT_Point;

typedef struct {
    int32_t id;
    int32_t value;
} MT_Param;

typedef struct {
    int32_t count;
    MT_Param params[256];
} MT_ParamList;

/* Configuration keys. */
enum {
    MT_KEY_PARAM = 1,
    MT_KEY_PARAM_LIST = 2,
    MT_KEY_RESET = 3,      /* set only */
    MT_KEY_VERSION = 3,    /* get only */
    MT_KEY_RESET_DERIVED = 4,
    MT_KEY_CHECK_PARAM = 5, /* set only */
    MT_KEY_CALIB_BLOCK = 5, /* get only */
    MT_KEY_LOAD_BLOCK = 6,  /* set only */
    MT_KEY_VERSION_TEXT = 6, /* get only */
    MT_KEY_FRAME = 7,       /* set only */
    MT_KEY_NAME = 7,        /* get only */
    MT_KEY_LINES = 8
};

enum {
    MT_CALIB_BLOCK_SIZE = 14336,
    MT_MEM0_SIZE = 14720,
    MT_MEM1_SIZE = 1376384,
    MT_VERSION_NUMBER = 134818039
};

/* Sub-function records. */

/* Node and point record of sub-functions 1 and 3 (20 bytes). */
typedef struct {
    uint16_t prevGray;
    uint16_t curGray;
    int32_t x;
    int32_t y;
    float temp;
    int32_t result;
} MT_GrayPoint;

typedef struct { /* sub-function 1 out */
    int32_t scale;
    int32_t offset;
    void *table;
} MT_LutOut;

typedef struct { /* sub-function 2 in */
    const uint16_t *frame;
    const void *table;
} MT_FrameConvIn;

typedef struct { /* sub-function 3 in */
    MT_GrayPoint points[3];
    const uint16_t *frame;
} MT_ThreePointsIn;

typedef struct { /* sub-function 3 out */
    MT_GrayPoint points[3];
} MT_ThreePointsOut;

typedef struct { /* sub-function 4 in */
    float ambientTemp;
    float measuredTemp;
} MT_BodyCompIn;

typedef struct { /* sub-function 5 in */
    int32_t x0;
    int32_t y0;
    int32_t width;
    int32_t height;
    const uint16_t *frame;
    uint16_t hiGray;
    uint16_t loGray;
    float kStd;
    float kNbr;
} MT_UniformityIn;

typedef struct { /* sub-function 6 in */
    MT_Point maxPoint;
    MT_Point minPoint;
    int32_t deltagrayThrd;
    int32_t premaxGray;
    int32_t preminGray;
} MT_ManualAgcIn;

typedef struct { /* sub-function 7 in */
    MT_Point cur[4];
    MT_Point prev[4];
    float diffTempTh;
    uint32_t tempTimeSmoothLength;
} MT_TempSmoothIn;

typedef struct { /* sub-function 8 in */
    const uint16_t *frame;
    uint16_t pTargetGray;
    uint16_t unused;
} MT_BkgCompIn;

MT_EXPORT int32_t MT_GetMemSize(const MT_ImageSize *imageSize, MT_MemTab memTab[2]);
MT_EXPORT int32_t MT_Create(const MT_ImageSize *imageSize, const MT_MemTab memTab[2], MT_Handle *handle);
/* No key writes into value. */
MT_EXPORT int32_t MT_SetConfig(MT_Handle handle, uint32_t key, const void *value, int32_t size);
MT_EXPORT int32_t MT_GetConfig(MT_Handle handle, uint32_t key, void *value, int32_t size);
MT_EXPORT int32_t MT_Process(MT_Handle handle, int32_t mode, MT_Point *points, uint32_t count);
MT_EXPORT int32_t MT_SubFunction(MT_Handle handle, int32_t id, void *in, int32_t inSize, void *out,
                                 int32_t outSize, int32_t extra);

#ifdef __cplusplus
}
#define MT_STATIC_ASSERT static_assert
#else
#define MT_STATIC_ASSERT _Static_assert
#endif

MT_STATIC_ASSERT(sizeof(MT_Point) == 36, "MT_Point is 36 bytes");
MT_STATIC_ASSERT(sizeof(MT_Param) == 8, "MT_Param is 8 bytes");
MT_STATIC_ASSERT(sizeof(MT_ParamList) == 2052, "MT_ParamList is 2052 bytes");
MT_STATIC_ASSERT(sizeof(MT_GrayPoint) == 20, "point record is 20 bytes");
MT_STATIC_ASSERT(sizeof(MT_ThreePointsOut) == 60, "three-point output is 60 bytes");
MT_STATIC_ASSERT(sizeof(MT_BodyCompIn) == 8, "body-compensation input is 8 bytes");
MT_STATIC_ASSERT(sizeof(MT_ManualAgcIn) == 84, "gain-tracking input is 84 bytes");
MT_STATIC_ASSERT(sizeof(MT_TempSmoothIn) == 296, "smoothing input is 296 bytes");

#endif
