// Conversions shared by the analysis kinds.
#include "AnalysisConversions.h"

#include "Common.h"
#include "Rule.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Zentho
{
namespace AnalysisConversions
{

// Rule points are in thousandths of the frame and become pixels of the w x h frame here, x by the
// width and y by the height.
TermiqRegion regionOfRule(const Rule& rule, int w, int h)
{
    const RuleParam param = rule.getRuleParam();
    TermiqRegion region {};
    region.shape = termiqMeasureTypeFromRuleType(rule.getType());
    const int type = rule.getType();
    if (type == EllipseRule || type == CircleRule) {
        // Three points from the rectangle spanned by points 0 and 2: the
        // centre and the ends of the two half-axes.
        const QPoint p0(static_cast<int>(param.points[0].x), static_cast<int>(param.points[0].y));
        const QPoint p2(static_cast<int>(param.points[2].x), static_cast<int>(param.points[2].y));
        // Integer thousandths: corners (100, 200) and (300, 600) give the centre (200, 400), then
        // (100, 400) on the left edge and (200, 200) on the top edge.
        const QPoint c = QRect(p0, p2).center();
        const QPoint pts[3] = { c, QPoint(p0.x(), c.y()), QPoint(c.x(), p0.y()) };
        region.pointCount = 3;
        for (int i = 0; i < 3; ++i) {
            region.points[i].x = thousandthsToPixel(pts[i].x(), w);
            region.points[i].y = thousandthsToPixel(pts[i].y(), h);
        }
        return region;
    }
    // A negative count becomes 0 and one too large becomes MaxPoints, so the loop below stays
    // within the rule's points.
    region.pointCount = qBound(0, param.pointCount, static_cast<int>(RuleParam::MaxPoints));
    for (int i = 0; i < region.pointCount; ++i) {
        region.points[i].x = thousandthsToPixel(param.points[i].x, w);
        region.points[i].y = thousandthsToPixel(param.points[i].y, h);
    }
    return region;
}

// The margin is a fixed 10 below lo but 5 % of hi above. With lo -20 and hi 150, -25 and 155 come
// back unchanged with state 1, -31 becomes -30 with state 2, and 160 becomes 157.5 with state 3.
double clampToRange(double t, double lo, double hi, int& state)
{
    if (lo > t) {
        if (lo - 10 > t) {
            state = 2;
            return lo - 10;
        }
        state = 1;
        return t;
    }
    if (t > hi) {
        if (t > hi * 1.05) {
            state = 3;
            return hi * 1.05;
        }
        state = 1;
        return t;
    }
    state = 0;
    return t;
}

// The gray is tested before t, because at either end of the detector the true temperature may lie
// anywhere beyond, and t would look like an ordinary reading.
double clampReading(double t, int gray, double lo, double hi, int& state)
{
    if (gray >= TERMIQ_DETECTOR_LAST_GRAY) {
        state = 3;
        return hi * 1.05;
    }
    if (gray <= TERMIQ_DETECTOR_FIRST_GRAY) {
        state = 2;
        return lo - 10;
    }
    return clampToRange(t, lo, hi, state);
}

namespace
{

// For each target position, the left source sample and the weight, in 1/128, of the sample after
// it.
struct Axis {
    QVector<int> index;
    QVector<int> fraction;
};

// Lines up the centres of the two images, not their first samples. For 4 samples to 2, step is 256
// and offset 64, so the positions 64 and 320 mean halfway between samples 0 and 1 and halfway
// between 2 and 3.
Axis axis(int src, int dst)
{
    Axis a;
    a.index.resize(dst);
    a.fraction.resize(dst);
    const int step = src * 128 / dst;
    const int offset = (src - dst) * 128 / (2 * dst);
    const int last = std::max(src - 2, 0);
    for (int i = 0; i < dst; ++i) {
        const int pos = offset + i * step;
        // Positions before the first sample take it, positions past the
        // last pair the last sample, so that equal sizes copy the image.
        if (pos < 0) {
            a.index[i] = 0;
            a.fraction[i] = 0;
        } else if ((pos >> 7) > last) {
            // Weight 128 on the last pair yields its second sample in full. For 2 samples to 4 the
            // last position is 160, past the only pair, and takes sample 1. A single sample has no
            // pair and keeps weight 0.
            a.index[i] = last;
            a.fraction[i] = src > 1 ? 128 : 0;
        } else {
            a.index[i] = pos >> 7;
            a.fraction[i] = pos & 0x7F;
        }
    }
    return a;
}

// Drops the fraction instead of rounding, so 254.9 gives 254.
uint8_t clampByte(double v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)));
}

} // namespace

// Blends along x in the two neighbouring rows, then along y between the two results. A source
// shorter than its stated size gives an all-zero image of the target size, so callers still get
// the length they asked for.
QByteArray scaleBilinear128(const QByteArray& src, int srcW, int srcH, int dstW, int dstH)
{
    if (srcW > 0 && srcH > 0 && srcW == dstW && srcH == dstH && src.size() >= srcW * srcH) {
        // The weights below copy an image to its own size exactly; most
        // cameras' pictures are shown at their own size.
        return src.left(srcW * srcH);
    }
    QByteArray out(dstW * dstH, '\0');
    if (srcW <= 0 || srcH <= 0 || src.size() < srcW * srcH)
        return out;
    const Axis ax = axis(srcW, dstW);
    const Axis ay = axis(srcH, dstH);
    const auto* s = reinterpret_cast<const uint8_t*>(src.constData());
    auto* d = reinterpret_cast<uint8_t*>(out.data());
    for (int y = 0; y < dstH; ++y) {
        const int y0 = ay.index[y];
        // Keeps the second row inside the image when there is only one row; x1 does the same for a
        // single column.
        const int y1 = std::min(y0 + 1, srcH - 1);
        const int fy = ay.fraction[y];
        for (int x = 0; x < dstW; ++x) {
            const int x0 = ax.index[x];
            const int x1 = std::min(x0 + 1, srcW - 1);
            const int fx = ax.fraction[x];
            // Adding 64, half of 128, rounds to the nearest value: samples 10 and 20 at weight 32
            // give 1664 >> 7 = 13, for an exact 12.5.
            const int top = (s[y0 * srcW + x0] * 128 + (s[y0 * srcW + x1] - s[y0 * srcW + x0]) * fx + 64) >> 7;
            const int bottom = (s[y1 * srcW + x0] * 128 + (s[y1 * srcW + x1] - s[y1 * srcW + x0]) * fx + 64) >> 7;
            d[y * dstW + x] = static_cast<uint8_t>(((bottom - top) * fy + top * 128 + 64) >> 7);
        }
    }
    return out;
}

// Too short an input gives an all-zero picture of full size, as in rgbToNv16.
QByteArray nv16ToRgb(const QByteArray& nv16, int w, int h)
{
    QByteArray rgb(w * h * 3, '\0');
    if (nv16.size() < w * h * 2)
        return rgb;
    const auto* y = reinterpret_cast<const uint8_t*>(nv16.constData());
    const uint8_t* uv = y + w * h;
    auto* out = reinterpret_cast<uint8_t*>(rgb.data());
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            // Two neighbouring columns share one colour pair: columns 4 and 5 both read Cb at 4
            // and Cr at 5.
            const int pair = r * w + (c & ~1);
            const double yy = y[r * w + c];
            const double cb = uv[pair] - 128.0;
            // With an odd width the last column has no Cr byte in its row. For w = 5, column 4
            // would take the first byte of the next row, so it uses the neutral 0.
            const double cr = (c | 1) < w ? uv[pair + 1] - 128.0 : 0.0;
            uint8_t* p = out + 3 * (r * w + c);
            p[0] = clampByte(yy + 1.402 * cr);
            p[1] = clampByte(yy - 0.34414 * cb - 0.71414 * cr);
            p[2] = clampByte(yy + 1.772 * cb);
        }
    }
    return rgb;
}

// Each chroma byte comes from a single pixel, not from the mean of its pair: Cb from the even
// column, Cr from the odd one. Sharp colour edges therefore do not survive a conversion there and
// back.
QByteArray rgbToNv16(const QByteArray& rgb, int w, int h)
{
    QByteArray nv16(w * h * 2, '\0');
    if (rgb.size() < w * h * 3)
        return nv16;
    const auto* in = reinterpret_cast<const uint8_t*>(rgb.constData());
    auto* y = reinterpret_cast<uint8_t*>(nv16.data());
    uint8_t* uv = y + w * h;
    for (int i = 0; i < w * h; ++i) {
        const double r = in[3 * i], g = in[3 * i + 1], b = in[3 * i + 2];
        y[i] = clampByte(0.299 * r + 0.587 * g + 0.114 * b);
        // Even columns keep Cb, odd columns Cr.
        if ((i % w) % 2 == 0)
            uv[i] = clampByte(0.5 * b - 0.1687 * r - 0.3313 * g + 128);
        else
            uv[i] = clampByte(0.5 * r - 0.4187 * g - 0.0813 * b + 128);
    }
    return nv16;
}

QRect clampPipRect(const QRect& rect, int w, int h)
{
    auto clampAxis = [](int start, int length, int size, int& outStart, int& outLength) {
        // Stopping at size - 2 leaves room for the smallest length, 2.
        start = start < 1 ? 0 : std::min(start, size - 2);
        length = length < 3 ? 2 : length;
        length = std::min(length, size - start);
        if (length % 2 != 0)
            --length;
        // Rounding the start down comes last and only moves the rectangle left, so it still fits.
        // A start of 101 with length 51 in 640 becomes 100 with length 50.
        outStart = start & ~1;
        outLength = length;
    };
    int x, width, y, height;
    clampAxis(rect.x(), rect.width(), w, x, width);
    clampAxis(rect.y(), rect.height(), h, y, height);
    return QRect(x, y, width, height);
}

// threshold1 is the upper limit and threshold2 the lower in codes 1, 2 and 4. toGray is called
// only for the thresholds the code uses.
void fillHighlight(IMAQON_HighLightParamInfo& info, int code, float threshold1, float threshold2,
    const std::function<int(float)>& toGray)
{
    auto gray = [&toGray](float t) {
        return static_cast<unsigned short>(qBound(TERMIQ_DETECTOR_FIRST_GRAY, toGray(t), TERMIQ_DETECTOR_LAST_GRAY));
    };
    info.uHighlightMode = static_cast<unsigned char>(code);
    info.uPicType = IMAQON_FRAME_RGB24;
    info.uHighColor = 0xFF0000;
    info.uLowColor = 0x0000FF;
    info.uIntervalColor = 0xFFFF00;
    switch (code) {
    case 1:
        info.uHighThreshold = gray(threshold1);
        break;
    case 2:
        info.uLowThreshold = gray(threshold2);
        break;
    case 3:
        info.uIntervalBound1 = gray(threshold1);
        info.uIntervalBound2 = gray(threshold2);
        break;
    case 4:
        info.uHighThreshold = gray(threshold1);
        info.uLowThreshold = gray(threshold2);
        // Replaces the common colours set above, so this has to come after them.
        info.uHighColor = 0x700070;
        info.uLowColor = 0x003E3E;
        break;
    // Any other code still gets its mode and colours, but the thresholds stay as the caller left
    // them.
    default:
        break;
    }
}

// The buffer may be larger than the frame; only the first uFrameLenth bytes are kept as pixels.
void takeFrame(ColorizedImage& out, const IMAQON_ImageFrameInfo& frame, const QByteArray& buffer)
{
    out.byteLength = frame.uFrameLenth;
    out.width = frame.uFrameW;
    out.height = frame.uFrameH;
    out.bytesPerPixel = frame.fPixelBytes;
    out.format = frame.uFrameType;
    out.pixels = buffer.left(static_cast<int>(frame.uFrameLenth));
}

} // namespace AnalysisConversions
} // namespace Zentho
