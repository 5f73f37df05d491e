// Rule points are stored in thousandths of the shown picture's width and
// height. These two conversions are the only ones between such a value and
// a pixel: the canvas draws and the measurement reads rules with the first,
// and everything that stores a pixel writes it with the second, so that what
// is drawn is what is measured.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Zentho
{

// The pixel of a size-wide frame that holds the point: the integer part of
// thousandths / 1000 × size, computed exactly, kept inside the frame (1000
// is the far edge, which belongs to the last pixel).
inline int thousandthsToPixel(int64_t thousandths, int size)
{
    if (size <= 0)
        return 0;
    const int64_t pixel = std::max<int64_t>(thousandths, 0) * size / 1000;
    return int(std::min<int64_t>(pixel, size - 1));
}

// The thousandths a pixel is written as: of the values that read back as
// this pixel, the one nearest its centre. On a frame of up to 1000 pixels it
// reads back as the same pixel, so a value this function wrote comes back
// unchanged through any number of reopen-and-save rounds. A value written
// elsewhere only keeps its pixel: on its first save it moves to that
// pixel's own value (0 on a 160-pixel axis is pixel 0 and is written as 3),
// and stays there from then on. A frame wider than 1000 pixels has pixels
// no value reads as; those are written as the value nearest their centre.
inline uint32_t pixelToThousandths(int pixel, int size)
{
    if (size <= 0)
        return 0;
    const int64_t n = size;
    const int64_t p = std::clamp<int64_t>(pixel, 0, n - 1);
    const int64_t nearest = ((2 * p + 1) * 1000 + n) / (2 * n);
    const int64_t first = (p * 1000 + n - 1) / n;
    const int64_t last = ((p + 1) * 1000 + n - 1) / n - 1;
    if (first > last)
        return uint32_t(nearest);
    return uint32_t(std::clamp(nearest, first, last));
}

} // namespace Zentho
