/* The measurement chain: response curve, response rates, base gray,
 * transmittance, the point conversions and the reference-body mode. */
#include "mt_internal.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* The one reference-body flag of the process: the first measurement after the
 * library is loaded is taken without smoothing. */
static int g_refBodyMeasured;

/* 1 - 0.97 in single precision: the radiance share of the detector window. */
#define MT_WINDOW_EMISS 0.97f
#define MT_WINDOW_REST 0.029999971f
/* The same epsilon as MT_EPS, exactly as a double, for the inverse curve. */
#define MT_EPS_DOUBLE 1.1920928955078125e-7

int mt_version_flag(const MT_Context *ctx) { return ctx->block->version > 1026; }

static float fourth(float x)
{
    float x2 = x * x;
    return x2 * x2;
}

static float fourth_root(float x) { return mt_f32_pow(x, 0.25f); }

/* Gray of a black body at T kelvin on the curve R, B, O, F; older blocks use 1
 * in place of F. */
int32_t MT_ResponseEXP(float R, float B, float O, float F, float T, int versionFlag, int32_t *gray)
{
    if (!(T >= 0.0001f))
        return -19;
    float e = mt_f32_exp(B / T) - (versionFlag ? F : 1.0f);
    if (!(fabsf(e) >= MT_EPS))
        return -19;
    *gray = mt_f2i((double)(R / e + O));
    return 0;
}

/* Black-body temperature in kelvin of a gray on the curve. */
int32_t MT_ResponseEXPInv(float R, float B, float O, float F, int32_t gray, int versionFlag, float *kelvin)
{
    float g = (float)gray;
    if (!(O < g))
        return -19;
    double u = (double)R / ((double)g - (double)O) + (double)(versionFlag ? F : 1.0f);
    /* No logarithm for u <= 0. */
    if (!(u > 0.0))
        return -19;
    double v = log(u);
    if (!(fabs(v) >= MT_EPS_DOUBLE))
        return -19;
    *kelvin = (float)((double)B / v);
    return 0;
}

static float rate_poly(float h, float a1, float a0) { return h * h * a1 + h * a0; }

int32_t MT_CalcRealRespnsCoeff(MT_Context *ctx)
{
    const MT_CalibBlock *blk = ctx->block;
    int curve = mt_curve_index(ctx);
    const float *r = blk->rateCurve[mt_bc_index(ctx)];
    float cav = ctx->param[MT_P_CAVITY].f;
    float rate1 = 1.0f, rate2 = 0.0f;
    switch (blk->type) {
    case 178: {
        float h = (ctx->param[MT_P_SENSOR1].f - blk->rateRef[curve]) / 100000.0f;
        rate1 = rate_poly(h, r[1], r[0]) + 1.0f;
        break;
    }
    case 32:
    case 33: {
        float h = cav - blk->calibTemp[curve];
        int c = mt_sel_c(ctx);
        if ((c == 2 && h > 0.0f) || c == 3)
            rate1 = rate_poly(h, r[1], r[0]) + 1.0f;
        break;
    }
    case 34: case 48: case 64: case 80: case 81: case 82: case 83: case 84: case 85: {
        float h = (cav - blk->calibTemp[curve]) / 10000.0f;
        rate1 = rate_poly(h, r[1], r[0]) + 1.0f;
        rate2 = rate_poly(h, r[3], r[2]);
        break;
    }
    default:
        break;
    }
    if (!(rate1 >= 0.01f && rate1 <= 5.0f))
        return -309;
    if (fabsf(rate2) < MT_EPS)
        rate2 = 0.0f;
    ctx->rspnsRate1 = rate1;
    ctx->rspnsRate2 = rate2;
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: rspnsRate1 = %.2f\n", rate1);
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: rspnsRate2 = %.2f\n", rate2);

    const float *base = blk->curveBase[mt_bc_index(ctx)];
    float gain = blk->gainOffset[curve][1];
    float offset = blk->gainOffset[curve][0];
    float Rp = base[0] * gain;
    float Op = base[2] * gain + offset;
    if (ctx->param[MT_P_REF_MODE].i != 1)
        ctx->baseTemp = blk->calibTemp[curve];
    int32_t calibBase;
    if (MT_ResponseEXP(Rp, base[1], Op, base[3], ctx->baseTemp + MT_KELVIN, mt_version_flag(ctx), &calibBase) != 0 ||
        calibBase < 0 || calibBase > MT_GRAY_MAX)
        return -309;
    ctx->calibBaseGray = calibBase;
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: baseTemp = %.2f,\t\tcalibBaseGray = %d \n",
           ctx->baseTemp, calibBase);
    float t = blk->calibOptTrnsmit;
    if (t < 0.01f)
        t = 0.01f;
    float k = ctx->param[MT_P_OPT_TRNSMIT].f / t;
    ctx->R = Rp * k;
    ctx->B = base[1];
    ctx->O = (Op - (float)calibBase) * k;
    ctx->F = base[3];
    ctx->minimumGray = mt_f2i((double)(ctx->O + 1.0f));
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: R = %.2f,\tB = %.2f,\tO = %.2f\tF = %.2f \n", ctx->R,
           ctx->B, ctx->O, ctx->F);
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: minimumGray = %d\n", ctx->minimumGray);
    return 0;
}

static int32_t curve_gray(const MT_Context *ctx, float kelvin, int32_t *gray)
{
    return MT_ResponseEXP(ctx->R, ctx->B, ctx->O, ctx->F, kelvin, mt_version_flag(ctx), gray);
}

/* Gray difference of the cavity's rise over ambient, with a knee at z1. */
static float knee_rule(const float *z, float cur, float cal)
{
    float k = z[1], s1 = z[2], s2 = z[3];
    if (cal > k)
        return cur <= k ? (cur - k) * s1 + (k - cal) * s2 : (cur - cal) * s2;
    return cur <= k ? (cur - cal) * s1 : (k - cal) * s1 + (cur - k) * s2;
}

static float square_rule(const float *z, float cur, float cal)
{
    float x = cur - cal;
    return z[3] * x * x + z[2] * x;
}

/* A difference beyond 600 grays ends the base-gray step; nothing is stored. */
static int32_t rise_gray(float v, int32_t *out)
{
    if (!(v >= -600.0f && v <= 600.0f))
        return -306;
    *out = mt_f2i((double)v);
    return 0;
}

/* A gray difference scaled by the current response rates. */
static int32_t rate_step(const MT_Context *ctx, int32_t g)
{
    float gf = (float)g;
    float sq = (float)((int64_t)g * g);
    return mt_f2i((double)(gf * ctx->rspnsRate1 + sq * ctx->rspnsRate2));
}

int32_t MT_CompensateZeroSet(MT_Context *ctx, int32_t *result)
{
    float q = ctx->zeroSetCoeff;
    float cav = ctx->param[MT_P_CAVITY].f;
    float sh = ctx->param[MT_P_SHUTTER].f;
    mt_log(ctx, MT_LOG_SUMMARY, "MT_CompensateZeroSet: cavityTemp = %.1f, shutterTemp = %.1f, zeroSetCoeff = %.2f\n",
           cav, sh, q);
    if (fabsf(q) > 0.0001f && fabsf(cav - sh) > 5.0f)
        return -308;
    if (ctx->param[MT_P_ZEROSET_OFF].i == 1)
        q = 0.0f;
    mt_log(ctx, MT_LOG_SUMMARY, "MT_CompensateZeroSet: zeroSetCoeff = %.2f\n", q);
    int32_t v = mt_f2i((double)(q * (cav - sh)));
    if (v < -600)
        v = -600;
    if (v > 600)
        v = 600;
    *result = v;
    return 0;
}

/* Gray change of the optics' own radiance between calibration and now. */
static int32_t optics_difference(const MT_Context *ctx, float a, float b, float c, float d, float e, int32_t *out)
{
    b = b < 0.01f ? 0.01f : (b > 1.0f ? 1.0f : b);
    d = d < 0.01f ? 0.01f : (d > 1.0f ? 1.0f : d);
    float We = fourth(e + MT_KELVIN), Wa = fourth(a + MT_KELVIN), Wc = fourth(c + MT_KELVIN);
    float T1 = fourth_root(We * b + (1.0f - b) * Wa);
    float T2 = fourth_root(We * d + (1.0f - d) * Wc);
    int32_t g1, g2;
    if (curve_gray(ctx, T1, &g1) != 0 || curve_gray(ctx, T2, &g2) != 0)
        return -307;
    *out = mt_f2i((double)((float)((int64_t)g2 - g1) / d));
    return 0;
}

int32_t MT_CalcBaseGray(MT_Context *ctx)
{
    const MT_CalibBlock *blk = ctx->block;
    int curve = mt_curve_index(ctx);
    const float *z = blk->zeroSet[mt_bc_index(ctx)];
    float cav = ctx->param[MT_P_CAVITY].f;
    float calibTemp = blk->calibTemp[curve];
    float delta = cav - calibTemp;
    float calibRise = calibTemp - blk->riseRef[curve];
    int64_t base;
    int32_t hep = 0, g, rc;
    if (blk->type == 16) {
        base = (int64_t)mt_f2i((double)(z[0] * delta + z[1] * (delta * delta))) + ctx->calibBaseGray;
    } else if (blk->type == 178) {
        if (curve_gray(ctx, cav + MT_KELVIN, &g) != 0)
            return -307;
        base = (int64_t)mt_f2i((double)((float)ctx->calibBaseGray + z[0] * delta)) - g;
        if ((rc = rise_gray(knee_rule(z, ctx->curRiseTemp, calibRise), &hep)) != 0)
            return rc;
    } else {
        if (curve_gray(ctx, cav + MT_KELVIN, &g) != 0)
            return -307;
        int32_t cavGray = rate_step(ctx, g);
        base = mt_f2i((double)((float)ctx->calibBaseGray - (z[4] * delta + z[0]) * (float)cavGray));
        mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: deltaCavGray = %d,\t\tbaseGray = %d\n", cavGray, (int)base);
        mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: curCavTemp = %.2f,\t\tdeltaTemp = %.2f\n", cav, delta);
        float curRise = ctx->curRiseTemp;
        if (blk->version <= 1028) {
            rc = rise_gray(knee_rule(z, curRise, calibRise), &hep);
        } else {
            /* Newer blocks measure the rise against the optics reference; the
             * optics temperature below uses this calibration rise as well. */
            calibRise = calibTemp - blk->optRef[curve];
            curRise = cav - ctx->param[MT_P_SENSOR2].f;
            rc = rise_gray(square_rule(z, curRise, calibRise), &hep);
            if (rc == 0)
                hep = rate_step(ctx, hep);
        }
        mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: calibRiseTemp = %.2f,\t\tcurRiseTemp = %.2f\n", calibRise,
               curRise);
        if (rc != 0)
            return rc;
    }
    ctx->zeroSetCoeff = z[6];
    int32_t zs;
    if ((rc = MT_CompensateZeroSet(ctx, &zs)) != 0)
        return rc;
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: hepDiffGray = %d\t\tzeroSetDiffGray = %d\n", hep, zs);
    float calibOptTemp = calibTemp - calibRise * 0.5f;
    float curOptTemp = ctx->param[MT_P_OPT_TEMP].f;
    if (ctx->param[MT_P_OPT_FROM_CAVITY].i == 1) {
        curOptTemp = cav - ctx->param[MT_P_OPT_OFFSET].f;
        if (!(curOptTemp >= -40.0f && curOptTemp <= 80.0f)) {
            mt_log(ctx, MT_LOG_ERROR, "curOptcTemp is error! OptcTemp = %d\n", mt_f2i((double)curOptTemp));
            return -307;
        }
    }
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: calibOptTemp = %.2f\t\tcalibOptTrnsmit = %.2f\n", calibOptTemp,
           blk->calibOptTrnsmit);
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: curOptTemp = %.2f\t\tcurOptTrnsmit = %.2f\n", curOptTemp,
           ctx->param[MT_P_OPT_TRNSMIT].f);
    int32_t opt;
    if (optics_difference(ctx, calibOptTemp, blk->calibOptTrnsmit, curOptTemp, ctx->param[MT_P_OPT_TRNSMIT].f,
                          calibTemp, &opt) != 0)
        return -307;
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: optDiffGray = %d\n", opt);
    opt = rate_step(ctx, opt);
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: optDiffGray = %d\n", opt);
    base = base - hep - zs + opt;
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: baseGray = %d\n", (int)base);
    if (base < 0 || base > MT_GRAY_MAX)
        return -307;
    ctx->curBaseGray = (int32_t)base;
    ctx->hepDiffGray = hep;
    ctx->zeroSetDiffGray = zs;
    ctx->optDiffGray = opt;
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: R = %.2f,\tB = %.2f,\tO = %.2f\tF = %.2f \n", ctx->R, ctx->B,
           ctx->O, ctx->F);
    return 0;
}

/* Path bands of the atmosphere model: upper path length, slope, intercept. */
static const float kBandX[10] = {0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f};
static const float kBandA[10] = {-0.075f, -0.066667f, -0.048f, -0.04f, -0.020667f,
                                 -0.0106f, -0.0064f, -0.003267f, -0.00148f, -0.00073f};
static const float kBandB[10] = {1.0f, 0.998333f, 0.989f, 0.981f, 0.942333f, 0.892f, 0.85f, 0.787333f, 0.698f, 0.623f};

int32_t MT_CalcAtmTrsmit(const MT_Ambient *amb, const float *lens, float *trsmit)
{
    float L = amb->distance - lens[2] * 0.001f;
    float Lw = L * lens[1];
    float Lv = L * lens[0];
    int negative = 0;
    if (Lv <= MT_EPS) {
        Lw = -Lw;
        Lv = -Lv;
        negative = 1;
    }
    if (Lw > 200.0f)
        Lw = 200.0f;
    float Ta = amb->temp;
    float Ta2 = Ta * Ta, Ta3 = Ta2 * Ta, Ta4 = Ta3 * Ta;
    float W = 4.7773213f + 0.34115455f * Ta + 0.009551351f * Ta2 + 0.00016431521f * Ta3 + 2.4755598e-6f * Ta4;
    float P = amb->humidity * W * mt_f32_exp(-0.0654f * amb->height) * Lv;
    float t1 = mt_f32_exp(-0.015912805f * P);
    float a = -0.00073f, b = 0.623f;
    for (int i = 0; i < 10; ++i) {
        if (Lw <= kBandX[i]) {
            a = kBandA[i];
            b = kBandB[i];
            break;
        }
    }
    float t2 = a * mt_f32_exp(-0.19f * amb->height) * Lw + b;
    float V = amb->visibility;
    float q = V < 6.0f ? 0.585f * mt_f32_pow(V, 1.0f / 3.0f) : (V <= 80.0f ? 1.3f : 1.6f);
    float t3 = mt_f32_exp((-3.91f / V) * mt_f32_pow(0.0569446f, q) * Lv);
    float t = t1 * t2 * t3;
    /* NaN (visibility 0 over a zero path) fails like any other bad value. */
    if (!(t >= MT_EPS && t <= 1.0f))
        return -305;
    if (negative)
        t = (1.0f - t) * 1.5f + 1.0f;
    *trsmit = t;
    return 0;
}

MT_Point mt_point(float emissivity, float reflectedTemp, float distance)
{
    MT_Point p;
    memset(&p, 0, sizeof p);
    p.emissivity = emissivity;
    p.reflectedTemp = reflectedTemp;
    p.distance = distance;
    return p;
}

MT_Ambient mt_ambient(const MT_Context *ctx, float distanceKm)
{
    MT_Ambient a;
    a.temp = ctx->param[MT_P_AMBIENT].f;
    a.humidity = ctx->param[MT_P_HUMIDITY].f;
    a.distance = distanceKm;
    a.height = ctx->param[MT_P_HEIGHT].f;
    a.visibility = ctx->param[MT_P_VISIBILITY].f;
    return a;
}

int32_t mt_frame_trsmit(const MT_Context *ctx, float distanceKm, float *t)
{
    MT_Ambient amb = mt_ambient(ctx, distanceKm);
    return MT_CalcAtmTrsmit(&amb, ctx->block->atmLens[mt_ab_index(ctx)], t);
}

static void range_limits(const MT_Context *ctx, float *lo, float *hi)
{
    int b = mt_sel_b(ctx);
    *lo = ctx->block->rangeMin[b];
    *hi = ctx->block->rangeMax[b];
    if (ctx->block->type == 178)
        *hi = *hi + (ctx->param[MT_P_CAVITY].f - ctx->block->calibTemp[mt_curve_index(ctx)]);
}

int32_t MT_BBtemp2Objtemp(const MT_Context *ctx, const MT_Point *p, float bbTemp, float t, float *objTemp)
{
    float Ta4 = fourth(ctx->param[MT_P_AMBIENT].f + MT_KELVIN);
    float Tr4 = fourth(p->reflectedTemp + MT_KELVIN);
    float e = p->emissivity;
    float W = MT_WINDOW_EMISS * fourth(bbTemp + MT_KELVIN) + MT_WINDOW_REST * Ta4 - (t - t * e) * Tr4 - (1.0f - t) * Ta4;
    mt_log(ctx, MT_LOG_DETAIL, "MT_BBtemp2Objtemp: atmTrsmit = %.2f,\t\tobjEmiss = %.2f\n", t, e);
    if (!(W >= MT_EPS)) {
        mt_log(ctx, MT_LOG_ERROR, "MT_BBtemp2Objtemp is Error!\n");
        return -19;
    }
    *objTemp = fourth_root(W / (t * e)) - MT_KELVIN;
    mt_log(ctx, MT_LOG_DETAIL, "MT_BBtemp2Objtemp: tempTmp[4] = %.2f,\t\tparamTmp[0] = %.2f\n", W, *objTemp);
    return 0;
}

int32_t MT_Gray2Temp(const MT_Context *ctx, const MT_Point *p, float t, float *objTemp)
{
    float lo, hi;
    range_limits(ctx, &lo, &hi);
    float g = (float)((int64_t)p->gray - ctx->curBaseGray);
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: pointGray = %d,\t\tcurBaseGray = %d\n", p->gray, ctx->curBaseGray);
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: outOptDiffGray = %d,\t\tcalibBaseGray = %d\n", ctx->optDiffGray,
           ctx->calibBaseGray);
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: hepGray = %d,\t\tzerosetGray = %d\n", ctx->hepDiffGray,
           ctx->zeroSetDiffGray);
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: respnsRate1 = %.2f,\t\trespnsRate2 = %.2f\n", ctx->rspnsRate1,
           ctx->rspnsRate2);
    if (fabsf(ctx->rspnsRate2) < MT_EPS) {
        g = g / ctx->rspnsRate1;
    } else {
        float s = ctx->rspnsRate1 * ctx->rspnsRate1 + 4.0f * ctx->rspnsRate2 * g;
        /* Below epsilon, negative values included: no square root. */
        if (!(s >= MT_EPS))
            return -19;
        g = (sqrtf(s) - ctx->rspnsRate1) / (2.0f * ctx->rspnsRate2);
    }
    int32_t gi = mt_f2i((double)g);
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: R = %.2f,\tB = %.2f,\tO = %.2f\tF = %.2f \n", ctx->R, ctx->B, ctx->O,
           ctx->F);
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: compensatedGray = %d,\t\tminimumGray = %d\n", gi, ctx->minimumGray);
    float kelvin;
    int32_t rc = MT_ResponseEXPInv(ctx->R, ctx->B, ctx->O, ctx->F, gi, mt_version_flag(ctx), &kelvin);
    if (rc != 0) {
        mt_log(ctx, MT_LOG_ERROR, "MT_ResponseEXPInv is Error!\n");
        return rc;
    }
    float bb = kelvin - MT_KELVIN;
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: bbTemp = %.2f\n", bb);
    int32_t code = 0;
    if (bb > hi) {
        bb = hi;
        code = -300;
    } else if (bb < lo) {
        bb = lo;
        code = -301;
    }
    rc = MT_BBtemp2Objtemp(ctx, p, bb, t, objTemp);
    if (rc != 0)
        return rc;
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: objTempTmp = %.2f\n", *objTemp);
    return code;
}

int32_t MT_Objtemp2BBtemp(const MT_Context *ctx, const MT_Point *p, float objTemp, float t, float *bbTemp)
{
    float Ta4 = fourth(ctx->param[MT_P_AMBIENT].f + MT_KELVIN);
    float Tr4 = fourth(p->reflectedTemp + MT_KELVIN);
    float e = p->emissivity;
    float W = t * e * fourth(objTemp + MT_KELVIN) - MT_WINDOW_REST * Ta4 + (t - t * e) * Tr4 + (1.0f - t) * Ta4;
    if (!(W >= MT_EPS))
        return -19;
    *bbTemp = fourth_root(W / MT_WINDOW_EMISS) - MT_KELVIN;
    return 0;
}

int32_t MT_Temp2Gray(const MT_Context *ctx, const MT_Point *p, float t, int32_t *gray)
{
    float to = ctx->param[MT_P_INT_TEMPS].i == 1 ? (float)p->tempInt / 10000.0f : p->temp;
    if (!(to + MT_KELVIN >= 0.0001f))
        return -19;
    float lo, hi;
    range_limits(ctx, &lo, &hi);
    float bb;
    int32_t rc = MT_Objtemp2BBtemp(ctx, p, to, t, &bb);
    if (rc != 0)
        return rc;
    int32_t code = bb >= hi ? -300 : (bb < lo ? -301 : 0);
    int32_t g;
    if ((rc = curve_gray(ctx, bb + MT_KELVIN, &g)) != 0)
        return rc;
    float gf = (float)g;
    int64_t v = (int64_t)mt_f2i((double)(gf * ctx->rspnsRate1 + gf * gf * ctx->rspnsRate2)) + ctx->curBaseGray;
    *gray = v < 0 ? 0 : (v > MT_GRAY_MAX ? MT_GRAY_MAX : (int32_t)v);
    return code;
}

void MT_CalcGainLevel(MT_Context *ctx, const MT_Point *points, uint32_t count)
{
    uint64_t pixels = (uint64_t)ctx->width * ctx->height;
    if (count == 0 || count > pixels)
        return;
    if (count <= pixels / 8) {
        float highest = -MT_KELVIN;
        for (uint32_t i = 0; i < count; ++i)
            if (points[i].temp > highest)
                highest = points[i].temp;
        ctx->nGainLevel = highest > 150.0f ? 1 : (highest < 130.0f ? 0 : 2);
        return;
    }
    /* Every second point goes into 1-kelvin bins; only bins 1..999 exist, so
     * hotter points (and points without a result) count above both limits. */
    uint32_t bins[1000];
    memset(bins, 0, sizeof bins);
    uint32_t sampled = 0;
    for (uint32_t i = 0; i < count; i += 2) {
        ++sampled;
        int32_t bin = mt_f2i((double)(points[i].temp + MT_KELVIN));
        if (bin >= 1 && bin <= 999)
            ++bins[bin];
    }
    uint32_t upTo403 = 0, upTo423 = 0;
    for (int b = 1; b <= 423; ++b) {
        if (b <= 403)
            upTo403 += bins[b];
        upTo423 += bins[b];
    }
    if (upTo403 == sampled)
        ctx->nGainLevel = 0;
    else if (upTo423 < sampled)
        ctx->nGainLevel = 1;
    else
        ctx->nGainLevel = 2;
}

/* Mean gray of the square of side 2 x (size / 2) + 1 around (x, y), clipped
 * to the frame; the size is 1, so this is the pixel itself. */
uint16_t mt_gray_at(const MT_Context *ctx, const uint8_t *frame, int32_t x, int32_t y)
{
    const int half = 1 / 2;
    uint64_t sum = 0, n = 0;
    for (int32_t yy = y - half; yy <= y + half; ++yy) {
        for (int32_t xx = x - half; xx <= x + half; ++xx) {
            if (xx < 0 || yy < 0 || xx >= ctx->width || yy >= ctx->height)
                continue;
            uint16_t g;
            memcpy(&g, frame + ((size_t)yy * ctx->width + (size_t)xx) * 2, 2);
            sum += g;
            ++n;
        }
    }
    return n ? (uint16_t)(sum / n) : 0;
}

/* Base gray smoothing over frames: a jump of more than 30 is taken at once. */
int32_t mt_smooth_gray(int32_t fresh, int32_t prev, int32_t n)
{
    if (abs(fresh - prev) > 30)
        return fresh;
    return (fresh + prev * (n - 1)) / n;
}

static int32_t reference_body_base_gray(MT_Context *ctx, const uint8_t *frame)
{
    MT_Point body = mt_point(ctx->param[MT_P_REF_EMISSIVITY].f, ctx->param[MT_P_AMBIENT].f,
                             ctx->param[MT_P_REF_DISTANCE].f);
    float t;
    int32_t rc = mt_frame_trsmit(ctx, body.distance * 0.001f, &t);
    if (rc != 0)
        return rc;
    float bb;
    if ((rc = MT_Objtemp2BBtemp(ctx, &body, ctx->param[MT_P_REF_TEMP].f, t, &bb)) != 0)
        return rc;
    ctx->baseTemp = bb;
    if ((rc = MT_CalcRealRespnsCoeff(ctx)) != 0)
        return rc;
    int32_t gray = mt_gray_at(ctx, frame, ctx->param[MT_P_REF_X].i, ctx->param[MT_P_REF_Y].i);
    if (g_refBodyMeasured)
        gray = mt_smooth_gray(gray, ctx->curBaseGray & 0xFFFF, ctx->param[MT_P_SMOOTH_LEN].i);
    g_refBodyMeasured = 1;
    if (gray > MT_GRAY_MAX)
        return -307;
    ctx->curBaseGray = gray;
    ctx->param[MT_P_REF_GRAY].i = gray;
    return 0;
}

/* Steps 3-4 of the per-frame update; frame is NULL for key 8. */
int32_t mt_refresh_after_lines(MT_Context *ctx, const uint8_t *frame)
{
    int32_t rc;
    if (frame != NULL && ctx->param[MT_P_REF_MODE].i == 1) {
        rc = reference_body_base_gray(ctx, frame);
    } else {
        rc = MT_CalcRealRespnsCoeff(ctx);
        if (rc == 0)
            rc = MT_CalcBaseGray(ctx);
    }
    if (rc != 0)
        return rc;
    return mt_frame_trsmit(ctx, ctx->param[MT_P_DISTANCE].f, &ctx->atmTrsmit);
}

/* The refresh before point conversions: rates, base gray, transmittance. */
int32_t mt_refresh(MT_Context *ctx)
{
    int32_t rc = MT_CalcRealRespnsCoeff(ctx);
    if (rc == 0 && ctx->param[MT_P_REF_MODE].i != 1)
        rc = MT_CalcBaseGray(ctx);
    if (rc == 0)
        rc = mt_frame_trsmit(ctx, ctx->param[MT_P_DISTANCE].f, &ctx->atmTrsmit);
    return rc;
}

int32_t mt_process_points(MT_Context *ctx, int32_t mode, MT_Point *points, uint32_t count)
{
    int32_t rc = mt_refresh(ctx);
    if (rc != 0)
        return rc;
    mt_log(ctx, MT_LOG_SUMMARY, "\n\nMT_Process: curBaseGray = %d\n", ctx->curBaseGray);
    if (mode != 0 && mode != 1)
        return -14;
    float t = 1.0f, lastKm = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        MT_Point *p = &points[i];
        float km = p->distance * 0.001f;
        if (i == 0 || fabsf(km - lastKm) > MT_EPS) {
            if ((rc = mt_frame_trsmit(ctx, km, &t)) != 0)
                return rc;
            lastKm = km;
        }
        if (mode == 0) {
            mt_log(ctx, MT_LOG_DETAIL, "\n\nMT_Process: atmTrsmit = %.2f\n", t);
            float temp = 0.0f;
            int32_t code = MT_Gray2Temp(ctx, p, t, &temp);
            if (code == -19)
                temp = -MT_KELVIN;
            p->temp = temp;
            p->tempInt = mt_f2i((double)(temp * 10000.0f));
            p->result = code;
        } else {
            int32_t gray = 0;
            int32_t code = MT_Temp2Gray(ctx, p, t, &gray);
            p->gray = code == -19 ? 0 : gray;
            p->result = code;
        }
    }
    if (mode == 0) {
        MT_CalcGainLevel(ctx, points, count);
        mt_log(ctx, MT_LOG_DETAIL, "MT_Process:nGainLevel = %d\n", ctx->nGainLevel);
        mt_log(ctx, MT_LOG_DETAIL, "end: --------------------------------------------------------\n");
    }
    return 0;
}
