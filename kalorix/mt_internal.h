/* Kalorix internals: the context, the calibration block layout and the
 * operations shared between the source files. */
#ifndef KALORIX_MT_INTERNAL_H
#define KALORIX_MT_INTERNAL_H

#include "kalorix.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fixes the memory layout and the declarations that the sources share. One MT_Context carries the
   state from call to call: the parameters, the derived coefficients and pointers to the
   calibration block and the working regions. The context and block lie in memory table 0, the
   lookup table, work area and histograms in table 1. Compile-time assertions tie the block to its
   stored byte offsets and the context to its reserved area. Operations on one handle share these
   regions, so they must not run at the same time. */
#define MT_EPS 1.1920929e-7f
#define MT_KELVIN 273.15f
/* For double arithmetic: 273.15f is really about 273.149994, an error that would carry into a
   double result. */
#define MT_KELVIN_DOUBLE 273.15
#define MT_GRAY_MAX 16383
/* One more than MT_GRAY_MAX, since grays start at 0; the two must change together. */
#define MT_GRAYS 16384
#define MT_NEWEST_BLOCK_VERSION 1030u
#define MT_OLD_BLOCK_MIN_SIZE 13412
/* The highest parameter id, not an array size: the context allocates one entry more so that ids
   can index directly. */
#define MT_PARAM_COUNT 46
#define MT_SPECIAL_NAME "QX-7RM4821KP-06"

/* Memory table 1 regions, each on a 128-byte boundary. */
#define MT_LUT_OFFSET 0u
/* Room for four bytes for each of the 16384 grays. */
#define MT_LUT_BYTES 65536u
#define MT_WORK_OFFSET 65536u
/* A multiple of 128 (9217 x 128), which keeps the histogram offsets after it on their boundary.
   The 384-pixel limit of mt_uniformity depends on this size, so raising one means raising the
   other. */
#define MT_WORK_BYTES 1179776u
#define MT_HIST_OFFSET (MT_WORK_OFFSET + MT_WORK_BYTES)
/* The 65536 bytes between the histograms hold one 32-bit counter per gray. */
#define MT_CUMHIST_OFFSET (MT_HIST_OFFSET + 65536u)
/* Three times 128, so the block behind the context starts aligned whenever table 0 does. */
#define MT_CONTEXT_AREA 384u

/* The calibration block, little-endian as stored. */
typedef struct {
    /* MT_GetConfig copies the block out as raw bytes, so field order, types and sizes are an
       external format and not free to change. */
    uint32_t version;
    uint32_t size;
    uint32_t type;
    uint32_t reserved12;
    /* May fill all 64 bytes without a terminator, so string functions need an explicit bound. */
    char name[64];
    float rangeMin[5];
    float rangeMax[5];
    /* Arrays of 125 match the range of mt_curve_index and arrays of 25 that of the pair indexes,
       given selectors from 0 to 4. */
    float rateRef[125];
    float calibTemp[125];
    float riseRef[125];
    float curveBase[25][17];  /* R0, B0, O0, F0, 13 unused */
    float gainOffset[125][9]; /* offset, gain, 7 unused */
    float zeroSet[25][8];     /* z0..z7 */
    float atmLens[25][8];     /* x, y, z, 5 unused */
    float rateCurve[25][8];   /* r0..r3, 4 unused */
    float convGain;
    float convOffset;
    float calibOptTrnsmit;
    uint8_t reserved10232[4];
    uint32_t reserved10236[3];
    /* Offset 10248 is a multiple of 8, so the compiler inserts no padding before this 64-bit
       array. */
    uint64_t reserved10248[16];
    uint32_t reserved10376[2];
    uint8_t reserved10384[8];
    float riseMax;
    float estRate[3];
    float riseMin;
    float riseMid;
    float riseSlow;
    float optRef[125];
    uint16_t verNumbers[4];
    uint16_t buildYear;
    uint8_t buildMonth;
    uint8_t buildDay;
    /* Fills the struct up to the stored size. A field added here must shorten this array by its
       own size, or the final size assertion fails. */
    uint8_t unused10932[MT_CALIB_BLOCK_SIZE - 10932];
} MT_CalibBlock;

/* These stop the build when a field moves, instead of letting later fields be misread. For
   example, rateRef at 120 plus 125 floats of 4 bytes puts calibTemp at 620. */
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, type) == 8, "type");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, name) == 16, "name");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, rangeMin) == 80, "rangeMin");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, rangeMax) == 100, "rangeMax");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, rateRef) == 120, "rateRef");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, calibTemp) == 620, "calibTemp");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, riseRef) == 1120, "riseRef");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, curveBase) == 1620, "curveBase");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, gainOffset) == 3320, "gainOffset");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, zeroSet) == 7820, "zeroSet");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, atmLens) == 8620, "atmLens");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, rateCurve) == 9420, "rateCurve");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, convGain) == 10220, "convGain");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, convOffset) == 10224, "convOffset");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, calibOptTrnsmit) == 10228, "calibOptTrnsmit");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, reserved10232) == 10232, "reserved10232");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, reserved10248) == 10248, "reserved10248");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, reserved10376) == 10376, "reserved10376");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, reserved10384) == 10384, "reserved10384");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, riseMax) == 10392, "riseMax");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, estRate) == 10396, "estRate");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, riseMin) == 10408, "riseMin");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, riseMid) == 10412, "riseMid");
/* Also pins riseSlow, which has no assertion of its own: riseMid at 10412 and two floats lead to
   10420. */
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, optRef) == 10420, "optRef");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, verNumbers) == 10920, "verNumbers");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, buildYear) == 10928, "buildYear");
MT_STATIC_ASSERT(offsetof(MT_CalibBlock, buildMonth) == 10930, "buildMonth");
MT_STATIC_ASSERT(sizeof(MT_CalibBlock) == MT_CALIB_BLOCK_SIZE, "calibration block size");

/* Parameters are stored either as a float (encoded ones) or as an integer. */
typedef union {
    /* The id decides which member is valid. Reading the integer of a parameter stored as 1.0f
       would give its bit pattern, 1065353216. */
    float f;
    int32_t i;
} MT_ParamValue;

/* Lives at the start of table 0 and is what the handle points to. MT_Create zeroes it before the
   defaults are set, so a new field starts at 0. */
struct MT_Context {
    uint16_t width;
    uint16_t height;
    uint8_t selectorState;
    uint8_t tableFormat; /* format the last lookup table was built in */
    uint8_t pad[2];
    /* MT_P_ ids index this array directly, with no offset. */
    MT_ParamValue param[MT_PARAM_COUNT + 1]; /* by id; entry 0 unused */
    /* Points into table 0, while the four pointers below point into table 1. The caller owns that
       memory, so none of them may be freed. */
    MT_CalibBlock *block;
    void *lut;
    /* Scratch space: mt_uniformity overwrites it from byte 12288 on, so values there do not last
       between calls. */
    double *work;
    uint32_t *hist;
    uint32_t *cumHist;
    uint32_t version;
    uint32_t newestBlockVersion;
    uint32_t blockSize;
    float rspnsRate1;
    float rspnsRate2;
    float R, B, O, F;
    int32_t calibBaseGray;
    int32_t curBaseGray;
    int32_t tableBaseGray;
    int32_t minimumGray;
    int32_t hepDiffGray;
    int32_t zeroSetDiffGray;
    int32_t optDiffGray;
    float zeroSetCoeff;
    float curRiseTemp;
    float baseTemp;
    float atmTrsmit;
    int32_t nGainLevel;
    int32_t tableScale;
    int32_t tableOffset;
    float refCavityTemp; /* the ambient estimator's reference cavity temperature */
};

/* A larger context would run into the calibration block. With 8-byte pointers it takes 336 bytes,
   which leaves 48 for new fields. */
MT_STATIC_ASSERT(sizeof(MT_Context) <= MT_CONTEXT_AREA, "context fits its area in table 0");

/* Parameter ids used by name in the code. */
enum {
    /* The numbers are also the ids callers pass to MT_SetConfig and MT_GetConfig, so renumbering
       would break them. */
    MT_P_SENSOR1 = 1, MT_P_SENSOR2 = 2, MT_P_CAVITY = 3, MT_P_SENSOR4 = 4, MT_P_AMBIENT = 5,
    MT_P_HUMIDITY = 6, MT_P_DISTANCE = 7, MT_P_HEIGHT = 8, MT_P_VISIBILITY = 9,
    MT_P_ZEROSET_GRAY = 10, MT_P_SEL_C = 11, MT_P_SEL_B = 12, MT_P_SEL_A = 13,
    MT_P_AMBIENT_FROM_CAVITY = 14, MT_P_CALIB_TYPE = 15, MT_P_SHUTTER = 16, MT_P_SKIP1 = 17,
    MT_P_SKIP2 = 18, MT_P_EMISSIVITY = 19, MT_P_OPT_TRNSMIT = 20, MT_P_OPT_TEMP = 21,
    MT_P_REF_MODE = 22, MT_P_REF_X = 23, MT_P_REF_Y = 24, MT_P_REF_TEMP = 25,
    MT_P_REF_EMISSIVITY = 26, MT_P_REF_DISTANCE = 27, MT_P_REF_GRAY = 28, MT_P_EST_PERIOD = 29,
    MT_P_SMOOTH_LEN = 30, MT_P_NONE = 31, MT_P_GAIN_LEVEL = 32, MT_P_LUT_FORMAT = 33,
    MT_P_REFLECTED = 34, MT_P_PRINT_LEVEL = 35, MT_P_OPT_FROM_CAVITY = 36, MT_P_OPT_OFFSET = 37,
    MT_P_BODY_TABLE = 38, MT_P_BKG_COMP = 39, MT_P_COMP_SLOP = 40, MT_P_BASE_DIFF_GRAY = 41,
    MT_P_ENABLE_DIFF_GRAY = 42, MT_P_WEIGHT = 43, MT_P_ZEROSET_OFF = 44, MT_P_DIS_COEFF = 45,
    MT_P_INT_TEMPS = 46
};

/* Print levels: a line of level L shows when parameter 35 is at most L. */
enum { MT_LOG_DETAIL = 1, MT_LOG_SUMMARY = 2, MT_LOG_ERROR = 4 };

/* Truncation toward zero. NaN and values outside the 32-bit range have no
 * integer and give INT32_MIN, which also keeps the conversion well defined.
 * Every float-to-integer step of the library goes through here. */
static inline int32_t mt_f2i(double v)
{
    /* The lower bound lies one below INT32_MIN because truncation brings -2147483648.7 back into
       range. A double holds both bounds exactly, and the negated test catches NaN. Ordinary values
       drop their fraction: 3.9 gives 3 and -3.9 gives -3. */
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return (int32_t)v;
}

/* mt_util.c */
void mt_log(const MT_Context *ctx, int level, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
float mt_f32_exp(float x);
float mt_f32_log(float x);
float mt_f32_pow(float x, float y);

/* mt_params.c */
int32_t mt_param_check(const MT_Context *ctx, int32_t id, int32_t value);
int32_t mt_param_set(MT_Context *ctx, int32_t id, int32_t value);
int32_t mt_param_get(const MT_Context *ctx, int32_t id, int32_t *value);
void mt_reset_defaults(MT_Context *ctx);
void mt_reset_derived(MT_Context *ctx);
void mt_auto_selector(MT_Context *ctx);
int mt_is_special_block(const MT_Context *ctx);

/* mt_calib.c */
void mt_default_block(MT_CalibBlock *block);
int32_t mt_load_block(MT_Context *ctx, const uint8_t *bytes, int32_t size);
/* frame is null when a caller supplies the lines alone, so it must be tested before it is read. */
int32_t mt_frame_update(MT_Context *ctx, const uint8_t *frame, const uint8_t *lines);
float mt_ambient_estimate(const MT_Context *ctx, float rise, float cavity, float *refCavity);

/* The ambient record the transmittance is computed from. */
typedef struct {
    float temp;       /* degrees Celsius */
    float humidity;   /* fraction */
    float distance;   /* kilometres */
    float height;     /* height term h */
    float visibility; /* kilometres */
} MT_Ambient;

/* mt_chain.c */
int mt_version_flag(const MT_Context *ctx);
int32_t MT_ResponseEXP(float R, float B, float O, float F, double T, int versionFlag, int32_t *gray);
int32_t MT_ResponseEXPInv(float R, float B, float O, float F, int32_t gray, int versionFlag, double *kelvin);
int32_t MT_CalcRealRespnsCoeff(MT_Context *ctx);
int32_t MT_CalcBaseGray(MT_Context *ctx);
int32_t MT_CompensateZeroSet(MT_Context *ctx, int32_t *result);
int32_t MT_CalcAtmTrsmit(const MT_Ambient *amb, const float *lens, float *trsmit);
int32_t MT_Gray2Temp(const MT_Context *ctx, const MT_Point *p, float t, float *objTemp);
int32_t MT_BBtemp2Objtemp(const MT_Context *ctx, const MT_Point *p, double bbTemp, float t, float *objTemp);
int32_t MT_Temp2Gray(const MT_Context *ctx, const MT_Point *p, float t, int32_t *gray);
int32_t MT_Objtemp2BBtemp(const MT_Context *ctx, const MT_Point *p, double objTemp, float t, double *bbTemp);
void MT_CalcGainLevel(MT_Context *ctx, const MT_Point *points, uint32_t count);
MT_Ambient mt_ambient(const MT_Context *ctx, float distanceKm);
MT_Point mt_point(float emissivity, float reflectedTemp, float distance);
int32_t mt_table_scale_for_range(int32_t b);
int32_t mt_frame_trsmit(const MT_Context *ctx, float distanceKm, float *t);
uint16_t mt_gray_at(const MT_Context *ctx, const uint8_t *frame, int32_t x, int32_t y);
int32_t mt_smooth_gray(int32_t fresh, int32_t prev, int32_t n);
int32_t mt_refresh(MT_Context *ctx);
int32_t mt_refresh_after_lines(MT_Context *ctx, const uint8_t *frame);
int32_t mt_process_points(MT_Context *ctx, int32_t mode, MT_Point *points, uint32_t count);

/* mt_table.c */
typedef struct {
    int32_t E;      /* enable difference gray, scaled */
    int32_t Bd;     /* base difference gray, scaled */
    float slope;    /* parameter 40 */
    /* Derived from the three fields above, so it goes stale if one of them is changed after setup. */
    float comp;     /* slope x (E - Bd) */
    float weight;   /* parameter 43 in the reference-body mode, else 1 */
    float tempCoeff;
} MT_BkgComp;

int32_t mt_background_gray(MT_Context *ctx, const uint8_t *frame, int32_t *bkg);
/* Returns the settings by value; mt_bkg_comp_value then needs just these and a gray difference, so
   one setup can serve many differences. */
MT_BkgComp mt_bkg_comp_setup(const MT_Context *ctx);
float mt_bkg_comp_value(const MT_BkgComp *bc, int32_t diff);
int32_t mt_build_lut(MT_Context *ctx, MT_LutOut *out);
int32_t mt_convert_frame(MT_Context *ctx, const MT_FrameConvIn *in, void *out);
int32_t mt_three_points(MT_Context *ctx, MT_ThreePointsIn *in, MT_ThreePointsOut *out, int32_t extra);

/* mt_frameops.c */
int32_t mt_body_compensation(const MT_Context *ctx, const MT_BodyCompIn *in, float *out);
int32_t mt_uniformity(MT_Context *ctx, const MT_UniformityIn *in, int32_t *flag);
/* Changes its input record, as does mt_temp_smooth below: both store the reference for the next
   call there. */
int32_t mt_manual_agc(MT_Context *ctx, MT_ManualAgcIn *in, uint8_t *flag);
int32_t mt_temp_smooth(MT_Context *ctx, MT_TempSmoothIn *in, uint8_t *flag);
int32_t mt_bkg_temp(MT_Context *ctx, const MT_BkgCompIn *in, float *out);

/* Indexes of the selected curve. */
static inline int mt_sel_a(const MT_Context *ctx) { return ctx->param[MT_P_SEL_A].i; }
static inline int mt_sel_b(const MT_Context *ctx) { return ctx->param[MT_P_SEL_B].i; }
static inline int mt_sel_c(const MT_Context *ctx) { return ctx->param[MT_P_SEL_C].i; }
/* Treats the selectors as base-5 digits, with a the most significant: 2, 1, 3 gives 50 + 5 + 3 =
   58. Each must be 0 to 4, which makes the largest index 124 and fits the arrays of 125. */
static inline int mt_curve_index(const MT_Context *ctx)
{
    return 25 * mt_sel_a(ctx) + 5 * mt_sel_b(ctx) + mt_sel_c(ctx);
}
/* Leaves out a, so curves differing only in a share an entry: 1, 3 gives 8, and the maximum is 24. */
static inline int mt_bc_index(const MT_Context *ctx) { return 5 * mt_sel_b(ctx) + mt_sel_c(ctx); }
/* Leaves out c instead: 2, 1 gives 11. Both pair indexes span 0 to 24, so mixing them up stays
   within bounds but picks the wrong row. */
static inline int mt_ab_index(const MT_Context *ctx) { return 5 * mt_sel_a(ctx) + mt_sel_b(ctx); }

#ifdef __cplusplus
}
#endif

#endif
