// Field-by-field conversion of the container's fixed blocks between records
// and explicit little-endian bytes, so no code depends on the host's struct
// layout or alignment.
#include "OffLineCaptureLayout.h"

namespace offlinecapture
{

// Expects the 40 bytes behind the raw magic, not the magic itself, and the caller has to make sure
// they are present. Nothing is validated here: totalLen comes out as stored, and
// Offline_Pic_Decompose_V2 checks it before using it to find the directory.
void parseRawHeader(const unsigned char* p, ifr_raw_pack_header* h)
{
    h->headerSize = p[0];
    h->occupyBits = p[1];
    h->validBits = p[2];
    h->viType = p[3];
    memcpy(h->reserved, p + 4, 4);
    h->w = getU32(p + 8);
    h->h = getU32(p + 12);
    h->rawTotLen = getU32(p + 16);
    h->tmDataLen = getU32(p + 20);
    h->totalLen = getU32(p + 24);
    h->zoomRatio = getU32(p + 28);
    h->digitalZoomRatio = getU32(p + 32);
    h->gainVal = getF32(p + 36);
}

// Inverse of parseRawHeader at the same offsets. It fills exactly 40 bytes and leaves writing the
// magic to its caller.
void storeRawHeader(unsigned char* p, const ifr_raw_pack_header* h)
{
    p[0] = h->headerSize;
    p[1] = h->occupyBits;
    p[2] = h->validBits;
    p[3] = h->viType;
    memcpy(p + 4, h->reserved, 4);
    putU32(p + 8, h->w);
    putU32(p + 12, h->h);
    putU32(p + 16, h->rawTotLen);
    putU32(p + 20, h->tmDataLen);
    putU32(p + 24, h->totalLen);
    putU32(p + 28, h->zoomRatio);
    putU32(p + 32, h->digitalZoomRatio);
    putF32(p + 36, h->gainVal);
}


// intFields holds PARAM_INT_ bits naming the fields an older layout stores as integers. Those are
// converted by value, so the bytes 1E 00 00 00 become 30.0; read as float bits they would give a
// tiny number close to zero.
void parseParamBlock(const unsigned char* p, OfflineTempParam* t, int intFields)
{
    const int temps = (intFields & PARAM_INT_TEMPS) != 0;
    memcpy(t->reserved0, p, 3);
    t->range_code = p[3];
    t->byte4 = p[4];
    memcpy(t->reserved5, p + 5, 4);
    t->byte9 = p[9];
    memcpy(t->reserved10, p + 10, 2);
    t->emissivity = getF32(p + 12);
    t->enviro_temp = paramValue(p + 16, temps, 0);
    // Humidity can be an integer on its own or together with the temperatures, so either bit
    // selects the conversion.
    t->humidity_temp = paramValue(p + 20, temps || (intFields & PARAM_INT_HUMIDITY), 0);
    t->correct_temp = paramValue(p + 24, temps, 0);
    memcpy(t->reserved28, p + 28, 4);
    t->reflected_temp = getF32(p + 32);
    // Distance is the one field converted as unsigned, and it has its own bit because
    // PARAM_INT_TEMPS does not cover it.
    t->distance = paramValue(p + 36, 0, (intFields & PARAM_INT_DISTANCE) != 0);
    memcpy(t->label_flags, p + 40, 12);
    t->color_info_highlight = p[52];
    memcpy(t->reserved53, p + 53, 3);
    t->color_high_temperature = paramValue(p + 56, temps, 0);
    t->color_low_temperature = paramValue(p + 60, temps, 0);
}

// Writes floats whatever layout the record was read from. An integer 30 from an older block goes
// out as 00 00 F0 41, so the result only fits a version that parseParamBlock reads with intFields
// 0.
void storeParamBlock(unsigned char* p, const OfflineTempParam* t)
{
    memcpy(p, t->reserved0, 3);
    p[3] = t->range_code;
    p[4] = t->byte4;
    memcpy(p + 5, t->reserved5, 4);
    p[9] = t->byte9;
    memcpy(p + 10, t->reserved10, 2);
    putF32(p + 12, t->emissivity);
    putF32(p + 16, t->enviro_temp);
    putF32(p + 20, t->humidity_temp);
    putF32(p + 24, t->correct_temp);
    memcpy(p + 28, t->reserved28, 4);
    putF32(p + 32, t->reflected_temp);
    putF32(p + 36, t->distance);
    memcpy(p + 40, t->label_flags, 12);
    p[52] = t->color_info_highlight;
    memcpy(p + 53, t->reserved53, 3);
    putF32(p + 56, t->color_high_temperature);
    putF32(p + 60, t->color_low_temperature);
}

void parseTempRange(const unsigned char* p, OfflineTempRange* r)
{
    r->temprange_high_temperature = getF32(p);
    r->temprange_low_temperature = getF32(p + 4);
    memcpy(r->rest, p + 8, sizeof r->rest);
}

void storeTempRange(unsigned char* p, const OfflineTempRange* r)
{
    putF32(p, r->temprange_high_temperature);
    putF32(p + 4, r->temprange_low_temperature);
    memcpy(p + 8, r->rest, sizeof r->rest);
}

// Reads one 92-byte record. point_count is taken unchecked, so callers compare it with
// OFFLINE_PIC_RULE_POINTS before anyone loops over points; name gets no terminator if all 32 bytes
// are used.
void parseRule(const unsigned char* p, OfflineRule* r)
{
    r->number = p[0];
    r->enable = p[1];
    r->type = p[2];
    r->reserved = p[3];
    memcpy(r->name, p + 4, OFFLINE_PIC_RULE_NAME_LEN);
    r->emissivity = getF32(p + 36);
    r->distance = getF32(p + 40);
    r->reflected_temp = getF32(p + 44);
    r->point_count = getU32(p + 48);
    // All ten slots are read regardless of point_count. The last one has x at 88 and y at 90,
    // which ends the record at byte 92.
    for (int i = 0; i < OFFLINE_PIC_RULE_POINTS; ++i) {
        r->points[i].x = getU16(p + 52 + 4 * i);
        r->points[i].y = getU16(p + 54 + 4 * i);
    }
}

void storeRule(unsigned char* p, const OfflineRule* r)
{
    p[0] = r->number;
    p[1] = r->enable;
    p[2] = r->type;
    p[3] = r->reserved;
    memcpy(p + 4, r->name, OFFLINE_PIC_RULE_NAME_LEN);
    putF32(p + 36, r->emissivity);
    putF32(p + 40, r->distance);
    putF32(p + 44, r->reflected_temp);
    putU32(p + 48, r->point_count);
    // Slots past point_count are written too, so a record that was read and stored again keeps its
    // bytes.
    for (int i = 0; i < OFFLINE_PIC_RULE_POINTS; ++i) {
        putU16(p + 52 + 4 * i, r->points[i].x);
        putU16(p + 54 + 4 * i, r->points[i].y);
    }
}

} // namespace offlinecapture
