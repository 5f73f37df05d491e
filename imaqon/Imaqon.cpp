// The exported operations: the checks every call makes around its worker step.
#include "Imaqon.h"

#include "ImageAnalyzer.h"
#include "ImaqonLog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using Imaqon::ImageAnalyzer;
using Imaqon::printLog;

// Both are macros rather than functions so that __LINE__ expands where the message is raised: the
// number in the log text then points at the check that refused the call.
#define LOG_ERROR(...) printLog(IMAQON_ERROR, "Imaqon", __LINE__, __VA_ARGS__)
#define LOG_NORMAL(...) printLog(IMAQON_NORMAL, "Imaqon", __LINE__, __VA_ARGS__)

// The texts for missing input frames, kept whole so they read as logged.
// clang-format off
#define kInputMissing \
    "InImageFrame is NULL. pInGrayImage->InImageFrame.pFrame=%p;pInGrayImage->InImageFrame.uFrameLenth=%d\n"
// The arguments must follow in this order: frame pointer, frame length, table pointer, table
// length. printLog carries the printf format attribute, so the compiler can check them against
// this text.
#define kCustomInputMissing \
    "InImageFrame is NULL. pInGrayImage->InImageFrame.pFrame=%p;pInGrayImage->InImageFrame.uFrameLenth=%d;" \
    "pInGrayImage->uCMap=%p;pInGrayImage->uMapLen=%d\n"
#define kHighlightInputMissing \
    "InImageFrame is NULL.             " \
    "pInGrayImage->In14BitsImageFrame.pFrame=%p;pInGrayImage->In14BitsImageFrame.uFrameLenth=%d;            " \
    "pInGrayImage->In8BitsImageFrame.pFrame=%p;pInGrayImage->In8BitsImageFrame.uFrameLenth=%d\n"
#define kTwoPictureInputMissing \
    "InImageFrame is NULL.             " \
    "pInGrayImage->VisionImageFrame.pFrame=%p;pInGrayImage->VisionImageFrame.uFrameLenth=%d;            " \
    "pInGrayImage->ThermalImageFrame.pFrame=%p;pInGrayImage->ThermalImageFrame.uFrameLenth=%d\n"
// clang-format on

namespace
{

using FrameField = IMAQON_ImageFrameInfo;

// The frame's length against its size; exact, since single precision cannot
// tell lengths above 2^24 bytes apart.
bool lengthMatchesSize(const IMAQON_ImageFrameInfo& frame)
{
    // The casts come before the multiplication because two unsigned shorts would otherwise be
    // promoted to signed int, which 65535 * 65535 overflows; as uint32_t the product 4294836225
    // still fits. A 640x512 frame at 1.5 bytes per pixel must state exactly 491520 bytes. A zero
    // width or height gives 0 and so fails against a non-zero length.
    const double size = double(uint32_t(frame.uFrameW) * uint32_t(frame.uFrameH)) * double(frame.fPixelBytes);
    return size == double(frame.uFrameLenth);
}

// Measures the length against what the pixel format needs, not against the caller's fPixelBytes. A
// 640x512 frame of 16-bit gray declared with fPixelBytes 1.0 and 327680 bytes passes
// lengthMatchesSize, but fails here with bytesPerPixel 2, which asks for 655360.
bool holds(const IMAQON_ImageFrameInfo& frame, uint64_t bytesPerPixel)
{
    return uint64_t(frame.uFrameLenth) >= uint64_t(frame.uFrameW) * frame.uFrameH * bytesPerPixel;
}

// Widened to 64 bits so that the factor of 2 or 3 applied by the minimumOutput methods cannot wrap
// for the largest frames.
uint64_t pixelsOf(const IMAQON_ImageFrameInfo& frame)
{
    return uint64_t(frame.uFrameW) * frame.uFrameH;
}

// What differs between the operations; the sequence of checks is shared.
template <typename Record> struct Operation;

// Each specialisation supplies the same set of static members, which runOperation picks at compile
// time from the record type. A new operation needs all of them, either directly or through a base
// as the two-picture ones do.
template <> struct Operation<IMAQON_PSCParamInfo> {
    static constexpr const char* stepName = "imagePseudoColorPSC";
    // Pointers to members let shared code visit the frames of any record without knowing its field
    // names. Both the length check in runOperation and the copying in RecordCopy walk this list,
    // so a frame left out of it would be neither checked nor copied.
    static constexpr FrameField IMAQON_PSCParamInfo::*frameFields[] = { &IMAQON_PSCParamInfo::InImageFrame };
    static bool inputMissing(const IMAQON_PSCParamInfo& r)
    {
        if (r.InImageFrame.pFrame != nullptr && r.InImageFrame.uFrameLenth != 0)
            return false;
        LOG_ERROR(kInputMissing, static_cast<void*>(r.InImageFrame.pFrame), r.InImageFrame.uFrameLenth);
        return true;
    }
    static bool inputTooShort(const IMAQON_PSCParamInfo& r) { return !holds(r.InImageFrame, 1); }
    // Three bytes per pixel are demanded whatever uPicType asks for: a 640x512 input needs an
    // output of at least 983040 bytes.
    static uint64_t minimumOutput(const IMAQON_PSCParamInfo& r) { return 3 * pixelsOf(r.InImageFrame); }
    static bool run(ImageAnalyzer& worker, IMAQON_ImageFrameInfo* out, IMAQON_PSCParamInfo* r)
    {
        return worker.imagePseudoColorPSC(out, r);
    }
};

template <> struct Operation<IMAQON_CPCParamInfo> {
    static constexpr const char* stepName = "imagePseudoColorCSC";
    static constexpr FrameField IMAQON_CPCParamInfo::*frameFields[] = { &IMAQON_CPCParamInfo::InImageFrame };
    static bool inputMissing(const IMAQON_CPCParamInfo& r)
    {
        // The colour table counts as input here, so a null uCMap or a zero uMapLen refuses the
        // call just as an absent frame does.
        if (r.InImageFrame.pFrame != nullptr && r.InImageFrame.uFrameLenth != 0 && r.uCMap != nullptr && r.uMapLen != 0)
            return false;
        LOG_ERROR(kCustomInputMissing, static_cast<void*>(r.InImageFrame.pFrame), r.InImageFrame.uFrameLenth,
            static_cast<void*>(r.uCMap), r.uMapLen);
        return true;
    }
    static bool inputTooShort(const IMAQON_CPCParamInfo& r) { return !holds(r.InImageFrame, 1); }
    static uint64_t minimumOutput(const IMAQON_CPCParamInfo& r) { return 3 * pixelsOf(r.InImageFrame); }
    static bool run(ImageAnalyzer& worker, IMAQON_ImageFrameInfo* out, IMAQON_CPCParamInfo* r)
    {
        return worker.imagePseudoColorCSC(out, r);
    }
};

template <> struct Operation<IMAQON_HighLightParamInfo> {
    static constexpr const char* stepName = "imageColorHighlightCH";
    static constexpr FrameField IMAQON_HighLightParamInfo::*frameFields[]
        = { &IMAQON_HighLightParamInfo::In14BitsImageFrame, &IMAQON_HighLightParamInfo::In8BitsImageFrame };
    static bool inputMissing(const IMAQON_HighLightParamInfo& r)
    {
        if (r.In14BitsImageFrame.pFrame != nullptr && r.In14BitsImageFrame.uFrameLenth != 0
            && r.In8BitsImageFrame.pFrame != nullptr && r.In8BitsImageFrame.uFrameLenth != 0)
            return false;
        LOG_ERROR(kHighlightInputMissing, static_cast<void*>(r.In14BitsImageFrame.pFrame),
            r.In14BitsImageFrame.uFrameLenth, static_cast<void*>(r.In8BitsImageFrame.pFrame),
            r.In8BitsImageFrame.uFrameLenth);
        return true;
    }
    static bool inputTooShort(const IMAQON_HighLightParamInfo& r)
    {
        // The 14-bit samples occupy two bytes each, hence the different factors for the two
        // frames.
        return !holds(r.In14BitsImageFrame, 2) || !holds(r.In8BitsImageFrame, 1);
    }
    // Sizing by the 8-bit frame also covers the 14-bit one, because refusedByOperation has already
    // required equal dimensions by the time this is called.
    static uint64_t minimumOutput(const IMAQON_HighLightParamInfo& r) { return 3 * pixelsOf(r.In8BitsImageFrame); }
    static bool run(ImageAnalyzer& worker, IMAQON_ImageFrameInfo* out, IMAQON_HighLightParamInfo* r)
    {
        return worker.imageColorHighlightCH(out, r);
    }
};

// Matching and fusion share their frames and texts.
template <typename Record> struct TwoPictureOperation {
    // The member pointers are formed from Record itself, so the operations derived from this base
    // inherit a list of the right type.
    static constexpr FrameField Record::*frameFields[] = { &Record::VisionImageFrame, &Record::ThermalImageFrame };
    static bool inputMissing(const Record& r)
    {
        if (r.VisionImageFrame.pFrame != nullptr && r.VisionImageFrame.uFrameLenth != 0
            && r.ThermalImageFrame.pFrame != nullptr && r.ThermalImageFrame.uFrameLenth != 0)
            return false;
        LOG_ERROR(kTwoPictureInputMissing, static_cast<void*>(r.VisionImageFrame.pFrame),
            r.VisionImageFrame.uFrameLenth, static_cast<void*>(r.ThermalImageFrame.pFrame),
            r.ThermalImageFrame.uFrameLenth);
        return true;
    }
};

template <> struct Operation<IMAQON_TVMParamInfo> : TwoPictureOperation<IMAQON_TVMParamInfo> {
    static constexpr const char* stepName = "imageThermalVisionMatchTVM";
    // The matching library checks the lengths against the sizes itself.
    static bool inputTooShort(const IMAQON_TVMParamInfo&) { return false; }
    // The output is measured at the thermal frame's size, not the visible one's, with two bytes
    // per pixel: a 384x288 thermal frame needs 221184 bytes.
    static uint64_t minimumOutput(const IMAQON_TVMParamInfo& r) { return 2 * pixelsOf(r.ThermalImageFrame); }
    static bool run(ImageAnalyzer& worker, IMAQON_ImageFrameInfo* out, IMAQON_TVMParamInfo* r)
    {
        return worker.imageThermalVisionMatchTVM(out, r);
    }
};

template <> struct Operation<IMAQON_TVFParamInfo> : TwoPictureOperation<IMAQON_TVFParamInfo> {
    static constexpr const char* stepName = "imageThermalVisionFusionTVF";
    static bool inputTooShort(const IMAQON_TVFParamInfo& r)
    {
        return !holds(r.VisionImageFrame, 1) || !holds(r.ThermalImageFrame, 1);
    }
    static uint64_t minimumOutput(const IMAQON_TVFParamInfo& r) { return 3 * pixelsOf(r.ThermalImageFrame); }
    static bool run(ImageAnalyzer& worker, IMAQON_ImageFrameInfo* out, IMAQON_TVFParamInfo* r)
    {
        return worker.imageThermalVisionFusionTVF(out, r);
    }
};

// Checks of the record that only one operation has.
bool refusedByOperation(const IMAQON_HighLightParamInfo& r)
{
    // The colour alarm works at the 16-bit frame's size on the 8-bit frame
    // and an output checked against the 8-bit size: they must agree.
    if (r.In14BitsImageFrame.uFrameW == r.In8BitsImageFrame.uFrameW
        && r.In14BitsImageFrame.uFrameH == r.In8BitsImageFrame.uFrameH)
        return false;
    LOG_ERROR("InImageFrame is ERROR. In14BitsImageFrame %dx%d != In8BitsImageFrame %dx%d\n",
        r.In14BitsImageFrame.uFrameW, r.In14BitsImageFrame.uFrameH, r.In8BitsImageFrame.uFrameW,
        r.In8BitsImageFrame.uFrameH);
    return true;
}

// Catches the records without a check of their own. Overload resolution prefers the plain function
// above for the highlight record; a further special check can be added as another such overload,
// declared before runOperation.
template <typename Record> bool refusedByOperation(const Record&)
{
    return false;
}

// Private copies of a record's input pixels (and colour table) for the _C forms.
template <typename Record> class RecordCopy
{
public:
    // Copies only the record's fields: its pointers still lead to the caller's memory until make()
    // replaces them.
    explicit RecordCopy(const Record& original)
        : m_record(original)
    {
    }
    // Frees just the blocks that duplicate() registered, never the caller's pixels. This also
    // cleans up after a make() that failed halfway; unused slots are null, which free ignores.
    ~RecordCopy()
    {
        for (unsigned char* block : m_blocks)
            std::free(block);
    }
    // A copied object would hold the same block pointers and free them a second time.
    RecordCopy(const RecordCopy&) = delete;
    RecordCopy& operator=(const RecordCopy&) = delete;

    // Needs non-null frame pointers and non-zero lengths, which runOperation has checked before.
    // After a false return the record is only partly redirected and must not be used.
    bool make()
    {
        for (auto field : Operation<Record>::frameFields) {
            IMAQON_ImageFrameInfo& frame = m_record.*field;
            frame.pFrame = duplicate(frame.pFrame, frame.uFrameLenth, frame.uFrameLenth);
            if (frame.pFrame == nullptr)
                return false;
        }
        // The overload for the custom-palette record copies its table as well; for the other
        // records the template does nothing.
        return copyExtra(m_record);
    }
    Record* record() { return &m_record; }

private:
    // `room` must be at least `length`; whatever lies beyond the copied bytes stays zero from
    // calloc.
    unsigned char* duplicate(const unsigned char* source, size_t length, size_t room)
    {
        auto* block = static_cast<unsigned char*>(std::calloc(room, 1));
        if (block == nullptr)
            return nullptr;
        // There is no bounds check on the three slots. The present records use at most two, either
        // two frames or one frame and a colour table, so a record with more than three buffers
        // needs a larger array.
        m_blocks[m_count++] = block;
        std::memcpy(block, source, length);
        return block;
    }
    // The palette mapping reads a whole 1024-byte table whatever uMapLen says,
    // so the copy is at least that long, zero-padded.
    bool copyExtra(IMAQON_CPCParamInfo& r)
    {
        r.uCMap = duplicate(r.uCMap, r.uMapLen, std::max<size_t>(r.uMapLen, PC_TABLE_BYTES));
        return r.uCMap != nullptr;
    }
    template <typename Other> bool copyExtra(Other&) { return true; }

    Record m_record;
    unsigned char* m_blocks[3] = { nullptr, nullptr, nullptr };
    size_t m_count = 0;
};

// Steps 1 to 10 of every export; `copy` selects the _C form.
template <typename Record>
bool runOperation(const char* exportName, IMAQON_ImageFrameInfo* pOutGrayImage, Record* pInGrayImage, bool copy)
{
    using Op = Operation<Record>;
    // Each call gets its own worker, so no library handles are shared between calls. Being
    // declared before the copies, it is destroyed after them.
    ImageAnalyzer worker;
    if (pOutGrayImage == nullptr || pInGrayImage == nullptr) {
        LOG_ERROR("Input Param is Null.pOutGrayImage=%p;pInGrayImage=%p\n", static_cast<void*>(pOutGrayImage),
            static_cast<void*>(pInGrayImage));
        return false;
    }
    // Must follow the null check, since it dereferences the record, and precede the copying, which
    // relies on its pointers and lengths.
    if (Op::inputMissing(*pInGrayImage))
        return false;
    for (auto field : Op::frameFields) {
        if (!lengthMatchesSize(pInGrayImage->*field)) {
            LOG_ERROR("InImageFrame is ERROR. uFrameLenth != uFrameH*uFrameW*fPixelBytes\n");
            return false;
        }
    }
    if (refusedByOperation(*pInGrayImage))
        return false;
    // A frame whose bytes per pixel undercut its format would be read past its end.
    if (Op::inputTooShort(*pInGrayImage)) {
        LOG_ERROR("InImageFrame is ERROR. uFrameLenth is too small for its format\n");
        return false;
    }
    if (pOutGrayImage->pFrame == nullptr || pOutGrayImage->uFrameLenth == 0) {
        LOG_ERROR("pOutGrayImage is NULL. pOutGrayImage->pFrame=%p;pOutGrayImage->uFrameLenth=%d\n",
            static_cast<void*>(pOutGrayImage->pFrame), pOutGrayImage->uFrameLenth);
        return false;
    }
    // On entry uFrameLenth is the room the caller offers. The comparison is made in 64 bits, so an
    // oversized requirement is refused instead of wrapping to a small number.
    if (pOutGrayImage->uFrameLenth < Op::minimumOutput(*pInGrayImage)) {
        LOG_ERROR("pOutGrayImage->uFrameLenth is too small.\n");
        return false;
    }

    // Built for both forms, but pixel memory is allocated only by make(), so the _R form costs no
    // more than a copy of the record's fields.
    RecordCopy<Record> copies(*pInGrayImage);
    Record* record = pInGrayImage;
    if (copy) {
        if (!copies.make())
            return false;
        record = copies.record();
    }
    // Failures name the worker step, while the success message further down names the export that
    // was called.
    if (!Op::run(worker, pOutGrayImage, record)) {
        LOG_ERROR("%s() return false.\n", Op::stepName);
        return false;
    }
    // Reads the descriptor again as the step left it: length, size and fPixelBytes must now agree,
    // for example 983040 bytes for 640x512 at 3.0. A false answer here comes after the step has
    // run, so the output buffer may already have changed.
    if (!lengthMatchesSize(*pOutGrayImage)) {
        LOG_ERROR("pOutGrayImage->uFrameLenth!=uFrameH*uFrameW*fPixelBytes.\n");
        return false;
    }
    LOG_NORMAL("%s is OK.\n", exportName);
    return true;
}

// The _C forms promise not to touch the caller's record; the worker only
// reads it once the pointers lead to private copies.
template <typename Record>
bool runCopy(const char* exportName, IMAQON_ImageFrameInfo* pOutGrayImage, const Record* pInGrayImage)
{
    // The `true` is what makes the const_cast acceptable: the checks only read the record, and the
    // worker is handed the private one.
    return runOperation(exportName, pOutGrayImage, const_cast<Record*>(pInGrayImage), true);
}

} // namespace

extern "C" {

bool IMAQON_COLOR_PSEUDO_COLOR_C(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_PSCParamInfo* pInGrayImage)
{
    return runCopy("IMAQON_COLOR_PSEUDO_COLOR_C", pOutGrayImage, pInGrayImage);
}

// The _R forms pass the caller's own record and buffers to the worker through non-const pointers,
// which saves the copies but gives no promise that the input stays unchanged.
bool IMAQON_COLOR_PSEUDO_COLOR_R(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_PSCParamInfo* pInGrayImage)
{
    return runOperation("IMAQON_COLOR_PSEUDO_COLOR_R", pOutGrayImage, pInGrayImage, false);
}

bool IMAQON_CUSTOM_PSEUDO_COLOR_C(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_CPCParamInfo* pInGrayImage)
{
    return runCopy("IMAQON_CUSTOM_PSEUDO_COLOR_C", pOutGrayImage, pInGrayImage);
}

// Here the worker gets the caller's uCMap itself without the zero padding of the _C form, so the
// table must really hold all 1024 bytes whatever uMapLen says.
bool IMAQON_CUSTOM_PSEUDO_COLOR_R(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_CPCParamInfo* pInGrayImage)
{
    return runOperation("IMAQON_CUSTOM_PSEUDO_COLOR_R", pOutGrayImage, pInGrayImage, false);
}

bool IMAQON_COLOR_COLORHIGHLIGHT_C(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_HighLightParamInfo* pInGrayImage)
{
    return runCopy("IMAQON_COLOR_COLORHIGHLIGHT_C", pOutGrayImage, pInGrayImage);
}

bool IMAQON_COLOR_COLORHIGHLIGHT_R(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_HighLightParamInfo* pInGrayImage)
{
    return runOperation("IMAQON_COLOR_COLORHIGHLIGHT_R", pOutGrayImage, pInGrayImage, false);
}

bool IMAQON_TVM_THERMAL_VISIONG_MATCH_C(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_TVMParamInfo* pInGrayImage)
{
    return runCopy("IMAQON_TVM_THERMAL_VISIONG_MATCH_C", pOutGrayImage, pInGrayImage);
}

bool IMAQON_TVM_THERMAL_VISIONG_MATCH_R(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_TVMParamInfo* pInGrayImage)
{
    return runOperation("IMAQON_TVM_THERMAL_VISIONG_MATCH_R", pOutGrayImage, pInGrayImage, false);
}

bool IMAQON_TVF_THERMAL_VISIONG_FUSION_C(IMAQON_ImageFrameInfo* pOutGrayImage, const IMAQON_TVFParamInfo* pInGrayImage)
{
    return runCopy("IMAQON_TVF_THERMAL_VISIONG_FUSION_C", pOutGrayImage, pInGrayImage);
}

bool IMAQON_TVF_THERMAL_VISIONG_FUSION_R(IMAQON_ImageFrameInfo* pOutGrayImage, IMAQON_TVFParamInfo* pInGrayImage)
{
    return runOperation("IMAQON_TVF_THERMAL_VISIONG_FUSION_R", pOutGrayImage, pInGrayImage, false);
}

bool IMAQON_SET_PRINTF_CALLBACK(IMAQON_LogCallback callback)
{
    if (callback == nullptr)
        return false;
    // Replaces the callback for the whole process. A log call on another thread that has already
    // loaded the previous pointer can still invoke it after this returns.
    Imaqon::setLogCallback(callback);
    return true;
}

} // extern "C"
