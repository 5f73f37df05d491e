/* Frame operations beside the conversion chain: body-temperature
 * compensation, uniformity test, manual gain tracking, time-domain smoothing
 * and the background compensation value of one gray. */
#include "mt_internal.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* Runs five separate operations, each reading one input record, writing its result through a
   pointer and returning 0 or an error code. The gray tracker sends its two points through
   MT_Process, and the background value is built from the helpers of the table code. The uniformity
   test uses the shared work area as scratch, so it must not overlap another call on the same
   context. Gray tracking and smoothing keep their history in the caller's record, which therefore
   has to be passed in again next time. */
#define MT_BODY_NODES 29

/* Measured-temperature axis of the body compensation and its three rows,
 * all for an ambient temperature of 24 degrees. */
static const float kBodyX[MT_BODY_NODES] = {
    31.0f, 31.5f, 32.5f, 32.9f, 33.3f, 33.5f, 33.7f, 33.9f, 34.1f, 34.3f, 34.5f, 34.7f, 34.9f, 35.1f, 35.3f,
    35.5f, 35.7f, 35.9f, 36.1f, 36.3f, 36.5f, 36.7f, 36.9f, 37.1f, 37.3f, 37.5f, 37.9f, 38.5f, 39.0f};
static const float kBodyRows[3][MT_BODY_NODES] = {
    {3.3f, 3.0f, 2.45f, 2.3f, 2.28f, 2.29f, 2.33f, 2.27f, 2.19f, 2.08f, 1.94f, 1.81f, 1.64f, 1.53f, 1.4f,
     1.3f, 1.2f, 1.1f, 1.0f, 0.9f, 0.8f, 0.73f, 0.65f, 0.58f, 0.53f, 0.49f, 0.44f, 0.35f, 0.25f},
    {2.8f, 2.65f, 2.38f, 2.48f, 2.65f, 2.68f, 2.63f, 2.52f, 2.39f, 2.24f, 2.08f, 1.91f, 1.73f, 1.56f, 1.42f,
     1.34f, 1.28f, 1.22f, 1.16f, 1.14f, 1.06f, 0.97f, 0.91f, 0.86f, 0.83f, 0.81f, 0.7f, 0.52f, 0.4f},
    {3.6f, 3.3f, 2.78f, 2.6f, 2.39f, 2.34f, 2.33f, 2.26f, 2.2f, 2.08f, 1.94f, 1.8f, 1.65f, 1.55f, 1.5f,
     1.43f, 1.38f, 1.34f, 1.3f, 1.25f, 1.2f, 1.16f, 1.1f, 1.05f, 0.97f, 0.92f, 0.79f, 0.59f, 0.4f}};

/* Moves the reading to its equivalent at 24 degrees ambient, interpolates there and adds the shift
   back. With row 0, ambient 14 and reading 36.0, the shift is 1.0, 37.0 lies midway between 0.65
   and 0.58, and the result is 0.615 + 1.0 = 1.615. */
int32_t mt_body_compensation(const MT_Context *ctx, const MT_BodyCompIn *in, float *out)
{
    float ta = in->ambientTemp;
    float a = ta <= 12.0f ? 0.12f : (ta >= 20.0f ? 0.08f : 0.1f);
    float shift = (24.0f - ta) * a;
    /* The limit takes hold below -1 degrees ambient, where 25 x 0.12 reaches 3. */
    shift = shift < -3.0f ? -3.0f : (shift > 3.0f ? 3.0f : shift);
    float f = in->measuredTemp + shift;
    /* NaN matches no node. */
    if (isnan(f))
        return -19;
    /* Both indexes stay 0 for anything up to 31.0, so the first node's value is held below the
       axis. */
    int lo = 0, hi = 0;
    if (f >= kBodyX[MT_BODY_NODES - 1]) {
        lo = hi = MT_BODY_NODES - 1;
    } else if (f > kBodyX[0]) {
        for (int i = 1; i < MT_BODY_NODES; ++i) {
            if (f == kBodyX[i]) {
                lo = hi = i;
                break;
            }
            if (f < kBodyX[i]) {
                lo = i - 1;
                hi = i;
                break;
            }
        }
    }
    /* The parameter must be 0, 1 or 2, as the table has three rows. */
    const float *row = kBodyRows[ctx->param[MT_P_BODY_TABLE].i];
    float v = row[lo];
    /* Equal indexes mean an exact node or an end of the axis; interpolating there would divide
       zero by zero. */
    if (lo != hi)
        v = row[lo] + (row[hi] - row[lo]) * (f - kBodyX[lo]) / (kBodyX[hi] - kBodyX[lo]);
    float comp = v + shift;
    *out = comp < 0.0f ? 0.0f : (comp > 5.0f ? 5.0f : comp);
    return 0;
}

int32_t mt_uniformity(MT_Context *ctx, const MT_UniformityIn *in, int32_t *flag)
{
    *flag = 0;
    int32_t W = in->width, H = in->height;
    /* The upper limit follows from the work area: 382 x 382 doubles take 1167392 bytes, which with
       the 12288 skipped below just fits MT_WORK_BYTES. */
    if (W > 384 || H > 384 || W < 3 || H < 3)
        return -19;
    /* The region must lie inside the frame. */
    if (in->x0 < 0 || in->y0 < 0 || (int64_t)in->x0 + W > ctx->width || (int64_t)in->y0 + H > ctx->height)
        return -19;
    if (in->frame == NULL)
        return -21;
    /* The second pass needs a filtered pixel with eight filtered neighbours. With W = 4, qw - 2
       would be 0 and so would the divisor of m. */
    if (W < 5 || H < 5)
        return 0;
    /* Both thresholds scale with a tenth of the gray span: grays 8000 to 8200 give s = 20. */
    float s = (float)((int32_t)in->hiGray - (int32_t)in->loGray) / 10.0f;
    float stdThr = in->kStd * s;
    float nbrThr = in->kNbr * s;
    const uint16_t *fr = in->frame;
    const size_t stride = ctx->width;
    const int qw = W - 2, qh = H - 2;
    double *q = ctx->work + 12288 / sizeof(double);
    double sum = 0.0;
    int64_t inside = 0;
    for (int r = 1; r <= H - 2; ++r) {
        for (int c = 1; c <= W - 2; ++c) {
            const uint16_t *p = fr + (size_t)(in->y0 + r) * stride + (size_t)(in->x0 + c);
            double nb = (double)p[-(ptrdiff_t)stride - 1] + p[-(ptrdiff_t)stride] + p[-(ptrdiff_t)stride + 1] +
                        p[-1] + p[1] + p[stride - 1] + p[stride] + p[stride + 1];
            /* Weights the neighbour mean 0.7 and the centre 0.3, so a centre of 1100 among
               neighbours of 1000 becomes 1030. */
            double v = nb / 8.0 * 0.7 + (double)p[0] * 0.3;
            q[(size_t)(r - 1) * qw + (size_t)(c - 1)] = v;
            sum += v;
            if (v > (double)in->loGray && v < (double)in->hiGray)
                ++inside;
        }
    }
    const double count = (double)qw * qh;
    double mean = sum / count;
    if (!(mean > 0.0))
        return -19;
    double sq = 0.0;
    for (size_t i = 0; i < (size_t)qw * qh; ++i)
        sq += (q[i] - mean) * (q[i] - mean);
    double sd = sqrt(sq / count);
    double insideShare = (double)inside / count;
    /* Little spread, or under 5 percent of pixels strictly between the two grays, leaves the flag
       at 0. */
    if (sd < (double)stdThr || insideShare < 0.05)
        return 0;
    int64_t below = 0;
    for (int r = 1; r < qh - 1; ++r) {
        for (int c = 1; c < qw - 1; ++c) {
            const double *p = q + (size_t)r * qw + c;
            double d2 = 0.0;
            const ptrdiff_t offs[8] = {-qw - 1, -qw, -qw + 1, -1, 1, qw - 1, qw, qw + 1};
            for (int k = 0; k < 8; ++k)
                d2 += (p[offs[k]] - p[0]) * (p[offs[k]] - p[0]);
            if (sqrt(d2) < (double)nbrThr)
                ++below;
        }
    }
    double m = (double)below / ((double)(qw - 2) * (qh - 2));
    /* insideShare is at least 0.05 here. A share of 0.2 with m = 0.6 returns with flag 0, while
       0.3 with the same m sets it. */
    if (m > 0.75 || (insideShare >= 0.05 && insideShare < 0.25 && m > 0.5))
        return 0;
    *flag = 1;
    return 0;
}

/* The flag is written only when a change is found, so the caller must clear it beforehand. */
int32_t mt_manual_agc(MT_Context *ctx, MT_ManualAgcIn *in, uint8_t *flag)
{
    /* Works on copies, so the conversion does not alter the points in the caller's record. */
    MT_Point pts[2] = {in->maxPoint, in->minPoint};
    int32_t rc = MT_Process(ctx, 1, pts, 2);
    if (rc != 0)
        return rc;
    int64_t thr = in->deltagrayThrd;
    /* The 64-bit difference cannot overflow even if a gray is INT32_MIN. */
    int maxChange = llabs((int64_t)pts[0].gray - in->premaxGray) >= thr;
    int minChange = llabs((int64_t)pts[1].gray - in->preminGray) >= thr;
    mt_log(ctx, MT_LOG_SUMMARY,
           "MT_ManualAGCProcess: premaxGray = %d,\t\tcurmaxGray = %d,\t\tpmaxGrayChangeFlag = %d,  deltagrayThrd = %d\n",
           in->premaxGray, pts[0].gray, maxChange, in->deltagrayThrd);
    mt_log(ctx, MT_LOG_SUMMARY,
           "MT_ManualAGCProcess: preminGray = %d,\t\tcurminGray = %d,\t\tpminGrayChangeFlag = %d,  deltagrayThrd = %d\n",
           in->preminGray, pts[1].gray, minChange, in->deltagrayThrd);
    /* Both references move together, and only on a change, so slow drift adds up: with a threshold
       of 50, steps of 20 trigger on the third. */
    if (maxChange || minChange) {
        *flag = 1;
        in->premaxGray = pts[0].gray;
        in->preminGray = pts[1].gray;
    }
    return 0;
}

int32_t mt_temp_smooth(MT_Context *ctx, MT_TempSmoothIn *in, uint8_t *flag)
{
    uint32_t n = in->tempTimeSmoothLength;
    /* A length of 0 has no average. */
    if (n == 0)
        return -19;
    for (int i = 0; i < 4; ++i) {
        const MT_Point *cur = &in->cur[i];
        MT_Point *prev = &in->prev[i];
        float d = fabsf(cur->temp - prev->temp);
        /* A jump of the threshold or more replaces the history at once instead of being averaged
           in. */
        if (d >= in->diffTempTh) {
            *prev = *cur;
        } else {
            *flag = 1;
            /* Must be computed before the copy overwrites the old temperature. With n = 4, 36.0
               and 36.8 give 36.2; n = 1 gives the current value. */
            float smoothed = ((float)(n - 1) * prev->temp + cur->temp) / (float)n;
            *prev = *cur;
            prev->temp = smoothed;
        }
    }
    mt_log(ctx, MT_LOG_SUMMARY,
           "MT_TempTDSmooth: preTemp = %f,   curTemp = %f,   diffTempTh = %f,   tempTimeSmoothLength = %d\n",
           (double)in->prev[0].temp, (double)in->cur[0].temp, (double)in->diffTempTh, (int)n);
    return 0;
}

int32_t mt_bkg_temp(MT_Context *ctx, const MT_BkgCompIn *in, float *out)
{
    /* Returns success with the output untouched, so the caller should preset it. */
    if (ctx->param[MT_P_SKIP1].i == 1 || ctx->param[MT_P_SKIP2].i == 1)
        return 0;
    if (in->frame == NULL)
        return -21;
    int32_t bkg;
    int32_t rc = mt_background_gray(ctx, (const uint8_t *)in->frame, &bkg);
    if (rc != 0)
        return rc;
    int32_t diff = (int32_t)in->pTargetGray - bkg;
    MT_BkgComp bc = mt_bkg_comp_setup(ctx);
    mt_log(ctx, MT_LOG_SUMMARY, "MT_BkgTempProcess: atmTrsmit = %.2f, pDisCoeff = %.2f, TempCoeff = %.2f\n",
           ctx->atmTrsmit, ctx->param[MT_P_DIS_COEFF].f, bc.tempCoeff);
    float value = mt_bkg_comp_value(&bc, diff);
    *out = value;
    mt_log(ctx, MT_LOG_SUMMARY,
           "MT_BkgTempProcess: pTargetGray = %d,\tpBkgGray = %d,\tpEnableDiffGray = %d, pCurDiffGray = %d, "
           "pBaseDiffGray = %d, slop = %f, weight = %f, pBkgCompValue = %.2f\n",
           in->pTargetGray, bkg, bc.E, diff, bc.Bd, (double)bc.slope, (double)ctx->param[MT_P_WEIGHT].f, value);
    return 0;
}
