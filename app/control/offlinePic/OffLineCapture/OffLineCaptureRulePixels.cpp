// Pixel lists of the rules (points, lines, rectangles and polygons, ellipses
// and circles) on a frame, for measuring them.
#include "OffLineCaptureLayout.h"

#include <math.h>

using namespace offlinecapture;

// Turns one measuring rule into the list of frame pixels it covers. Offline_Get_Rule_Coordinate
// checks the rule, scales its points to pixels, empties the list and hands over to one drawing
// routine chosen by the rule type. The routines share the OfflineRuleFrame, and each stores its
// pixels through addPixel, where the capacity is checked. A result of 1 means the list is
// complete; -1 means the rule was refused or the list filled up, and in the latter case the pixels
// stored so far stay in it.
typedef struct {
    int x;
    int y;
} PixelPoint;

static int addPixel(OfflineRuleFrame* frame, int x, int y)
{
    if (frame->count >= frame->capacity) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : pixel list is full.\n");
        return -1;
    }
    OfflineRulePixel* px = &frame->pixels[frame->count++];
    // Byte offset in a row-major image of two bytes per pixel: with width 640, pixel (3, 2) gives
    // 2 * (2 * 640 + 3) = 2566. Negative coordinates would wrap in the unsigned casts, so callers
    // clamp first.
    px->offset = (uint32_t)(2 * ((uint32_t)y * (uint32_t)frame->width + (uint32_t)x));
    px->x = x;
    px->y = y;
    return 1;
}

static int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Thousandths to pixels. The value may equal the frame size (a coordinate of
// 1000); callers that list the pixel itself pull it onto the last column or row.
static PixelPoint convertPoint(const OfflineRulePoint* p, int width, int height)
{
    PixelPoint out;
    // On a width of 640, 333 gives 213.12 and so column 213, while 1000 gives 640, one past the
    // last column.
    out.x = clampInt((int)floor(p->x * (double)width * 0.001), 0, width);
    out.y = clampInt((int)floor(p->y * (double)height * 0.001), 0, height);
    return out;
}

static PixelPoint insideFrame(PixelPoint p, int width, int height)
{
    p.x = clampInt(p.x, 0, width - 1);
    p.y = clampInt(p.y, 0, height - 1);
    return p;
}

static int iva_tm_point_pre(const PixelPoint* p, OfflineRuleFrame* frame)
{
    return addPixel(frame, p->x, p->y);
}

static int iva_tm_line_pre(PixelPoint a, PixelPoint b, OfflineRuleFrame* frame)
{
    // Axis-parallel lines leave out their far end: y from 2 to 5 lists rows 2, 3 and 4. Two equal
    // points therefore list nothing and still return 1. Sloped lines below include both ends.
    if (a.x == b.x) {
        const int y0 = a.y < b.y ? a.y : b.y;
        const int n = a.y < b.y ? b.y - a.y : a.y - b.y;
        for (int i = 0; i < n; ++i) {
            if (addPixel(frame, a.x, y0 + i) < 0)
                return -1;
        }
        return 1;
    }
    if (a.y == b.y) {
        const int x0 = a.x < b.x ? a.x : b.x;
        const int n = a.x < b.x ? b.x - a.x : a.x - b.x;
        for (int i = 0; i < n; ++i) {
            if (addPixel(frame, x0 + i, a.y) < 0)
                return -1;
        }
        return 1;
    }
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    const int spanX = dx < 0 ? -dx : dx;
    const int spanY = dy < 0 ? -dy : dy;
    // Stepping along the longer axis gives one pixel per column or row without gaps. Both spans
    // are nonzero here, so neither division below can be by zero.
    if (spanX > spanY) {
        const PixelPoint s = a.x < b.x ? a : b;
        const PixelPoint e = a.x < b.x ? b : a;
        for (int x = s.x; x <= e.x; ++x) {
            // From (0, 0) to (4, 2) the rows are 0, 0, 1, 1, 2, because the cast drops the
            // fraction.
            const int y = (int)(s.y + (double)(x - s.x) * (e.y - s.y) / (e.x - s.x));
            if (addPixel(frame, x, y) < 0)
                return -1;
        }
    } else {
        const PixelPoint s = a.y < b.y ? a : b;
        const PixelPoint e = a.y < b.y ? b : a;
        for (int y = s.y; y <= e.y; ++y) {
            const int x = (int)(s.x + (double)(y - s.y) * (e.x - s.x) / (e.y - s.y));
            if (addPixel(frame, x, y) < 0)
                return -1;
        }
    }
    return 1;
}

static int insidePolygon(const PixelPoint* pts, int n, int x, int y)
{
    int inside = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        // An edge counts only if exactly one end lies below row y, which skips horizontal edges
        // and keeps the divisor nonzero. A square from 10 to 20 thus covers 10 to 19 in both
        // directions.
        if ((pts[i].y > y) != (pts[j].y > y)) {
            const double crossX
                = (double)(pts[j].x - pts[i].x) * (y - pts[i].y) / (double)(pts[j].y - pts[i].y) + pts[i].x;
            if (x < crossX)
                inside = !inside;
        }
    }
    return inside;
}

static int iva_tm_rect_pre(const PixelPoint* pts, int n, OfflineRuleFrame* frame)
{
    int minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (int i = 1; i < n; ++i) {
        minX = pts[i].x < minX ? pts[i].x : minX;
        maxX = pts[i].x > maxX ? pts[i].x : maxX;
        minY = pts[i].y < minY ? pts[i].y : minY;
        maxY = pts[i].y > maxY ? pts[i].y : maxY;
    }
    // Only the scan is limited to the frame, not the corners: a corner at x = 640 keeps column 639
    // inside, which a corner pulled back to 639 would lose.
    maxX = maxX < frame->width - 1 ? maxX : frame->width - 1;
    maxY = maxY < frame->height - 1 ? maxY : frame->height - 1;
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            if (insidePolygon(pts, n, x, y) && addPixel(frame, x, y) < 0)
                return -1;
        }
    }
    return 1;
}

static int iva_tm_ellipse_pre(PixelPoint centre, int rx, int ry, OfflineRuleFrame* frame)
{
    const int x0 = clampInt(centre.x - rx, 0, frame->width - 1);
    const int x1 = clampInt(centre.x + rx, 0, frame->width - 1);
    const int y0 = clampInt(centre.y - ry, 0, frame->height - 1);
    const int y1 = clampInt(centre.y + ry, 0, frame->height - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double u = (double)(x - centre.x) / rx;
            const double v = (double)(y - centre.y) / ry;
            // The small excess over 1 keeps rim pixels whose sum rounds slightly above it. Both
            // radii must be nonzero, which the caller checks.
            if (u * u + v * v <= 1.00001 && addPixel(frame, x, y) < 0)
                return -1;
        }
    }
    return 1;
}

int Offline_Get_Rule_Coordinate(const OfflineRule* rule, OfflineRuleFrame* frame)
{
    if (rule == NULL || frame == NULL || frame->pixels == NULL || frame->width <= 0 || frame->height <= 0)
        return -1;
    if (rule->enable != 1) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : this rule is disabled.\n");
        return -1;
    }
    if (rule->point_count == 0) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : this rule has no valid point.\n");
        return -1;
    }
    if (rule->point_count > OFFLINE_PIC_RULE_POINTS) {
        OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : this rule has too many points.\n");
        return -1;
    }
    const int w = frame->width;
    const int h = frame->height;
    PixelPoint pts[OFFLINE_PIC_RULE_POINTS];
    for (int i = 0; i < OFFLINE_PIC_RULE_POINTS; ++i)
        pts[i] = convertPoint(&rule->points[i], w, h);
    // Reset only after the checks above, so a rule refused there leaves the previous list as it
    // was.
    frame->count = 0;

    switch (rule->type) {
    case OFFLINE_RULE_POINT: {
        const PixelPoint p = insideFrame(pts[0], w, h);
        return iva_tm_point_pre(&p, frame);
    }
    case OFFLINE_RULE_LINE:
        return iva_tm_line_pre(insideFrame(pts[0], w, h), insideFrame(pts[1], w, h), frame);
    case OFFLINE_RULE_RECTANGLE: {
        // Only points 0 and 2 matter, as opposite corners; the other two are derived, so the
        // rectangle is always parallel to the axes.
        const PixelPoint corners[4] = { pts[0], { pts[2].x, pts[0].y }, pts[2], { pts[0].x, pts[2].y } };
        return iva_tm_rect_pre(corners, 4, frame);
    }
    case OFFLINE_RULE_POLYGON:
        return iva_tm_rect_pre(pts, (int)rule->point_count, frame);
    case OFFLINE_RULE_ELLIPSE:
    case OFFLINE_RULE_CIRCLE: {
        const int rx = pts[1].y != 0 ? pts[1].y : pts[1].x;
        const int ry = pts[2].x != 0 ? pts[2].x : pts[2].y;
        // The test is on scaled values: a radius of 1 thousandth on a 640-pixel side floors to 0
        // and is refused.
        if (rx == 0 || ry == 0) {
            OFFLINE_LOG(OFFLINE_LOG_ERR, "<ERROR> Offline_Get_Rule_Coordinate : zero radius.\n");
            return -1;
        }
        return iva_tm_ellipse_pre(pts[0], rx, ry, frame);
    }
    default:
        return -1;
    }
}
