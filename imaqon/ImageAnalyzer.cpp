// The five image operations over the palette, matching and fusion libraries.
#include "ImageAnalyzer.h"

#include "AlignedMemory.h"
#include "ImaqonLog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Runs one image operation per call: palette mapping, alarm colouring, matching of a visible and a
// thermal picture, or their fusion. Each operation hands its own small functions to runOperation,
// which checks the pointers, sets up one library for the frame size, runs the step and releases
// the library, so no handle is kept from one call to the next. The handles and memory tables are
// members shared by set-up, step and release, so two operations must not run at once on the same
// object. The output's type and size are filled in only after the library has succeeded.
#define LOG_ERROR(...) printLog(IMAQON_ERROR, "ImaqonAnalyze", __LINE__, __VA_ARGS__)
#define LOG_NORMAL(...) printLog(IMAQON_NORMAL, "ImaqonAnalyze", __LINE__, __VA_ARGS__)

namespace Imaqon
{

namespace
{

// The matching library's calls answer 1 for success, so testing their result against zero would
// read it the wrong way round.
constexpr int kMatchoraOk = 1;
// Key of the first of six matching parameters; thermalVisionMatch adds 0 to 5, which gives
// 0x20000001 to 0x20000006.
constexpr unsigned int kMatchParamKeyBase = 0x20000001u;

// The cast comes before the multiplication so that the product is formed in size_t; two 16-bit
// sides multiplied as int can overflow, as 65535 * 65535 would.
size_t pixelsOf(const IMAQON_ImageFrameInfo& frame)
{
    return size_t(frame.uFrameW) * frame.uFrameH;
}

// Leaves uFrameLenth alone because the steps differ there: thermalVisionMatch keeps the caller's
// value, while the others compute a new one.
void setOutput(IMAQON_ImageFrameInfo* out, unsigned char type, unsigned short w, unsigned short h, float bytes)
{
    out->uFrameType = type;
    out->uFrameW = w;
    out->uFrameH = h;
    out->fPixelBytes = bytes;
}

// Frees a malloc'ed scratch buffer on every path out of a step.
struct Scratch {
    // At least one byte is requested, because calloc may answer null for zero bytes and null has
    // to mean a failed allocation here.
    explicit Scratch(size_t size)
        : data(static_cast<unsigned char*>(std::calloc(size == 0 ? 1 : size, 1)))
    {
    }
    ~Scratch() { std::free(data); }
    // A copy would free the same buffer a second time.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    unsigned char* data;
};

// The check every step starts with: the output, the record and, as
// `inputsSet` tells, every input pointer of the record are set.
template <typename Record, typename InputsSet>
bool argumentsMissing(const IMAQON_ImageFrameInfo* out, const Record* record, InputsSet inputsSet)
{
    // The order of the tests matters: out is checked before its pFrame is read, and record before
    // inputsSet dereferences it.
    const bool missing = out == nullptr || out->pFrame == nullptr || record == nullptr || !inputsSet(*record);
    if (missing)
        LOG_ERROR("Input Param is Null.\n");
    return missing;
}

// The sequence every operation shares: check the arguments, set the one
// library up, run the step, release the library on success and failure
// alike, and log the operation's success text.
template <typename Record, typename InputsSet, typename SetUp, typename Release, typename Step>
bool runOperation(const IMAQON_ImageFrameInfo* out, const Record* record, InputsSet inputsSet, SetUp setUp,
    Release release, Step step, const char* successText)
{
    // Nothing has been set up at this point, so this is the one way out that needs no release.
    if (argumentsMissing(out, record, inputsSet))
        return false;
    // Set-up can stop halfway, for example with the memory allocated but no handle created.
    // Release therefore runs here too and has to cope with a partly filled state.
    if (!setUp()) {
        release();
        return false;
    }
    const bool ok = step();
    release();
    if (ok)
        LOG_NORMAL("%s", successText);
    return ok;
}

} // namespace

ImageAnalyzer::ImageAnalyzer() = default;

// After a finished operation the bases are null and the three releases do nothing. An object that
// never ran one relies on its bases starting out as null.
ImageAnalyzer::~ImageAnalyzer()
{
    // Every step releases what it set up; this only guards against a missed path.
    releaseColorDealLib();
    releaseTVMatchLib();
    releaseTVFusionLib();
}

// Queries the table sizes, allocates, creates the handle and loads the defaults, each step needing
// the one before. A failure returns at once without undoing anything; runOperation then calls
// releaseColorDealLib.
bool ImageAnalyzer::initColorDealLib(int width, int height)
{
    // Null bases tell releaseColorDealLib that there is nothing to free. Clearing also forgets any
    // address still held, so earlier tables must have been released before this runs.
    std::memset(m_stColorDealMemTab, 0, sizeof(m_stColorDealMemTab));
    const ISP_Resolution resolution { width, height };
    int rc = ISP_GetMemSize(&resolution, m_stColorDealMemTab);
    if (rc != VARNEL_OK) {
        LOG_ERROR("ISP_GetMemSize Error:%d\n", rc);
        return false;
    }
    // These tables are allocated and freed by the library's own pair of calls. They must not go to
    // freeAlign, which expects blocks from mallocAlign.
    rc = ISP_AllocMemTab(m_stColorDealMemTab, 2);
    if (rc != VARNEL_OK) {
        LOG_ERROR("ISP alloc memory failed:%d.\n", rc);
        return false;
    }
    rc = ISP_Create(&resolution, m_stColorDealMemTab, &m_hColorDeal);
    if (rc != VARNEL_OK) {
        LOG_ERROR("ISP Create handle failed:%d.\n", rc);
        return false;
    }
    // The defaults have to be in place before the step runs, because colorHighlight then replaces
    // eight settings on top of them.
    rc = ISP_SetConfig(m_hColorDeal, ISP_CMD_LOAD_DEFAULTS, nullptr, 0);
    if (rc != VARNEL_OK) {
        LOG_ERROR("ISP set default params failed:%d.\n", rc);
        return false;
    }
    LOG_NORMAL("initColorDealLib is OK\n");
    return true;
}

// The handle has no release call of its own; it is forgotten together with the tables it was
// created in, and must not be used after this.
void ImageAnalyzer::releaseColorDealLib()
{
    // Returns only when both bases are null, so a half-filled pair still goes to the library to be
    // freed.
    if (m_stColorDealMemTab[0].base == nullptr && m_stColorDealMemTab[1].base == nullptr)
        return;
    const int rc = ISP_FreeMemTab(m_stColorDealMemTab, 2);
    if (rc != VARNEL_OK)
        LOG_ERROR("ISP_FreeMemTab failed:%d\n", rc);
    // The tables are gone or unusable either way; never free them twice.
    m_stColorDealMemTab[0].base = nullptr;
    m_stColorDealMemTab[1].base = nullptr;
    m_hColorDeal = nullptr;
}

// Unlike the colour library, this one gets a single block that the class allocates itself, with
// the size and alignment MP_GetMemSize reports. As in the other set-ups, a failure leaves the
// cleaning up to runOperation.
bool ImageAnalyzer::initTVMatchLib(const MP_SizeInfo& size)
{
    std::memset(&m_stTVMatchMem, 0, sizeof(m_stTVMatchMem));
    int rc = MP_GetMemSize(&size, &m_stTVMatchMem);
    if (rc != kMatchoraOk) {
        LOG_ERROR("MP_GetMemSize Error:%d\n", rc);
        return false;
    }
    m_stTVMatchMem.base = mallocAlign(m_stTVMatchMem.size, m_stTVMatchMem.alignment);
    if (m_stTVMatchMem.base == nullptr) {
        LOG_ERROR("MallocAlign Error\n");
        return false;
    }
    rc = MP_Create(&size, &m_stTVMatchMem, &m_hTVMatch);
    if (rc != kMatchoraOk) {
        LOG_ERROR("MP_Create Error:%d\n", rc);
        return false;
    }
    LOG_NORMAL("initTVMatchLib is OK\n");
    return true;
}

// Needs no test of its own, because freeAlign ignores null; clearing the base makes a second call
// do nothing.
void ImageAnalyzer::releaseTVMatchLib()
{
    freeAlign(m_stTVMatchMem.base);
    m_stTVMatchMem.base = nullptr;
    m_hTVMatch = nullptr;
}

// Stops at the first failure and keeps what it has already allocated, for releaseTVFusionLib to
// free. Both bases must be null on entry, or an entry never reached would later be freed as if it
// were a block from mallocAlign.
int ImageAnalyzer::mallocAlignMemTab(CF_MemTab memTab[2])
{
    for (int i = 0; i < 2; ++i) {
        memTab[i].memBase = mallocAlign(memTab[i].memSize, memTab[i].memAlignment);
        if (memTab[i].memBase == nullptr)
            return -1;
    }
    return 0;
}

// Skips entries that were never allocated and clears each base it frees, so it can follow a
// partial allocation or be called again. The answer is 0 in every case.
int ImageAnalyzer::freeAlignMemTab(CF_MemTab memTab[2])
{
    for (int i = 0; i < 2; ++i) {
        if (memTab[i].memBase != nullptr) {
            freeAlign(memTab[i].memBase);
            memTab[i].memBase = nullptr;
        }
    }
    return 0;
}

// Follows the pattern of the other set-ups: clear the tables, query, allocate, create. The tables
// come from mallocAlignMemTab and so have to go back through freeAlignMemTab.
bool ImageAnalyzer::initTVFusionLib(int width, int height)
{
    std::memset(m_stTVFusionMemTab, 0, sizeof(m_stTVFusionMemTab));
    const CF_Resolution resolution { width, height };
    if (CF_GetMemSize(&resolution, m_stTVFusionMemTab) != CF_OK) {
        LOG_ERROR("SPT estimate get memory size failed.\n");
        return false;
    }
    if (mallocAlignMemTab(m_stTVFusionMemTab) != 0) {
        LOG_ERROR("SPT alloc memory failed.\n");
        return false;
    }
    if (CF_Create(&resolution, m_stTVFusionMemTab, &m_pTVFusionHandle) != CF_OK) {
        LOG_ERROR("SPT Create handle failed.\n");
        return false;
    }
    LOG_NORMAL("initTVFusionLib is OK");
    return true;
}

// One base that is set is enough to go on, since the allocation may have failed at the second
// table.
void ImageAnalyzer::releaseTVFusionLib()
{
    if (m_stTVFusionMemTab[0].memBase == nullptr && m_stTVFusionMemTab[1].memBase == nullptr)
        return;
    if (freeAlignMemTab(m_stTVFusionMemTab) != 0)
        LOG_ERROR("SPT Free MemTab failed.\n");
    m_pTVFusionHandle = nullptr;
}

// The mapping step of both palette operations. secondType is the one format besides RGB24 that the
// calling operation accepts: IMAQON_FRAME_PALETTE2 for a palette looked up by index,
// IMAQON_FRAME_NV16 for a table the caller supplies. The output buffer needs three bytes a pixel
// for RGB24 and two otherwise.
bool ImageAnalyzer::pseudoColor(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_ImageFrameInfo& in,
    const unsigned char* table, unsigned char picType, unsigned char secondType)
{
    const size_t pixels = pixelsOf(in);
    if (picType != IMAQON_FRAME_RGB24 && picType != secondType) {
        LOG_ERROR("PC_Process failed:pInGrayImage->uPicType=%d is Unknow!\n", picType);
        return false;
    }
    // Decides which picture the caller gets. For 640 by 480, which is 307200 pixels, RGB24 puts
    // 921600 bytes in the output and 614400 in scratch; for the other format the two sizes change
    // places.
    const bool colour = picType == IMAQON_FRAME_RGB24;
    // The mapping always writes both pictures; the one not wanted goes to scratch.
    Scratch scratch(pixels * (colour ? 2 : 3));
    if (scratch.data == nullptr) {
        LOG_ERROR("PC_Process failed:%d\n", VARNEL_ERR_ALLOC);
        return false;
    }
    // This call takes the height before the width, the reverse of initColorDealLib. The first
    // destination receives the three-byte picture and the second the two-byte one, so the two
    // choices must stay opposite to each other.
    const int rc = PC_Process(m_hColorDeal, in.pFrame, in.uFrameH, in.uFrameW, table,
        colour ? pOutGrayImage->pFrame : scratch.data, colour ? scratch.data : pOutGrayImage->pFrame);
    if (rc != VARNEL_OK) {
        LOG_ERROR("PC_Process failed:%d\n", rc);
        return false;
    }
    setOutput(pOutGrayImage, picType, in.uFrameW, in.uFrameH, colour ? 3.0f : 2.0f);
    pOutGrayImage->uFrameLenth = static_cast<unsigned int>(pixels * (colour ? 3 : 2));
    return true;
}

bool ImageAnalyzer::imagePseudoColorPSC(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_PSCParamInfo* pInGrayImage)
{
    // The record is read only once the check has found it set.
    return runOperation(
        pOutGrayImage, pInGrayImage, [](const auto& r) { return r.InImageFrame.pFrame != nullptr; },
        [&] { return initColorDealLib(pInGrayImage->InImageFrame.uFrameW, pInGrayImage->InImageFrame.uFrameH); },
        [this] { releaseColorDealLib(); },
        [&] {
            const IMAQON_ImageFrameInfo& in = pInGrayImage->InImageFrame;
            unsigned char table[PC_TABLE_BYTES];
            // Gives a defined value to any entry the palette lookup does not write.
            std::memset(table, 0, sizeof(table));
            const int rc = PC_GetMapColor(pInGrayImage->uPaletteIndex, table);
            if (rc != VARNEL_OK) {
                LOG_ERROR("PC_GetMapColor failed:%d\n", rc);
                return false;
            }
            return pseudoColor(pOutGrayImage, in, table, pInGrayImage->uPicType, IMAQON_FRAME_PALETTE2);
        },
        "imagePseudoColorPSC is OK\n");
}

bool ImageAnalyzer::imagePseudoColorCSC(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_CPCParamInfo* pInGrayImage)
{
    return runOperation(
        pOutGrayImage, pInGrayImage,
        [](const auto& r) { return r.InImageFrame.pFrame != nullptr && r.uCMap != nullptr; },
        [&] { return initColorDealLib(pInGrayImage->InImageFrame.uFrameW, pInGrayImage->InImageFrame.uFrameH); },
        [this] { releaseColorDealLib(); },
        [&] {
            // The caller's table reaches the same PC_Process call as the one imagePseudoColorPSC
            // fills, so it needs the same layout and PC_TABLE_BYTES bytes.
            return pseudoColor(pOutGrayImage, pInGrayImage->InImageFrame, pInGrayImage->uCMap, pInGrayImage->uPicType,
                IMAQON_FRAME_NV16);
        },
        "imagePseudoColorCSC is OK\n");
}

bool ImageAnalyzer::imageColorHighlightCH(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_HighLightParamInfo* pInGrayImage)
{
    return runOperation(
        pOutGrayImage, pInGrayImage,
        [](const auto& r) { return r.In14BitsImageFrame.pFrame != nullptr && r.In8BitsImageFrame.pFrame != nullptr; },
        [&] {
            // The library is sized by the 14-bit frame, while colorHighlight describes the output
            // by the 8-bit one, so both frames have to show the same picture at the same size.
            const IMAQON_ImageFrameInfo& in14 = pInGrayImage->In14BitsImageFrame;
            return initColorDealLib(in14.uFrameW, in14.uFrameH);
        },
        [this] { releaseColorDealLib(); }, [&] { return colorHighlight(pOutGrayImage, *pInGrayImage); },
        "imageColorHighlightCH is OK");
}

// Sends the alarm settings and then colours the picture in one of two ways. RGB24 passes the
// caller's 8-bit frame and lets the library write straight to the output; GRAY8 makes the same
// call on scratch buffers and copies the grey one out. Another type is refused, though only after
// the settings were sent.
bool ImageAnalyzer::colorHighlight(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_HighLightParamInfo& info)
{
    const IMAQON_ImageFrameInfo& in14 = info.In14BitsImageFrame;
    const IMAQON_ImageFrameInfo& in8 = info.In8BitsImageFrame;
    // All eight settings go over whatever the mode, so the library alone
    // decides which of them a mode uses.
    ISP_ConfigRecord record;
    // The library is handed the whole record by its size, so the pairs and padding not filled
    // below must not hold stray stack bytes.
    std::memset(&record, 0, sizeof(record));
    const ISP_ConfigPair pairs[8] = {
        { ISP_KEY_ALARM_MODE, info.uHighlightMode },
        { ISP_KEY_HIGH_COLOR, info.uHighColor },
        { ISP_KEY_LOW_COLOR, info.uLowColor },
        { ISP_KEY_INTERVAL_COLOR, info.uIntervalColor },
        { ISP_KEY_HIGH_THRESHOLD, info.uHighThreshold },
        { ISP_KEY_LOW_THRESHOLD, info.uLowThreshold },
        { ISP_KEY_INTERVAL_BOUND1, info.uIntervalBound1 },
        { ISP_KEY_INTERVAL_BOUND2, info.uIntervalBound2 },
    };
    // Has to equal the number of entries in pairs; a setting added to the list needs this count
    // and the array size raised with it.
    record.count = 8;
    std::memcpy(record.pairs, pairs, sizeof(pairs));
    bool ok = false;
    if (ISP_SetConfig(m_hColorDeal, ISP_CMD_SET_PARAMS, &record, sizeof(record)) != VARNEL_OK) {
        LOG_ERROR("ISP Set Config failed.\n");
    } else {
        // The byte pointer is read as 16-bit values, so the frame must be aligned for unsigned
        // short and hold two bytes for each pixel.
        const ISP_ImageInfo image { in14.uFrameW, in14.uFrameH, reinterpret_cast<const unsigned short*>(in14.pFrame) };
        const size_t length8 = in8.uFrameLenth;
        if (info.uPicType == IMAQON_FRAME_RGB24) {
            const int rc = ISP_colorAlarm_Process(m_hColorDeal, &image, in8.pFrame, pOutGrayImage->pFrame);
            if (rc != VARNEL_OK) {
                LOG_ERROR("ISP_colorAlarm_Process failed:%d\n", rc);
            } else {
                setOutput(pOutGrayImage, IMAQON_FRAME_RGB24, in8.uFrameW, in8.uFrameH, 3.0f);
                pOutGrayImage->uFrameLenth = static_cast<unsigned int>(pixelsOf(in8) * 3);
                ok = true;
            }
        } else if (info.uPicType == IMAQON_FRAME_GRAY8) {
            // The 8-bit result is what the library leaves in a zeroed buffer.
            Scratch gray(length8);
            // Three colour bytes for each grey byte: an 8-bit frame of 640 by 480 has a length of
            // 307200, which makes this buffer 921600 bytes. The colour picture is dropped when the
            // branch ends.
            Scratch colour(length8 * 3);
            if (gray.data == nullptr || colour.data == nullptr) {
                LOG_ERROR("ISP_colorAlarm_Process failed:%d\n", VARNEL_ERR_ALLOC);
            } else {
                // gray.data takes the place in8.pFrame has in the RGB24 branch, so the caller's
                // 8-bit pixels play no part in this result; only that frame's size and length do.
                const int rc = ISP_colorAlarm_Process(m_hColorDeal, &image, gray.data, colour.data);
                if (rc != VARNEL_OK) {
                    LOG_ERROR("ISP_colorAlarm_Process failed:%d\n", rc);
                } else {
                    // A frame claiming more than one byte a pixel must not overrun the output.
                    std::memcpy(
                        pOutGrayImage->pFrame, gray.data, std::min<size_t>(length8, pOutGrayImage->uFrameLenth));
                    setOutput(pOutGrayImage, IMAQON_FRAME_GRAY8, in8.uFrameW, in8.uFrameH, 1.0f);
                    // Must come after the copy: until then uFrameLenth holds the room the caller
                    // offers, and the copy is limited by it.
                    pOutGrayImage->uFrameLenth = static_cast<unsigned int>(pixelsOf(in8));
                    ok = true;
                }
            }
        } else {
            LOG_ERROR("ISP_colorAlarm_Process failed:info.uPicType=%d is Unknow!\n", info.uPicType);
        }
    }
    return ok;
}

bool ImageAnalyzer::imageThermalVisionMatchTVM(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_TVMParamInfo* pInGrayImage)
{
    return runOperation(
        pOutGrayImage, pInGrayImage,
        [](const auto& r) { return r.VisionImageFrame.pFrame != nullptr && r.ThermalImageFrame.pFrame != nullptr; },
        [&] {
            const IMAQON_ImageFrameInfo& visible = pInGrayImage->VisionImageFrame;
            const IMAQON_ImageFrameInfo& thermal = pInGrayImage->ThermalImageFrame;
            const MP_SizeInfo size { visible.uFrameW, visible.uFrameH, thermal.uFrameW, thermal.uFrameH,
                { 0, 0, 0, 0 } };
            return initTVMatchLib(size);
        },
        [this] { releaseTVMatchLib(); }, [&] { return thermalVisionMatch(pOutGrayImage, *pInGrayImage); },
        "imageThermalVisionMatchTVM is OK");
}

// Sends the picture sizes and six matching parameters, then joins both pictures in one buffer,
// because Match_Process takes a single input. The result is described as NV16 in the thermal
// picture's size.
bool ImageAnalyzer::thermalVisionMatch(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_TVMParamInfo& info)
{
    const IMAQON_ImageFrameInfo& visible = info.VisionImageFrame;
    const IMAQON_ImageFrameInfo& thermal = info.ThermalImageFrame;
    MP_ConfigRecord record;
    std::memset(&record, 0, sizeof(record));
    const unsigned int params[6] = { info.uMatchParam1, info.uMatchParam2, info.uMatchParam3, info.uMatchParam4,
        info.uMatchParam5, info.uMatchParam6 };
    // Four sizes in entries 0 to 3 and six parameters in entries 4 to 9. The count must change
    // along with either group.
    record.count = 10;
    record.pairs[0] = { MP_KEY_VISIBLE_WIDTH, visible.uFrameW };
    record.pairs[1] = { MP_KEY_VISIBLE_HEIGHT, visible.uFrameH };
    record.pairs[2] = { MP_KEY_THERMAL_WIDTH, thermal.uFrameW };
    record.pairs[3] = { MP_KEY_THERMAL_HEIGHT, thermal.uFrameH };
    // The last turn, i = 5, fills entry 9 with key 0x20000006 and uMatchParam6.
    for (unsigned int i = 0; i < 6; ++i)
        record.pairs[4 + i] = { kMatchParamKeyBase + i, params[i] };

    bool ok = false;
    int rc = MP_SetConfig(m_hTVMatch, MP_CMD_SET_PARAMS, &record, sizeof(record));
    if (rc != kMatchoraOk) {
        LOG_ERROR("MP_SetConfig failed:%d\n", rc);
    } else {
        // Visible, thermal, then room of the thermal size left zero.
        const uint64_t inputLength = uint64_t(visible.uFrameLenth) + 2 * uint64_t(thermal.uFrameLenth);
        // The length is summed in 64 bits because three 32-bit lengths can wrap, and Match_Process
        // takes it as an unsigned int. A sum that is too large asks for no real buffer here and is
        // refused by the next test.
        Scratch input(inputLength <= UINT32_MAX ? size_t(inputLength) : 0);
        if (inputLength > UINT32_MAX || input.data == nullptr) {
            LOG_ERROR("Match_Process failed:%d\n", MP_ERR_MEMORY);
        } else {
            std::memcpy(input.data, visible.pFrame, visible.uFrameLenth);
            // The thermal picture starts right where the visible one ends. With 1843200 visible
            // and 614400 thermal bytes it fills 1843200 up to 2457600, and the zeroed rest runs to
            // 3072000.
            std::memcpy(input.data + visible.uFrameLenth, thermal.pFrame, thermal.uFrameLenth);
            // The output's length is passed along with its pointer, so the caller has to fill in
            // uFrameLenth before the operation.
            rc = Match_Process(m_hTVMatch, input.data, static_cast<unsigned int>(inputLength), pOutGrayImage->pFrame,
                pOutGrayImage->uFrameLenth);
            if (rc != kMatchoraOk) {
                LOG_ERROR("Match_Process failed:%d\n", rc);
            } else {
                // The length stays as the caller gave it.
                setOutput(pOutGrayImage, IMAQON_FRAME_NV16, thermal.uFrameW, thermal.uFrameH, 2.0f);
                ok = true;
            }
        }
    }
    return ok;
}

bool ImageAnalyzer::imageThermalVisionFusionTVF(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_TVFParamInfo* pInGrayImage)
{
    return runOperation(
        pOutGrayImage, pInGrayImage,
        [](const auto& r) { return r.VisionImageFrame.pFrame != nullptr && r.ThermalImageFrame.pFrame != nullptr; },
        [&] {
            // Only the thermal size sets up the library; the visible picture's size is given with
            // its frame in thermalVisionFusion.
            const IMAQON_ImageFrameInfo& thermal = pInGrayImage->ThermalImageFrame;
            return initTVFusionLib(thermal.uFrameW, thermal.uFrameH);
        },
        [this] { releaseTVFusionLib(); }, [&] { return thermalVisionFusion(pOutGrayImage, *pInGrayImage); },
        "imageThermalVisionFusionTVF is OK");
}

// Sets the mode and strength, then fuses both pictures straight into the caller's buffer. When
// either call fails, the output's type, size and length stay as they were.
bool ImageAnalyzer::thermalVisionFusion(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_TVFParamInfo& info)
{
    const IMAQON_ImageFrameInfo& visible = info.VisionImageFrame;
    const IMAQON_ImageFrameInfo& thermal = info.ThermalImageFrame;
    bool ok = false;
    // A strength beyond INT_MAX turns negative and is refused as out of range.
    const CF_Params params { info.uFusionMode, static_cast<int>(info.uFusionStrength) };
    if (CF_SetConfig(m_pTVFusionHandle, &params, sizeof(params)) != CF_OK) {
        LOG_ERROR("SPT Set Config failed.\n");
    } else {
        const CF_Frame visibleFrame { visible.uFrameW, visible.uFrameH, visible.pFrame };
        const CF_Frame thermalFrame { thermal.uFrameW, thermal.uFrameH, thermal.pFrame };
        // Starts with the thermal size, but it is passed for writing, so the description below
        // uses the width and height found in it after the call.
        CF_Frame outputFrame { thermal.uFrameW, thermal.uFrameH, pOutGrayImage->pFrame };
        if (CF_Process(m_pTVFusionHandle, &visibleFrame, &thermalFrame, &outputFrame) != CF_OK) {
            LOG_ERROR("SPT CF_Process failed.\n");
        } else {
            setOutput(pOutGrayImage, IMAQON_FRAME_YV12, static_cast<unsigned short>(outputFrame.width),
                static_cast<unsigned short>(outputFrame.height), 1.5f);
            // YV12 takes three bytes for every two pixels, so 640 by 480 gives 307200 * 3 / 2 =
            // 460800. Multiplying in 64 bits before halving avoids overflow and keeps the half
            // byte a pixel.
            pOutGrayImage->uFrameLenth
                = static_cast<unsigned int>(uint64_t(outputFrame.width) * uint64_t(outputFrame.height) * 3 / 2);
            ok = true;
        }
    }
    return ok;
}

} // namespace Imaqon
