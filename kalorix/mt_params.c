/* The 46 parameters: accepted ranges, stored forms, defaults and the keys
 * that reset the context. */
#include "mt_internal.h"

#include <math.h>
#include <string.h>

typedef enum {
    ENC_PLAIN,   /* stored as the integer itself */
    ENC_SCALED,  /* stored as v x scale (float) */
    ENC_SENSOR,  /* stored as v x convGain + convOffset (float) */
    ENC_SPECIAL  /* no storage of its own */
} Encoding;

typedef struct {
    Encoding enc;
    int64_t min;
    int64_t max;
    float scale;     /* ENC_SCALED: v x scale */
    double inverse;  /* ENC_SCALED: read back as stored x inverse */
    float defF;      /* default of float-stored parameters */
    int32_t defI;    /* default of integer parameters */
    int keepOnReset; /* key 3 leaves the value alone */
} ParamInfo;

#define SENSOR(def) { ENC_SENSOR, -8192, 16383, 0.0f, 0.0, def, 0, 0 }
#define SCALED(lo, hi, def, ...) { ENC_SCALED, lo, hi, __VA_ARGS__, def, 0, 0 }
#define SCALED_KEEP(lo, hi, def, ...) { ENC_SCALED, lo, hi, __VA_ARGS__, def, 0, 1 }
#define PLAIN(lo, hi, def) { ENC_PLAIN, lo, hi, 0.0f, 0.0, 0.0f, def, 0 }
#define PLAIN_KEEP(lo, hi, def) { ENC_PLAIN, lo, hi, 0.0f, 0.0, 0.0f, def, 1 }
#define SPECIAL(lo, hi) { ENC_SPECIAL, lo, hi, 0.0f, 0.0, 0.0f, 0, 0 }
#define MILLI 0.001f, 1000.0

static const ParamInfo kParams[MT_PARAM_COUNT + 1] = {
    SPECIAL(0, -1),
    /*  1 */ SENSOR(25.0f),
    /*  2 */ SENSOR(25.0f),
    /*  3 */ SENSOR(25.0f),
    /*  4 */ SENSOR(25.0f),
    /*  5 */ SCALED(-273000, 100000, 20.0f, MILLI),
    /*  6 */ SCALED(0, 100000, 0.6f, 0.00001f, 100000.0),
    /*  7 */ SCALED(0, 100000000, 0.01f, 0.000001f, 1000000.0),
    /*  8 */ SCALED(-400, 2147000, 0.03f, MILLI),
    /*  9 */ SCALED(0, 300000, 10000.0f, MILLI),
    /* 10 */ SPECIAL(0, 16383),
    /* 11 */ PLAIN(0, 4, 2),
    /* 12 */ PLAIN(0, 4, 0),
    /* 13 */ PLAIN(0, 4, 0),
    /* 14 */ PLAIN(0, 1, 1),
    /* 15 */ PLAIN(16, 178, 32),
    /* 16 */ SENSOR(25.0f),
    /* 17 */ PLAIN(0, 1, 0),
    /* 18 */ PLAIN(0, 1, 0),
    /* 19 */ SCALED(10, 1000, 0.97f, MILLI),
    /* 20 */ SCALED(10, 1000, 1.0f, MILLI),
    /* 21 */ SCALED(-40000, 80000, 20.0f, MILLI),
    /* 22 */ PLAIN(0, 1, 0),
    /* 23 */ PLAIN(0, 0, 0), /* range and default from the image width */
    /* 24 */ PLAIN(0, 0, 0), /* range and default from the image height */
    /* 25 */ SCALED(30000, 50000, 40.0f, MILLI),
    /* 26 */ SCALED(10, 1000, 0.97f, MILLI),
    /* 27 */ SCALED(0, 10000, 2.0f, MILLI),
    /* 28 */ PLAIN_KEEP(0, 16383, 0),
    /* 29 */ PLAIN_KEEP(0, INT32_MAX, 0),
    /* 30 */ PLAIN(1, 256, 1),
    /* 31 */ SPECIAL(0, -1),
    /* 32 */ SPECIAL(0, -1),
    /* 33 */ PLAIN(0, 1, 0),
    /* 34 */ SCALED(-273000, INT32_MAX, 20.0f, MILLI),
    /* 35 */ PLAIN(0, 6, 6),
    /* 36 */ PLAIN_KEEP(0, 1, 0),
    /* 37 */ SCALED_KEEP(0, 50000, 0.0f, MILLI),
    /* 38 */ PLAIN(0, 2, 1),
    /* 39 */ PLAIN(0, 1, 0),
    /* 40 */ SCALED(-1000000, 1000000, 0.0f, 0.000001f, 1000000.0),
    /* 41 */ PLAIN(-8192, 16383, 844),
    /* 42 */ PLAIN(-8192, 16383, 300),
    /* 43 */ SCALED(0, 1000, 0.0f, MILLI),
    /* 44 */ PLAIN(0, 1, 0),
    /* 45 */ SCALED(0, 5000, 1.0f, MILLI),
    /* 46 */ PLAIN(0, 1, 0),
};

/* Scale of the 16-bit lookup table by temperature range B. */
int32_t mt_table_scale_for_range(int32_t b)
{
    switch (b) {
    case 1: return 32;
    case 2: return 8;
    default: return 64;
    }
}

int mt_is_special_block(const MT_Context *ctx)
{
    return ctx->block->type == 48 && strncmp(ctx->block->name, MT_SPECIAL_NAME, 16) == 0;
}

/* The minimum is applied first, then the maximum (they may cross). */
static float clamp_rise(const MT_Context *ctx, float rise)
{
    if (rise < ctx->block->riseMin)
        return ctx->block->riseMin;
    if (rise > ctx->block->riseMax)
        return ctx->block->riseMax;
    return rise;
}

int32_t mt_param_check(const MT_Context *ctx, int32_t id, int32_t value)
{
    if (id < 1 || id > MT_PARAM_COUNT || id == MT_P_NONE || id == MT_P_GAIN_LEVEL)
        return -18;
    int64_t lo = kParams[id].min;
    int64_t hi = kParams[id].max;
    if (id == MT_P_REF_X)
        hi = (int64_t)ctx->width - 1;
    else if (id == MT_P_REF_Y)
        hi = (int64_t)ctx->height - 1;
    if (value < lo || value > hi)
        return -19;
    return 0;
}

static float sensor_value(const MT_Context *ctx, int32_t v)
{
    return (float)v * ctx->block->convGain + ctx->block->convOffset;
}

/* The automatic curve selection of type-178 blocks from the detector code. */
void mt_auto_selector(MT_Context *ctx)
{
    float code = ctx->param[MT_P_SENSOR1].f;
    if (ctx->selectorState == 2) {
        if (code <= 6417.0f)
            ctx->selectorState = 1;
    } else if (code > 6765.0f) {
        ctx->selectorState = 2;
    }
    ctx->param[MT_P_SEL_C].i = ctx->selectorState;
}

int32_t mt_param_set(MT_Context *ctx, int32_t id, int32_t value)
{
    int32_t rc = mt_param_check(ctx, id, value);
    if (rc != 0)
        return rc;
    const ParamInfo *info = &kParams[id];
    MT_ParamValue *p = &ctx->param[id];
    switch (id) {
    case MT_P_SENSOR1:
        p->f = ctx->block->type == 178 ? (float)value : sensor_value(ctx, value);
        return 0;
    case MT_P_CAVITY:
        p->f = mt_is_special_block(ctx) ? ctx->param[MT_P_SENSOR1].f : sensor_value(ctx, value);
        ctx->curRiseTemp = clamp_rise(ctx, p->f - ctx->param[MT_P_AMBIENT].f);
        return 0;
    case MT_P_AMBIENT:
        if (ctx->param[MT_P_AMBIENT_FROM_CAVITY].i == 1)
            p->f = ctx->param[mt_is_special_block(ctx) ? MT_P_SENSOR1 : MT_P_CAVITY].f - ctx->curRiseTemp;
        else
            p->f = (float)value * info->scale;
        return 0;
    case MT_P_ZEROSET_GRAY:
        return 0;
    case MT_P_SEL_C:
        if (ctx->block->type == 178) {
            if (value == 0)
                mt_auto_selector(ctx);
            return 0;
        }
        p->i = value;
        return 0;
    case MT_P_SEL_B:
        p->i = value;
        ctx->tableScale = mt_table_scale_for_range(value);
        return 0;
    default:
        break;
    }
    switch (info->enc) {
    case ENC_SENSOR:
        p->f = sensor_value(ctx, value);
        break;
    case ENC_SCALED:
        p->f = (float)value * info->scale;
        break;
    default:
        p->i = value;
        break;
    }
    return 0;
}

int32_t mt_param_get(const MT_Context *ctx, int32_t id, int32_t *value)
{
    if (id < 1 || id > MT_PARAM_COUNT || id == MT_P_NONE)
        return -18;
    const ParamInfo *info = &kParams[id];
    const MT_ParamValue *p = &ctx->param[id];
    if (id == MT_P_ZEROSET_GRAY) {
        *value = ctx->zeroSetDiffGray;
        return 0;
    }
    if (id == MT_P_GAIN_LEVEL) {
        *value = ctx->nGainLevel;
        return 0;
    }
    if (id == MT_P_SENSOR1 && ctx->block->type == 178) {
        *value = mt_f2i(round((double)p->f));
        return 0;
    }
    /* Reads round half away from zero: plain truncation would read negative
     * sensor values one too high and lose a unit whenever the float product
     * lands just below the integer that was written. */
    switch (info->enc) {
    case ENC_SENSOR: {
        float d = p->f - ctx->block->convOffset;
        float q = d / ctx->block->convGain;
        *value = mt_f2i(round((double)q));
        break;
    }
    case ENC_SCALED:
        *value = mt_f2i(round((double)p->f * info->inverse));
        break;
    default:
        *value = p->i;
        break;
    }
    return 0;
}

/* Key 3: parameters (except the kept ones), derived values with a default and
 * the calibration block back to their defaults. */
void mt_reset_defaults(MT_Context *ctx)
{
    for (int id = 1; id <= MT_PARAM_COUNT; ++id) {
        const ParamInfo *info = &kParams[id];
        if (info->keepOnReset)
            continue;
        if (info->enc == ENC_SENSOR || info->enc == ENC_SCALED)
            ctx->param[id].f = info->defF;
        else
            ctx->param[id].i = info->defI;
    }
    ctx->param[MT_P_REF_X].i = ctx->width / 2;
    ctx->param[MT_P_REF_Y].i = ctx->height / 2;
    ctx->rspnsRate1 = 1.0f;
    ctx->rspnsRate2 = 0.0f;
    ctx->curBaseGray = 8192;
    ctx->tableBaseGray = 8192;
    ctx->hepDiffGray = 0;
    ctx->zeroSetDiffGray = 0;
    ctx->zeroSetCoeff = 0.0f;
    ctx->curRiseTemp = 0.0f;
    ctx->atmTrsmit = 1.0f;
    ctx->nGainLevel = 0;
    ctx->tableScale = 1;
    ctx->tableOffset = 0;
    ctx->tableFormat = 0;
    ctx->version = MT_VERSION_NUMBER;
    ctx->newestBlockVersion = MT_NEWEST_BLOCK_VERSION;
    ctx->blockSize = MT_CALIB_BLOCK_SIZE;
    mt_default_block(ctx->block);
}

/* Key 4: the derived state a new calibration or scene starts from. */
void mt_reset_derived(MT_Context *ctx)
{
    ctx->selectorState = 2;
    ctx->hepDiffGray = 0;
    ctx->zeroSetDiffGray = 0;
    ctx->optDiffGray = 0;
    ctx->zeroSetCoeff = 0.0f;
    ctx->curRiseTemp = 0.0f;
}
