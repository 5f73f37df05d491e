/* Chromelt: fuses an 8-bit thermal picture with the luminance of a visible
 * picture of the same size into a gray YV12 picture. The caller owns all
 * memory; the library keeps no global state. */
#ifndef CHROMELT_H
#define CHROMELT_H

#ifdef __cplusplus
extern "C" {
#endif

#define CHROMELT_API __attribute__((visibility("default")))

/* Answers of every call. */
#define CF_OK 0
#define CF_ERR_PROCESS_INPUT (-1)
#define CF_ERR_RESOLUTION (-2)
#define CF_ERR_TABLE_SIZE (-5)
#define CF_ERR_CONFIG_SIZE (-13)
#define CF_ERR_CONFIG_VALUE (-19)
#define CF_ERR_NULL (-21)
#define CF_ERR_TOO_LARGE (-22)

#define CF_MIN_SIDE 32
#define CF_ALIGNMENT 128
#define CF_HANDLE_TABLE_SIZE 128
#define CF_MAX_WORK_SIZE 0x7FFFFBFFu

typedef struct CF_Resolution {
    int width;
    int height;
} CF_Resolution;

/* Table 0 holds the instance, table 1 its working memory. */
typedef struct CF_MemTab {
    void* memBase;
    unsigned int memSize;
    unsigned int memAlignment;
    int memSpace;
    int memAttribute;
} CF_MemTab;

typedef struct CF_Params {
    int mode; /* 1 plain, 2 detail-enhanced */
    int strength; /* 0 to 50 */
} CF_Params;

typedef struct CF_Frame {
    int width;
    int height;
    unsigned char* data;
} CF_Frame;

/* The instance, at the start of table 0; the pointers lead into table 1. */
typedef struct CF_Handle {
    int width;
    int height;
    int mode;
    int strength;
    int* highPass;
    int* reservedPlane;
    int* visibleLuma;
    int* thermalLuma;
    int* detail;
    unsigned char* reservedTables[4];
    int* padded;
    unsigned char* colour;
    unsigned char* reservedRegion;
} CF_Handle;

CHROMELT_API int CF_GetMemSize(const CF_Resolution* resolution, CF_MemTab memTab[2]);
CHROMELT_API int CF_Create(const CF_Resolution* resolution, CF_MemTab memTab[2], CF_Handle** handle);
CHROMELT_API int CF_SetConfig(CF_Handle* handle, const CF_Params* params, int size);
CHROMELT_API int CF_Process(CF_Handle* handle, const CF_Frame* visible, const CF_Frame* thermal, CF_Frame* output);

#ifdef __cplusplus
}
#endif

#endif
