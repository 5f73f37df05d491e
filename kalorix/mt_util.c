/* Small helpers every part of the library shares: the gated progress printing
 * and single-precision elementary functions. */
#include "mt_internal.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>

void mt_log(const MT_Context *ctx, int level, const char *fmt, ...)
{
    if (ctx->param[MT_P_PRINT_LEVEL].i > level)
        return;
    va_list args;
    va_start(args, fmt);
    vprintf(fmt, args);
    va_end(args);
    fflush(stdout);
}

/* Evaluated in double and rounded once to single precision, so the result does
 * not depend on the float variant of the C library. */
float mt_f32_exp(float x) { return (float)exp((double)x); }
float mt_f32_log(float x) { return (float)log((double)x); }
float mt_f32_pow(float x, float y) { return (float)pow((double)x, (double)y); }
