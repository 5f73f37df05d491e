/* Regional measurement and point conversions of the measurement layer; the
 * coverage, listing and model rules are documented in Termiq.h. */
#include "Termiq.h"
#include "TermiqTesting.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Frame width and height are unsigned shorts, so 65535 is the largest value either can hold;
   sizing a region over this frame bounds it for smaller ones. */
#define LARGEST_FRAME 65535
#define KELVIN 273.15

/* A successful call does not clear this, so it is meaningful only right after a call that returned
   0 on the same thread. */
static _Thread_local int lastError;
/* Countdown to a forced failure; 0 means none is armed. finishConversion decrements it, so a value
   of 3 makes the third conversion to get there fail with failCode. */
static _Thread_local int failAt;
static _Thread_local int failCode;
/* Counts only conversions that reach finishConversion; a call stopped by a null pointer or an
   unusable calibration is not included. */
static _Thread_local int conversionCount;
static _Thread_local int regionalCount;
static _Thread_local int lastRegionCount;

/* Returning 0 lets a caller record the cause and fail in one statement, return fail(code). */
static int fail(int code)
{
    lastError = code;
    return 0;
}

/* ---------------------------------------------------------------- coverage */

/* Called for each run of covered pixels of one row, in list order. */
typedef void (*RunFn)(void* ctx, int y, int x0, int x1);

/* Indexed by shape code, so a shape must be known to lie in 0..5 before this table is read. */
static const int minPoints[6] = { 1, 1, 2, 3, 1, 3 };

static int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

/* C division truncates toward zero, so the quotient is lowered by one when there is a remainder
   and the signs differ: -7 / 2 gives -3 with remainder -1, and the result is -4. b must not be 0. */
static int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

/* round(p / q), halves toward positive infinity, q > 0 */
static int64_t roundDiv(int64_t p, int64_t q)
{
    /* This is floor(p / q + 1/2) kept in integers. For 1/2 it computes floor(4 / 4) = 1, and for
       -1/2 floor(0 / 4) = 0, so both halves move upward. */
    return floorDiv(2 * p + q, 2 * q);
}

static int iabs(int v)
{
    return v < 0 ? -v : v;
}

/* Pixel i (0..n) of the walk from a to b; n = max(|dx|, |dy|) > 0. */
static void walkStep(TermiqPoint a, TermiqPoint b, int i, int* x, int* y)
{
    /* The longer axis advances one pixel per step and the other is rounded from the exact line, so
       errors do not accumulate. From (0,0) to (4,2) the rows are 0, 1, 1, 2, 2. Because halves
       always round the same way, walking from b to a visits the same pixels in reverse. */
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    if (iabs(dx) >= iabs(dy)) {
        const int n = iabs(dx);
        *x = a.x + (dx < 0 ? -i : i);
        *y = a.y + (int)roundDiv((int64_t)i * dy, n);
    } else {
        const int n = iabs(dy);
        *y = a.y + (dy < 0 ? -i : i);
        *x = a.x + (int)roundDiv((int64_t)i * dx, n);
    }
}

/* Counts both ends, so the answer is 1 exactly when the points coincide. Callers must handle that
   case without walkStep, which would divide by zero. */
static int walkLength(TermiqPoint a, TermiqPoint b)
{
    const int dx = iabs(b.x - a.x);
    const int dy = iabs(b.y - a.y);
    return (dx > dy ? dx : dy) + 1;
}

static void coverLine(TermiqPoint a, TermiqPoint b, RunFn fn, void* ctx)
{
    const int n = walkLength(a, b);
    if (n == 1) {
        fn(ctx, a.y, a.x, a.x);
        return;
    }
    /* Pixels are reported one at a time in walking order, even when neighbours share a row. A line
       drawn from right to left is therefore listed from right to left, which also decides which of
       several equal extremes comes first. */
    for (int i = 0; i < n; ++i) {
        int x, y;
        walkStep(a, b, i, &x, &y);
        fn(ctx, y, x, x);
    }
}

/* A double cannot hold every 64-bit integer exactly, so the floating root is only a first guess
   and the two loops move it to the exact floor. The ellipse code passes at most a^2, below 2^32,
   so (r + 1)^2 cannot overflow. */
static uint64_t isqrt64(uint64_t v)
{
    uint64_t r = (uint64_t)sqrt((double)v);
    while (r > 0 && r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

static void coverEllipse(TermiqPoint c, int a, int b, int w, int h, RunFn fn, void* ctx)
{
    /* A zero b would make bb zero in the division below, so the flat case is answered as one
       horizontal run. A zero a needs no such exit: d stays 0 and the rows form a vertical segment. */
    if (b == 0) {
        fn(ctx, c.y, clampInt(c.x - a, 0, w - 1), clampInt(c.x + a, 0, w - 1));
        return;
    }
    const int y0 = clampInt(c.y - b, 0, h - 1);
    const int y1 = clampInt(c.y + b, 0, h - 1);
    for (int y = y0; y <= y1; ++y) {
        const uint64_t dy = (uint64_t)iabs(y - c.y);
        int d = 0;
        if (a > 0) {
            /* largest d with d^2 b^2 <= a^2 (b^2 - dy^2) */
            const uint64_t bb = (uint64_t)b * (uint64_t)b;
            /* Both half-axes come from clamped points and are at most 65534, so the product stays
               below 2^64. Dividing before taking the root loses nothing, since d^2 is an integer.
               With a = 5, b = 3, dy = 2: 25 * (9 - 4) = 125, 125 / 9 = 13, and d = 3. */
            const uint64_t rhs = (uint64_t)a * (uint64_t)a * (bb - dy * dy);
            d = (int)isqrt64(rhs / bb);
        }
        fn(ctx, y, clampInt(c.x - d, 0, w - 1), clampInt(c.x + d, 0, w - 1));
    }
}

/* Both ends are included; x0 > x1 marks an empty span. */
typedef struct Span {
    int x0;
    int x1;
} Span;

/* The merge in coverPolygon needs spans ordered by left end; the right end only breaks ties. */
static int compareSpans(const void* a, const void* b)
{
    const Span* s = a;
    const Span* t = b;
    return s->x0 < t->x0 ? -1 : (s->x0 > t->x0 ? 1 : (s->x1 < t->x1 ? -1 : s->x1 > t->x1));
}

/* The elements are 64-bit, so they are compared instead of subtracted: a difference might not fit
   the int that qsort expects. */
static int compareInts(const void* a, const void* b)
{
    const int64_t s = *(const int64_t*)a;
    const int64_t t = *(const int64_t*)b;
    return s < t ? -1 : s > t;
}

/* Builds the coverage row by row from two sources, the pixels on the edge walks and the interior
   between edge crossings, then merges them so that fn sees a pixel only once. The points must
   already be clamped and n must be at least 1. A failed allocation is answered as a region error
   before fn has been called. */
static int coverPolygon(const TermiqPoint* p, int n, RunFn fn, void* ctx)
{
    int minY = p[0].y, maxY = p[0].y, minX = p[0].x, maxX = p[0].x;
    for (int i = 1; i < n; ++i) {
        minY = p[i].y < minY ? p[i].y : minY;
        maxY = p[i].y > maxY ? p[i].y : maxY;
        minX = p[i].x < minX ? p[i].x : minX;
        maxX = p[i].x > maxX ? p[i].x : maxX;
    }
    const int rows = maxY - minY + 1;
    /* Each edge walk meets a row in one run of pixels: its ends per edge and row. */
    Span* runs = malloc(sizeof(Span) * (size_t)rows * (size_t)n);
    if (runs == NULL)
        return TERMIQ_ERR_REGION;
    /* Marks every edge and row pair as empty, because an edge normally touches only some of the
       rows. */
    for (size_t i = 0; i < (size_t)rows * (size_t)n; ++i) {
        runs[i].x0 = 1;
        runs[i].x1 = 0;
    }
    for (int e = 0; e < n; ++e) {
        const TermiqPoint a = p[e];
        const TermiqPoint b = p[(e + 1) % n];
        const int len = walkLength(a, b);
        for (int i = 0; i < len; ++i) {
            int x = a.x, y = a.y;
            if (len > 1)
                walkStep(a, b, i, &x, &y);
            /* Runs are stored row by row with n slots per row. A walk never leaves the rows
               between its two ends, so y - minY stays inside the allocation. */
            Span* s = &runs[(size_t)(y - minY) * (size_t)n + (size_t)e];
            if (s->x0 > s->x1) {
                s->x0 = x;
                s->x1 = x;
            } else {
                s->x0 = x < s->x0 ? x : s->x0;
                s->x1 = x > s->x1 ? x : s->x1;
            }
        }
    }
    /* A row yields at most one run per edge plus one interior span per two crossings, so at most
       15 of these 20 slots are used with ten points. */
    Span spans[TERMIQ_MAX_POINTS * 2];
    int64_t crossings[TERMIQ_MAX_POINTS];
    for (int y = minY; y <= maxY; ++y) {
        int count = 0;
        int m = 0;
        for (int e = 0; e < n; ++e) {
            const Span s = runs[(size_t)(y - minY) * (size_t)n + (size_t)e];
            if (s.x0 <= s.x1)
                spans[count++] = s;
            const TermiqPoint a = p[e];
            const TermiqPoint b = p[(e + 1) % n];
            /* Exactly one end must lie below the row on screen (greater y). A horizontal edge thus
               never counts, which keeps den nonzero, and a vertex where the outline passes through
               a row counts once. The outline is closed, so the number of crossings is even. */
            if ((a.y > y) != (b.y > y)) {
                /* x < a.x + (y - a.y)(b.x - a.x)/(b.y - a.y)  <=>  x < ceil(that) */
                int64_t den = (int64_t)b.y - a.y;
                /* The crossing is kept as the fraction num / den and rounded up exactly. For an
                   edge from (0,0) to (5,2) at y = 1, den = 2 and num = 5, so -floorDiv(-5, 2)
                   stores 3: pixels 0 to 2 lie left of the edge, pixel 3 does not. */
                int64_t num = (int64_t)a.x * den + ((int64_t)y - a.y) * ((int64_t)b.x - a.x);
                if (den < 0) {
                    den = -den;
                    num = -num;
                }
                crossings[m++] = -floorDiv(-num, den);
            }
        }
        qsort(crossings, (size_t)m, sizeof(int64_t), compareInts);
        /* Between the sorted crossings k and k + 1, with k even, an odd number of edges lies to
           the right, so those pixels are inside. The second crossing is the first pixel outside,
           hence the - 1; two equal crossings give an empty span that is dropped. */
        for (int k = 0; k + 1 < m; k += 2) {
            const int64_t x0 = crossings[k] < minX ? minX : crossings[k];
            const int64_t x1 = crossings[k + 1] - 1 > maxX ? maxX : crossings[k + 1] - 1;
            if (x0 <= x1) {
                spans[count].x0 = (int)x0;
                spans[count].x1 = (int)x1;
                ++count;
            }
        }
        qsort(spans, (size_t)count, sizeof(Span), compareSpans);
        int i = 0;
        /* Joins spans that overlap or merely touch: 2..4 and 5..7 become 2..7. Without this,
           pixels shared by two edges or by an edge and the interior would be counted and listed
           more than once. */
        while (i < count) {
            Span merged = spans[i++];
            while (i < count && spans[i].x0 <= merged.x1 + 1) {
                merged.x1 = spans[i].x1 > merged.x1 ? spans[i].x1 : merged.x1;
                ++i;
            }
            fn(ctx, y, merged.x0, merged.x1);
        }
    }
    free(runs);
    return 0;
}

/* Calls fn for every run of the region's coverage in a w x h frame; answers 0
 * or an error code. */
static int cover(const TermiqRegion* region, int w, int h, RunFn fn, void* ctx)
{
    /* The shape is tested before minPoints is indexed with it, so the order of these conditions
       matters. */
    if (region->shape < 0 || region->shape > 5 || region->pointCount > TERMIQ_MAX_POINTS
        || region->pointCount < minPoints[region->shape])
        return TERMIQ_ERR_REGION;
    /* Works on a clamped copy, leaving the caller's region unchanged. w and h must be at least 1
       for the clamp limits to be valid; with that, every shape covers at least one pixel. */
    TermiqPoint p[TERMIQ_MAX_POINTS];
    for (int i = 0; i < region->pointCount; ++i) {
        p[i].x = clampInt(region->points[i].x, 0, w - 1);
        p[i].y = clampInt(region->points[i].y, 0, h - 1);
    }
    switch (region->shape) {
    case TERMIQ_SHAPE_POINT:
        fn(ctx, p[0].y, p[0].x, p[0].x);
        return 0;
    case TERMIQ_SHAPE_RECTANGLE: {
        /* The corners may come in any order, and a single point gives a rectangle of one pixel. */
        int x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (int i = 1; i < region->pointCount; ++i) {
            x0 = p[i].x < x0 ? p[i].x : x0;
            x1 = p[i].x > x1 ? p[i].x : x1;
            y0 = p[i].y < y0 ? p[i].y : y0;
            y1 = p[i].y > y1 ? p[i].y : y1;
        }
        for (int y = y0; y <= y1; ++y)
            fn(ctx, y, x0, x1);
        return 0;
    }
    case TERMIQ_SHAPE_LINE:
        coverLine(p[0], p[1], fn, ctx);
        return 0;
    case TERMIQ_SHAPE_ELLIPSE:
    case TERMIQ_SHAPE_CIRCLE:
        /* Only the x of the second point and the y of the third matter. The half-axes are taken
           after clamping, so a point outside the frame shortens its axis: with the centre at x = 5
           and the second point at x = -20, a is 5, not 25. */
        coverEllipse(p[0], iabs(p[1].x - p[0].x), iabs(p[2].y - p[0].y), w, h, fn, ctx);
        return 0;
    default:
        return coverPolygon(p, region->pointCount, fn, ctx);
    }
}

static void countRun(void* ctx, int y, int x0, int x1)
{
    (void)y;
    *(int64_t*)ctx += (int64_t)x1 - x0 + 1;
}

int TERMIQ_GET_MEMSIZE(int* count, const TermiqRegion* region)
{
    if (count == NULL || region == NULL)
        return fail(TERMIQ_ERR_NULL);
    int64_t n = 0;
    /* A polygon is sized by its box without walking its edges. One whose point count is out of
       bounds goes to the other branch, where cover rejects it. */
    if (region->shape == TERMIQ_SHAPE_POLYGON && region->pointCount >= 1
        && region->pointCount <= TERMIQ_MAX_POINTS) {
        /* The vertices clamped into a smaller frame never leave this box. */
        int x0 = LARGEST_FRAME, x1 = 0, y0 = LARGEST_FRAME, y1 = 0;
        for (int i = 0; i < region->pointCount; ++i) {
            const int x = clampInt(region->points[i].x, 0, LARGEST_FRAME - 1);
            const int y = clampInt(region->points[i].y, 0, LARGEST_FRAME - 1);
            x0 = x < x0 ? x : x0;
            x1 = x > x1 ? x : x1;
            y0 = y < y0 ? y : y0;
            y1 = y > y1 ? y : y1;
        }
        n = ((int64_t)x1 - x0 + 1) * ((int64_t)y1 - y0 + 1);
    } else {
        const int code = cover(region, LARGEST_FRAME, LARGEST_FRAME, countRun, &n);
        if (code != 0)
            return fail(code);
    }
    /* The count is gathered in 64 bits because a full 65535 x 65535 rectangle has 4294836225
       pixels, more than an int holds. Such a region fails and leaves *count untouched. */
    if (n > INT32_MAX)
        return fail(TERMIQ_ERR_REGION);
    *count = (int)n;
    return 1;
}

/* -------------------------------------------------------------- statistics */

typedef struct Stats {
    /* Exactly one of temps and grays is set; measureRun tells the two kinds of data apart by
       whether temps is null. */
    const float* temps;
    const unsigned short* grays;
    int width;
    /* Counts every pixel visited, including those that no longer fit the output buffer, so it is
       the divisor for the average. Zero also means that there are no extremes yet. */
    int64_t seen;
    double sum;
    /* Kept as an integer so that the gray average can be rounded exactly. */
    uint64_t graySum;
    double maxV;
    double minV;
    int maxX, maxY, minX, minY;
    float* tempOut;
    unsigned short* grayOut;
    /* Taken from the result's count on entry. It limits only the listing; the statistics still
       cover the whole region. */
    int capacity;
    int written;
} Stats;

/* One run over gray data, kept apart from the float case so that the loop a
 * whole frame goes through stays small. */
static void measureGrayRun(Stats* s, int y, int x0, int x1)
{
    const unsigned short* row = s->grays + (size_t)y * (size_t)s->width;
    /* Before the first pixel the limits lie just outside the 16-bit range, so the first value
       replaces both and sets both positions. Later runs resume from the stored doubles, which hold
       such small integers exactly. */
    int maxV = s->seen == 0 ? -1 : (int)s->maxV;
    int minV = s->seen == 0 ? 65536 : (int)s->minV;
    uint64_t sum = 0;
    int n = x1 - x0 + 1;
    if (s->grayOut != NULL) {
        /* Copies only what still fits. With capacity 10, 8 already written and a run of 5, two
           values are copied; a negative capacity copies none. */
        const int room = s->capacity - s->written;
        const int copied = room < 0 ? 0 : (room < n ? room : n);
        memcpy(s->grayOut + s->written, row + x0, (size_t)copied * sizeof *row);
        s->written += copied;
    }
    for (int x = x0; x <= x1; ++x) {
        const int g = row[x];
        sum += (uint64_t)g;
        /* Strict comparisons keep the first position in list order. */
        if (g > maxV) {
            maxV = g;
            s->maxX = x;
            s->maxY = y;
        }
        if (g < minV) {
            minV = g;
            s->minX = x;
            s->minY = y;
        }
    }
    s->graySum += sum;
    s->maxV = maxV;
    s->minV = minV;
    s->seen += n;
}

/* The callback that measureRegions hands to cover. Runs arrive in list order, and both the output
   listing and the first-position rule for extremes depend on that. */
static void measureRun(void* ctx, int y, int x0, int x1)
{
    Stats* s = ctx;
    if (s->temps == NULL) {
        measureGrayRun(s, y, x0, x1);
        return;
    }
    for (int x = x0; x <= x1; ++x) {
        const size_t at = (size_t)y * (size_t)s->width + (size_t)x;
        double v;
        if (s->temps != NULL) {
            const float f = s->temps[at];
            v = f;
            s->sum += v;
            if (s->tempOut != NULL && s->written < s->capacity)
                s->tempOut[s->written++] = f;
        } else {
            const unsigned short g = s->grays[at];
            v = g;
            s->graySum += g;
            if (s->grayOut != NULL && s->written < s->capacity)
                s->grayOut[s->written++] = g;
        }
        if (s->seen == 0 || v > s->maxV) {
            s->maxV = v;
            s->maxX = x;
            s->maxY = y;
        }
        if (s->seen == 0 || v < s->minV) {
            s->minV = v;
            s->minX = x;
            s->minY = y;
        }
        ++s->seen;
    }
}

/* Results and regions are paired by index, so their counts must agree. Empty lists may have null
   items, and a measurement over them succeeds without doing anything to a result. */
static int checkLists(const TermiqList* results, const TermiqList* regions)
{
    if (results == NULL || regions == NULL)
        return TERMIQ_ERR_NULL;
    if (results->count != regions->count || regions->count < 0)
        return TERMIQ_ERR_REGION;
    if (regions->count > 0 && (results->items == NULL || regions->items == NULL))
        return TERMIQ_ERR_NULL;
    return 0;
}

static int checkFrame(const void* data, unsigned int byteLength, int w, int h, float bytesPerValue, float expected)
{
    if (data == NULL)
        return TERMIQ_ERR_NULL;
    /* The size is computed in 64 bits, since the largest frame would overflow 32. A 640 x 480
       temperature matrix needs 1228800 bytes; a longer buffer is accepted. */
    if (w <= 0 || h <= 0 || bytesPerValue != expected
        || (uint64_t)byteLength < (uint64_t)w * (uint64_t)h * (uint64_t)expected)
        return TERMIQ_ERR_FRAME;
    return 0;
}

/* Validates every region first so that a bad one changes no result. */
static int checkRegions(const TermiqList* regions)
{
    const TermiqRegion* r = regions->items;
    for (int i = 0; i < regions->count; ++i) {
        if (r[i].shape < 0 || r[i].shape > 5 || r[i].pointCount > TERMIQ_MAX_POINTS
            || r[i].pointCount < minPoints[r[i].shape])
            return TERMIQ_ERR_REGION;
    }
    return 0;
}

/* Measures every region over one frame of temperatures or of gray values
 * (the other pointer null); frameCode is the frame's own check. */
static int measureRegions(
    TermiqList* results, const TermiqList* regions, int frameCode, const float* temps, const unsigned short* grays,
    int w, int h)
{
    /* The order of the checks decides which error is reported: list faults first, then the
       frame's, then the regions'. A call refused here is not counted in regionalCount. */
    int code = checkLists(results, regions);
    if (code == 0)
        code = frameCode;
    if (code == 0)
        code = checkRegions(regions);
    if (code != 0)
        return fail(code);
    ++regionalCount;
    lastRegionCount = regions->count;
    const TermiqRegion* region = regions->items;
    for (int i = 0; i < regions->count; ++i) {
        /* Exactly one of hot and gray is non-null, and the result items must be of the matching
           type, as nothing in the list states it. */
        TermiqHotRegionResult* hot = temps != NULL ? (TermiqHotRegionResult*)results->items + i : NULL;
        TermiqGrayRegionResult* gray = temps == NULL ? (TermiqGrayRegionResult*)results->items + i : NULL;
        Stats s;
        memset(&s, 0, sizeof s);
        s.temps = temps;
        s.grays = grays;
        s.width = w;
        /* A result's count is the buffer capacity on entry and the number of values written on
           return. A caller that reuses a result must set the count again, or the next call can
           list no more than the last one did. With a null buffer nothing is listed, but the
           statistics are still filled in. */
        if (hot != NULL) {
            s.tempOut = hot->values;
            s.capacity = hot->count;
        } else {
            s.grayOut = gray->values;
            s.capacity = gray->count;
        }
        /* The shapes were checked above, so the error that can still occur here is a failed
           polygon allocation. Results of earlier regions have been written by then. */
        code = cover(&region[i], w, h, measureRun, &s);
        if (code != 0)
            return fail(code);
        /* Writes four ints starting at maxX, so both result types must keep maxX, maxY, minX and
           minY adjacent and in this order. */
        int* pos = hot != NULL ? &hot->maxX : &gray->maxX;
        pos[0] = s.maxX;
        pos[1] = s.maxY;
        pos[2] = s.minX;
        pos[3] = s.minY;
        if (hot != NULL) {
            hot->maxTemp = (float)s.maxV;
            hot->minTemp = (float)s.minV;
            /* seen cannot be 0 here, because a region that passed the checks covers at least one
               pixel after clamping. */
            hot->avgTemp = (float)(s.sum / (double)s.seen);
            hot->count = s.written;
        } else {
            gray->maxGray = (unsigned short)s.maxV;
            gray->minGray = (unsigned short)s.minV;
            /* Rounds to nearest in integers with halves up: a sum of 5 over 2 pixels gives (10 +
               2) / 4 = 3. */
            gray->avgGray = (unsigned short)((s.graySum * 2 + (uint64_t)s.seen) / (2 * (uint64_t)s.seen));
            gray->count = s.written;
        }
    }
    return 1;
}

int TERMIQ_REGIONAL_TEMP_MEASUREMENT(TermiqList* results, const TermiqTempMatrix* matrix, const TermiqList* regions)
{
    if (matrix == NULL)
        return fail(TERMIQ_ERR_NULL);
    /* The frame's result is passed on instead of returned at once, so that a fault in the lists is
       reported ahead of a fault in the frame. */
    const int frameCode
        = checkFrame(matrix->data, matrix->byteLength, matrix->width, matrix->height, matrix->bytesPerValue, 4.0f);
    return measureRegions(results, regions, frameCode, matrix->data, NULL, matrix->width, matrix->height);
}

int TERMIQ_REGIONAL_GRAY_MEASUREMENT(TermiqList* results, const TermiqGrayFrame* frame, const TermiqList* regions)
{
    if (frame == NULL)
        return fail(TERMIQ_ERR_NULL);
    const int frameCode
        = checkFrame(frame->data, frame->byteLength, frame->width, frame->height, frame->bytesPerValue, 2.0f);
    return measureRegions(results, regions, frameCode, NULL, frame->data, frame->width, frame->height);
}

/* ------------------------------------------------------------------- model */

typedef struct Calibration {
    /* Usable only after parseCalibration has answered 1, which guarantees finite values and the
       ordering that the inversion relies on. */
    double R, B, F, O, a0, a1;
    int grayLow, grayHigh;
    double tempLow, tempHigh;
} Calibration;

typedef struct Model {
    Calibration cal;
    double emissivity;
    double tau;
    /* Both are stored as signals, not temperatures, so a conversion can combine them with a gray
       directly. */
    double reflected; /* U(Trefl) */
    double ambient;   /* U(Tamb) */
    /* Set when an input was replaced by a usable value. The conversion still runs and writes its
       output, but then ends with TERMIQ_ERR_PARAM unless another code takes precedence. */
    int paramError;
} Model;

/* Assembling the value from single bytes makes the result independent of the host's byte order and
   of the record's alignment. */
static uint32_t readU32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static double readF64(const unsigned char* p)
{
    const uint64_t bits = (uint64_t)readU32(p) | (uint64_t)readU32(p + 4) << 32;
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

static float readF32(const unsigned char* p)
{
    const uint32_t bits = readU32(p);
    float v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

static int parseCalibration(const unsigned char* bytes, unsigned int length, Calibration* cal)
{
    /* The length is tested before the marker and the version are read, so a short record is not
       read past its end. */
    if (bytes == NULL || length < TERMIQ_CALIBRATION_BYTES || memcmp(bytes, "OCAL", 4) != 0 || readU32(bytes + 4) != 2)
        return 0;
    cal->R = readF64(bytes + 8);
    cal->B = readF64(bytes + 16);
    cal->F = readF64(bytes + 24);
    cal->O = readF64(bytes + 32);
    cal->a0 = readF64(bytes + 40);
    cal->a1 = readF64(bytes + 48);
    cal->grayLow = (int)readU32(bytes + 56);
    cal->grayHigh = (int)readU32(bytes + 60);
    cal->tempLow = readF32(bytes + 64);
    cal->tempHigh = readF32(bytes + 68);
    /* Infinite values could pass some of the comparisons below, so all floating fields must be
       finite first. */
    const double all[] = { cal->R, cal->B, cal->F, cal->O, cal->a0, cal->a1, cal->tempLow, cal->tempHigh };
    for (size_t i = 0; i < sizeof all / sizeof all[0]; ++i) {
        if (!isfinite(all[i]))
            return 0;
    }
    /* With R, B > 0 and 0 <= F <= 1 the law rises with the temperature for
     * every temperature above absolute zero, so it can be inverted. */
    return cal->R > 0 && cal->B > 0 && cal->F >= 0 && cal->F <= 1 && cal->grayLow < cal->grayHigh
        && cal->tempLow > -KELVIN && cal->tempLow < cal->tempHigh && cal->tempHigh < 100000.0;
}

/* t must be above -273.15. Then the exponential exceeds 1 while F is at most 1, so the denominator
   is positive. */
static double radiance(const Calibration* c, double t)
{
    return c->R / (exp(c->B / (t + KELVIN)) - c->F) + c->O;
}

/* The negated comparison also catches NaN. NaN and values that are too cold become -273.14, which
   keeps the divisor in radiance above zero; positive infinity becomes 100000. The flag is only
   ever set here, so one variable can collect the outcome of several calls. */
static double checkedTemperature(double t, int* paramError)
{
    if (!(t > -KELVIN + 0.01) || !isfinite(t)) {
        *paramError = 1;
        return isnan(t) || t < 0 ? -KELVIN + 0.01 : 100000.0;
    }
    return t;
}

/* The last model built on this thread and what it was built from: a region's
 * grays are converted one call each with the same parameters, and the
 * calibration's parsing and the two radiances would otherwise dominate. */
static _Thread_local struct {
    int valid;
    TermiqPointParam param;
    double humidityScale;
    /* A copy of the record's bytes, because the caller may change or release its buffer between
       calls; the pointer kept in param is not followed. */
    unsigned char calibration[TERMIQ_CALIBRATION_BYTES];
    Model model;
} lastModel;

/* Compares just the fields that buildModel reads; frame size, reserved word and extra data do not
   matter. A NaN never equals itself, so such a parameter forces a rebuild. The pointer and length
   tests must precede memcmp. */
static int sameInputs(const TermiqPointParam* param, double humidityScale)
{
    const TermiqPointParam* q = &lastModel.param;
    return lastModel.valid && lastModel.humidityScale == humidityScale && q->emissivity == param->emissivity
        && q->distance == param->distance && q->humidity == param->humidity
        && q->ambientTemp == param->ambientTemp && q->reflectedTemp == param->reflectedTemp
        && param->calibration != NULL && param->calibrationLength >= TERMIQ_CALIBRATION_BYTES
        && memcmp(lastModel.calibration, param->calibration, TERMIQ_CALIBRATION_BYTES) == 0;
}

static int buildModel(const TermiqPointParam* param, double humidityScale, Model* m);

/* Builds the model of one call; answers 0 or the error code that stops it. */
static int makeModel(const TermiqPointParam* param, double humidityScale, Model* m)
{
    /* Must come before sameInputs, which dereferences param. */
    if (param == NULL)
        return TERMIQ_ERR_NULL;
    if (sameInputs(param, humidityScale)) {
        *m = lastModel.model;
        return 0;
    }
    const int code = buildModel(param, humidityScale, m);
    /* A failed build also discards the earlier model, so the next call builds afresh. */
    lastModel.valid = code == 0;
    if (code == 0) {
        lastModel.param = *param;
        lastModel.humidityScale = humidityScale;
        memcpy(lastModel.calibration, param->calibration, TERMIQ_CALIBRATION_BYTES);
        lastModel.model = *m;
    }
    return code;
}

static int buildModel(const TermiqPointParam* param, double humidityScale, Model* m)
{
    /* An unusable calibration is the one thing that stops the build. Other bad inputs are replaced
       and noted in paramError. */
    if (!parseCalibration(param->calibration, param->calibrationLength, &m->cal))
        return TERMIQ_ERR_CALIBRATION;
    m->paramError = 0;
    double e = param->emissivity;
    /* Written as a negation so that NaN takes this branch too; the distance test below does the
       same. */
    if (!(e > 0)) {
        e = 0.01;
        m->paramError = 1;
    } else if (e > 1) {
        e = 1;
        m->paramError = 1;
    }
    double d = param->distance;
    if (!(d >= 0)) {
        d = 0;
        m->paramError = 1;
    }
    /* The scale brings both conventions to a fraction: 50 with scale 100 and 0.5 with scale 1 both
       give 0.5. */
    double h = (double)param->humidity / humidityScale;
    if (!isfinite(h)) {
        h = 0;
        m->paramError = 1;
    }
    m->emissivity = e;
    m->tau = exp(-d * (m->cal.a0 + m->cal.a1 * h));
    m->reflected = radiance(&m->cal, checkedTemperature(param->reflectedTemp, &m->paramError));
    m->ambient = radiance(&m->cal, checkedTemperature(param->ambientTemp, &m->paramError));
    return 0;
}

/* Answers 0 or 12/13 and the temperature in degrees. Outside the calibrated
 * range the temperature is still the law's own (see Termiq.h), so that the
 * caller can tell how far outside the reading lies. */
static int grayToTemperature(const Model* m, int gray, double* t)
{
    const Calibration* c = &m->cal;
    /* Undoes the model from the outside in: first the ambient share and tau, then the reflected
       share and the emissivity. With tau 0.8, both signals 1000, emissivity 0.9 and gray 3400, u
       becomes (3400 - 200) / 0.8 = 4000, then (4000 - 100) / 0.9, about 4333.3. */
    double u = ((double)gray - (1 - m->tau) * m->ambient) / m->tau;
    u = (u - (1 - m->emissivity) * m->reflected) / m->emissivity;
    if (!(u - c->O > 0)) {
        /* At or below the law's signal at absolute zero. */
        *t = -KELVIN;
        return TERMIQ_ERR_BELOW_RANGE;
    }
    /* Solves the law for its exponential, which must exceed 1 for the logarithm to give a positive
       absolute temperature. With B = 1500 and log(arg) = 5 the result is 300 K, or 26.85 degrees. */
    const double arg = c->R / (u - c->O) + c->F;
    if (!(arg > 1)) {
        /* Beyond the law's signal at an infinite temperature. */
        *t = TERMIQ_FAR_ABOVE;
        return TERMIQ_ERR_ABOVE_RANGE;
    }
    *t = c->B / log(arg) - KELVIN;
    if (isnan(*t)) {
        *t = -KELVIN;
        return TERMIQ_ERR_BELOW_RANGE;
    }
    /* Scaled by 10000 the limit is 2000000000, which still fits an int. tempHigh is below 100000,
       so a value held here is still reported as above the range. */
    if (*t > TERMIQ_FAR_ABOVE)
        *t = TERMIQ_FAR_ABOVE;
    if (*t < c->tempLow)
        return TERMIQ_ERR_BELOW_RANGE;
    if (*t > c->tempHigh)
        return TERMIQ_ERR_ABOVE_RANGE;
    return 0;
}

/* Ends a point conversion: the seam, the counters and the last error. */
static int finishConversion(int code, int paramError)
{
    ++conversionCount;
    /* The counter stops at 0, so an armed failure hits one conversion only. It takes precedence
       over a range code, which in turn takes precedence over a parameter error. */
    if (failAt > 0 && --failAt == 0)
        return fail(failCode);
    if (code != 0)
        return fail(code);
    if (paramError)
        return fail(TERMIQ_ERR_PARAM);
    return 1;
}

static int pointTemperature(int* temperature, int gray, const TermiqPointParam* param, double humidityScale)
{
    if (temperature == NULL)
        return fail(TERMIQ_ERR_NULL);
    Model m;
    const int code = makeModel(param, humidityScale, &m);
    if (code != 0)
        return fail(code);
    double t = 0;
    /* The temperature is stored whatever the range code, so it is available even when the call
       answers 0. Failures before this point leave it untouched. The cast drops further digits:
       25.43217 becomes 254321. */
    const int range = grayToTemperature(&m, gray, &t);
    *temperature = (int)(t * 10000.0);
    return finishConversion(range, m.paramError);
}

int TERMIQ_POINT_TEMP_MEASUREMENT(int* temperature, int gray, const TermiqPointParam* param)
{
    return pointTemperature(temperature, gray, param, 100.0);
}

int TERMIQ_POINT_TEMP_MEASUREMENT_C(int* temperature, int gray, const TermiqPointParam* param)
{
    return pointTemperature(temperature, gray, param, 1.0);
}

int TERMIQ_TEMP_MAP_TO_GRAY_C(int* gray, int temperature, const TermiqPointParam* param)
{
    if (gray == NULL)
        return fail(TERMIQ_ERR_NULL);
    Model m;
    const int code = makeModel(param, 1.0, &m);
    if (code != 0)
        return fail(code);
    const Calibration* c = &m.cal;
    double t = temperature / 10000.0;
    int range = 0;
    /* Clamping to the calibrated range also keeps t above absolute zero, as radiance requires. */
    if (t < c->tempLow) {
        t = c->tempLow;
        range = TERMIQ_ERR_BELOW_RANGE;
    } else if (t > c->tempHigh) {
        t = c->tempHigh;
        range = TERMIQ_ERR_ABOVE_RANGE;
    }
    /* The forward direction of grayToTemperature. The same example runs back: 0.8 * (0.9 * 4333.3
       + 0.1 * 1000) + 0.2 * 1000 gives about 3400. */
    const double u = m.tau * (m.emissivity * radiance(c, t) + (1 - m.emissivity) * m.reflected)
        + (1 - m.tau) * m.ambient;
    const double g = floor(u + 0.5);
    int value;
    /* The limits are compared as doubles before the cast, since converting a double outside the
       int range is undefined. NaN falls into this branch. A code already set by the temperature is
       kept. */
    if (!(g >= c->grayLow)) {
        value = c->grayLow;
        range = range ? range : TERMIQ_ERR_BELOW_RANGE;
    } else if (g > c->grayHigh) {
        value = c->grayHigh;
        range = range ? range : TERMIQ_ERR_ABOVE_RANGE;
    } else {
        value = (int)g;
    }
    *gray = value;
    return finishConversion(range, m.paramError);
}

int TERMIQ_GET_LAST_ERROR_CODE(void)
{
    return lastError;
}

/* ------------------------------------------------------------------- seams */

void TermiqTest_FailConversion(int nth, int code)
{
    /* Applies to the calling thread, counting from its next conversion; zero or a negative nth
       disarms it. */
    failAt = nth > 0 ? nth : 0;
    failCode = code;
}

int TermiqTest_TakeConversionCount(void)
{
    /* Reading resets the counter, so the answer covers the conversions on this thread since the
       previous call. */
    const int n = conversionCount;
    conversionCount = 0;
    return n;
}

int TermiqTest_TakeRegionalCount(int* lastCount)
{
    /* Only the number of calls is reset; the region count of the last accepted call stays until
       another replaces it. */
    const int n = regionalCount;
    regionalCount = 0;
    if (lastCount != NULL)
        *lastCount = lastRegionCount;
    return n;
}
