// Conversions the analysis kinds share: the regions handed to the temperature library, the range state of a reading,
// the processed image's scaling and the NV16 and RGB colour conversions.
#pragma once

#include "Imaqon.h"
#include "PicAnlyzAlgo.h"
#include "RuleCoordinates.h"
#include "Termiq.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QVector>

#include <cstdint>
#include <functional>
#include <vector>

namespace Zentho
{

class Rule;

namespace AnalysisConversions
{

// The region of a rule in a w x h frame.
TermiqRegion regionOfRule(const Rule& rule, int w, int h);

// The range state of t against (lo, hi): 0 inside, 1 slightly outside, 2 far
// below (t becomes lo - 10), 3 far above (t becomes hi * 1.05).
double clampToRange(double t, double lo, double hi, int& state);
// The same for the reading t of a gray value: a gray at the detector's first
// or last value (see Termiq.h) is far below or far above, whatever t says.
double clampReading(double t, int gray, double lo, double hi, int& state);

// Bilinear scaling of an 8-bit image in 1/128 fixed point.
QByteArray scaleBilinear128(const QByteArray& src, int srcW, int srcH, int dstW, int dstH);

// NV16 (Y plane, then Cb, Cr pairs at full height) to R, G, B and back.
QByteArray nv16ToRgb(const QByteArray& nv16, int w, int h);
QByteArray rgbToNv16(const QByteArray& rgb, int w, int h);

// The picture-in-picture rectangle held inside a w x h frame, with even width
// and height of at least 2.
QRect clampPipRect(const QRect& rect, int w, int h);

// The colours and thresholds of a highlight record for a highlight code (1
// high, 2 low, 3 interval, 4 both ends); toGray turns a threshold temperature
// into a gray value, which is held inside 0..16383 so that a threshold
// outside the display range cannot wrap the 16-bit field.
void fillHighlight(IMAQON_HighLightParamInfo& info, int code, float threshold1, float threshold2,
    const std::function<int(float)>& toGray);

// The result of a colouring: the output frame's fields and its bytes.
void takeFrame(ColorizedImage& out, const IMAQON_ImageFrameInfo& frame, const QByteArray& buffer);

// The regions of rules and their results with value buffers, as one
// regional measurement takes them (Result: TermiqHotRegionResult with float
// values or TermiqGrayRegionResult with gray values).
template <typename Result, typename Value> struct RuleRegions {
    std::vector<TermiqRegion> regions;
    std::vector<Result> results;
    std::vector<std::vector<Value>> buffers;

    // Regions and buffers of the rules in order; false when the library
    // refuses a region.
    bool prepare(const QList<Rule*>& rules, int w, int h)
    {
        const size_t n = static_cast<size_t>(rules.size());
        regions.resize(n);
        results.assign(n, Result {});
        buffers.resize(n);
        for (size_t i = 0; i < n; ++i) {
            regions[i] = regionOfRule(*rules[static_cast<int>(i)], w, h);
            if (!TERMIQ_GET_MEMSIZE(&results[i].count, &regions[i]))
                return false;
            buffers[i].resize(static_cast<size_t>(results[i].count));
            results[i].values = buffers[i].data();
        }
        return true;
    }
    TermiqList resultList() { return { static_cast<int>(results.size()), results.data() }; }
    TermiqList regionList() { return { static_cast<int>(regions.size()), regions.data() }; }
};

} // namespace AnalysisConversions
} // namespace Zentho
