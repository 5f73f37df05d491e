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

/* Version 1026, which converted older blocks also carry, still counts as old, so their curves use
   1 in place of F. */
int mt_version_flag(const MT_Context *ctx) { return ctx->block->version > 1026; }

/* The radiance balances and the curve are evaluated in double precision from
 * the single-precision fields: with a low emissivity or a short path the
 * balance subtracts nearly equal fourth powers, and single precision would
 * lose the object's share of them. */
static double fourth(double x)
{
    double x2 = x * x;
    return x2 * x2;
}

static double fourth_root(double x) { return pow(x, 0.25); }

/* Gray of a black body at T kelvin on the curve R, B, O, F; older blocks use 1
 * in place of F. */
int32_t MT_ResponseEXP(float R, float B, float O, float F, double T, int versionFlag, int32_t *gray)
{
    /* The comparison is negated so that NaN is refused too; the same form is used in the other
       checks of this chain. */
    if (!(T >= 0.0001))
        return -19;
    /* With R = 1000000, B = 1500, O = -100, F = 1 and T = 300 the denominator is exp(5) - 1 =
       147.41, and the gray is about 6784 - 100 = 6684. The denominator vanishes when exp(B / T)
       equals F, which the next check refuses. */
    double e = exp((double)B / T) - (double)(versionFlag ? F : 1.0f);
    if (!(fabs(e) >= MT_EPS))
        return -19;
    *gray = mt_f2i((double)R / e + (double)O);
    return 0;
}

/* Black-body temperature in kelvin of a gray on the curve. */
int32_t MT_ResponseEXPInv(float R, float B, float O, float F, int32_t gray, int versionFlag, double *kelvin)
{
    float g = (float)gray;
    /* O is the gray the curve approaches but does not reach, so a gray at or below it has no
       temperature. */
    if (!(O < g))
        return -19;
    /* Undoes MT_ResponseEXP: gray 6684 with O = -100 gives 1000000 / 6784 + 1 = 148.4, whose
       logarithm is 5, and 1500 / 5 returns 300 kelvin. A logarithm near zero would make the
       division blow up. */
    double u = (double)R / ((double)g - (double)O) + (double)(versionFlag ? F : 1.0f);
    /* No logarithm for u <= 0. */
    if (!(u > 0.0))
        return -19;
    double v = log(u);
    if (!(fabs(v) >= MT_EPS_DOUBLE))
        return -19;
    *kelvin = (double)B / v;
    return 0;
}

/* The rates, the curve and the transmittance are worked out in double
 * precision and stored in the context's single-precision fields. */
static double rate_poly(double h, double a1, double a0) { return h * h * a1 + h * a0; }

/* Has to run before MT_CalcBaseGray and the point conversions, which read the rates, the curve and
   calibBaseGray it stores. */
int32_t MT_CalcRealRespnsCoeff(MT_Context *ctx)
{
    const MT_CalibBlock *blk = ctx->block;
    int curve = mt_curve_index(ctx);
    const float *r = blk->rateCurve[mt_bc_index(ctx)];
    double cav = ctx->param[MT_P_CAVITY].f;
    double rate1 = 1.0, rate2 = 0.0;
    /* The rate polynomial depends on the block type: type 178 works on the raw sensor code, the
       others on the cavity's distance from calibration, each with its own scale. Types without a
       case, such as 16, keep the rates 1 and 0. */
    switch (blk->type) {
    case 178: {
        double h = ((double)ctx->param[MT_P_SENSOR1].f - blk->rateRef[curve]) / 100000.0;
        rate1 = rate_poly(h, r[1], r[0]) + 1.0;
        break;
    }
    case 32:
    case 33: {
        double h = cav - blk->calibTemp[curve];
        int c = mt_sel_c(ctx);
        /* At selector 2 only a cavity warmer than at calibration is corrected; at selector 3 the
           correction applies in both directions. */
        if ((c == 2 && h > 0.0) || c == 3)
            rate1 = rate_poly(h, r[1], r[0]) + 1.0;
        break;
    }
    case 34: case 48: case 64: case 80: case 81: case 82: case 83: case 84: case 85: {
        double h = (cav - blk->calibTemp[curve]) / 10000.0;
        rate1 = rate_poly(h, r[1], r[0]) + 1.0;
        rate2 = rate_poly(h, r[3], r[2]);
        break;
    }
    default:
        break;
    }
    /* Besides rejecting implausible results this keeps rspnsRate1 away from zero, by which
       MT_Gray2Temp divides. */
    if (!(rate1 >= 0.01 && rate1 <= 5.0))
        return -309;
    /* A negligible quadratic share becomes exactly zero, so MT_Gray2Temp takes its linear branch
       instead of dividing by a tiny number. */
    if (fabs(rate2) < MT_EPS)
        rate2 = 0.0;
    ctx->rspnsRate1 = (float)rate1;
    ctx->rspnsRate2 = (float)rate2;
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: rspnsRate1 = %.2f\n", rate1);
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: rspnsRate2 = %.2f\n", rate2);

    const float *base = blk->curveBase[mt_bc_index(ctx)];
    double gain = blk->gainOffset[curve][1];
    double offset = blk->gainOffset[curve][0];
    float Rp = (float)(base[0] * gain);
    float Op = (float)(base[2] * gain + offset);
    /* In reference-body mode baseTemp is the body's apparent temperature, set by
       reference_body_base_gray, and must survive this call. */
    if (ctx->param[MT_P_REF_MODE].i != 1)
        ctx->baseTemp = blk->calibTemp[curve];
    int32_t calibBase;
    if (MT_ResponseEXP(Rp, base[1], Op, base[3], (double)ctx->baseTemp + MT_KELVIN_DOUBLE, mt_version_flag(ctx), &calibBase) != 0 ||
        calibBase < 0 || calibBase > MT_GRAY_MAX)
        return -309;
    ctx->calibBaseGray = calibBase;
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: baseTemp = %.2f,\t\tcalibBaseGray = %d \n",
           ctx->baseTemp, calibBase);
    double t = blk->calibOptTrnsmit;
    /* The lower limit prevents a division by zero when the block holds no calibration
       transmittance. */
    if (t < 0.01)
        t = 0.01;
    double k = ctx->param[MT_P_OPT_TRNSMIT].f / t;
    ctx->R = (float)(Rp * k);
    ctx->B = base[1];
    /* Subtracting calibBase makes the stored curve zero at baseTemp, so its grays are differences
       from the base. With Rp / e = 5800, Op = 200 and k = 0.9 the base is 6000, O is -5220 and the
       first term is 5220. Code that needs an absolute gray adds curBaseGray. */
    ctx->O = (float)((Op - (double)calibBase) * k);
    ctx->F = base[3];
    ctx->minimumGray = mt_f2i((double)ctx->O + 1.0);
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: R = %.2f,\tB = %.2f,\tO = %.2f\tF = %.2f \n", ctx->R,
           ctx->B, ctx->O, ctx->F);
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcRealRespnsCoeff: minimumGray = %d\n", ctx->minimumGray);
    return 0;
}

static int32_t curve_gray(const MT_Context *ctx, double kelvin, int32_t *gray)
{
    return MT_ResponseEXP(ctx->R, ctx->B, ctx->O, ctx->F, kelvin, mt_version_flag(ctx), gray);
}

/* Gray difference of the cavity's rise over ambient, with a knee at z1. */
static double knee_rule(const float *z, double cur, double cal)
{
    double k = z[1], s1 = z[2], s2 = z[3];
    if (cal > k)
        return cur <= k ? (cur - k) * s1 + (k - cal) * s2 : (cur - cal) * s2;
    return cur <= k ? (cur - cal) * s1 : (k - cal) * s1 + (cur - k) * s2;
}

static double square_rule(const float *z, double cur, double cal)
{
    /* The difference itself is squared, not each rise, so the result depends only on how far the
       two rises are apart. */
    double x = cur - cal;
    return z[3] * x * x + z[2] * x;
}

/* A difference beyond 600 grays ends the base-gray step; nothing is stored. */
static int32_t rise_gray(double v, int32_t *out)
{
    if (!(v >= -600.0 && v <= 600.0))
        return -306;
    *out = mt_f2i(v);
    return 0;
}

/* A gray difference scaled by the current response rates. */
static int32_t rate_step(const MT_Context *ctx, int32_t g)
{
    double gd = (double)g;
    return mt_f2i(gd * ctx->rspnsRate1 + gd * gd * ctx->rspnsRate2);
}

int32_t MT_CompensateZeroSet(MT_Context *ctx, int32_t *result)
{
    double q = ctx->zeroSetCoeff;
    double cav = ctx->param[MT_P_CAVITY].f;
    double sh = ctx->param[MT_P_SHUTTER].f;
    mt_log(ctx, MT_LOG_SUMMARY, "MT_CompensateZeroSet: cavityTemp = %.1f, shutterTemp = %.1f, zeroSetCoeff = %.2f\n",
           cav, sh, q);
    /* This check precedes the off switch, so a cavity and shutter more than 5 degrees apart end
       the update even when the correction is switched off. A coefficient near zero skips it. */
    if (fabs(q) > 0.0001 && fabs(cav - sh) > 5.0)
        return -308;
    if (ctx->param[MT_P_ZEROSET_OFF].i == 1)
        q = 0.0;
    mt_log(ctx, MT_LOG_SUMMARY, "MT_CompensateZeroSet: zeroSetCoeff = %.2f\n", q);
    /* With a coefficient of 12, a cavity at 31.5 and a shutter at 30 the correction is 18 grays.
       Larger results are limited to 600 either way rather than refused, unlike the rise
       difference. */
    int32_t v = mt_f2i(q * (cav - sh));
    if (v < -600)
        v = -600;
    if (v > 600)
        v = 600;
    *result = v;
    return 0;
}

/* Gray change of the optics' own radiance between calibration and now. */
static int32_t optics_difference(const MT_Context *ctx, double a, double b, double c, double d, double e,
                                 int32_t *out)
{
    /* Both transmittances are limited to 0.01..1 because d is a divisor below and a share above 1
       would give the optics a negative radiance. */
    b = b < 0.01 ? 0.01 : (b > 1.0 ? 1.0 : b);
    d = d < 0.01 ? 0.01 : (d > 1.0 ? 1.0 : d);
    /* T1 is the apparent temperature of a scene at e seen through the calibration optics, a mix of
       scene and optics radiance weighted by b; T2 is the same scene through the current optics. If
       temperature and transmittance are unchanged, the grays are equal and the result is 0. */
    double We = fourth(e + MT_KELVIN_DOUBLE), Wa = fourth(a + MT_KELVIN_DOUBLE), Wc = fourth(c + MT_KELVIN_DOUBLE);
    double T1 = fourth_root(We * b + (1.0 - b) * Wa);
    double T2 = fourth_root(We * d + (1.0 - d) * Wc);
    int32_t g1, g2;
    if (curve_gray(ctx, T1, &g1) != 0 || curve_gray(ctx, T2, &g2) != 0)
        return -307;
    *out = mt_f2i((double)((int64_t)g2 - g1) / d);
    return 0;
}

/* Starts from the calibration gray, adds the effect of the cavity's drift and then corrects for
   rise, shutter and optics. The base gray and its three parts are stored only after every check
   has passed, so a failed frame keeps the previous ones. */
int32_t MT_CalcBaseGray(MT_Context *ctx)
{
    const MT_CalibBlock *blk = ctx->block;
    int curve = mt_curve_index(ctx);
    const float *z = blk->zeroSet[mt_bc_index(ctx)];
    double cav = ctx->param[MT_P_CAVITY].f;
    double calibTemp = blk->calibTemp[curve];
    double delta = cav - calibTemp;
    double calibRise = calibTemp - blk->riseRef[curve];
    int64_t base;
    int32_t hep = 0, g, rc;
    if (blk->type == 16) {
        /* Type 16 describes the drift directly as a quadratic in degrees, without the curve and
           without a rise correction. */
        base = (int64_t)mt_f2i(z[0] * delta + z[1] * (delta * delta)) + ctx->calibBaseGray;
    } else if (blk->type == 178) {
        if (curve_gray(ctx, cav + MT_KELVIN_DOUBLE, &g) != 0)
            return -307;
        /* The curve is zero at the calibration temperature, so g is the cavity's own gray change
           since then. With a base of 6000, z[0] = 2, a cavity 3 degrees warmer and g = 150 the
           result is 6006 - 150 = 5856. */
        base = (int64_t)mt_f2i((double)ctx->calibBaseGray + z[0] * delta) - g;
        if ((rc = rise_gray(knee_rule(z, ctx->curRiseTemp, calibRise), &hep)) != 0)
            return rc;
    } else {
        if (curve_gray(ctx, cav + MT_KELVIN_DOUBLE, &g) != 0)
            return -307;
        int32_t cavGray = rate_step(ctx, g);
        /* Here the cavity's gray change is weighted by a factor that itself varies linearly with
           the drift. */
        base = mt_f2i((double)ctx->calibBaseGray - (z[4] * delta + z[0]) * (double)cavGray);
        mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: deltaCavGray = %d,\t\tbaseGray = %d\n", cavGray, (int)base);
        mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: curCavTemp = %.2f,\t\tdeltaTemp = %.2f\n", cav, delta);
        double curRise = ctx->curRiseTemp;
        /* Up to version 1028 the rise above ambient goes through the knee rule without the
           response rates; later versions use the square rule and then scale by the rates. */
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
    /* The optics are taken to sit halfway between the cavity and its reference: 30 degrees with a
       rise of 4 gives 28. */
    double calibOptTemp = calibTemp - calibRise * 0.5;
    double curOptTemp = ctx->param[MT_P_OPT_TEMP].f;
    /* Only a temperature derived from the cavity is held to -40..80 here; one supplied as a
       parameter is used as given. */
    if (ctx->param[MT_P_OPT_FROM_CAVITY].i == 1) {
        curOptTemp = cav - ctx->param[MT_P_OPT_OFFSET].f;
        if (!(curOptTemp >= -40.0 && curOptTemp <= 80.0)) {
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
    /* The optics difference comes from the bare curve, so it needs the response rates before it
       can be combined with real grays. */
    opt = rate_step(ctx, opt);
    mt_log(ctx, MT_LOG_DETAIL, "MT_CalcBaseGray: optDiffGray = %d\n", opt);
    /* The sum stays in 64 bits until the range check, so large parts cannot wrap into a
       valid-looking gray. */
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
static const double kBandX[10] = {0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0};
/* Neighbouring bands meet at their common edge: at 0.5 both the second and the third give 0.965.
   Changed entries must keep this, or the temperature would jump with distance. */
static const double kBandA[10] = {-0.075, -0.066667, -0.048, -0.04, -0.020667,
                                 -0.0106, -0.0064, -0.003267, -0.00148, -0.00073};
static const double kBandB[10] = {1.0, 0.998333, 0.989, 0.981, 0.942333, 0.892, 0.85, 0.787333, 0.698, 0.623};

int32_t MT_CalcAtmTrsmit(const MT_Ambient *amb, const float *lens, float *trsmit)
{
    /* Distance is in kilometres and lens[2] in metres. The path counts from that lens reference,
       so a closer object has a negative path. */
    double L = amb->distance - lens[2] * 0.001;
    double Lw = L * lens[1];
    double Lv = L * lens[0];
    int negative = 0;
    /* A negative path is evaluated as its mirror image, since the formulas below hold for positive
       lengths only; the result is turned around at the end. */
    if (Lv <= MT_EPS) {
        Lw = -Lw;
        Lv = -Lv;
        negative = 1;
    }
    /* The last band ends at 200, and its slope and intercept are also the defaults for the search. */
    if (Lw > 200.0)
        Lw = 200.0;
    double Ta = amb->temp;
    double Ta2 = Ta * Ta, Ta3 = Ta2 * Ta, Ta4 = Ta3 * Ta;
    double W = 4.7773213 + 0.34115455 * Ta + 0.009551351 * Ta2 + 0.00016431521 * Ta3 + 2.4755598e-6 * Ta4;
    /* Water along the path, with humidity as a fraction. At 20 degrees W is about 17.1, so
       humidity 0.5, height 0 and a path of 1 give P of about 8.6 and t1 of about 0.87. */
    double P = amb->humidity * W * exp(-0.0654 * amb->height) * Lv;
    double t1 = exp(-0.015912805 * P);
    double a = -0.00073, b = 0.623;
    for (int i = 0; i < 10; ++i) {
        if (Lw <= kBandX[i]) {
            a = kBandA[i];
            b = kBandB[i];
            break;
        }
    }
    double t2 = a * exp(-0.19 * amb->height) * Lw + b;
    double V = amb->visibility;
    /* The exponent grows with visibility, so clearer air weakens the signal less. Visibility 10
       over a path of 1 gives t3 of about 0.99. */
    double q = V < 6.0 ? 0.585 * pow(V, 1.0 / 3.0) : (V <= 80.0 ? 1.3 : 1.6);
    double t3 = exp((-3.91 / V) * pow(0.0569446, q) * Lv);
    double t = t1 * t2 * t3;
    /* NaN (visibility 0 over a zero path) fails like any other bad value. */
    if (!(t >= MT_EPS && t <= 1.0))
        return -305;
    /* Must follow the range check because the result is 1 or more: a mirrored transmittance of
       0.98 becomes 1.03. Callers therefore cannot assume an upper limit of 1. */
    if (negative)
        t = (1.0 - t) * 1.5 + 1.0;
    *trsmit = (float)t;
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

/* Distances are in kilometres here but in metres in MT_Point, so callers multiply a point's
   distance by 0.001. */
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

static void range_limits(const MT_Context *ctx, double *lo, double *hi)
{
    int b = mt_sel_b(ctx);
    *lo = ctx->block->rangeMin[b];
    *hi = ctx->block->rangeMax[b];
    /* For type 178 the upper limit moves with the cavity: a limit of 150 becomes 155 when the
       cavity is 5 degrees warmer than at calibration. The lower limit stays fixed. */
    if (ctx->block->type == 178)
        *hi = *hi + ((double)ctx->param[MT_P_CAVITY].f - ctx->block->calibTemp[mt_curve_index(ctx)]);
}

int32_t MT_BBtemp2Objtemp(const MT_Context *ctx, const MT_Point *p, double bbTemp, float t, float *objTemp)
{
    double Ta4 = fourth((double)ctx->param[MT_P_AMBIENT].f + MT_KELVIN_DOUBLE);
    double Tr4 = fourth((double)p->reflectedTemp + MT_KELVIN_DOUBLE);
    double e = p->emissivity;
    /* Removes the air's own radiance and the reflected surroundings from what the detector
       received, leaving the object's share. With low emissivity and hot surroundings the
       reflection can exceed the measurement; nothing is left then and -19 is returned. */
    double W = MT_WINDOW_EMISS * fourth(bbTemp + MT_KELVIN_DOUBLE) + MT_WINDOW_REST * Ta4
        - ((double)t - (double)t * e) * Tr4 - (1.0 - t) * Ta4;
    mt_log(ctx, MT_LOG_DETAIL, "MT_BBtemp2Objtemp: atmTrsmit = %.2f,\t\tobjEmiss = %.2f\n", t, e);
    if (!(W >= MT_EPS)) {
        mt_log(ctx, MT_LOG_ERROR, "MT_BBtemp2Objtemp is Error!\n");
        return -19;
    }
    *objTemp = (float)(fourth_root(W / ((double)t * e)) - MT_KELVIN_DOUBLE);
    mt_log(ctx, MT_LOG_DETAIL, "MT_BBtemp2Objtemp: tempTmp[4] = %.2f,\t\tparamTmp[0] = %.2f\n", W, *objTemp);
    return 0;
}

/* Runs MT_Temp2Gray backwards: base gray off, response rates undone, inverse curve, then the
   radiance balance. */
int32_t MT_Gray2Temp(const MT_Context *ctx, const MT_Point *p, float t, float *objTemp)
{
    double lo, hi;
    range_limits(ctx, &lo, &hi);
    double g = (double)((int64_t)p->gray - ctx->curBaseGray);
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
        /* In double precision: near the base gray the root is a small
         * difference of two numbers close to rspnsRate1, which single
         * precision gets wrong by up to a whole gray. */
        const double r1 = ctx->rspnsRate1, r2 = ctx->rspnsRate2;
        /* Solves r2 * x * x + r1 * x = g for x. With rates 1.02 and 0.00001 and g = 1030, s is
           1.0816, its root 1.04, and x = 0.02 / 0.00002 = 1000. */
        double s = r1 * r1 + 4.0 * r2 * g;
        /* Below epsilon, negative values included: no square root. */
        if (!(s >= MT_EPS))
            return -19;
        g = (sqrt(s) - r1) / (2.0 * r2);
    }
    int32_t gi = mt_f2i(g);
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: R = %.2f,\tB = %.2f,\tO = %.2f\tF = %.2f \n", ctx->R, ctx->B, ctx->O,
           ctx->F);
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: compensatedGray = %d,\t\tminimumGray = %d\n", gi, ctx->minimumGray);
    double kelvin;
    int32_t rc = MT_ResponseEXPInv(ctx->R, ctx->B, ctx->O, ctx->F, gi, mt_version_flag(ctx), &kelvin);
    if (rc != 0) {
        mt_log(ctx, MT_LOG_ERROR, "MT_ResponseEXPInv is Error!\n");
        return rc;
    }
    double bb = kelvin - MT_KELVIN_DOUBLE;
    mt_log(ctx, MT_LOG_DETAIL, "MT_Gray2Temp: bbTemp = %.2f\n", bb);
    int32_t code = 0;
    /* The limits apply to the black-body temperature, before emissivity and air are accounted for.
       Outside them the conversion continues with the limit itself, so -300 and -301 come with a
       usable temperature. */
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

int32_t MT_Objtemp2BBtemp(const MT_Context *ctx, const MT_Point *p, double objTemp, float t, double *bbTemp)
{
    double Ta4 = fourth((double)ctx->param[MT_P_AMBIENT].f + MT_KELVIN_DOUBLE);
    double Tr4 = fourth((double)p->reflectedTemp + MT_KELVIN_DOUBLE);
    double e = p->emissivity;
    /* The exact reverse of the balance in MT_BBtemp2Objtemp; a changed term in one needs the same
       change in the other, or converting back and forth no longer agrees. */
    double W = t * e * fourth(objTemp + MT_KELVIN_DOUBLE) - MT_WINDOW_REST * Ta4 + ((double)t - t * e) * Tr4
        + (1.0 - t) * Ta4;
    if (!(W >= MT_EPS))
        return -19;
    *bbTemp = fourth_root(W / MT_WINDOW_EMISS) - MT_KELVIN_DOUBLE;
    return 0;
}

int32_t MT_Temp2Gray(const MT_Context *ctx, const MT_Point *p, float t, int32_t *gray)
{
    /* Integer temperatures are in ten-thousandths of a degree, as mt_process_points writes them:
       365000 is 36.5. */
    double to = ctx->param[MT_P_INT_TEMPS].i == 1 ? (double)p->tempInt / 10000.0 : (double)p->temp;
    if (!(to + MT_KELVIN_DOUBLE >= 0.0001))
        return -19;
    double lo, hi;
    range_limits(ctx, &lo, &hi);
    double bb;
    int32_t rc = MT_Objtemp2BBtemp(ctx, p, to, t, &bb);
    if (rc != 0)
        return rc;
    /* Only flags the range; unlike MT_Gray2Temp the temperature is not limited, and the gray
       follows the real value until it meets the gray limits. */
    int32_t code = bb >= hi ? -300 : (bb < lo ? -301 : 0);
    int32_t g;
    if ((rc = curve_gray(ctx, bb + MT_KELVIN_DOUBLE, &g)) != 0)
        return rc;
    double gd = (double)g;
    int64_t v = (int64_t)mt_f2i(gd * ctx->rspnsRate1 + gd * gd * ctx->rspnsRate2) + ctx->curBaseGray;
    *gray = v < 0 ? 0 : (v > MT_GRAY_MAX ? MT_GRAY_MAX : (int32_t)v);
    return code;
}

void MT_CalcGainLevel(MT_Context *ctx, const MT_Point *points, uint32_t count)
{
    uint64_t pixels = (uint64_t)ctx->width * ctx->height;
    /* With no points, or more than the frame has pixels, the previous gain level stays. */
    if (count == 0 || count > pixels)
        return;
    /* Up to an eighth of the frame counts as a selection, judged by its hottest point alone.
       Starting at absolute zero lets points without a result, which hold exactly that value, drop
       out. */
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
    /* Bins 403 and 423 correspond to 130 and 150 degrees Celsius, the limits used for small
       selections. Level 0 needs every sample at or below the lower one, a single sample above the
       upper one gives level 1, and anything between gives level 2. */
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
    /* A position outside the frame collects no pixels and yields 0 instead of a division by zero. */
    return n ? (uint16_t)(sum / n) : 0;
}

/* Base gray smoothing over frames: a jump of more than 30 is taken at once. */
int32_t mt_smooth_gray(int32_t fresh, int32_t prev, int32_t n)
{
    if (abs(fresh - prev) > 30)
        return fresh;
    /* With n = 5, a previous gray of 5000 and a fresh one of 5010 the result is 25010 / 5 = 5002.
       n must be at least 1; with 1 the fresh gray is returned unchanged. */
    return (fresh + prev * (n - 1)) / n;
}

/* Takes the base gray from a pixel showing a body of known temperature instead of modelling it.
   The curve is made zero at that body's apparent temperature, so the gray measured there is itself
   the base gray. */
static int32_t reference_body_base_gray(MT_Context *ctx, const uint8_t *frame)
{
    MT_Point body = mt_point(ctx->param[MT_P_REF_EMISSIVITY].f, ctx->param[MT_P_AMBIENT].f,
                             ctx->param[MT_P_REF_DISTANCE].f);
    float t;
    int32_t rc = mt_frame_trsmit(ctx, (float)(body.distance * 0.001), &t);
    if (rc != 0)
        return rc;
    double bb;
    if ((rc = MT_Objtemp2BBtemp(ctx, &body, ctx->param[MT_P_REF_TEMP].f, t, &bb)) != 0)
        return rc;
    /* Must be set before the next call, which keeps baseTemp in this mode and places the zero of
       the curve on it. */
    ctx->baseTemp = (float)bb;
    if ((rc = MT_CalcRealRespnsCoeff(ctx)) != 0)
        return rc;
    int32_t gray = mt_gray_at(ctx, frame, ctx->param[MT_P_REF_X].i, ctx->param[MT_P_REF_Y].i);
    /* Before the first measurement curBaseGray does not come from the body, so there is nothing to
       smooth against. */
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
    /* Without a frame there is no pixel to read, so the base gray is modelled even in
       reference-body mode. */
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
    /* In reference-body mode the base gray of the last frame is kept, because no frame is at hand
       to measure it again. */
    if (rc == 0 && ctx->param[MT_P_REF_MODE].i != 1)
        rc = MT_CalcBaseGray(ctx);
    if (rc == 0)
        rc = mt_frame_trsmit(ctx, ctx->param[MT_P_DISTANCE].f, &ctx->atmTrsmit);
    return rc;
}

int32_t mt_process_points(MT_Context *ctx, int32_t mode, MT_Point *points, uint32_t count)
{
    /* Parameters may have changed since the last frame, so the state is recomputed before any
       point is converted. This also happens when the mode is then refused. */
    int32_t rc = mt_refresh(ctx);
    if (rc != 0)
        return rc;
    mt_log(ctx, MT_LOG_SUMMARY, "\n\nMT_Process: curBaseGray = %d\n", ctx->curBaseGray);
    if (mode != 0 && mode != 1)
        return -14;
    float t = 1.0f, lastKm = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        MT_Point *p = &points[i];
        float km = (float)(p->distance * 0.001);
        /* The transmittance is recomputed only when the distance differs from the one last used,
           so runs of points at equal distance share one evaluation. A failure here ends the call,
           and points already converted keep their results. */
        if (i == 0 || fabsf(km - lastKm) > MT_EPS) {
            if ((rc = mt_frame_trsmit(ctx, km, &t)) != 0)
                return rc;
            lastKm = km;
        }
        if (mode == 0) {
            mt_log(ctx, MT_LOG_DETAIL, "\n\nMT_Process: atmTrsmit = %.2f\n", t);
            float temp = 0.0f;
            int32_t code = MT_Gray2Temp(ctx, p, t, &temp);
            /* A point without a result gets absolute zero, which MT_CalcGainLevel relies on.
               Out-of-range codes keep their limited temperature; in both cases the code is left in
               the point and the call itself still returns 0. */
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
        /* Needs the finished temperatures of all points, so it follows the loop and applies only
           to gray-to-temperature runs. */
        MT_CalcGainLevel(ctx, points, count);
        mt_log(ctx, MT_LOG_DETAIL, "MT_Process:nGainLevel = %d\n", ctx->nGainLevel);
        mt_log(ctx, MT_LOG_DETAIL, "end: --------------------------------------------------------\n");
    }
    return 0;
}
