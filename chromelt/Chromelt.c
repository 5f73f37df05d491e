/* Thermal/visible luminance fusion into a gray YV12 picture. */
#include "Chromelt.h"
#include "ChromeltTables.h"

#include <stdint.h>
#include <string.h>

/* Blends a thermal and a visible brightness plane pixel by pixel into a gray YV12 picture, working
   inside two memory tables the caller provides. CF_GetMemSize reports the table sizes, the caller
   fills in the bases, and CF_Create divides table 1 into regions behind the instance in table 0.
   CF_SetConfig picks the mode, after which CF_Process can run for one frame pair after another.
   Mode 2 first adds detail from the visible picture to the thermal one; both modes end in
   fuseLuminance and packYV12. The regions are scratch space rewritten by each call, so calls on
   one instance must not overlap. */
#define CF_RESERVED_TABLE_0 3072u
#define CF_RESERVED_TABLE_1 1536u
#define CF_RESERVED_TABLE_2 1024u
#define CF_RESERVED_TABLE_3 1024u
#define CF_HANDLE_CLEARED_BYTES 64u

/* Rounds up to the next multiple of 128: 1 gives 128, 128 stays 128, 129 gives 256. */
static uint64_t alignUp(uint64_t size)
{
    return (size + (CF_ALIGNMENT - 1)) / CF_ALIGNMENT * CF_ALIGNMENT;
}

/* Sizes of the regions of table 1, in layout order. */
typedef struct WorkLayout {
    uint64_t plane;
    /* An int plane with a border of two pixels on each side, which lets detailFilter read its 5x5
       window without edge checks. */
    uint64_t padded;
    uint64_t colour;
    uint64_t reserved;
    uint64_t total;
} WorkLayout;

/* Computes the working size; answers CF_ERR_TOO_LARGE before any product could
 * overflow, since a picture of over 2^31/4 pixels can never fit the limit. */
static int computeLayout(int width, int height, WorkLayout* layout)
{
    const uint64_t w = (uint64_t)width;
    const uint64_t h = (uint64_t)height;
    const uint64_t pixels = w * h; /* both below 2^31: fits */
    /* Tests one int plane alone; the full sum, about 35 bytes a pixel, is tested at the end. */
    if (pixels > CF_MAX_WORK_SIZE / 4u)
        return CF_ERR_TOO_LARGE;
    layout->plane = alignUp(4u * pixels);
    layout->padded = alignUp(4u * (w + 4u) * (h + 4u));
    layout->colour = alignUp(3u * pixels);
    layout->reserved = alignUp(8u * pixels);
    /* Must add up exactly the regions CF_Create steps through. For 640 x 480: five planes of
       1228800, 6656 for the small tables, 1246848 padded, 921600 colour and 2457600 reserved make
       10776704 bytes. */
    layout->total = 5u * layout->plane + alignUp(CF_RESERVED_TABLE_0) + alignUp(CF_RESERVED_TABLE_1)
        + alignUp(CF_RESERVED_TABLE_2) + alignUp(CF_RESERVED_TABLE_3) + layout->padded + layout->colour
        + layout->reserved;
    if (layout->total > CF_MAX_WORK_SIZE)
        return CF_ERR_TOO_LARGE;
    return CF_OK;
}

/* The lower bound also rejects zero and negative sides, which computeLayout would otherwise turn
   into huge unsigned values. */
static int checkResolution(const CF_Resolution* resolution, WorkLayout* layout)
{
    if (resolution->width < CF_MIN_SIDE || resolution->height < CF_MIN_SIDE)
        return CF_ERR_RESOLUTION;
    return computeLayout(resolution->width, resolution->height, layout);
}

int CF_GetMemSize(const CF_Resolution* resolution, CF_MemTab memTab[2])
{
    WorkLayout layout;
    int rc;
    if (resolution == NULL || memTab == NULL)
        return CF_ERR_NULL;
    rc = checkResolution(resolution, &layout);
    if (rc != CF_OK)
        return rc;
    /* The bases are left null for the caller to fill in; CF_Create refuses a table that still has
       none. */
    memTab[0].memBase = NULL;
    memTab[0].memSize = CF_HANDLE_TABLE_SIZE;
    memTab[0].memAlignment = CF_ALIGNMENT;
    memTab[0].memSpace = 2;
    memTab[0].memAttribute = 1;
    memTab[1].memBase = NULL;
    /* The cast loses nothing, because computeLayout refuses totals above CF_MAX_WORK_SIZE, which
       is below 2^31. */
    memTab[1].memSize = (unsigned int)layout.total;
    memTab[1].memAlignment = CF_ALIGNMENT;
    memTab[1].memSpace = 2;
    memTab[1].memAttribute = 0;
    return CF_OK;
}

int CF_Create(const CF_Resolution* resolution, CF_MemTab memTab[2], CF_Handle** handle)
{
    WorkLayout layout;
    CF_Handle* instance;
    unsigned char* cursor;
    int rc;
    if (resolution == NULL || memTab == NULL || handle == NULL || memTab[0].memBase == NULL
        || memTab[1].memBase == NULL)
        return CF_ERR_NULL;
    /* The layout is computed afresh from the resolution, so it must be the one given to
       CF_GetMemSize, or a smaller one that fits the same tables. */
    rc = checkResolution(resolution, &layout);
    if (rc != CF_OK)
        return rc;

    /* The instance header is written as soon as table 0 has room for it, even
     * when the table then turns out shorter than asked for. */
    instance = (CF_Handle*)memTab[0].memBase;
    if (memTab[0].memSize >= CF_HANDLE_CLEARED_BYTES) {
        /* Mode becomes 0 here, so CF_Process takes the plain path until CF_SetConfig is called. */
        memset(instance, 0, CF_HANDLE_CLEARED_BYTES);
        instance->width = resolution->width;
        instance->height = resolution->height;
    }
    if (memTab[0].memSize < CF_HANDLE_TABLE_SIZE || memTab[1].memSize < layout.total)
        return CF_ERR_TABLE_SIZE;

    /* The order and step sizes must match the sum in computeLayout. Each step is a multiple of
       128, so every region is as well aligned as the base of table 1. */
    cursor = (unsigned char*)memTab[1].memBase;
    instance->highPass = (int*)cursor;
    cursor += layout.plane;
    instance->reservedPlane = (int*)cursor;
    cursor += layout.plane;
    instance->visibleLuma = (int*)cursor;
    cursor += layout.plane;
    instance->thermalLuma = (int*)cursor;
    cursor += layout.plane;
    instance->detail = (int*)cursor;
    cursor += layout.plane;
    instance->reservedTables[0] = cursor;
    cursor += alignUp(CF_RESERVED_TABLE_0);
    instance->reservedTables[1] = cursor;
    cursor += alignUp(CF_RESERVED_TABLE_1);
    instance->reservedTables[2] = cursor;
    cursor += alignUp(CF_RESERVED_TABLE_2);
    instance->reservedTables[3] = cursor;
    cursor += alignUp(CF_RESERVED_TABLE_3);
    instance->padded = (int*)cursor;
    cursor += layout.padded;
    instance->colour = cursor;
    cursor += layout.colour;
    instance->reservedRegion = cursor;
    *handle = instance;
    return CF_OK;
}

int CF_SetConfig(CF_Handle* handle, const CF_Params* params, int size)
{
    if (handle == NULL || params == NULL)
        return CF_ERR_NULL;
    /* The caller passes sizeof its own CF_Params, so a caller built with a different structure is
       turned away before its fields are read. */
    if (size != (int)sizeof(CF_Params))
        return CF_ERR_CONFIG_SIZE;
    /* Both values are checked before either is stored, so a refused call leaves the earlier
       settings in force. Strength is checked in mode 1 too, although only mode 2 uses it. */
    if (params->strength < 0 || params->strength > 50)
        return CF_ERR_CONFIG_VALUE;
    if (params->mode != 1 && params->mode != 2)
        return CF_ERR_CONFIG_VALUE;
    handle->mode = params->mode;
    handle->strength = params->strength;
    return CF_OK;
}

static int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

/* 8 x centre minus the eight neighbours, scaled by 114/1024; the outermost
 * ring stays 0 (the plane was cleared). */
static void highPassFilter(const unsigned char* src, int w, int h, int* dst)
{
    int x, y;
    /* A frame with a side under 3 has no inner pixels, so nothing is written. */
    for (y = 1; y + 1 < h; ++y) {
        const unsigned char* up = src + (size_t)(y - 1) * w;
        const unsigned char* row = src + (size_t)y * w;
        const unsigned char* down = src + (size_t)(y + 1) * w;
        int* out = dst + (size_t)y * w;
        for (x = 1; x + 1 < w; ++x) {
            const int neighbours
                = up[x - 1] + up[x] + up[x + 1] + row[x - 1] + row[x + 1] + down[x - 1] + down[x] + down[x + 1];
            /* A flat area gives 0. A centre of 110 among neighbours of 100 gives s = 80 and 9120
               >> 10 = 8; a centre of 90 gives -9, as the shift rounds down. The extremes of s,
               +-2040, would scale to 227 and -228, hence the clamp. */
            const int s = 8 * row[x] - neighbours;
            /* >> on a negative int is an arithmetic shift with gcc and clang. */
            out[x] = clampInt((s * 114) >> 10, -128, 127);
        }
    }
}

/* Edge-preserving 5x5 weighted mean of the high-pass plane. The order of the
 * single-precision operations is fixed so results are reproducible bit for bit. */
static void detailFilter(const int* highPass, int w, int h, int* padded, int* detail)
{
    /* The row length follows the current frame, not the size the instance was created for, so a
       smaller frame is packed tightly at the start of the region. */
    const int pw = w + 4;
    int x, y, r, c;
    for (y = 0; y < h; ++y)
        memcpy(padded + (size_t)(y + 2) * pw + 2, highPass + (size_t)y * w, (size_t)w * sizeof(int));
    /* The two rows above and below repeat the nearest picture row. Their side columns are still
       unset at this point; the next loop fills them for all h + 4 rows, which also gives the
       corners the nearest corner pixel. */
    memcpy(padded, padded + (size_t)2 * pw, (size_t)pw * sizeof(int));
    memcpy(padded + (size_t)pw, padded + (size_t)2 * pw, (size_t)pw * sizeof(int));
    memcpy(padded + (size_t)(h + 2) * pw, padded + (size_t)(h + 1) * pw, (size_t)pw * sizeof(int));
    memcpy(padded + (size_t)(h + 3) * pw, padded + (size_t)(h + 1) * pw, (size_t)pw * sizeof(int));
    for (y = 0; y < h + 4; ++y) {
        int* row = padded + (size_t)y * pw;
        row[0] = row[2];
        row[1] = row[2];
        row[w + 2] = row[w + 1];
        row[w + 3] = row[w + 1];
    }

    for (y = 0; y < h; ++y) {
        for (x = 0; x < w; ++x) {
            const int centre = padded[(size_t)(y + 2) * pw + x + 2];
            float total = 0.0f;
            float sum = 0.0f;
            for (r = 0; r < 5; ++r) {
                /* Padding shifts the picture by two, so padded rows y to y + 4 and columns x to x
                   + 4 are the window centred on picture pixel (x, y). */
                const int* row = padded + (size_t)(y + r) * pw + x;
                float weight[5];
                float rowTotal;
                for (c = 0; c < 5; ++c) {
                    int d = row[c] - centre;
                    d = d < 0 ? -d : d;
                    /* The weight depends only on how far a value is from the centre's, not on its
                       place in the window. Differences can reach 255, while the table ends at
                       index 128, so larger ones share the last weight. */
                    weight[c] = cfRangeWeight[d > 128 ? 128 : d];
                }
                /* Weights are totalled per row and then added, while sum runs straight through all
                   25 products. Regrouping either one can change the rounding, and with it the
                   truncated result. */
                rowTotal = weight[1];
                rowTotal += weight[0];
                rowTotal += weight[2];
                rowTotal += weight[3];
                rowTotal += weight[4];
                total += rowTotal;
                for (c = 0; c < 5; ++c)
                    sum += (float)row[c] * weight[c];
            }
            /* The conversion cuts towards zero, so 2.7 becomes 2 and -2.7 becomes -2. */
            detail[(size_t)y * w + x] = (int)(sum / total);
        }
    }
}

/* Exact floor of the square root of a value below 2^31. The hardware square
 * root of the exactly representable double is corrected to the exact floor;
 * built with -fno-math-errno it needs no maths library. */
static int integerSqrt(uint32_t value)
{
    int64_t root = (int64_t)__builtin_sqrt((double)value);
    /* Squares are taken in 64 bits: for 2147483647 the root is 46340, and 46341 squared is already
       past the int range. */
    while (root * root > (int64_t)value)
        --root;
    while ((root + 1) * (root + 1) <= (int64_t)value)
        ++root;
    return (int)root;
}

/* Amplifies the brighter of the two pixels by a gain looked up from their difference, then
   combines both as a root of squares. Inputs must lie in 0 to 255, which keeps the differences
   inside the 256-entry tables. */
static void fuseLuminance(const int* thermal, const int* visible, size_t n, unsigned char* colour)
{
    size_t i;
    for (i = 0; i < n; ++i) {
        const int t = thermal[i] + 1;
        const int v = visible[i] + 1;
        int a, b, m, k;
        if (t > v) {
            /* Gains are in 1/1024 units, so 1024 leaves the value unchanged. Equal pixels take the
               other branch, with index 0. */
            a = cfGainThermal[t - v] * t / 1024;
            b = v;
        } else {
            a = cfGainVisible[v - t] * v / 1024;
            b = t;
        }
        m = integerSqrt((uint32_t)(a * a + b * b));
        /* 722/1024 is close to 1/sqrt(2), so k is roughly the root mean square of a and b: two
           values of 100 give m = 141 and k = 99. Capping m at 362 limits k to 255, the last index
           of cfOutputMap. */
        k = (m > 362 ? 362 : m) * 722 / 1024;
        colour[3 * i] = cfOutputMap[k];
        colour[3 * i + 1] = cfOutputMap[k];
        colour[3 * i + 2] = cfOutputMap[k];
    }
}

/* Chroma is sampled, not averaged: U from the top-left, V from the
 * bottom-left pixel of each 2x2 block. */
static void packYV12(const unsigned char* colour, int w, int h, unsigned char* out)
{
    /* The planes follow each other as Y, V, U: for 640 x 480, V starts at 307200 and U at 384000,
       and the buffer needs 460800 bytes. */
    const size_t n = (size_t)w * h;
    unsigned char* vPlane = out + n;
    unsigned char* uPlane = out + n + n / 4;
    int x, y;
    for (y = 0; y < h; ++y) {
        for (x = 0; x < w; ++x) {
            const size_t i = (size_t)y * w + x;
            const int b = colour[3 * i];
            const int g = colour[3 * i + 1];
            const int r = colour[3 * i + 2];
            /* The weights add up to 220, so gray 0 to 255 maps to 16 to 235. The chroma weights
               add up to 0, so equal channels give 128, which is neutral. */
            out[i] = (unsigned char)clampInt(((66 * r + 129 * g + 25 * b) >> 8) + 16, 0, 255);
            if ((x & 1) == 0) {
                if ((y & 1) == 0)
                    *uPlane++ = (unsigned char)clampInt(((112 * b - 74 * g - 38 * r) >> 8) + 128, 0, 255);
                else
                    *vPlane++ = (unsigned char)clampInt(((112 * r - 94 * g - 18 * b) >> 8) + 128, 0, 255);
            }
        }
    }
}

int CF_Process(CF_Handle* handle, const CF_Frame* visible, const CF_Frame* thermal, CF_Frame* output)
{
    int w, h;
    size_t n, i;
    if (handle == NULL || visible == NULL || thermal == NULL || output == NULL || visible->data == NULL
        || thermal->data == NULL || output->data == NULL)
        return CF_ERR_PROCESS_INPUT;
    /* One index runs through both pictures, so their sizes must agree. The output's own size is
       not read but set after the fusion. */
    if (visible->width != thermal->width || visible->height != thermal->height)
        return CF_ERR_PROCESS_INPUT;
    w = thermal->width;
    h = thermal->height;
    /* A non-positive size would index before the regions. */
    if (w <= 0 || h <= 0 || w > handle->width || h > handle->height)
        return CF_ERR_PROCESS_INPUT;
    n = (size_t)w * h;

    /* The high-pass plane depends on this clearing: its filter skips the outer ring, where an
       earlier frame may have left values. */
    memset(handle->highPass, 0, n * sizeof(int));
    memset(handle->reservedPlane, 0, n * sizeof(int));
    memset(handle->visibleLuma, 0, n * sizeof(int));
    memset(handle->thermalLuma, 0, n * sizeof(int));
    memset(handle->detail, 0, n * sizeof(int));
    memset(handle->colour, 0, n * 3);

    /* Detail comes from the visible picture but is added to the thermal one. With strength 10, a
       detail of 8 lifts 200 to 280, clamped to 255; without the clamp the gain tables would be
       indexed out of range. */
    if (handle->mode == 2) {
        highPassFilter(visible->data, w, h, handle->highPass);
        detailFilter(handle->highPass, w, h, handle->padded, handle->detail);
        for (i = 0; i < n; ++i) {
            handle->visibleLuma[i] = visible->data[i];
            handle->thermalLuma[i] = clampInt(thermal->data[i] + handle->strength * handle->detail[i], 0, 255);
        }
    } else {
        for (i = 0; i < n; ++i) {
            handle->visibleLuma[i] = visible->data[i];
            handle->thermalLuma[i] = thermal->data[i];
        }
    }

    fuseLuminance(handle->thermalLuma, handle->visibleLuma, n, handle->colour);
    output->width = w;
    output->height = h;
    packYV12(handle->colour, w, h, output->data);
    return CF_OK;
}
