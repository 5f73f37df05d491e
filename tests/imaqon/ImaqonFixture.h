// Frames, records and a log collector shared by the Imaqon tests.
#ifndef IMAQON_FIXTURE_H
#define IMAQON_FIXTURE_H

#include "Imaqon.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace fixture
{

using Bytes = std::vector<unsigned char>;

// The standard fixes the sequence of this generator for a given seed, so equal sizes and seeds
// give equal bytes on every run and in every thread.
inline Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes bytes(n);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng() & 0xFF);
    return bytes;
}

// Describes `data` without copying it: `pFrame` points into the vector, which must outlive the
// record and must not be resized while the record is in use. The length is the vector's real size,
// not `w * h * bytes`, so the caller has to keep the two consistent.
inline IMAQON_ImageFrameInfo frame(Bytes& data, int w, int h, float bytes, unsigned char type)
{
    IMAQON_ImageFrameInfo f;
    // Fields not set below must read as zero rather than as stack contents.
    std::memset(&f, 0, sizeof(f));
    f.uFrameLenth = static_cast<unsigned int>(data.size());
    f.uFrameW = static_cast<unsigned short>(w);
    f.uFrameH = static_cast<unsigned short>(h);
    f.fPixelBytes = bytes;
    f.uFrameType = type;
    f.pFrame = data.data();
    return f;
}

// One log text as the callback received it.
struct LogLine {
    std::string text;
    // Kept as reported, separately from `text`, which ends at the first zero byte whatever this
    // value says.
    unsigned int length;
};

// Collects the texts of the one process-wide callback.
class LogCollector
{
public:
    // The callback is a plain function pointer with no user data, so it can reach its storage only
    // through a global object. The local static is built on first use, even when several threads
    // log at once.
    static LogCollector& instance()
    {
        static LogCollector collector;
        return collector;
    }
    static unsigned char callback(const signed char* text, unsigned int length)
    {
        std::lock_guard<std::mutex> lock(instance().m_mutex);
        // The text is copied up to its terminating zero, so no pointer into the library's memory
        // is kept after the callback returns.
        instance().m_lines.push_back({ reinterpret_cast<const char*>(text), length });
        return 0;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    // Returns a copy taken under the lock, so callers can walk it while other threads go on
    // logging. The mutex is not recursive: `contains()` and `all()` call this and therefore must
    // not hold the lock themselves.
    std::vector<LogLine> lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // True when some text holds `message`.
    bool contains(const std::string& message)
    {
        for (const auto& line : lines()) {
            if (line.text.find(message) != std::string::npos)
                return true;
        }
        return false;
    }
    std::string all()
    {
        std::string joined;
        for (const auto& line : lines())
            joined += line.text;
        return joined;
    }

private:
    std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

// Inputs of every operation at one size, with helpers building the records.
struct Scene {
    int w, h;
    Bytes gray8, gray14, visible, thermal, table;

    // Each random picture has its own seed, so the pictures differ from one another yet repeat
    // between scenes of equal size. The visible and 14-bit pictures take two bytes per pixel: at
    // 64 x 48, `gray8` has 3072 bytes and `gray14` has 6144.
    Scene(int width, int height, int visibleWidth, int visibleHeight)
        : w(width)
        , h(height)
        , gray8(randomBytes(size_t(width) * height, 1))
        , gray14(size_t(width) * height * 2)
        , visible(randomBytes(size_t(visibleWidth) * visibleHeight * 2, 2))
        , thermal(randomBytes(size_t(width) * height, 3))
        , table(randomBytes(1024, 4))
        , m_visibleW(visibleWidth)
        , m_visibleH(visibleHeight)
    {
        for (size_t i = 0; i < size_t(width) * height; ++i) {
            // The modulus keeps values within 14 bits: pixel 443 gives 16391, which wraps to 7. As
            // 37 is odd, no value repeats within the first 16384 pixels.
            const uint16_t v = static_cast<uint16_t>((i * 37) % 16384);
            std::memcpy(&gray14[2 * i], &v, 2);
        }
    }

    // The records built here and below point into this scene's vectors. They stay tied to this
    // object, so a copied scene must build its own.
    IMAQON_PSCParamInfo pseudoColor(unsigned char palette = 4, unsigned char picType = 8)
    {
        IMAQON_PSCParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.InImageFrame = frame(gray8, w, h, 1.0f, 2);
        r.uPaletteIndex = palette;
        r.uPicType = picType;
        return r;
    }
    IMAQON_CPCParamInfo customColor(unsigned char picType = 8)
    {
        IMAQON_CPCParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.InImageFrame = frame(gray8, w, h, 1.0f, 2);
        r.uCMap = table.data();
        r.uMapLen = 255;
        r.uPicType = picType;
        return r;
    }
    IMAQON_HighLightParamInfo highlight(unsigned char mode = 1, unsigned char picType = 8)
    {
        IMAQON_HighLightParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.In14BitsImageFrame = frame(gray14, w, h, 2.0f, 1);
        r.In8BitsImageFrame = frame(gray8, w, h, 1.0f, 2);
        r.uHighlightMode = mode;
        r.uPicType = picType;
        // All thresholds, bounds and colours are filled in whatever the mode, and the record test
        // counts on these values. The first interval bound is the larger one.
        r.uHighThreshold = 8000;
        r.uLowThreshold = 2000;
        r.uIntervalBound1 = 6000;
        r.uIntervalBound2 = 4000;
        r.uHighColor = 0xFF0000;
        r.uLowColor = 0x0000FF;
        r.uIntervalColor = 0xFFFF00;
        return r;
    }
    IMAQON_TVMParamInfo match()
    {
        IMAQON_TVMParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.VisionImageFrame = frame(visible, m_visibleW, m_visibleH, 2.0f, 7);
        r.ThermalImageFrame = frame(thermal, w, h, 1.0f, 2);
        r.uMatchParam1 = 12000;
        r.uMatchParam2 = 12000;
        r.uMatchParam3 = 5;
        // Stored modulo 2^32 as 4294967293, the same bits as a signed -3.
        r.uMatchParam4 = static_cast<unsigned int>(-3);
        return r;
    }
    // `matched` stays the caller's and needs two bytes for each pixel of the thermal size, because
    // it is described with `w` and `h`, not with the visible size.
    IMAQON_TVFParamInfo fusion(Bytes& matched, unsigned char mode = 2, unsigned int strength = 20)
    {
        IMAQON_TVFParamInfo r;
        std::memset(&r, 0, sizeof(r));
        r.VisionImageFrame = frame(matched, w, h, 2.0f, 7);
        r.ThermalImageFrame = frame(thermal, w, h, 1.0f, 2);
        r.uFusionMode = mode;
        r.uFusionStrength = strength;
        return r;
    }

private:
    int m_visibleW, m_visibleH;
};

// A log text split into "[level][unit][line]" and the message.
struct ParsedLine {
    std::string level, unit, message;
    long line = -1;
};

// Splits "[E][unit][42] text" into "E", "unit", 42 and " text"; the message keeps its leading
// space and any newline. `parsed` is written only after every check has passed, so on false it is
// unchanged.
inline bool parseLine(const std::string& text, ParsedLine* parsed)
{
    size_t pos = 0;
    std::string fields[3];
    for (auto& field : fields) {
        if (pos >= text.size() || text[pos] != '[')
            return false;
        const size_t close = text.find(']', pos);
        if (close == std::string::npos)
            return false;
        // For "[AB]" at position 0 the bracket closes at 3, so two characters are taken from
        // position 1.
        field = text.substr(pos + 1, close - pos - 1);
        pos = close + 1;
    }
    // `std::stol` throws on text without digits and accepts signs and leading spaces, so anything
    // but pure digits is turned away first.
    if (fields[2].empty() || fields[2].find_first_not_of("0123456789") != std::string::npos)
        return false;
    parsed->level = fields[0];
    parsed->unit = fields[1];
    parsed->line = std::stol(fields[2]);
    parsed->message = text.substr(pos);
    return true;
}

// Here the length is the room available, and size and type start at zero. A successful call
// overwrites the length with the bytes produced, so build a new record before reusing the buffer.
inline IMAQON_ImageFrameInfo output(Bytes& buffer)
{
    IMAQON_ImageFrameInfo f;
    std::memset(&f, 0, sizeof(f));
    f.uFrameLenth = static_cast<unsigned int>(buffer.size());
    f.pFrame = buffer.data();
    return f;
}

} // namespace fixture

#endif
