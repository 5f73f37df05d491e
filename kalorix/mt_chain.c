/* The measurement chain: response curve, response rates, base gray,
 * transmittance and the point conversions. */
#include "mt_internal.h"

#include <math.h>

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

/* Steps 3-4 of the per-frame update. */
int32_t mt_refresh_after_lines(MT_Context *ctx, const uint8_t *frame)
{
    (void)ctx;
    (void)frame;
    return 0;
}

int32_t mt_process_points(MT_Context *ctx, int32_t mode, MT_Point *points, uint32_t count)
{
    (void)ctx;
    (void)points;
    (void)count;
    if (mode != 0 && mode != 1)
        return -14;
    return 0;
}

int32_t mt_sub_function(MT_Context *ctx, int32_t id, void *in, void *out, int32_t extra)
{
    (void)ctx;
    (void)id;
    (void)in;
    (void)out;
    (void)extra;
    return 0;
}
