/* Lookup table (sub-function 1), frame conversion with background
 * compensation (sub-function 2) and the three-point reading (sub-function 3). */
#include "mt_internal.h"

#include <string.h>

/* Largest value a 16-bit entry can hold. The float table is capped at it too, and a node that
   reaches it ends the interpolation in mt_build_lut. */
#define MT_LUT_CAP 65535.0f

/* Node conversions use the frame's emissivity and reflected temperature and
 * the frame transmittance. */
static MT_Point node_point(const MT_Context *ctx)
{
    return mt_point(ctx->param[MT_P_EMISSIVITY].f, ctx->param[MT_P_REFLECTED].f, ctx->param[MT_P_DISTANCE].f);
}

/* Fills temp and result from the node's curGray. On -19 the node gets -MT_KELVIN, which turns into
   0 once mt_build_lut adds MT_KELVIN for a 16-bit entry. */
static int32_t node_to_temp(const MT_Context *ctx, MT_GrayPoint *node)
{
    MT_Point p = node_point(ctx);
    p.gray = node->curGray;
    float temp = 0.0f;
    int32_t code = MT_Gray2Temp(ctx, &p, ctx->atmTrsmit, &temp);
    node->temp = code == -19 ? -MT_KELVIN : temp;
    node->result = code;
    return code;
}

/* The inverse step: finds the gray for node->temp. tempInt carries the same temperature in 1/10000
   degree, so -40 becomes -400000. On -19 the gray is set to 0, which lets mt_build_lut keep the
   node and go on. */
static int32_t node_to_gray(const MT_Context *ctx, MT_GrayPoint *node)
{
    MT_Point p = node_point(ctx);
    p.temp = node->temp;
    p.tempInt = mt_f2i((double)(node->temp * 10000.0f));
    int32_t gray = 0;
    int32_t code = MT_Temp2Gray(ctx, &p, ctx->atmTrsmit, &gray);
    if (code == -19)
        gray = 0;
    node->prevGray = node->curGray = (uint16_t)gray;
    node->result = code;
    return code;
}

/* -300 and -301 are nonzero but still count as usable results, so a build continues after them. */
static int is_failure(int32_t code) { return code != 0 && code != -300 && code != -301; }

static void lut_store(MT_Context *ctx, int fmt16, int32_t index, float value)
{
    if (fmt16)
        ((uint16_t *)ctx->lut)[index] = (uint16_t)mt_f2i((double)value);
    else
        ((float *)ctx->lut)[index] = value;
}

/* Works from temperature to gray and then inverts: 256 nodes evenly spaced in temperature are
   converted to grays, and the entries between neighbouring node grays are interpolated. The table
   is assembled in ctx->lut and copied to the caller last, so a failed build leaves out->table
   untouched. */
int32_t mt_build_lut(MT_Context *ctx, MT_LutOut *out)
{
    if (out->table == NULL)
        return -21;
    int fmt16 = ctx->param[MT_P_LUT_FORMAT].i == 1;
    int32_t scale = fmt16 ? mt_table_scale_for_range(mt_sel_b(ctx)) : 1;
    int32_t offset = 0;
    /* mt_convert_frame reads scale and format from the context, not from its input, so the table
       passed there must be of the format built here last. */
    ctx->tableScale = scale;
    ctx->tableOffset = offset;
    ctx->tableFormat = (uint8_t)fmt16;

    MT_GrayPoint nodes[256];
    memset(nodes, 0, sizeof nodes);
    for (int i = 0; i < 256; ++i) {
        nodes[i].x = ctx->width / 2;
        nodes[i].y = ctx->height / 2;
    }
    /* Node 0 is borrowed to find the temperature of the highest gray, the upper end of the node
       range. The loop below then overwrites it with the -40 degree node. */
    nodes[0].prevGray = nodes[0].curGray = MT_GRAY_MAX;
    int32_t code = node_to_temp(ctx, &nodes[0]);
    if (is_failure(code))
        return code;
    float thi = nodes[0].temp;
    float values[256];
    for (int i = 0; i < 256; ++i) {
        /* Node 0 lies at -40 and node 255 at thi. With thi = 215 the step is 255 / 255 = 1 degree,
           so node 40 lies at 0. */
        nodes[i].temp = -40.0f + (float)i * (thi + 40.0f) / 255.0f;
        code = node_to_gray(ctx, &nodes[i]);
        /* A temperature with no gray (-19) does not stop the build, because node_to_gray has
           already given that node gray 0. */
        if (is_failure(code) && code != -19)
            return code;
        float v = fmt16 ? (nodes[i].temp + MT_KELVIN - (float)offset) * (float)scale : nodes[i].temp;
        values[i] = v > MT_LUT_CAP ? MT_LUT_CAP : v;
    }
    if (nodes[0].curGray > MT_GRAY_MAX)
        return -302;

    memset(ctx->lut, 0, MT_LUT_BYTES);
    int32_t prevGray = nodes[0].curGray;
    float prevValue = values[0];
    for (int32_t j = 0; j < prevGray; ++j)
        lut_store(ctx, fmt16, j, prevValue);
    for (int i = 1; i < 256; ++i) {
        int32_t gray = nodes[i].curGray > MT_GRAY_MAX ? MT_GRAY_MAX : nodes[i].curGray;
        /* Runs only when gray is above prevGray, so nodes that share a gray are skipped and the
           divisor is never zero. From gray 100 at value 10 to gray 104 at value 14, entry 102 gets
           10 + 4 * 2 / 4 = 12. */
        for (int32_t j = prevGray; j < gray; ++j)
            lut_store(ctx, fmt16, j,
                      prevValue + (values[i] - prevValue) * (float)(j - prevGray) / (float)(gray - prevGray));
        prevGray = gray;
        prevValue = values[i];
        if (values[i] >= MT_LUT_CAP)
            break;
    }
    /* From the last node reached to the end of the gray range: its value. */
    for (int32_t j = prevGray; j <= MT_GRAY_MAX; ++j)
        lut_store(ctx, fmt16, j, prevValue);

    /* Remembers the base gray the table belongs to; mt_convert_frame shifts its look-ups by how
       far curBaseGray has moved since. */
    ctx->tableBaseGray = ctx->curBaseGray;
    memcpy(out->table, ctx->lut, fmt16 ? MT_GRAYS * 2 : MT_GRAYS * 4);
    out->scale = scale;
    out->offset = offset;
    return 0;
}

/* Mean gray of the pixels between the 5 % and 95 % points of the histogram, so a few extreme
   pixels do not move the background. ctx->hist is left complete for the frame, and
   mt_convert_frame relies on that. */
int32_t mt_background_gray(MT_Context *ctx, const uint8_t *frame, int32_t *bkg)
{
    size_t n = (size_t)ctx->width * ctx->height;
    uint32_t *hist = ctx->hist;
    uint32_t *cum = ctx->cumHist;
    memset(hist, 0, MT_GRAYS * sizeof *hist);
    for (size_t i = 0; i < n; ++i) {
        uint16_t g;
        memcpy(&g, frame + 2 * i, 2);
        /* Also keeps the histogram index in bounds; one pixel above the range rejects the whole
           frame. */
        if (g > MT_GRAY_MAX)
            return -19;
        ++hist[g];
    }
    uint32_t running = 0;
    int32_t low = 0, high = 0;
    int haveLow = 0, haveHigh = 0;
    /* Shares above 5 % and from 95 %, compared exactly in integers:
     * running / n > 1/20 and running / n >= 19/20. */
    const uint64_t n20 = (uint64_t)n;
    for (int32_t j = 0; j < MT_GRAYS; ++j) {
        running += hist[j];
        cum[j] = running;
        /* With 100 pixels, low is the gray where the running count reaches 6 (120 > 100, while 5
           gives only 100), and high is where it reaches 95. */
        if (!haveLow && 20u * (uint64_t)running > n20) {
            low = j;
            haveLow = 1;
        }
        if (!haveHigh && 20u * (uint64_t)running >= 19u * n20) {
            high = j;
            haveHigh = 1;
            break; /* nothing above the high gray is read */
        }
    }
    int64_t sum = 0;
    for (int32_t j = low; j <= high; ++j)
        sum += (int64_t)j * hist[j];
    /* cum[low - 1] removes the pixels below low; for low == 0 there are none, and the index would
       be -1. */
    uint32_t count = low == 0 ? cum[high] : cum[high] - cum[low - 1];
    int32_t mean = mt_f2i((double)sum / ((double)count + (double)MT_EPS));
    *bkg = mean > MT_GRAY_MAX ? MT_GRAY_MAX : mean;
    return 0;
}

/* Prepares the per-frame constants for mt_bkg_comp_value. E and Bd are gray differences from the
   background, both scaled by tempCoeff. */
MT_BkgComp mt_bkg_comp_setup(const MT_Context *ctx)
{
    MT_BkgComp bc;
    int32_t E = ctx->param[MT_P_ENABLE_DIFF_GRAY].i;
    int32_t Bd = ctx->param[MT_P_BASE_DIFF_GRAY].i;
    if (ctx->block->type == 81) {
        float w = ctx->block->gainOffset[mt_curve_index(ctx)][1];
        int32_t d = mt_f2i((double)((float)E * w));
        float df = (float)d;
        /* Second-order response correction, applied to E only. With the defaults from
           mt_reset_defaults (rates 1 and 0) it leaves d unchanged. */
        E = mt_f2i((double)(df * df * ctx->rspnsRate2 + df * ctx->rspnsRate1));
        Bd = mt_f2i((double)((float)Bd * w));
    }
    bc.tempCoeff = ctx->atmTrsmit / (ctx->param[MT_P_DIS_COEFF].f + MT_EPS);
    bc.E = mt_f2i((double)((float)E * bc.tempCoeff));
    bc.Bd = mt_f2i((double)((float)Bd * bc.tempCoeff));
    bc.slope = ctx->param[MT_P_COMP_SLOP].f;
    /* The compensation reached at diff == E, from which the ramp above E falls. The subtraction is
       done in 64 bits so it cannot overflow. */
    bc.comp = bc.slope * (float)((int64_t)bc.E - bc.Bd);
    bc.weight = ctx->param[MT_P_REF_MODE].i == 1 ? ctx->param[MT_P_WEIGHT].f : 1.0f;
    return bc;
}

/* Compensation for a pixel whose gray lies diff above the background. */
float mt_bkg_comp_value(const MT_BkgComp *bc, int32_t diff)
{
    /* The value follows a line up to E, falls to zero over the next 100 grays and stays zero
       beyond. With E = 200, Bd = 50, slope 0.02 and weight 1, diff 200 gives 3, 250 gives 1.5 and
       300 gives 0. E is widened so that E + 100 cannot overflow. */
    int64_t E = bc->E;
    float c;
    if (E < diff && diff <= E + 100)
        c = bc->comp / 100.0f * (float)(100 + E - diff);
    else if (diff <= E)
        c = (float)((int64_t)diff - bc->Bd) * bc->slope;
    else
        c = 0.0f;
    return c * bc->weight;
}

static int32_t clamp_index(int64_t i) { return i < 0 ? 0 : (i > MT_GRAY_MAX ? MT_GRAY_MAX : (int32_t)i); }

/* Output entry for gray g, through the table at g - drift. */
static uint32_t convert_one(const MT_Context *ctx, const void *table, int64_t index, int compensate,
                            const MT_BkgComp *bc, int32_t diff)
{
    int32_t i = clamp_index(index);
    if (ctx->tableFormat) {
        uint16_t v = ((const uint16_t *)table)[i];
        if (compensate) {
            /* Compensation is in degrees, so it is scaled to table units first. It may be
               negative: at scale 64, -1.5 becomes -96, and the 16-bit addition then lowers v by
               96. */
            int16_t add = (int16_t)(uint16_t)mt_f2i((double)((float)ctx->tableScale * mt_bkg_comp_value(bc, diff)));
            v = (uint16_t)(v + add);
        }
        return v;
    }
    float v;
    memcpy(&v, (const uint8_t *)table + 4 * (size_t)i, 4);
    if (compensate)
        v = v + (float)ctx->tableScale * mt_bkg_comp_value(bc, diff);
    uint32_t bits;
    /* Integer output is in 1/10000 degree: 36.5 becomes 365000. Either way the result travels as a
       raw 32-bit pattern. */
    if (ctx->param[MT_P_INT_TEMPS].i == 1) {
        int32_t t = mt_f2i((double)(v * 10000.0f));
        memcpy(&bits, &t, 4);
    } else {
        memcpy(&bits, &v, 4);
    }
    return bits;
}

int32_t mt_convert_frame(MT_Context *ctx, const MT_FrameConvIn *in, void *out)
{
    size_t n = (size_t)ctx->width * ctx->height;
    /* Clears four bytes per pixel whatever the format, so out must have that room. With 16-bit
       output the second half stays zero, and the skip and error returns below leave an all-zero
       image. */
    memset(out, 0, n * 4);
    if (ctx->param[MT_P_SKIP1].i == 1 || ctx->param[MT_P_SKIP2].i == 1)
        return 0;
    if (in->frame == NULL || in->table == NULL)
        return -21;
    const uint16_t *frame = in->frame;
    int compensate = ctx->param[MT_P_BKG_COMP].i == 1;
    int32_t bkg = 0;
    if (compensate) {
        int32_t rc = mt_background_gray(ctx, (const uint8_t *)frame, &bkg);
        if (rc != 0)
            return rc;
        mt_log(ctx, MT_LOG_SUMMARY, "MT_SubFunction: pBkgGray = %d\n", bkg);
    }
    /* Set up even without compensation, because the log lines read it. */
    MT_BkgComp bc = mt_bkg_comp_setup(ctx);
    mt_log(ctx, MT_LOG_SUMMARY, "MT_SubFunction: atmTrsmit = %.2f, pDisCoeff = %.2f, TempCoeff = %.2f\n",
           ctx->atmTrsmit, ctx->param[MT_P_DIS_COEFF].f, bc.tempCoeff);
    /* If the base gray was 8192 at build time and is 8200 now, drift is 8 and gray 9000 reads
       entry 8992. */
    int64_t drift = (int64_t)ctx->curBaseGray - ctx->tableBaseGray;
    int fmt16 = ctx->tableFormat;
    if (compensate) {
        /* After the drift both the table entry and the compensation depend
         * only on the pixel's gray (all of them in 0..16383 here): one map
         * per frame, then one look-up per pixel. */
        uint32_t *map = ctx->cumHist;
        /* Limits the map to the grays present in the frame. mt_background_gray has finished with
           cumHist, so its storage can be reused, but hist must still be intact here. */
        int32_t first = 0, last = MT_GRAY_MAX;
        while (first < last && ctx->hist[first] == 0)
            ++first;
        while (last > first && ctx->hist[last] == 0)
            --last;
        for (int32_t g = first; g <= last; ++g)
            map[g] = convert_one(ctx, in->table, g - drift, 1, &bc, g - bkg);
        if (fmt16) {
            uint16_t *o = (uint16_t *)out;
            for (size_t i = 0; i < n; ++i)
                o[i] = (uint16_t)map[frame[i]];
        } else {
            uint32_t *o = (uint32_t *)out;
            for (size_t i = 0; i < n; ++i)
                o[i] = map[frame[i]];
        }
    } else if (fmt16) {
        const uint16_t *table = (const uint16_t *)in->table;
        uint16_t *o = (uint16_t *)out;
        for (size_t i = 0; i < n; ++i)
            o[i] = table[clamp_index(frame[i] - drift)];
    } else if (ctx->param[MT_P_INT_TEMPS].i == 1) {
        uint32_t *o = (uint32_t *)out;
        for (size_t i = 0; i < n; ++i)
            o[i] = convert_one(ctx, in->table, frame[i] - drift, 0, &bc, 0);
    } else {
        /* The float entries are moved as 32-bit patterns, with no arithmetic on them. Grays were
           not range-checked on this path, so clamp_index bounds the look-up. */
        const uint32_t *table = (const uint32_t *)in->table;
        uint32_t *o = (uint32_t *)out;
        for (size_t i = 0; i < n; ++i)
            o[i] = table[clamp_index(frame[i] - drift)];
    }
    int32_t last = frame[n - 1];
    mt_log(ctx, MT_LOG_SUMMARY,
           "MT_SubFunction: pTargetGray = %d pCompSlop = %f pWeight = %f pBaseDiffGray = %d  pEnableDiffGray = %d "
           "pBkgCompTemp = %f\n",
           last, (double)bc.slope, (double)ctx->param[MT_P_WEIGHT].f, bc.Bd, bc.E,
           compensate ? (double)mt_bkg_comp_value(&bc, last - bkg) : 0.0);
    return 0;
}

/* Points 0 and 1 are read from the frame; point 2 keeps the gray supplied by the caller and is
   placed at the image centre. Conversion failures do not change the return value; each point
   carries its own code in result. */
int32_t mt_three_points(MT_Context *ctx, MT_ThreePointsIn *in, MT_ThreePointsOut *out, int32_t extra)
{
    ctx->param[MT_P_SMOOTH_LEN].i = 5;
    if (in->frame == NULL)
        return -21;
    MT_GrayPoint rec[3];
    memcpy(rec, in->points, sizeof rec);
    /* The caller's positions must lie inside the frame. */
    for (int i = 0; i < 2; ++i)
        if (rec[i].x < 0 || rec[i].y < 0 || rec[i].x >= ctx->width || rec[i].y >= ctx->height)
            return -19;
    const uint8_t *frame = (const uint8_t *)in->frame;
    int32_t gray[3];
    gray[1] = mt_gray_at(ctx, frame, rec[1].x, rec[1].y);
    gray[0] = mt_gray_at(ctx, frame, rec[0].x, rec[0].y);
    gray[2] = rec[2].curGray;
    rec[2].x = ctx->width / 2;
    rec[2].y = ctx->height / 2;
    for (int i = 0; i < 3; ++i) {
        /* Must run before prevGray is overwritten below, since it blends in the gray of the
           previous call. */
        if (extra == 1)
            gray[i] = mt_smooth_gray(gray[i], rec[i].prevGray, 5);
        rec[i].prevGray = rec[i].curGray = (uint16_t)gray[i];
        node_to_temp(ctx, &rec[i]);
    }
    /* Written back to the input as well, so the caller can pass the same points again and have
       prevGray ready for smoothing. */
    memcpy(in->points, rec, sizeof rec);
    memcpy(out->points, rec, sizeof rec);
    return 0;
}
