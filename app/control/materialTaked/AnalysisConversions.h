// Conversions the analysis kinds share: rule points to pixels and back, the
// regions handed to the temperature library, the range state of a reading,
// the processed image's scaling and the NV16 and RGB colour conversions.
#pragma once

#include "Termiq.h"

#include <QByteArray>
#include <QRect>
#include <QVector>

#include <cstdint>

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

} // namespace AnalysisConversions
} // namespace Zentho
