// Conversions the analysis kinds share: rule points to pixels and back, the
// regions handed to the temperature library, the range state of a reading,
// the processed image's scaling and the NV16 and RGB colour conversions.
#pragma once

#include "Imaqon.h"
#include "PicAnlyzAlgo.h"
#include "Termiq.h"

#include <QByteArray>
#include <QRect>
#include <QVector>

#include <cstdint>
#include <functional>

namespace Zentho
{

class Rule;

namespace AnalysisConversions
{

// Thousandths of the picture size to a pixel of a size-wide frame.
int pointToPixel(uint32_t thousandths, int size);
// A pixel of a size-wide frame to thousandths.
int pixelToThousandths(int pixel, int size);
// The region of a rule in a w x h frame.
TermiqRegion regionOfRule(const Rule& rule, int w, int h);

// The range state of t against (lo, hi): 0 inside, 1 slightly outside, 2 far
// below (t becomes lo - 10), 3 far above (t becomes hi * 1.05).
double clampToRange(double t, double lo, double hi, int& state);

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

} // namespace AnalysisConversions
} // namespace Zentho
