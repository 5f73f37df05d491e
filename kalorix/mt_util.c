/* Small helpers every part of the library shares: the one float-to-integer
 * rule, the gated progress printing and single-precision elementary functions. */
#include "mt_internal.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>

/* Truncation toward zero. NaN and values outside the 32-bit range have no
 * integer and give INT32_MIN, which also keeps the conversion well defined. */
int32_t mt_f2i(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return (int32_t)v;
}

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
