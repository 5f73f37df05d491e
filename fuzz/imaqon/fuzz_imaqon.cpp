// Feeds the Imaqon operations descriptors whose sizes, lengths and bytes per
// pixel come from the input, over buffers exactly as long as each descriptor
// claims: any read or write past a buffer shows under AddressSanitizer.
#include "Imaqon.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Reads the input byte by byte, zero once it is used up.
class Reader
{
public:
    // Keeps only the pointer, so the input must outlive the reader.
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) { }
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Wraps around and leaves the read position alone, so large buffers can be filled without
    // using up the bytes that steer later choices.
    uint8_t at(size_t i) const { return m_size == 0 ? 0 : m_data[i % m_size]; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Must keep eight entries, since Frame picks one modulo 8. The last, 0.0, yields an empty or
// nearly empty frame.
const float kPixelBytes[] = { 1.0f, 2.0f, 1.5f, 3.0f, 0.5f, 4.0f, 0.25f, 0.0f };

// A frame as the input describes it, with a buffer of exactly its length.
struct Frame {
    std::vector<unsigned char> bytes;
    // Its pFrame points into bytes, so the Frame must stay alive while a copy of info is in use.
    IMAQON_ImageFrameInfo info;

    Frame(Reader& in, int w, int h)
    {
        const float pixelBytes = kPixelBytes[in.next() % 8];
        // Moves the length up to two bytes either side of what the size implies: 10 x 10 at 1.5
        // bytes with a delta of -1 gives 149 bytes. This exercises length checks right at their
        // limits.
        const int delta = int(in.next() % 5) - 2;
        long length = long(double(w) * h * pixelBytes) + delta;
        // Reached when the product is smaller than a negative delta, for instance with 0 bytes per
        // pixel.
        if (length < 0)
            length = 0;
        bytes.resize(size_t(length)); // exactly the claimed length
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = in.at(i * 7 + 3);
        std::memset(&info, 0, sizeof(info));
        info.uFrameLenth = static_cast<unsigned int>(length);
        info.uFrameW = static_cast<unsigned short>(w);
        info.uFrameH = static_cast<unsigned short>(h);
        info.fPixelBytes = pixelBytes;
        info.pFrame = bytes.empty() ? nullptr : bytes.data();
    }
};

// Gives 1 to 72, never zero, and small enough to keep each run quick.
int side(Reader& in)
{
    return 1 + in.next() % 72;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    const uint8_t operation = in.next();
    // The top bit of the first byte selects the _C or _R variant, and the remaining bits select
    // the operation.
    const bool copy = (operation & 0x80) == 0;
    const int w = side(in), h = side(in);
    Frame first(in, w, h);
    // The second frame is mostly the first one's size, sometimes not.
    const bool sameSize = in.next() % 4 != 0;
    const int w2 = sameSize ? w : side(in), h2 = sameSize ? h : side(in);
    Frame second(in, w2, h2);
    // Room for 0 to 4 bytes per pixel of the first frame, again up to two bytes off, so the output
    // may be too small, exact or larger than needed.
    const long outputLength = long(w) * h * (in.next() % 5) + (int(in.next() % 5) - 2);
    std::vector<unsigned char> output(size_t(outputLength > 0 ? outputLength : 0));
    IMAQON_ImageFrameInfo out;
    std::memset(&out, 0, sizeof(out));
    out.uFrameLenth = static_cast<unsigned int>(output.size());
    out.pFrame = output.empty() ? nullptr : output.data();
    // Both bytes are drawn before the switch, so an input keeps its sizes and parameters when only
    // the operation byte changes.
    const uint8_t picType = in.next();
    const uint8_t value = in.next();

    switch ((operation & 0x7F) % 5) {
    case 0: {
        IMAQON_PSCParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.InImageFrame = first.info;
        r.uPaletteIndex = value % 16;
        r.uPicType = picType % 2 ? 8 : 11;
        // The result is dropped here and in the other cases, as a refusal is as acceptable as
        // success; only a crash or a sanitizer report counts.
        copy ? IMAQON_COLOR_PSEUDO_COLOR_C(&out, &r) : IMAQON_COLOR_PSEUDO_COLOR_R(&out, &r);
        break;
    }
    case 1: {
        // The mapping reads a whole table, so the caller's is always 1024 bytes.
        std::vector<unsigned char> table(1024);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = in.at(i);
        IMAQON_CPCParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.InImageFrame = first.info;
        r.uCMap = table.data();
        // The stated length varies from 0 to 255 independently of the real table size.
        r.uMapLen = value;
        r.uPicType = picType % 2 ? 8 : 7;
        copy ? IMAQON_CUSTOM_PSEUDO_COLOR_C(&out, &r) : IMAQON_CUSTOM_PSEUDO_COLOR_R(&out, &r);
        break;
    }
    case 2: {
        IMAQON_HighLightParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.In14BitsImageFrame = first.info;
        r.In8BitsImageFrame = second.info;
        r.uHighlightMode = value % 6;
        r.uPicType = picType % 2 ? 8 : 2;
        // The factors keep low, bound 1, bound 2 and high in rising order, or all 0 when value is
        // 0. The largest, 255 * 60 = 15300, fits the unsigned short.
        r.uHighThreshold = static_cast<unsigned short>(value * 60);
        r.uLowThreshold = static_cast<unsigned short>(value * 20);
        r.uIntervalBound1 = static_cast<unsigned short>(value * 30);
        r.uIntervalBound2 = static_cast<unsigned short>(value * 50);
        copy ? IMAQON_COLOR_COLORHIGHLIGHT_C(&out, &r) : IMAQON_COLOR_COLORHIGHLIGHT_R(&out, &r);
        break;
    }
    case 3: {
        IMAQON_TVMParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.VisionImageFrame = second.info;
        r.ThermalImageFrame = first.info;
        // Runs from 5000 to 30500 in steps of 100, as does the second parameter.
        r.uMatchParam1 = 5000u + value * 100u;
        r.uMatchParam2 = 5000u + picType * 100u;
        // Covers -4 to 4; negative values reach the unsigned field wrapped around, so -1 arrives
        // as its largest value.
        r.uMatchParam3 = static_cast<unsigned int>(int(value % 9) - 4);
        copy ? IMAQON_TVM_THERMAL_VISIONG_MATCH_C(&out, &r) : IMAQON_TVM_THERMAL_VISIONG_MATCH_R(&out, &r);
        break;
    }
    default: {
        IMAQON_TVFParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.VisionImageFrame = second.info;
        r.ThermalImageFrame = first.info;
        r.uFusionMode = picType % 3;
        r.uFusionStrength = value % 60;
        copy ? IMAQON_TVF_THERMAL_VISIONG_FUSION_C(&out, &r) : IMAQON_TVF_THERMAL_VISIONG_FUSION_R(&out, &r);
        break;
    }
    }
    return 0;
}
