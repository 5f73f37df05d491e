/* The calibration block (default, loading, conversion of the older layout)
 * and the per-frame update from the two parameter lines. */
#include "mt_internal.h"

#include <string.h>

/* Offsets in the older block layout. */
enum {
    OLD_KIND = 9, /* second byte of the word at 8 */
    OLD_RANGE_MIN = 192,
    OLD_RANGE_MAX = 204,
    OLD_TEMPS = 216,
    /* Every R1 offset points five entries past the start of its table, where the range-1 values
       begin: 216 + 5 * 4 = 236 for the rate references, 2676 + 5 * 128 = 3316 for the curves. */
    OLD_RATE_REF_R1 = 236,
    OLD_RISE_REFS = 576,
    OLD_RISE_REF_R1 = 596,
    OLD_CURVES = 2676,
    OLD_CURVE_R1 = 3316,
    OLD_COMP = 8436,
    OLD_COMP_R1 = 8756,
    OLD_LENS = 11316,
    OLD_PAIRS = 11892,
    OLD_PAIR_R1 = 12052,
    OLD_NAME = 13332,
    OLD_RESERVED12 = 13396,
    OLD_RISE_MAX = 13400,
    OLD_CONV_GAIN = 13404,
    OLD_CONV_OFFSET = 13408
};

/* Process-wide state of the ambient estimator and the frame counter: the
 * estimator warms up once per process, whatever instance runs it. */
static struct {
    /* Counts estimator calls, not frames, and stops at 51. Each sum collects ten cavity readings
       and is then divided in place, so the same element is first a sum and later a mean. */
    int n;
    float sum[4];
    float chosenRise;
} g_estimator;
/* Advances only on frames whose ambient temperature is derived from the cavity; frames that carry
   their own ambient values leave it alone. */
static int64_t g_frameCounter;

/* Everything not set here stays zero. The zero curve still evaluates: with B and F at 0 the
   denominator is exp(0) - 0 = 1, so the base gray comes out as 0 instead of an error. */
void mt_default_block(MT_CalibBlock *block)
{
    memset(block, 0, sizeof *block);
    block->version = 1028;
    block->size = MT_CALIB_BLOCK_SIZE;
    block->type = 32;
    block->rangeMin[0] = -40.0f;
    block->rangeMin[1] = -40.0f;
    block->rangeMax[0] = 180.0f;
    block->rangeMax[1] = 650.0f;
}

/* Copying the bytes allows any alignment of p; the value is taken in the byte order of the host. */
static uint32_t read_u32(const uint8_t *p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

static float read_f32(const uint8_t *p)
{
    float v;
    memcpy(&v, p, 4);
    return v;
}

/* O of an older curve is shifted so that the curve meets the gray the
 * compensation record gives at the calibration temperature. */
static float fit_offset(float R, float B, float O, float F, float calibTemp, float grayAtCalib)
{
    /* The flag 0 makes the curve use 1 in place of F, as it will for the converted block. If the
       curve cannot be evaluated at this temperature, O is kept unshifted. */
    int32_t g;
    if (MT_ResponseEXP(R, B, O, F, calibTemp + MT_KELVIN, 0, &g) != 0)
        return O;
    /* With O = -100, a curve gray of 5000 and a wanted gray of 5030 the new O is -70, which lifts
       the whole curve by 30. */
    return O + grayAtCalib - (float)g;
}

/* One (B, C) entry of a type-178 conversion; every C of one range shares the
 * range-1 values, each C of range 0 has its own. */
static void convert_178_entry(MT_CalibBlock *dst, const uint8_t *src, int bc, float k, float rateRef,
                              float riseRef, const uint8_t *curve, const uint8_t *comp,
                              const uint8_t *pair)
{
    /* The record holds the calibration rise in raw counts; k turns it into degrees and riseRef is
       added back. MT_CalcBaseGray subtracts riseRef again, so its calibration rise equals z[1],
       the knee, up to rounding. */
    float calibTemp = read_f32(comp + 8) * k + riseRef;
    dst->rateRef[bc] = rateRef;
    dst->calibTemp[bc] = calibTemp;
    dst->riseRef[bc] = riseRef;
    /* Offset 0 and gain 1 leave the curve unchanged when MT_CalcRealRespnsCoeff applies them. */
    dst->gainOffset[bc][0] = 0.0f;
    dst->gainOffset[bc][1] = 1.0f;
    float *base = dst->curveBase[bc];
    base[0] = read_f32(curve);
    base[1] = read_f32(curve + 4);
    /* The fit reads the caller's O and writes only our copy, so loading the
     * same buffer twice gives the same block. */
    base[2] = fit_offset(base[0], base[1], read_f32(curve + 8), base[3], calibTemp, read_f32(comp));
    float *z = dst->zeroSet[bc];
    z[0] = read_f32(comp + 4) / 100000.0f * 100.0f;
    z[1] = read_f32(comp + 8) * k;
    /* Slopes are stored per raw count while knee_rule multiplies them by degrees, hence the
       division by k; the knee itself is a temperature and is multiplied by k. */
    z[2] = read_f32(comp + 12) / 100.0f / k;
    z[3] = read_f32(comp + 16) / 100.0f / k;
    dst->rateCurve[bc][0] = read_f32(pair);
    dst->rateCurve[bc][1] = read_f32(pair + 4);
    (void)src;
}

/* Rewrites the older layout field by field as a version 1026 block, so that the measurement chain
   has one structure to read. The version matters: mt_version_flag is 0 for it, and the curves then
   ignore F. */
static void convert_old_block(MT_CalibBlock *dst, const uint8_t *src)
{
    int kind178 = src[OLD_KIND] != 1;
    /* Read first because nearly all temperatures and slopes below are scaled by it. It is also a
       divisor, so it must not be zero. */
    float k = read_f32(src + OLD_CONV_GAIN);
    dst->version = 1026;
    dst->size = MT_CALIB_BLOCK_SIZE;
    dst->type = kind178 ? 178 : 16;
    dst->reserved12 = read_u32(src + OLD_RESERVED12);
    memcpy(dst->name, src + OLD_NAME, sizeof dst->name);
    for (int r = 0; r < 3; ++r) {
        dst->rangeMin[r] = read_f32(src + OLD_RANGE_MIN + 4 * r);
        dst->rangeMax[r] = read_f32(src + OLD_RANGE_MAX + 4 * r);
    }
    if (kind178) {
        for (int c = 0; c < 5; ++c)
            convert_178_entry(dst, src, c, k, read_f32(src + OLD_TEMPS + 4 * c),
                              read_f32(src + OLD_RISE_REFS + 4 * c), src + OLD_CURVES + 128 * c,
                              src + OLD_COMP + 64 * c, src + OLD_PAIRS + 32 * c);
        /* Range 1 has a single source record, copied to entries 5 to 9 so that an index of 5 * b +
           c works for both ranges. */
        for (int c = 0; c < 5; ++c)
            convert_178_entry(dst, src, 5 + c, k, read_f32(src + OLD_RATE_REF_R1),
                              read_f32(src + OLD_RISE_REF_R1), src + OLD_CURVE_R1, src + OLD_COMP_R1,
                              src + OLD_PAIR_R1);
    } else {
        for (int b = 0; b < 3; ++b) {
            for (int c = 0; c < 5; ++c) {
                int bc = 5 * b + c;
                const uint8_t *curve = src + OLD_CURVES + 640 * b + 128 * c;
                const uint8_t *pair = src + OLD_PAIRS + 160 * b + 32 * c;
                dst->calibTemp[bc] = read_f32(src + OLD_TEMPS + 4 * bc) * k;
                dst->riseRef[bc] = read_f32(src + OLD_RISE_REFS + 4 * bc);
                dst->gainOffset[bc][0] = 0.0f;
                dst->gainOffset[bc][1] = 1.0f;
                dst->curveBase[bc][0] = read_f32(curve);
                dst->curveBase[bc][1] = read_f32(curve + 4);
                dst->curveBase[bc][2] = read_f32(curve + 8);
                /* The pair is stored with the quadratic coefficient first and is swapped here.
                   Coefficients per count become coefficients per degree: with k = 0.01, 0.5 per
                   count becomes 50 per degree, and 100 counts or 1 degree both give 50 grays. */
                dst->zeroSet[bc][0] = read_f32(pair + 4) / k;
                dst->zeroSet[bc][1] = read_f32(pair) / (k * k);
                dst->rateCurve[bc][0] = 0.0f;
                dst->rateCurve[bc][1] = 0.0f;
            }
        }
    }
    /* The target keeps five slots per a, of which the older layout fills the first three; the
       source rows are 192 bytes apart, three records of 64. */
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int i = 0; i < 8; ++i)
                dst->atmLens[5 * a + b][i] = read_f32(src + OLD_LENS + 192 * a + 64 * b + 4 * i);
    dst->convGain = k;
    dst->convOffset = read_f32(src + OLD_CONV_OFFSET);
    /* Transmittances of this block are relative to a calibration value of 1, so the current optics
       transmittance scales the curve directly. */
    dst->calibOptTrnsmit = 1.0f;
    /* Clears the whole span from reserved10232 up to, but not including, riseMax. A field inside
       that span has to be assigned after this line or its value is lost. */
    memset(dst->reserved10232, 0, offsetof(MT_CalibBlock, riseMax) - offsetof(MT_CalibBlock, reserved10232));
    dst->riseMax = read_f32(src + OLD_RISE_MAX);
    /* Limits and rises for mt_ambient_estimate, which the older layout does not supply: a faster
       warm-up selects a smaller assumed rise. */
    dst->estRate[0] = 0.18f;
    dst->estRate[1] = 0.12f;
    dst->estRate[2] = 0.06f;
    dst->riseMin = 0.0f;
    dst->riseMid = 5.0f;
    dst->riseSlow = 10.0f;
}

int32_t mt_load_block(MT_Context *ctx, const uint8_t *bytes, int32_t size)
{
    /* version and size must be there before anything is read. */
    if (size < 8 || size > MT_CALIB_BLOCK_SIZE)
        return -13;
    uint32_t version = read_u32(bytes);
    if (version > MT_NEWEST_BLOCK_VERSION)
        return -303;
    /* These blocks already have the current layout and are copied as they are. Only the bytes the
       block declares are overwritten, so anything behind a shorter block keeps its former content. */
    if (version >= 1026) {
        uint32_t own = read_u32(bytes + 4);
        if (own > MT_CALIB_BLOCK_SIZE || own > (uint32_t)size)
            return -13;
        memcpy(ctx->block, bytes, own);
        return 0;
    }
    /* The older layout is read at fixed offsets, so the buffer must reach the minimum size before
       the conversion starts. */
    if (size < MT_OLD_BLOCK_MIN_SIZE)
        return -13;
    convert_old_block(ctx->block, bytes);
    return 0;
}

/* Ambient estimator: returns the new rise of the cavity above ambient. */
float mt_ambient_estimate(const MT_Context *ctx, float rise, float cavity, float *refCavity)
{
    /* Warm-up takes 51 calls: ten are ignored, the next ten give the reference mean S[0], and
       three further groups of ten show how fast the cavity heats up. After that the rise is
       tracked against refCavity. */
    const MT_CalibBlock *blk = ctx->block;
    int n = g_estimator.n;
    float *S = g_estimator.sum;
    float r = rise;
    if (n < 10) {
        g_estimator.chosenRise = 0.0f;
        *refCavity = cavity;
        r = 0.0f;
    } else if (n < 20) {
        g_estimator.chosenRise = 0.0f;
        *refCavity = cavity;
        S[0] += cavity;
        r = 0.0f;
    } else if (n == 20) {
        S[0] = S[0] / 10.0f;
        g_estimator.chosenRise = 0.0f;
        *refCavity = S[0];
        S[1] += cavity;
        r = 0.0f;
    } else if (n < 30) {
        *refCavity = S[0];
        S[1] += cavity;
        r = cavity - S[0];
    } else if (n <= 50) {
        float mean = S[0];
        int decide = 0;
        float d = 0.0f;
        if (n == 30) {
            S[1] = S[1] / 10.0f;
            d = S[1] - mean;
            decide = 1;
        } else if (n == 40) {
            S[2] = S[2] / 10.0f;
            /* Dividing by the number of groups passed since S[0] turns the difference into a rise
               per ten calls, so all three decisions compare with the same limits. The decision at
               50 divides by 3 for the same reason. */
            d = (S[2] - mean) / 2.0f;
            decide = 1;
        } else if (n == 50) {
            S[3] = S[3] / 10.0f;
            d = (S[3] - mean) / 3.0f;
            decide = 1;
        }
        if (decide) {
            /* With the limits 0.18 and 0.12, means of 30.00 and 30.15 give d = 0.15 and select
               riseMid. A slow climb suggests the cavity was already warm at the start, so a larger
               rise is assumed. */
            if (d > blk->estRate[0])
                g_estimator.chosenRise = blk->riseMin;
            else if (d > blk->estRate[1])
                g_estimator.chosenRise = blk->riseMid;
            else
                g_estimator.chosenRise = blk->riseSlow;
        }
        float x = cavity - mean;
        /* The measured climb since the reference mean counts only once it exceeds the assumed
           rise. Until then the reference is lowered by that rise, so later calls measure from the
           estimated ambient. */
        if (x <= g_estimator.chosenRise) {
            *refCavity = mean - g_estimator.chosenRise;
            r = g_estimator.chosenRise;
        } else {
            *refCavity = mean;
            r = x;
        }
        if (n < 40)
            S[2] += cavity;
        else if (n < 50)
            S[3] += cavity;
    } else {
        float x = cavity - *refCavity;
        /* The rise does not fall between calls: a cooling cavity keeps the previous value, and
           only riseMax can lower it. */
        if (x < rise)
            x = rise;
        if (x > blk->riseMax)
            x = blk->riseMax;
        r = x;
    }
    /* Stopping at 51 keeps the estimator in its last branch and prevents the counter from
       overflowing. */
    if (g_estimator.n < 51)
        ++g_estimator.n;
    return r;
}

/* A 14-bit field with bit 13 set is a sign-and-magnitude negative value. */
static int32_t signed14(uint32_t value)
{
    /* 0x2005 is 8197 and becomes 8192 - 8197 = -5. Bits 14 and 15 are dropped first. */
    int32_t f = (int32_t)(value & 0x3FFF);
    return (f & 0x2000) ? 8192 - f : f;
}

static uint32_t lo16(uint32_t w) { return w & 0xFFFF; }
static uint32_t hi16(uint32_t w) { return w >> 16; }

static float converted(const MT_Context *ctx, uint32_t value)
{
    return (float)signed14(value) * ctx->block->convGain + ctx->block->convOffset;
}

static int32_t decode_first_line(MT_Context *ctx, const uint8_t *line)
{
    uint32_t w[14];
    for (int i = 0; i < 14; ++i)
        w[i] = read_u32(line + 4 * i);
    MT_ParamValue *p = ctx->param;
    if (p[MT_P_CALIB_TYPE].i == 178) {
        p[MT_P_CAVITY].f = converted(ctx, lo16(w[0]));
        uint32_t code = hi16(w[0]);
        p[MT_P_SENSOR1].f = (float)code;
        uint32_t f = lo16(w[1]);
        if (f > 4)
            return -19;
        if (f != 0) {
            p[MT_P_SEL_B].i = 0;
            p[MT_P_SEL_C].i = (int32_t)f;
        } else {
            p[MT_P_SEL_B].i = 1;
            /* Two thresholds give hysteresis: at code 6600 a selector of 2 stays 2 and a selector
               of 1 stays 1, so noise around one threshold cannot toggle it. A selector left over
               from range 0 is treated like 1. */
            if (p[MT_P_SEL_C].i == 2)
                p[MT_P_SEL_C].i = code <= 6417 ? 1 : 2;
            else
                p[MT_P_SEL_C].i = code > 6765 ? 2 : 1;
        }
        return 0;
    }
    p[MT_P_SENSOR1].f = converted(ctx, lo16(w[0]));
    if (p[MT_P_CALIB_TYPE].i == 48 && strncmp(ctx->block->name, MT_SPECIAL_NAME, 16) == 0)
        p[MT_P_CAVITY].f = p[MT_P_SENSOR1].f;
    else
        p[MT_P_CAVITY].f = converted(ctx, hi16(w[0]));
    p[MT_P_SENSOR4].f = converted(ctx, lo16(w[1]));
    /* Selectors and flags are whole 16-bit values. */
    if (hi16(w[2]) >= 5)
        return -19;
    p[MT_P_SEL_C].i = (int32_t)hi16(w[2]);
    if (lo16(w[3]) >= 2)
        return -19;
    p[MT_P_SKIP1].i = (int32_t)lo16(w[3]);
    if (hi16(w[3]) >= 2)
        return -19;
    p[MT_P_SKIP2].i = (int32_t)hi16(w[3]);
    if (hi16(w[6]) >= 5)
        return -19;
    p[MT_P_SEL_B].i = (int32_t)hi16(w[6]);
    p[MT_P_SHUTTER].f = converted(ctx, lo16(w[10]));
    p[MT_P_SENSOR2].f = converted(ctx, hi16(w[13]));
    return 0;
}

static int32_t decode_second_line(MT_Context *ctx, const uint8_t *line)
{
    int32_t s4 = (int32_t)read_u32(line + 16);
    int32_t s5 = (int32_t)read_u32(line + 20);
    uint32_t s6 = read_u32(line + 24);
    MT_ParamValue *p = ctx->param;
    /* The frame's flag is recorded before the range check: a refused line
     * still sets parameter 14, while the ambient values stay. */
    p[MT_P_AMBIENT_FROM_CAVITY].i = (s6 == 0 && p[MT_P_EST_PERIOD].i != 0) ? 1 : 0;
    float cavity = p[MT_P_CAVITY].f;
    if (p[MT_P_AMBIENT_FROM_CAVITY].i == 0) {
        /* Both values arrive in thousandths: 25300 is 25.3 degrees, and 45000 is 45 percent,
           stored as the fraction 0.45 that MT_CalcAtmTrsmit multiplies with. */
        float ta = (float)s4 * 0.001f;
        float h = (float)s5 * 0.001f;
        if (!(ta >= -273.0f && ta <= 100.0f) || !(h >= 0.0f && h <= 100.0f))
            return -19;
        p[MT_P_AMBIENT].f = ta;
        p[MT_P_HUMIDITY].f = h * 0.01f;
        float rise = cavity - ta;
        if (rise < ctx->block->riseMin)
            rise = ctx->block->riseMin;
        if (rise > ctx->block->riseMax)
            rise = ctx->block->riseMax;
        ctx->curRiseTemp = rise;
        return 0;
    }
    ++g_frameCounter;
    /* A period of 25 runs the estimator on every 75th such frame. In between the last rise is held
       and ambient simply follows the cavity. */
    if (g_frameCounter >= 3 * (int64_t)p[MT_P_EST_PERIOD].i) {
        g_frameCounter = 0;
        ctx->curRiseTemp = mt_ambient_estimate(ctx, ctx->curRiseTemp, cavity, &ctx->refCavityTemp);
    }
    p[MT_P_AMBIENT].f = cavity - ctx->curRiseTemp;
    return 0;
}

int32_t mt_frame_update(MT_Context *ctx, const uint8_t *frame, const uint8_t *lines)
{
    int32_t rc = decode_first_line(ctx, lines);
    if (rc != 0)
        return rc;
    /* The second line starts one row of 16-bit values later, 1280 bytes for a width of 640. It
       must be decoded after the first, since it uses the cavity temperature found there. */
    rc = decode_second_line(ctx, lines + (size_t)(ctx->width / 2) * 4);
    if (rc != 0)
        return rc;
    return mt_refresh_after_lines(ctx, frame);
}
