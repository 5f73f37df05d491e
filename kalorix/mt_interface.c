/* The six exported entry points: memory tables, configuration keys, point
 * processing and the sub-function dispatcher. */
#include "mt_internal.h"

#include <stdio.h>
#include <string.h>

/* Checks the arguments of the exported calls and hands the work to the other sources. A caller
   gets the table sizes from MT_GetMemSize, allocates both tables and passes them to MT_Create,
   which lays the context out inside them and returns it as the handle. Configuration then goes in
   through MT_SetConfig, and the calibration block type must agree with its parameter before
   MT_Process accepts points. MT_SubFunction reaches the other operations by number. Errors come
   back as negative codes, and the order of the tests decides which one is seen when several apply. */
static int32_t check_image_size(const MT_ImageSize *size)
{
    /* The context keeps 16-bit sizes; anything wider would silently wrap. */
    if (size->width < 32 || size->height < 32 || size->width > 65535 || size->height > 65535)
        return -2;
    return 0;
}

MT_EXPORT int32_t MT_GetMemSize(const MT_ImageSize *imageSize, MT_MemTab memTab[2])
{
    if (imageSize == NULL || memTab == NULL)
        return -21;
    int32_t rc = check_image_size(imageSize);
    if (rc != 0)
        return rc;
    /* The sizes are constants: the image size is validated but does not change them. */
    memTab[0].size = MT_MEM0_SIZE;
    memTab[0].alignment = 128;
    memTab[0].kind = 1;
    memTab[1].size = MT_MEM1_SIZE;
    memTab[1].alignment = 128;
    memTab[1].kind = 0;
    return 0;
}

static int32_t check_table(const MT_MemTab *tab)
{
    /* Tests the alignment field the caller filled in; the real address is tested last, after the
       null check. */
    if (tab->alignment != 128)
        return -4;
    if (tab->size % 128 != 0)
        return -6;
    if (tab->base == NULL)
        return -3;
    if ((uintptr_t)tab->base % 128 != 0)
        return -7;
    return 0;
}

/* The handle is the start of table 0 and nothing is allocated here, so the caller owns both tables
   and must keep them in place as long as the handle is used. */
MT_EXPORT int32_t MT_Create(const MT_ImageSize *imageSize, const MT_MemTab memTab[2], MT_Handle *handle)
{
    if (imageSize == NULL || handle == NULL)
        return -21;
    if (memTab == NULL)
        return -21;
    for (int i = 0; i < 2; ++i) {
        int32_t rc = check_table(&memTab[i]);
        if (rc != 0)
            return rc;
    }
    int32_t rc = check_image_size(imageSize);
    if (rc != 0)
        return rc;
    if (memTab[0].size < sizeof(MT_Context) || memTab[0].size < MT_MEM0_SIZE || memTab[1].size < MT_MEM1_SIZE)
        return -5;
    MT_Context *ctx = (MT_Context *)memTab[0].base;
    /* Clears the context alone, not the rest of table 0 or any of table 1. */
    memset(ctx, 0, sizeof *ctx);
    ctx->width = (uint16_t)imageSize->width;
    ctx->height = (uint16_t)imageSize->height;
    uint8_t *t0 = (uint8_t *)memTab[0].base;
    uint8_t *t1 = (uint8_t *)memTab[1].base;
    /* The block follows the context in table 0, so MT_MEM0_SIZE has to cover MT_CONTEXT_AREA plus
       the block. */
    ctx->block = (MT_CalibBlock *)(void *)(t0 + MT_CONTEXT_AREA);
    ctx->lut = t1 + MT_LUT_OFFSET;
    ctx->work = (double *)(void *)(t1 + MT_WORK_OFFSET);
    ctx->hist = (uint32_t *)(void *)(t1 + MT_HIST_OFFSET);
    ctx->cumHist = (uint32_t *)(void *)(t1 + MT_CUMHIST_OFFSET);
    /* The resets receive nothing but the context, so the sizes and region pointers have to be set
       before them. */
    mt_reset_defaults(ctx);
    mt_reset_derived(ctx);
    *handle = ctx;
    return 0;
}

static int32_t set_param_list(MT_Context *ctx, const MT_ParamList *list)
{
    if (list->count < 1 || list->count > 256)
        return -20;
    /* Checks the whole list before setting anything, so a bad seventh entry does not leave the
       first six applied. The checks see the parameters as they were before the list. */
    for (int32_t i = 0; i < list->count; ++i) {
        int32_t rc = mt_param_check(ctx, list->params[i].id, list->params[i].value);
        if (rc != 0)
            return rc;
    }
    for (int32_t i = 0; i < list->count; ++i) {
        int32_t rc = mt_param_set(ctx, list->params[i].id, list->params[i].value);
        if (rc != 0)
            return rc;
    }
    return 0;
}

MT_EXPORT int32_t MT_SetConfig(MT_Handle handle, uint32_t key, const void *value, int32_t size)
{
    if (handle == NULL)
        return -21;
    MT_Context *ctx = handle;
    /* This first switch separates the keys that take no value from those that need one, and
       rejects unknown keys before value is looked at. An unknown key with a null value therefore
       gives -12, not -21. */
    switch (key) {
    case MT_KEY_RESET:
        mt_reset_defaults(ctx);
        return 0;
    case MT_KEY_RESET_DERIVED:
        mt_reset_derived(ctx);
        return 0;
    case MT_KEY_PARAM:
    case MT_KEY_PARAM_LIST:
    case MT_KEY_CHECK_PARAM:
    case MT_KEY_LOAD_BLOCK:
    case MT_KEY_FRAME:
    case MT_KEY_LINES:
        break;
    default:
        return -12;
    }
    if (value == NULL)
        return -21;
    switch (key) {
    case MT_KEY_PARAM: {
        if (size != (int32_t)sizeof(MT_Param))
            return -13;
        MT_Param p;
        /* Copying to a local lets value have any alignment. The parameter list below is used in
           place and must be aligned for its type. */
        memcpy(&p, value, sizeof p);
        return mt_param_set(ctx, p.id, p.value);
    }
    case MT_KEY_CHECK_PARAM: {
        if (size != (int32_t)sizeof(MT_Param))
            return -13;
        MT_Param p;
        memcpy(&p, value, sizeof p);
        return mt_param_check(ctx, p.id, p.value);
    }
    case MT_KEY_PARAM_LIST:
        if (size != (int32_t)sizeof(MT_ParamList))
            return -13;
        return set_param_list(ctx, (const MT_ParamList *)value);
    case MT_KEY_LOAD_BLOCK:
        /* The length is not tested here but passed on with the bytes. */
        return mt_load_block(ctx, (const uint8_t *)value, size);
    case MT_KEY_FRAME: {
        /* Two bytes per gray, followed by four bytes per column for the lines: 640 x 512 needs
           655360 + 2560 bytes. The 64-bit product matters because the largest size exceeds 32
           bits. A longer buffer is accepted. */
        int64_t frameBytes = (int64_t)ctx->width * ctx->height * 2;
        if ((int64_t)size < frameBytes + (int64_t)ctx->width * 4)
            return -13;
        const uint8_t *frame = (const uint8_t *)value;
        return mt_frame_update(ctx, frame, frame + frameBytes);
    }
    default: /* MT_KEY_LINES */
        if ((int64_t)size < (int64_t)ctx->width * 4)
            return -13;
        /* The null frame tells mt_frame_update that just the lines arrived. */
        return mt_frame_update(ctx, NULL, (const uint8_t *)value);
    }
}

/* Writes up to 256 bytes, so out must be that large; the caller has checked it. Four zero version
   numbers select the fixed text. Build fields are padded to two digits, so month 4 prints as 04. */
static void version_text(const MT_CalibBlock *blk, char *out)
{
    const uint16_t *v = blk->verNumbers;
    if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0) {
        strcpy(out, "V1.0.0.0 build191210");
        return;
    }
    snprintf(out, 256, "V%u.%u.%u.%u build%02u%02u%02u", v[0], v[1], v[2], v[3], blk->buildYear,
             blk->buildMonth, blk->buildDay);
}

MT_EXPORT int32_t MT_GetConfig(MT_Handle handle, uint32_t key, void *value, int32_t size)
{
    if (handle == NULL || value == NULL)
        return -21;
    MT_Context *ctx = handle;
    /* Keys 0 and 4 have no case here and return -12. */
    switch (key) {
    case 1: {
        if (size != (int32_t)sizeof(MT_Param))
            return -13;
        MT_Param *p = (MT_Param *)value;
        /* The record is both input and output: the caller fills in the id and receives the value
           beside it. */
        return mt_param_get(ctx, p->id, &p->value);
    }
    case 2: {
        if (size != (int32_t)sizeof(MT_ParamList))
            return -13;
        MT_ParamList *list = (MT_ParamList *)value;
        if (list->count < 1 || list->count > 256)
            return -20;
        /* Stops at the first failing id, with the values before it already written. */
        for (int32_t i = 0; i < list->count; ++i) {
            int32_t rc = mt_param_get(ctx, list->params[i].id, &list->params[i].value);
            if (rc != 0)
                return rc;
        }
        return 0;
    }
    case 3: {
        if (size != 4)
            return -13;
        int32_t version = (int32_t)ctx->version;
        memcpy(value, &version, 4);
        return 0;
    }
    case 5:
        /* A larger buffer is allowed, but exactly MT_CALIB_BLOCK_SIZE bytes are written. */
        if (size < MT_CALIB_BLOCK_SIZE)
            return -13;
        memcpy(value, ctx->block, MT_CALIB_BLOCK_SIZE);
        return 0;
    case 6:
        if (size != 256)
            return -13;
        version_text(ctx->block, (char *)value);
        return 0;
    case 7: {
        if (size != 256)
            return -13;
        /* The stored name need not be terminated: never read past its field. */
        size_t n = strnlen(ctx->block->name, sizeof ctx->block->name);
        /* At most 64 characters are copied, so the terminator fits in the 256 bytes. Bytes after
           it keep their old contents. */
        memcpy(value, ctx->block->name, n);
        ((char *)value)[n] = '\0';
        return 0;
    }
    default:
        return -12;
    }
}

/* The comparisons are negated so that NaN fails too. Reflected temperature is in degrees Celsius,
   bounded by absolute zero; a count of 0 passes. */
static int32_t check_points(const MT_Point *points, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const MT_Point *p = &points[i];
        if (!(p->emissivity >= 0.01f && p->emissivity <= 1.0f) || !(p->reflectedTemp >= -MT_KELVIN) ||
            !(p->distance >= 0.0f))
            return -19;
    }
    return 0;
}

MT_EXPORT int32_t MT_Process(MT_Handle handle, int32_t mode, MT_Point *points, uint32_t count)
{
    if (handle == NULL || points == NULL)
        return -21;
    MT_Context *ctx = handle;
    int32_t rc = check_points(points, count);
    if (rc != 0)
        return rc;
    /* This test comes before the skip switches, so a type mismatch is reported even when
       processing is switched off. */
    if ((int32_t)ctx->block->type != ctx->param[MT_P_CALIB_TYPE].i)
        return -302;
    /* With either switch at 1 the points stay as they came in, so a return of 0 does not prove
       that they were converted. */
    if (ctx->param[MT_P_SKIP1].i == 1 || ctx->param[MT_P_SKIP2].i == 1)
        return 0;
    mt_log(ctx, MT_LOG_DETAIL, "start: --------------------------------------------------------\n");
    return mt_process_points(ctx, mode, points, count);
}

/* Sizes every sub-function's records must have. */
static int32_t check_sub_sizes(const MT_Context *ctx, int32_t id, int32_t inSize, int32_t outSize)
{
    /* A wrong size gives -17 and an unknown id -16. These tests make the casts in MT_SubFunction
       fit their records. Id 1 ignores the input size. */
    switch (id) {
    case 1:
        return outSize == (int32_t)sizeof(MT_LutOut) ? 0 : -17;
    case 2: {
        if (inSize != (int32_t)sizeof(MT_FrameConvIn))
            return -17;
        /* Four bytes per pixel are required whatever the requested format: 640 x 512 needs
           1310720. */
        int64_t need = (int64_t)ctx->width * ctx->height * 4;
        return (int64_t)outSize >= need ? 0 : -17;
    }
    case 3:
        return inSize == (int32_t)sizeof(MT_ThreePointsIn) && outSize == (int32_t)sizeof(MT_ThreePointsOut) ? 0 : -17;
    case 4:
        return inSize == (int32_t)sizeof(MT_BodyCompIn) && outSize == 4 ? 0 : -17;
    case 5:
        return inSize == (int32_t)sizeof(MT_UniformityIn) && outSize == 4 ? 0 : -17;
    case 6:
        return inSize == (int32_t)sizeof(MT_ManualAgcIn) && outSize == 1 ? 0 : -17;
    case 7:
        return inSize == (int32_t)sizeof(MT_TempSmoothIn) && outSize == 1 ? 0 : -17;
    case 8:
        return inSize == (int32_t)sizeof(MT_BkgCompIn) && outSize == 4 ? 0 : -17;
    default:
        return -16;
    }
}

/* The input is not const because some operations write their history back into it. It must be
   non-null even for id 1, which does not read it, and extra matters to id 3 alone. */
MT_EXPORT int32_t MT_SubFunction(MT_Handle handle, int32_t id, void *in, int32_t inSize, void *out,
                                 int32_t outSize, int32_t extra)
{
    if (handle == NULL || in == NULL || out == NULL)
        return -21;
    MT_Context *ctx = handle;
    int32_t rc = check_sub_sizes(ctx, id, inSize, outSize);
    if (rc != 0)
        return rc;
    switch (id) {
    case 1:
        return mt_build_lut(ctx, (MT_LutOut *)out);
    case 2:
        return mt_convert_frame(ctx, (const MT_FrameConvIn *)in, out);
    case 3:
        return mt_three_points(ctx, (MT_ThreePointsIn *)in, (MT_ThreePointsOut *)out, extra);
    case 4:
        return mt_body_compensation(ctx, (const MT_BodyCompIn *)in, (float *)out);
    case 5:
        return mt_uniformity(ctx, (const MT_UniformityIn *)in, (int32_t *)out);
    case 6:
        return mt_manual_agc(ctx, (MT_ManualAgcIn *)in, (uint8_t *)out);
    case 7:
        return mt_temp_smooth(ctx, (MT_TempSmoothIn *)in, (uint8_t *)out);
    default:
        /* Reached by id 8 only, as check_sub_sizes has turned away other numbers. */
        return mt_bkg_temp(ctx, (const MT_BkgCompIn *)in, (float *)out);
    }
}
