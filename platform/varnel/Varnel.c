/* Palette mapping and colour alarm of 8-bit and 16-bit gray pictures. */
#include "Varnel.h"
#include "VarnelPalettes.h"
#include "VarnelTesting.h"

#include "LayerSeam.h"

#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Works on memory the caller owns: ISP_GetMemSize states two tables, ISP_AllocMemTab allocates
   them zeroed, ISP_Create builds the instance in table 0 and hands out its address as the handle,
   and ISP_FreeMemTab ends it. In between, ISP_SetConfig changes the alarm settings that
   ISP_colorAlarm_Process compares with 16-bit data. PC_Process maps gray through a colour table,
   such as one from PC_GetMapColor, and takes from the handle only the check that it is valid. The
   exported ISP_ and PC_ calls ask the shared test seam for an injected answer before they check an
   argument. */
#define VARNEL_MAGIC 0x56524E4Cu
#define VARNEL_DEFAULT_HIGH_COLOR 0xFF0000u
#define VARNEL_DEFAULT_LOW_COLOR 0x0000FFu
#define VARNEL_DEFAULT_INTERVAL_COLOR 0xFFFF00u

typedef struct AlarmSettings {
    unsigned int mode;
    unsigned int highColor;
    unsigned int lowColor;
    unsigned int intervalColor;
    unsigned int highThreshold;
    unsigned int lowThreshold;
    unsigned int intervalBound1;
    unsigned int intervalBound2;
} AlarmSettings;

/* The instance, at the start of table 0; table 1 keeps the last record taken. */
typedef struct VarnelInstance {
    unsigned int magic;
    int width;
    int height;
    AlarmSettings alarm;
    ISP_ConfigRecord* record;
} VarnelInstance;

/* Shared by all instances and threads of the process: it carries the armed failure and the count
   of live instances. */
static LayerSeam seam = LAYER_SEAM_INIT;
/* Guards lastRecord and lastRecordSize together, so a reader gets a record with the size that came
   with it. */
static pthread_mutex_t lastRecordLock = PTHREAD_MUTEX_INITIALIZER;
static ISP_ConfigRecord lastRecord;
static int lastRecordSize;

/* Returns from the function that uses it, so it has to stand before argument checks and side
   effects; an injected failure then leaves tables, settings and counters untouched. injected_ is
   read only after layerSeamTake has answered nonzero. */
#define SEAM_ANSWER(name)                                                                                              \
    do {                                                                                                               \
        int injected_;                                                                                                 \
        if (layerSeamTake(&seam, name, &injected_))                                                                    \
            return injected_;                                                                                          \
    } while (0)

/* Turns a handle into an instance, or NULL when it is null or lacks the magic. ISP_Create sets the
   magic and ISP_FreeMemTab clears it; the test reads the memory behind the handle, so that memory
   must still be allocated. */
static VarnelInstance* instanceOf(ISP_HANDLE handle)
{
    VarnelInstance* instance = (VarnelInstance*)handle;
    return instance != NULL && instance->magic == VARNEL_MAGIC ? instance : NULL;
}

/* Keeps width x height x 3, the size of a 24-bit picture, within a 32-bit int. The limit is
   2147483647 / 3 = 715827882 pixels, so 40000 x 20000 = 800000000 is refused. The product is taken
   in 64 bits because it could overflow an int before the comparison. */
static int validResolution(const ISP_Resolution* resolution)
{
    return resolution->width > 0 && resolution->height > 0
        && (uint64_t)resolution->width * (uint64_t)resolution->height <= (uint64_t)INT32_MAX / 3u;
}

int ISP_GetMemSize(const ISP_Resolution* resolution, ISP_MemTab memTab[2])
{
    SEAM_ANSWER("ISP_GetMemSize");
    if (resolution == NULL || memTab == NULL)
        return VARNEL_ERR_NULL;
    if (!validResolution(resolution))
        return VARNEL_ERR_SIZE;
    memTab[0].size = sizeof(VarnelInstance);
    memTab[0].alignment = 64;
    memTab[0].base = NULL;
    memTab[1].size = sizeof(ISP_ConfigRecord);
    memTab[1].alignment = 64;
    memTab[1].base = NULL;
    return VARNEL_OK;
}

/* Allocates both tables or neither. Zeroed memory matters beyond tidiness: without the magic,
   tables that never went through ISP_Create do not lower the live count when ISP_FreeMemTab
   releases them. */
int ISP_AllocMemTab(ISP_MemTab* memTab, int count)
{
    int i;
    SEAM_ANSWER("ISP_AllocMemTab");
    if (memTab == NULL)
        return VARNEL_ERR_NULL;
    if (count != 2)
        return VARNEL_ERR_TABLE;
    for (i = 0; i < count; ++i) {
        void* block = NULL;
        /* posix_memalign demands a power of two that is also a multiple of the pointer size, so
           smaller requests are raised here and other values are refused below. */
        const size_t alignment = memTab[i].alignment < sizeof(void*) ? sizeof(void*) : memTab[i].alignment;
        if ((alignment & (alignment - 1)) != 0 || memTab[i].size == 0
            || posix_memalign(&block, alignment, memTab[i].size) != 0) {
            /* Undoes the earlier tables only: a failure at i = 1 frees table 0, a failure at i = 0
               frees nothing. The base of the failing table is left as it was. */
            while (i-- > 0) {
                free(memTab[i].base);
                memTab[i].base = NULL;
            }
            return VARNEL_ERR_ALLOC;
        }
        memset(block, 0, memTab[i].size);
        memTab[i].base = block;
    }
    return VARNEL_OK;
}

/* Mode 0 matches none of the alarm modes, so an instance with defaults paints nothing until a
   record sets key 23. */
static void loadDefaults(AlarmSettings* alarm)
{
    memset(alarm, 0, sizeof(*alarm));
    alarm->highColor = VARNEL_DEFAULT_HIGH_COLOR;
    alarm->lowColor = VARNEL_DEFAULT_LOW_COLOR;
    alarm->intervalColor = VARNEL_DEFAULT_INTERVAL_COLOR;
}

/* Allocates nothing itself: the instance and its record live in the caller's tables, which must
   stay allocated as long as the handle is in use. */
int ISP_Create(const ISP_Resolution* resolution, ISP_MemTab memTab[2], ISP_HANDLE* handle)
{
    VarnelInstance* instance;
    SEAM_ANSWER("ISP_Create");
    if (resolution == NULL || memTab == NULL || handle == NULL || memTab[0].base == NULL || memTab[1].base == NULL)
        return VARNEL_ERR_NULL;
    if (!validResolution(resolution))
        return VARNEL_ERR_SIZE;
    if (memTab[0].size < sizeof(VarnelInstance) || memTab[1].size < sizeof(ISP_ConfigRecord))
        return VARNEL_ERR_TABLE;
    instance = (VarnelInstance*)memTab[0].base;
    memset(instance, 0, sizeof(*instance));
    instance->magic = VARNEL_MAGIC;
    instance->width = resolution->width;
    instance->height = resolution->height;
    instance->record = (ISP_ConfigRecord*)memTab[1].base;
    memset(instance->record, 0, sizeof(ISP_ConfigRecord));
    loadDefaults(&instance->alarm);
    layerSeamAddLive(&seam, 1);
    *handle = instance;
    return VARNEL_OK;
}

/* Applies a record's pairs to a copy, so a refused record changes nothing. */
static int applyRecord(const ISP_ConfigRecord* record, AlarmSettings* alarm)
{
    /* Pairs apply in order, so the last of two pairs with the same key wins. The caller must have
       checked count against the array first. */
    unsigned int i;
    for (i = 0; i < record->count; ++i) {
        const unsigned int value = record->pairs[i].value;
        switch (record->pairs[i].key) {
        case ISP_KEY_HIGH_COLOR:
            /* Dropping the top byte, 0xFF112233 to 0x112233, also keeps a colour from ever looking
               like the -1 that alarmColour uses for no alarm. */
            alarm->highColor = value & 0xFFFFFFu;
            break;
        case ISP_KEY_LOW_COLOR:
            alarm->lowColor = value & 0xFFFFFFu;
            break;
        case ISP_KEY_INTERVAL_COLOR:
            alarm->intervalColor = value & 0xFFFFFFu;
            break;
        case ISP_KEY_HIGH_THRESHOLD:
            alarm->highThreshold = value;
            break;
        case ISP_KEY_LOW_THRESHOLD:
            alarm->lowThreshold = value;
            break;
        case ISP_KEY_INTERVAL_BOUND1:
            alarm->intervalBound1 = value;
            break;
        case ISP_KEY_INTERVAL_BOUND2:
            alarm->intervalBound2 = value;
            break;
        case ISP_KEY_ALARM_MODE:
            /* Stored unchecked: an unknown mode is accepted and simply paints nothing. */
            alarm->mode = value;
            break;
        default:
            return VARNEL_ERR_CONFIG;
        }
    }
    return VARNEL_OK;
}

int ISP_SetConfig(ISP_HANDLE handle, int command, const void* data, int size)
{
    VarnelInstance* instance;
    const ISP_ConfigRecord* record;
    AlarmSettings alarm;
    int rc;
    SEAM_ANSWER("ISP_SetConfig");
    instance = instanceOf(handle);
    if (instance == NULL)
        return VARNEL_ERR_HANDLE;
    if (command == ISP_CMD_LOAD_DEFAULTS) {
        /* Resets the alarm settings only; the record kept in table 1 stays as it was. */
        loadDefaults(&instance->alarm);
        return VARNEL_OK;
    }
    if (command != ISP_CMD_SET_PARAMS)
        return VARNEL_ERR_COMMAND;
    if (data == NULL)
        return VARNEL_ERR_NULL;
    record = (const ISP_ConfigRecord*)data;
    /* applyRecord and the copy into table 1 both run over record->count, so this check must come
       before them. */
    if (!layerRecordFits(size, record->count, ISP_CONFIG_PAIRS))
        return VARNEL_ERR_CONFIG;

    /* Captured before the pairs are applied, so tests can also see a record that is then refused
       for an unknown key. The memset clears pairs left from a longer earlier record, and the copy
       is capped while lastRecordSize keeps the size as given. */
    pthread_mutex_lock(&lastRecordLock);
    memset(&lastRecord, 0, sizeof(lastRecord));
    memcpy(&lastRecord, record, (size_t)size < sizeof(lastRecord) ? (size_t)size : sizeof(lastRecord));
    lastRecordSize = size;
    pthread_mutex_unlock(&lastRecordLock);

    alarm = instance->alarm;
    rc = applyRecord(record, &alarm);
    if (rc != VARNEL_OK)
        return rc;
    instance->alarm = alarm;
    memset(instance->record, 0, sizeof(ISP_ConfigRecord));
    /* Copies just the pairs in use: with count 2 that is 4 + 2 x 8 = 20 bytes, the rest staying
       zero. */
    memcpy(instance->record, record, sizeof(record->count) + record->count * sizeof(ISP_ConfigPair));
    return VARNEL_OK;
}

/* The weights add up to 256, so a gray pixel keeps its value: (256 x v + 128) >> 8 = v. The
   default high colour, pure red, gives (77 x 255 + 128) >> 8 = 77. */
static unsigned char lumaOf(int r, int g, int b)
{
    return (unsigned char)((77 * r + 150 * g + 29 * b + 128) >> 8);
}

/* The colour an alarm mode gives a 16-bit value, or -1 for none. */
static long alarmColour(const AlarmSettings* alarm, unsigned int value)
{
    /* The two bounds may come in either order: 300 and 200 give the range 200 to 300, both ends
       included. */
    const unsigned int lower
        = alarm->intervalBound1 < alarm->intervalBound2 ? alarm->intervalBound1 : alarm->intervalBound2;
    const unsigned int upper
        = alarm->intervalBound1 < alarm->intervalBound2 ? alarm->intervalBound2 : alarm->intervalBound1;
    switch (alarm->mode) {
    case ISP_ALARM_HIGH:
        return value >= alarm->highThreshold ? (long)alarm->highColor : -1;
    case ISP_ALARM_LOW:
        return value <= alarm->lowThreshold ? (long)alarm->lowColor : -1;
    case ISP_ALARM_INTERVAL:
        return value >= lower && value <= upper ? (long)alarm->intervalColor : -1;
    case ISP_ALARM_HIGH_AND_LOW:
        /* High is tested first, so it wins where the ranges overlap: with high 100 and low 200, a
           value of 150 gets the high colour. */
        if (value >= alarm->highThreshold)
            return (long)alarm->highColor;
        return value <= alarm->lowThreshold ? (long)alarm->lowColor : -1;
    default:
        return -1;
    }
}

/* The 16-bit data only decides which pixels are painted; the visible gray comes from gray8. As
   gray8 is overwritten with the result's luma, a second pass over the same buffer starts from the
   painted picture. */
int ISP_colorAlarm_Process(ISP_HANDLE handle, const ISP_ImageInfo* image, unsigned char* gray8, unsigned char* rgb24)
{
    VarnelInstance* instance;
    size_t i, n;
    SEAM_ANSWER("ISP_colorAlarm_Process");
    instance = instanceOf(handle);
    if (instance == NULL)
        return VARNEL_ERR_HANDLE;
    if (image == NULL || image->data == NULL || gray8 == NULL || rgb24 == NULL)
        return VARNEL_ERR_NULL;
    if (image->width != instance->width || image->height != instance->height)
        return VARNEL_ERR_SIZE;
    n = (size_t)image->width * (size_t)image->height;
    for (i = 0; i < n; ++i) {
        const long colour = alarmColour(&instance->alarm, image->data[i]);
        int r = gray8[i], g = gray8[i], b = gray8[i];
        /* Zero counts as a colour, since black is a valid alarm colour. */
        if (colour >= 0) {
            r = (int)((colour >> 16) & 0xFF);
            g = (int)((colour >> 8) & 0xFF);
            b = (int)(colour & 0xFF);
        }
        rgb24[3 * i] = (unsigned char)r;
        rgb24[3 * i + 1] = (unsigned char)g;
        rgb24[3 * i + 2] = (unsigned char)b;
        gray8[i] = lumaOf(r, g, b);
    }
    return VARNEL_OK;
}

int ISP_FreeMemTab(ISP_MemTab* memTab, int count)
{
    VarnelInstance* instance;
    int i;
    SEAM_ANSWER("ISP_FreeMemTab");
    if (memTab == NULL)
        return VARNEL_ERR_NULL;
    if (count != 2)
        return VARNEL_ERR_TABLE;
    /* The magic lies inside table 0, so it must be read and cleared before the free. The size test
       avoids reading it from a block too small for an instance. Bases become NULL, so a repeated
       call frees nothing and leaves the live count alone. */
    instance = (VarnelInstance*)memTab[0].base;
    if (instance != NULL && memTab[0].size >= sizeof(VarnelInstance) && instance->magic == VARNEL_MAGIC) {
        instance->magic = 0;
        layerSeamAddLive(&seam, -1);
    }
    for (i = 0; i < count; ++i) {
        free(memTab[i].base);
        memTab[i].base = NULL;
    }
    return VARNEL_OK;
}

int PC_GetMapColor(int palette, unsigned char* table)
{
    SEAM_ANSWER("PC_GetMapColor");
    if (table == NULL)
        return VARNEL_ERR_NULL;
    if (palette < 0 || palette >= varnelPaletteCount)
        return VARNEL_ERR_PALETTE;
    memcpy(table, varnelPalettes[palette], VARNEL_PALETTE_BYTES);
    return VARNEL_OK;
}

/* Needed because rounding can pass the top: chromaBlue(0, 0, 255, 1) comes to 16777216 >> 16 =
   256, which must become 255 and not wrap to 0. */
static unsigned char clampByte(int value)
{
    return (unsigned char)(value < 0 ? 0 : (value > 255 ? 255 : value));
}

/* Full-range BT.601 chroma of a sum of `count` pixels' R, G and B, rounded. */
static unsigned char chromaBlue(int r, int g, int b, int count)
{
    /* A shift of 17 divides by 65536 and by the two summed pixels in one step, so the mean is
       rounded once. The weights cancel out, so any gray gives 128. */
    const int shift = count == 2 ? 17 : 16;
    return clampByte((-11059 * r - 21709 * g + 32768 * b + ((128 * count) << 16) + (1 << (shift - 1))) >> shift);
}

static unsigned char chromaRed(int r, int g, int b, int count)
{
    const int shift = count == 2 ? 17 : 16;
    return clampByte((32768 * r - 27439 * g - 5329 * b + ((128 * count) << 16) + (1 << (shift - 1))) >> shift);
}

int PC_Process(ISP_HANDLE handle, const unsigned char* gray, int height, int width, const unsigned char* table,
    unsigned char* rgb24, unsigned char* nv16)
{
    /* Negative sizes count as 0 here because they would turn into huge size_t values; they are
       refused further down. */
    const size_t n = (size_t)(width > 0 ? width : 0) * (size_t)(height > 0 ? height : 0);
    int x, y;
    SEAM_ANSWER("PC_Process");
    if (instanceOf(handle) == NULL)
        return VARNEL_ERR_HANDLE;
    if (gray == NULL || table == NULL || rgb24 == NULL || nv16 == NULL)
        return VARNEL_ERR_NULL;
    if (width <= 0 || height <= 0)
        return VARNEL_ERR_SIZE;
    for (y = 0; y < height; ++y) {
        const size_t row = (size_t)y * (size_t)width;
        /* The chroma plane follows the n luma bytes and has the same row length, hence 2 x n bytes
           in all. */
        unsigned char* chroma = nv16 + n + row;
        for (x = 0; x < width; ++x) {
            const unsigned char* entry = table + 4 * gray[row + x];
            rgb24[3 * (row + x)] = entry[0];
            rgb24[3 * (row + x) + 1] = entry[1];
            rgb24[3 * (row + x) + 2] = entry[2];
            /* These finer weights differ from lumaOf: pure red gives 76 here and 77 there, so
               swapping one for the other changes pictures. */
            nv16[row + x] = (unsigned char)((19595 * entry[0] + 38470 * entry[1] + 7471 * entry[2] + 32768) >> 16);
        }
        /* One Cb, Cr pair for two pixels, from their mean colour; an odd last
         * pixel has room for its Cb only. */
        for (x = 0; x < width; x += 2) {
            const unsigned char* first = table + 4 * gray[row + x];
            if (x + 1 < width) {
                const unsigned char* second = table + 4 * gray[row + x + 1];
                const int r = first[0] + second[0], g = first[1] + second[1], b = first[2] + second[2];
                chroma[x] = chromaBlue(r, g, b, 2);
                chroma[x + 1] = chromaRed(r, g, b, 2);
            } else {
                /* A Cr at chroma[x + 1] would fall on the next row's first byte or, in the last
                   row, past the end of nv16. */
                chroma[x] = chromaBlue(first[0], first[1], first[2], 1);
            }
        }
    }
    return VARNEL_OK;
}

void VarnelTest_FailNextCall(const char* name, int code)
{
    layerSeamArm(&seam, name, code);
}

int VarnelTest_LastConfigRecord(ISP_ConfigRecord* record)
{
    int size;
    pthread_mutex_lock(&lastRecordLock);
    /* A null record asks for the size alone. */
    if (record != NULL)
        *record = lastRecord;
    size = lastRecordSize;
    pthread_mutex_unlock(&lastRecordLock);
    return size;
}

int VarnelTest_LiveInstances(void)
{
    return layerSeamLive(&seam);
}
