// Questions answered without a full read: is this a container, what kind of
// picture, and the resolution look-ups of the fusion parameters.
#include "OffLineCaptureLayout.h"

using namespace offlinecapture;

// Passing NULL for the record makes findRawBlock search without storing anything. Its error codes
// are returned unchanged; they start at 32 and so cannot be mistaken for the type value 3.
int Sub_Offline_Pic_No_Tag_Identify(const unsigned char* data, int length)
{
    int64_t pos = 0;
    const int ret = findRawBlock(data, length, NULL, &pos);
    return ret == 0 ? OFFLINE_PIC_TYPE_NO_TAG : ret;
}

// The result mixes picture types (0 to 4) with the input error codes 32 and 33, so callers should
// compare against specific types rather than test for nonzero.
int Sub_Pic_Type_Identification(const unsigned char* data, int length)
{
    if (data == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return OFFLINE_PIC_BUF_ERR;
    }
    if (length <= 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return OFFLINE_PIC_LENGTH_ERR;
    }
    // Without this guard a shorter buffer would put tail before the start of data. The two tags
    // are compared first because they need only the last 16 bytes, while the fallback scans the
    // picture.
    if (length >= OFFLINE_IDENTIFY_LEN) {
        const unsigned char* tail = data + length - OFFLINE_IDENTIFY_LEN;
        if (memcmp(tail, kTrailerTag, OFFLINE_IDENTIFY_LEN) == 0)
            return OFFLINE_PIC_TYPE_TRAILER;
        if (memcmp(tail, kIdentifyTag, OFFLINE_IDENTIFY_LEN) == 0)
            return OFFLINE_PIC_TYPE_TAGGED;
    }
    // Every failure of the scan becomes TYPE_NONE here; the detailed code is dropped.
    return Sub_Offline_Pic_No_Tag_Identify(data, length) == OFFLINE_PIC_TYPE_NO_TAG ? OFFLINE_PIC_TYPE_NO_TAG
                                                                                    : OFFLINE_PIC_TYPE_NONE;
}

// Only the untagged and tagged types count as containers, so a picture ending in the trailer tag
// gives 0. A tagged file is accepted by its last 16 bytes alone, so a 1 does not promise that a
// full read will succeed.
int Offline_Pic_Identification(const unsigned char* data, int length)
{
    if (data == NULL) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return 0;
    }
    if (length <= 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "Input parameters error = <OFFLINE_PIC_LENGTH_ERR>.\n");
        return 0;
    }
    const int type = Sub_Pic_Type_Identification(data, length);
    if (type == OFFLINE_PIC_TYPE_NO_TAG || type == OFFLINE_PIC_TYPE_TAGGED)
        return 1;
    OFFLINE_LOG(OFFLINE_LOG_ERR, "err_num=[%d]! = <Sub_Pic_Type_Identification ERR>.\n", type);
    return 0;
}


typedef struct {
    int index;
    int width;
    int height;
} ResolutionRow;

// The indexes have gaps (5 and 8 to 11, for example), so rows are found by their index field and
// not by position. Sizes do not map back to one index: 27 and 37 are both 1920 x 1080.
static const ResolutionRow kResolutions[] = { { 0, 528, 320 }, { 1, 352, 288 }, { 2, 176, 120 }, { 3, 704, 480 },
    { 4, 704, 240 }, { 6, 320, 240 }, { 7, 160, 120 }, { 12, 384, 288 }, { 15, 400, 300 }, { 16, 640, 480 },
    { 17, 1600, 1200 }, { 18, 800, 600 }, { 19, 1280, 720 }, { 20, 1280, 960 }, { 21, 1600, 912 }, { 27, 1920, 1080 },
    { 28, 2560, 1920 }, { 30, 2048, 1536 }, { 35, 1280, 1024 }, { 36, 960, 480 }, { 37, 1920, 1080 },
    { 44, 2592, 2048 }, { 45, 3296, 2472 }, { 46, 1376, 768 }, { 47, 1366, 768 }, { 48, 1360, 768 }, { 49, 1680, 1050 },
    { 50, 720, 720 }, { 51, 1280, 1280 }, { 52, 2048, 768 }, { 53, 2048, 2048 }, { 54, 2560, 2048 }, { 55, 3072, 2048 },
    { 62, 4000, 3000 }, { 63, 4096, 2160 }, { 64, 3840, 2160 }, { 65, 4000, 2250 }, { 66, 3072, 1728 },
    { 67, 2592, 1944 }, { 68, 2464, 1520 }, { 69, 1280, 1920 }, { 70, 2560, 1440 }, { 71, 1024, 1024 },
    { 72, 160, 128 }, { 73, 324, 240 }, { 74, 324, 256 }, { 75, 336, 256 }, { 76, 640, 512 }, { 77, 2720, 2048 },
    { 78, 384, 256 } };

// The upper bound equals the highest index in the table and has to be raised along with any row
// added above 78. Gaps such as 5 pass the bound and end in NULL.
static const ResolutionRow* findResolution(int index)
{
    if (index < 0 || index > 78)
        return NULL;
    for (size_t i = 0; i < sizeof kResolutions / sizeof kResolutions[0]; ++i) {
        if (kResolutions[i].index == index)
            return &kResolutions[i];
    }
    return NULL;
}

// Gives -1 for an unknown index; index 16 gives 640.
int Offline_Pic_Get_Resolution_Width(int index)
{
    const ResolutionRow* row = findResolution(index);
    return row == NULL || row->width == 0 ? -1 : row->width;
}

int Offline_Pic_Get_Resolution_Height(int index)
{
    const ResolutionRow* row = findResolution(index);
    return row == NULL || row->height == 0 ? -1 : row->height;
}

// A result of 0 is ambiguous: it stands for a null record or a stored zero, yet 0 is also a valid
// table index (528 x 320). readFusion replaces the values only when both indexes are zero.
uint32_t Offline_Pic_Get_Resolution_Vis(const OfflinePicInfo* info)
{
    return info == NULL ? 0 : getU32(info->fusion_params + OFFLINE_FUSION_RESOLUTION_VIS);
}

uint32_t Offline_Pic_Get_Resolution_Thm(const OfflinePicInfo* info)
{
    return info == NULL ? 0 : getU32(info->fusion_params + OFFLINE_FUSION_RESOLUTION_THM);
}
