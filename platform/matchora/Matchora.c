/* Bilinear resampling of a visible NV16 picture onto the thermal grid. */
#include "Matchora.h"
#include "MatchoraTesting.h"

#include "LayerSeam.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

/* Resamples a picture through tables worked out beforehand. The caller asks MP_GetMemSize for the
   block it must provide, and MP_Create lays out a header and three tap tables in it. MP_SetConfig
   changes the parameters and rebuilds the tables; Match_Process only reads them and blends four
   samples for each output byte. One static seam serves all instances, and the four MP and Match
   calls ask it first whether to return an injected answer. */
#define MATCHORA_MAGIC 0x4D54434Fu
#define MATCHORA_ALIGNMENT 64u
#define MATCHORA_MAX_SIDE 65535u

/* Where one output column (or row) samples the visible picture. */
typedef struct Tap {
    /* Both indices are clamped to the picture, so they differ by one in the interior and coincide
       at an edge. */
    int first;
    int second;
    float weight; /* of `second` */
    /* Zero makes Match_Process write a fixed fill value instead of sampling. */
    int inside;
} Tap;

/* The instance, at the start of the caller's block; the taps follow it. */
typedef struct MatchoraInstance {
    unsigned int magic;
    MP_SizeInfo size;
    /* Entries 0 and 1 are the horizontal and vertical scale, 2 and 3 the offsets in visible
       pixels, which are stored unsigned but read as signed. */
    unsigned int params[6];
    Tap* lumaColumns; /* thermalWidth entries */
    Tap* chromaColumns; /* one per Cb, Cr pair of an output row */
    Tap* rows; /* thermalHeight entries, luma and chroma alike */
} MatchoraInstance;

static LayerSeam seam = LAYER_SEAM_INIT;

/* Returns from the function it stands in, so it belongs before any work that would need undoing. */
#define SEAM_ANSWER(name)                                                                                              \
    do {                                                                                                               \
        int injected_;                                                                                                 \
        if (layerSeamTake(&seam, name, &injected_))                                                                    \
            return injected_;                                                                                          \
    } while (0)

/* Rounds up to a multiple of the alignment so that the taps start on an aligned address: 100 bytes
   would take 128. */
static size_t headerSize(void)
{
    return (sizeof(MatchoraInstance) + MATCHORA_ALIGNMENT - 1) / MATCHORA_ALIGNMENT * MATCHORA_ALIGNMENT;
}

/* An odd last pixel gets a pair of its own: width 5 needs 3. */
static size_t chromaPairs(unsigned int width)
{
    return (width + 1u) / 2u;
}

/* Excluding zero keeps the divisions in sourcePosition() defined, and the upper limit keeps its
   integer products within long long. */
static int validSize(const MP_SizeInfo* size)
{
    return size->visibleWidth > 0 && size->visibleHeight > 0 && size->thermalWidth > 0 && size->thermalHeight > 0
        && size->visibleWidth <= MATCHORA_MAX_SIDE && size->visibleHeight <= MATCHORA_MAX_SIDE
        && size->thermalWidth <= MATCHORA_MAX_SIDE && size->thermalHeight <= MATCHORA_MAX_SIDE;
}

/* MP_GetMemSize reports this figure and MP_Create checks against it, so both must keep using it. A
   thermal grid of 5 x 4 needs 5 + 3 + 4 = 12 taps after the header. */
static size_t blockSize(const MP_SizeInfo* size)
{
    return headerSize() + (size->thermalWidth + chromaPairs(size->thermalWidth) + size->thermalHeight) * sizeof(Tap);
}

/* Position in visible pixels sampled by `doubledCentre` / 2, a thermal
 * position counted in half pixels: (centre/Wt - 0.5) * Wv * 10000/scale
 * + Wv/2 + offset - 0.5. Exact integer numerators keep the identity mapping
 * exact. */
static double sourcePosition(
    long long doubledCentre, unsigned int thermal, unsigned int visible, unsigned int scale, int offset)
{
    /* With 640 visible and 160 thermal columns, neutral scale and no offset, column 0 has doubled
       centre 1: -159 * 640 / 320 = -318, plus 320 less 0.5 gives 1.5, the middle of visible pixels
       0 to 3. */
    const long long numerator = (doubledCentre - (long long)thermal) * (long long)visible * MATCHORA_UNIT_SCALE;
    /* Scale 0 counts as neutral, so the zeroed parameters of a new instance map the whole picture
       onto the whole grid. */
    const long long denominator = 2LL * thermal * (scale == 0 ? MATCHORA_UNIT_SCALE : scale);
    return (double)numerator / (double)denominator + visible / 2.0 + offset - 0.5;
}

/* A tap over `count` samples at position `p` (in sample units). */
static Tap tapAt(double p, int count)
{
    Tap tap;
    double base;
    /* Half a sample beyond the outer centres still belongs to the picture. At -0.3 the tap is
       inside and both indices clamp to 0, which repeats the edge sample. */
    tap.inside = count > 0 && p >= -0.5 && p <= count - 0.5;
    base = floor(p);
    tap.weight = (float)(p - base);
    /* The clamping is done in double, so a position far outside is brought into range before the
       conversion to int. */
    tap.first = (int)(base < 0 ? 0 : (base > count - 1 ? count - 1 : base));
    tap.second = (int)(base + 1 < 0 ? 0 : (base + 1 > count - 1 ? count - 1 : base + 1));
    /* With no samples the clamp above could yield -1. This happens for chroma when the visible
       picture is one pixel wide. */
    if (count <= 0)
        tap.first = tap.second = 0;
    return tap;
}

/* The taps depend only on the sizes and parameters, so this must run again whenever the parameters
   change. */
static void computeTaps(MatchoraInstance* instance)
{
    const MP_SizeInfo* s = &instance->size;
    const int offsetX = (int)instance->params[2];
    const int offsetY = (int)instance->params[3];
    const int visibleChroma = (int)(s->visibleWidth / 2u);
    unsigned int i;
    for (i = 0; i < s->thermalWidth; ++i) {
        const double p = sourcePosition(2LL * i + 1, s->thermalWidth, s->visibleWidth, instance->params[0], offsetX);
        instance->lumaColumns[i] = tapAt(p, (int)s->visibleWidth);
    }
    for (i = 0; i < chromaPairs(s->thermalWidth); ++i) {
        /* A pair is sampled at its centre; an odd last pixel at its own. */
        const long long centre = 2LL * (2 * i) + (2 * i + 1 < s->thermalWidth ? 2 : 1);
        /* For a thermal width of 5 the doubled centres are 2, 6 and 9. */
        const double p = sourcePosition(centre, s->thermalWidth, s->visibleWidth, instance->params[0], offsetX);
        /* Chroma sample j covers luma pixels 2j and 2j + 1, centred at 2j + 0.5. */
        instance->chromaColumns[i] = tapAt((p - 0.5) / 2.0, visibleChroma);
    }
    for (i = 0; i < s->thermalHeight; ++i) {
        const double p = sourcePosition(2LL * i + 1, s->thermalHeight, s->visibleHeight, instance->params[1], offsetY);
        instance->rows[i] = tapAt(p, (int)s->visibleHeight);
    }
}

int MP_GetMemSize(const MP_SizeInfo* size, MP_MemInfo* memory)
{
    SEAM_ANSWER("MP_GetMemSize");
    if (size == NULL || memory == NULL)
        return MP_ERR_NULL;
    if (!validSize(size))
        return MP_ERR_SIZE;
    memory->size = (unsigned int)blockSize(size);
    memory->alignment = MATCHORA_ALIGNMENT;
    memory->base = NULL;
    return MP_OK;
}

int MP_Create(const MP_SizeInfo* size, MP_MemInfo* memory, MP_HANDLE* handle)
{
    MatchoraInstance* instance;
    unsigned char* cursor;
    SEAM_ANSWER("MP_Create");
    if (size == NULL || memory == NULL || handle == NULL || memory->base == NULL)
        return MP_ERR_NULL;
    if (!validSize(size))
        return MP_ERR_SIZE;
    /* The block must be at least as large as MP_GetMemSize reported for the same sizes, and
       aligned as it asked. */
    if (memory->size < blockSize(size) || ((uintptr_t)memory->base % MATCHORA_ALIGNMENT) != 0)
        return MP_ERR_MEMORY;
    instance = (MatchoraInstance*)memory->base;
    /* Clears only the header; computeTaps() fills the tables once their pointers are set. */
    memset(instance, 0, sizeof(*instance));
    instance->magic = MATCHORA_MAGIC;
    instance->size = *size;
    cursor = (unsigned char*)memory->base + headerSize();
    instance->lumaColumns = (Tap*)cursor;
    cursor += size->thermalWidth * sizeof(Tap);
    instance->chromaColumns = (Tap*)cursor;
    cursor += chromaPairs(size->thermalWidth) * sizeof(Tap);
    instance->rows = (Tap*)cursor;
    computeTaps(instance);
    layerSeamAddLive(&seam, 1);
    *handle = instance;
    return MP_OK;
}

/* Reads the magic number through the handle, so a handle that is not null must point to readable
   memory. */
static MatchoraInstance* instanceOf(MP_HANDLE handle)
{
    MatchoraInstance* instance = (MatchoraInstance*)handle;
    return instance != NULL && instance->magic == MATCHORA_MAGIC ? instance : NULL;
}

int MP_SetConfig(MP_HANDLE handle, int command, const void* data, int size)
{
    MatchoraInstance* instance;
    const MP_ConfigRecord* record;
    unsigned int params[6];
    unsigned int i;
    SEAM_ANSWER("MP_SetConfig");
    instance = instanceOf(handle);
    if (instance == NULL)
        return MP_ERR_HANDLE;
    if (command != MP_CMD_SET_PARAMS)
        return MP_ERR_COMMAND;
    if (data == NULL)
        return MP_ERR_NULL;
    record = (const MP_ConfigRecord*)data;
    if (!layerRecordFits(size, record->count, MP_CONFIG_PAIRS))
        return MP_ERR_CONFIG;
    /* Changes go into a copy that is stored only after all pairs have passed, so a bad third pair
       leaves the first two without effect. When a key is repeated, the last value wins. */
    memcpy(params, instance->params, sizeof(params));
    for (i = 0; i < record->count; ++i) {
        const unsigned int key = record->pairs[i].key;
        const unsigned int value = record->pairs[i].value;
        /* The taps were laid out for the created sizes; others cannot be taken. */
        if ((key == MP_KEY_VISIBLE_WIDTH && value != instance->size.visibleWidth)
            || (key == MP_KEY_VISIBLE_HEIGHT && value != instance->size.visibleHeight)
            || (key == MP_KEY_THERMAL_WIDTH && value != instance->size.thermalWidth)
            || (key == MP_KEY_THERMAL_HEIGHT && value != instance->size.thermalHeight))
            return MP_ERR_SIZE;
        /* Relies on the six parameter keys being consecutive. A size key that got past the check
           above matches the instance and changes nothing. */
        if (key >= MP_KEY_PARAM1 && key <= MP_KEY_PARAM6)
            params[key - MP_KEY_PARAM1] = value;
        else if (key < MP_KEY_VISIBLE_WIDTH || key > MP_KEY_THERMAL_HEIGHT)
            return MP_ERR_CONFIG;
    }
    memcpy(instance->params, params, sizeof(params));
    computeTaps(instance);
    return MP_OK;
}

/* Blends along the upper and lower row first, then between them. `step` is 1 for luma and 2 for
   interleaved chroma. Samples 100 and 200 at weight 0.25 give 125; with 200 below and a row weight
   of 0.5 the value is 162.5, which is stored as 163. */
static unsigned char blend(const unsigned char* plane, size_t stride, size_t step, const Tap* column, const Tap* row)
{
    const unsigned char* top = plane + (size_t)row->first * stride;
    const unsigned char* bottom = plane + (size_t)row->second * stride;
    const size_t a = (size_t)column->first * step;
    const size_t b = (size_t)column->second * step;
    const float upper = top[a] + (top[b] - top[a]) * column->weight;
    const float lower = bottom[a] + (bottom[b] - bottom[a]) * column->weight;
    const float value = upper + (lower - upper) * row->weight;
    return (unsigned char)(value + 0.5f);
}

int Match_Process(MP_HANDLE handle, const unsigned char* input, unsigned int inputLength, unsigned char* output,
    unsigned int outputLength)
{
    MatchoraInstance* instance;
    const MP_SizeInfo* s;
    size_t visibleLength, thermalLength, pairs, x, y;
    const unsigned char* visibleChroma;
    unsigned char* chromaOut;
    SEAM_ANSWER("Match_Process");
    instance = instanceOf(handle);
    if (instance == NULL)
        return MP_ERR_HANDLE;
    if (input == NULL || output == NULL)
        return MP_ERR_NULL;
    s = &instance->size;
    visibleLength = (size_t)s->visibleWidth * s->visibleHeight * 2u;
    thermalLength = (size_t)s->thermalWidth * s->thermalHeight;
    /* The input length must match exactly, the output may be larger. For 640 x 480 visible and 160
       x 120 thermal that is 614400 + 38400 = 652800 bytes in and at least 38400 out. */
    if (inputLength != visibleLength + 2u * thermalLength || outputLength < thermalLength * 2u)
        return MP_ERR_LENGTH;

    visibleChroma = input + visibleLength / 2u;
    chromaOut = output + thermalLength;
    pairs = chromaPairs(s->thermalWidth);
    for (y = 0; y < s->thermalHeight; ++y) {
        /* One row tap serves both planes, since NV16 chroma has the full height. */
        const Tap* row = &instance->rows[y];
        unsigned char* lumaRow = output + y * s->thermalWidth;
        unsigned char* chromaRow = chromaOut + y * s->thermalWidth;
        for (x = 0; x < s->thermalWidth; ++x) {
            const Tap* column = &instance->lumaColumns[x];
            lumaRow[x] = row->inside && column->inside ? blend(input, s->visibleWidth, 1, column, row) : 16;
        }
        for (x = 0; x < pairs; ++x) {
            const Tap* column = &instance->chromaColumns[x];
            const int inside = row->inside && column->inside;
            chromaRow[2 * x] = inside ? blend(visibleChroma, s->visibleWidth, 2, column, row) : 128;
            /* At an odd width the last pair has room for its first byte only: at width 5, byte 5
               would already belong to the next row, or lie past the plane after the last one. */
            if (2 * x + 1 < s->thermalWidth)
                chromaRow[2 * x + 1] = inside ? blend(visibleChroma + 1, s->visibleWidth, 2, column, row) : 128;
        }
    }
    return MP_OK;
}

/* The name has to be one that a call passes to SEAM_ANSWER, such as "MP_Create". */
void MatchoraTest_FailNextCall(const char* name, int code)
{
    layerSeamArm(&seam, name, code);
}

/* MP_Create adds to this count only when it succeeds. */
int MatchoraTest_CreatedInstances(void)
{
    return layerSeamLive(&seam);
}
