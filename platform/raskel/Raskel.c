/* The image pipeline layer: parameter file, settings and the gain that turns
 * 14-bit gray data into an 8-bit image (rules in Raskel.h). */
#include "Raskel.h"
#include "RaskelTesting.h"

#include "LayerSeam.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Stretches a window of 14-bit gray values over 0 to 255, working in two memory tables the caller
   holds. The calls build on each other: the parameter file yields a capability, the capability
   admits a frame size, the sized tables are allocated, and create places the instance in table 0.
   Settings sit in one array per instance, indexed by a key's place in knownKeys, and processing
   writes the window it used back into it. The seam and the record of last set values are shared by
   all instances and have their own locks. */
#define GRAY_LEVELS 16384
#define HEADER_BYTES 16
#define CAP_MAGIC "RSKC"
#define INSTANCE_MAGIC 0x52534B49u
#define TABLE_ALIGNMENT 128u

static LayerSeam seam = LAYER_SEAM_INIT;
static pthread_mutex_t lastSetLock = PTHREAD_MUTEX_INITIALIZER;

/* Every key the pipeline knows; the last two are only read. */
static const int knownKeys[] = { 164, 524, 525, 768, 769, 770, 774, 775, 776, 1312, 1321, 1446, 1447 };
#define KEY_COUNT ((int)(sizeof knownKeys / sizeof knownKeys[0]))

/* Lives inside the caller's table 0. values runs parallel to knownKeys, and histogram points into
   table 1, so both tables must stay allocated while the handle is in use. */
typedef struct Instance {
    uint32_t magic;
    int width;
    int height;
    int values[KEY_COUNT];
    uint32_t* histogram;
} Instance;

/* Parallel to knownKeys and shared by all instances; an entry counts only while its lastSetKnown
   flag is set. Both arrays are guarded by lastSetLock. */
static int lastSet[KEY_COUNT];
static int lastSetKnown[KEY_COUNT];

/* The public IFR_ISP calls ask this before checking their arguments, so an armed answer is
   returned even for a null or otherwise bad argument. */
static int seamAnswer(const char* name, int* code)
{
    return layerSeamTake(&seam, name, code);
}

static int keyIndex(int key)
{
    for (int i = 0; i < KEY_COUNT; ++i) {
        if (knownKeys[i] == key)
            return i;
    }
    return -1;
}

static int valueFits(int key, int value)
{
    /* Limiting the cuts to 10000 keeps the number of cut pixels between 0 and the whole frame.
       Other keys take any int. */
    if (key == RASKEL_KEY_CUT_LOW || key == RASKEL_KEY_CUT_HIGH)
        return value >= 0 && value <= 10000;
    return 1;
}

static uint32_t readU32(const unsigned char* p)
{
    /* Assembled byte by byte, so neither the host's byte order nor the alignment of p matters: hex
       20 05 00 00 gives 32 + 5 * 256 = 1312. The casts keep the top byte from being shifted into
       the sign bit of an int. */
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* Checks the whole parameter file; answers its default count or -1. */
static int checkParams(const unsigned char* p, unsigned int size)
{
    if (p == NULL || size < HEADER_BYTES || memcmp(p, "RSKP", 4) != 0 || readU32(p + 4) != 1)
        return -1;
    const uint32_t count = readU32(p + 12);
    /* The count is limited before it is multiplied, so 8 * count cannot wrap. Three settings need
       at least 16 + 24 = 40 bytes. */
    if (count > RASKEL_MAX_DEFAULTS || size < HEADER_BYTES + 8u * count)
        return -1;
    if ((p[8] | p[9] << 8) == 0 || (p[10] | p[11] << 8) == 0)
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        const int key = (int)readU32(p + HEADER_BYTES + 8 * i);
        const int value = (int)readU32(p + HEADER_BYTES + 8 * i + 4);
        /* The window keys are results of processing, so a file may not preset them. */
        if (keyIndex(key) < 0 || key == RASKEL_KEY_WINDOW_LOW || key == RASKEL_KEY_WINDOW_HIGH
            || !valueFits(key, value))
            return -1;
    }
    return (int)count;
}

int IFR_ISP_GetAlgCapInfo(const void* params, unsigned int size, IspAlgCapInfo* capability)
{
    int code;
    if (seamAnswer("IFR_ISP_GetAlgCapInfo", &code))
        return code;
    if (params == NULL || capability == NULL)
        return RASKEL_ERR_NULL;
    const unsigned char* p = params;
    if (checkParams(p, size) < 0)
        return RASKEL_ERR_PARAMS;
    memset(capability, 0, sizeof *capability);
    /* checkCreate looks for this mark, so a capability that was never filled from a valid file is
       refused there. */
    memcpy(capability->bytes, CAP_MAGIC, 4);
    memcpy(capability->bytes + 4, p + 8, 4); /* largest width and height */
    return RASKEL_OK;
}

static int checkCreate(const IspCreateParam* create)
{
    if (create == NULL)
        return RASKEL_ERR_NULL;
    const unsigned char* cap = create->capability.bytes;
    if (memcmp(cap, CAP_MAGIC, 4) != 0)
        return RASKEL_ERR_PARAMS;
    const int maxWidth = cap[4] | cap[5] << 8;
    const int maxHeight = cap[6] | cap[7] << 8;
    if (create->width <= 0 || create->height <= 0 || create->width > maxWidth || create->height > maxHeight)
        return RASKEL_ERR_SIZE;
    return RASKEL_OK;
}

/* A table the caller allocates: its size at the library's alignment, no base yet. */
static void describeTable(IspMemTab* table, unsigned int size)
{
    table->size = size;
    table->alignment = TABLE_ALIGNMENT;
    table->base = NULL;
}

int IFR_ISP_GetMemSize(const IspCreateParam* create, IspMemTab memTab[2])
{
    int code;
    if (seamAnswer("IFR_ISP_GetMemSize", &code))
        return code;
    if (memTab == NULL)
        return RASKEL_ERR_NULL;
    code = checkCreate(create);
    if (code != RASKEL_OK)
        return code;
    /* Create checks the tables against these same two sizes; a change to one place needs the
       other. */
    describeTable(&memTab[0], sizeof(Instance));
    describeTable(&memTab[1], GRAY_LEVELS * sizeof(uint32_t));
    return RASKEL_OK;
}

/* Frees the first count tables and clears their bases, so a second free
 * finds nothing to free. */
static void freeTables(IspMemTab* memTab, int count)
{
    for (int i = 0; i < count; ++i) {
        free(memTab[i].base);
        memTab[i].base = NULL;
    }
}

int IFR_ISP_AllocMemTab(IspMemTab* memTab, int count)
{
    int code;
    if (seamAnswer("IFR_ISP_AllocMemTab", &code))
        return code;
    if (memTab == NULL || count <= 0)
        return RASKEL_ERR_NULL;
    for (int i = 0; i < count; ++i) {
        const size_t align = memTab[i].alignment ? memTab[i].alignment : TABLE_ALIGNMENT;
        /* Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 128
           become 128. A table of size 0 gets a null base and is no error. */
        const size_t size = (memTab[i].size + align - 1) / align * align;
        memTab[i].base = size ? aligned_alloc(align, size) : NULL;
        if (memTab[i].base != NULL)
            memset(memTab[i].base, 0, size);
        if (size && memTab[i].base == NULL) {
            /* Table i has no memory here, so only the ones before it are freed; the caller is left
               with no partial allocation. */
            freeTables(memTab, i);
            return RASKEL_ERR_ALLOC;
        }
    }
    return RASKEL_OK;
}

int IFR_ISP_Create(const IspCreateParam* create, IspMemTab memTab[2], IspHandle* handle)
{
    int code;
    if (seamAnswer("IFR_ISP_Create", &code))
        return code;
    if (memTab == NULL || handle == NULL)
        return RASKEL_ERR_NULL;
    code = checkCreate(create);
    if (code != RASKEL_OK)
        return code;
    if (memTab[0].base == NULL || memTab[1].base == NULL || memTab[0].size < sizeof(Instance)
        || memTab[1].size < GRAY_LEVELS * sizeof(uint32_t))
        return RASKEL_ERR_ALLOC;
    Instance* inst = memTab[0].base;
    /* With all settings at 0 the gain is automatic and cuts nothing, until SetConfig says
       otherwise. */
    memset(inst, 0, sizeof *inst);
    inst->magic = INSTANCE_MAGIC;
    inst->width = create->width;
    inst->height = create->height;
    inst->histogram = memTab[1].base;
    *handle = inst;
    layerSeamAddLive(&seam, 1);
    return RASKEL_OK;
}

static Instance* instanceOf(IspHandle handle)
{
    Instance* inst = handle;
    return inst != NULL && inst->magic == INSTANCE_MAGIC ? inst : NULL;
}

int IFR_ISP_SetConfig(IspHandle handle, int mode, const void* data, int size)
{
    int code;
    if (seamAnswer("IFR_ISP_SetConfig", &code))
        return code;
    Instance* inst = instanceOf(handle);
    if (inst == NULL)
        return RASKEL_ERR_HANDLE;
    if (data == NULL)
        return RASKEL_ERR_NULL;
    if (mode == RASKEL_CONFIG_ONE) {
        if (size != (int)sizeof(IspConfigItem))
            return RASKEL_ERR_SIZE;
        IspConfigItem item;
        /* Copied out because data is an untyped pointer that need not be aligned for an
           IspConfigItem. */
        memcpy(&item, data, sizeof item);
        const int at = keyIndex(item.key);
        if (at < 0 || item.key == RASKEL_KEY_WINDOW_LOW || item.key == RASKEL_KEY_WINDOW_HIGH)
            return RASKEL_ERR_KEY;
        if (!valueFits(item.key, item.value))
            return RASKEL_ERR_VALUE;
        inst->values[at] = item.value;
        /* Mode 1 alone records the value here; defaults loaded with mode 3 do not show up in
           RaskelTest_LastSetValue. */
        pthread_mutex_lock(&lastSetLock);
        lastSet[at] = item.value;
        lastSetKnown[at] = 1;
        pthread_mutex_unlock(&lastSetLock);
        return RASKEL_OK;
    }
    if (mode == RASKEL_CONFIG_DEFAULTS) {
        if (size < 0)
            return RASKEL_ERR_SIZE;
        const unsigned char* p = data;
        /* The whole file is checked before the first value is stored, so a bad file leaves the
           settings as they were. */
        const int count = checkParams(p, (unsigned int)size);
        if (count < 0)
            return RASKEL_ERR_PARAMS;
        /* Keys the file does not name keep their current value, and if a key appears twice the
           later entry wins. */
        for (int i = 0; i < count; ++i) {
            const int key = (int)readU32(p + HEADER_BYTES + 8 * i);
            inst->values[keyIndex(key)] = (int)readU32(p + HEADER_BYTES + 8 * i + 4);
        }
        return RASKEL_OK;
    }
    return RASKEL_ERR_MODE;
}

int IFR_ISP_GetConfig(IspHandle handle, int mode, void* data, int size)
{
    int code;
    if (seamAnswer("IFR_ISP_GetConfig", &code))
        return code;
    Instance* inst = instanceOf(handle);
    if (inst == NULL)
        return RASKEL_ERR_HANDLE;
    if (data == NULL)
        return RASKEL_ERR_NULL;
    if (mode != RASKEL_CONFIG_ONE)
        return RASKEL_ERR_MODE;
    if (size != (int)sizeof(IspConfigItem))
        return RASKEL_ERR_SIZE;
    IspConfigItem item;
    memcpy(&item, data, sizeof item);
    const int at = keyIndex(item.key);
    if (at < 0)
        return RASKEL_ERR_KEY;
    /* The window keys are readable too and give 0 until the first Process. */
    item.value = inst->values[at];
    memcpy(data, &item, sizeof item);
    return RASKEL_OK;
}

/* The key must be one of knownKeys: for another one keyIndex gives -1, which is no valid index. */
static int value(const Instance* inst, int key)
{
    return inst->values[keyIndex(key)];
}

static void automaticWindow(Instance* inst, const unsigned short* data, int64_t n, int64_t* lo, int64_t* hi)
{
    uint32_t* hist = inst->histogram;
    memset(hist, 0, GRAY_LEVELS * sizeof(uint32_t));
    for (int64_t i = 0; i < n; ++i)
        ++hist[data[i] < GRAY_LEVELS ? data[i] : GRAY_LEVELS - 1];
    /* 64-bit arithmetic keeps the product from overflowing on large frames. With 1000 pixels and a
       cut of 50 this is 5, so the lower end is the gray of the sixth darkest pixel. */
    const int64_t cutLow = n * value(inst, RASKEL_KEY_CUT_LOW) / 10000;
    const int64_t cutHigh = n * value(inst, RASKEL_KEY_CUT_HIGH) / 10000;
    /* The sum must exceed the cut, so a cut of 0 finds the darkest gray present. A cut of 10000 is
       never exceeded, and lo keeps its start value 16383. */
    int64_t sum = 0;
    *lo = GRAY_LEVELS - 1;
    for (int g = 0; g < GRAY_LEVELS; ++g) {
        sum += hist[g];
        if (sum > cutLow) {
            *lo = g;
            break;
        }
    }
    sum = 0;
    *hi = 0;
    for (int g = GRAY_LEVELS - 1; g >= 0; --g) {
        sum += hist[g];
        if (sum > cutHigh) {
            *hi = g;
            break;
        }
    }
}

int IFR_ISP_Process(IspHandle handle, const IspInputFrame* input, unsigned short* planeA, unsigned short* planeB,
    int firstPass, unsigned char* output)
{
    (void)planeA;
    (void)planeB;
    (void)firstPass;
    int code;
    if (seamAnswer("IFR_ISP_Process", &code))
        return code;
    Instance* inst = instanceOf(handle);
    if (inst == NULL)
        return RASKEL_ERR_HANDLE;
    if (input == NULL || input->data == NULL || output == NULL)
        return RASKEL_ERR_NULL;
    /* The frame carries no data length, so its stated size must match the instance before n pixels
       are read. */
    if (input->width != inst->width || input->height != inst->height)
        return RASKEL_ERR_SIZE;
    const int64_t n = (int64_t)inst->width * inst->height;
    int64_t lo, hi;
    if (value(inst, RASKEL_KEY_GAIN_MODE) == RASKEL_GAIN_MANUAL) {
        lo = value(inst, RASKEL_KEY_MANUAL_LOW);
        hi = value(inst, RASKEL_KEY_MANUAL_HIGH);
    } else {
        automaticWindow(inst, input->data, n, &lo, &hi);
    }
    /* Stored in manual mode as well, so GetConfig reports the window of either mode. */
    inst->values[keyIndex(RASKEL_KEY_WINDOW_LOW)] = (int)lo;
    inst->values[keyIndex(RASKEL_KEY_WINDOW_HIGH)] = (int)hi;
    const int64_t span = hi - lo;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t v = input->data[i] < GRAY_LEVELS ? input->data[i] : GRAY_LEVELS - 1;
        /* Cuts that overlap or manual limits in reverse order give a span below 1, and this test
           also keeps the division from meeting 0. Adding span before dividing by 2 * span rounds
           halves up: lo 1000, hi 1200 and v 1100 give (51000 + 200) / 400 = 128. */
        if (span < 1)
            output[i] = 128;
        else if (v <= lo)
            output[i] = 0;
        else if (v >= hi)
            output[i] = 255;
        else
            output[i] = (unsigned char)(((v - lo) * 510 + span) / (2 * span));
    }
    return RASKEL_OK;
}

int IFR_ISP_FreeMemTab(IspMemTab* memTab, int count)
{
    int code;
    if (seamAnswer("IFR_ISP_FreeMemTab", &code))
        return code;
    if (memTab == NULL || count <= 0)
        return RASKEL_ERR_NULL;
    /* Tables from IFR_ISP_AllocMemTab are zeroed, so without a create the magic does not match and
       the live count stays unchanged. */
    Instance* inst = instanceOf(memTab[0].base);
    if (inst != NULL) {
        inst->magic = 0;
        layerSeamAddLive(&seam, -1);
    }
    freeTables(memTab, count);
    return RASKEL_OK;
}

void RaskelTest_FailNextCall(const char* name, int code)
{
    layerSeamArm(&seam, name, code);
}

int RaskelTest_LiveInstances(void)
{
    return layerSeamLive(&seam);
}

int RaskelTest_LastSetValue(int key, int* value)
{
    const int at = keyIndex(key);
    int known = 0;
    pthread_mutex_lock(&lastSetLock);
    /* An unknown key has index -1 and is answered with 0, leaving *value untouched. */
    if (at >= 0 && lastSetKnown[at]) {
        known = 1;
        if (value != NULL)
            *value = lastSet[at];
    }
    pthread_mutex_unlock(&lastSetLock);
    return known;
}

void RaskelTest_ClearSetValues(void)
{
    pthread_mutex_lock(&lastSetLock);
    /* Clearing the flags is enough, since lastSet is not read without them. */
    memset(lastSetKnown, 0, sizeof lastSetKnown);
    pthread_mutex_unlock(&lastSetLock);
}
