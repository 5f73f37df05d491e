/* Termiq: temperature measurement of rule regions over a float temperature
 * matrix or over 16-bit gray data, and conversion between gray values and
 * temperatures through a frame's calibration record. Every call answers 1 on
 * success and 0 on failure; TERMIQ_GET_LAST_ERROR_CODE then names the cause
 * (kept per thread).
 *
 * Coverage of a region. Its points are first clamped into the frame
 * (0..width-1, 0..height-1); then, by shape code:
 *   0 point               the pixel of point 0;
 *   1 rectangle / picture the bounding box of the used points, ends included;
 *   2 line                the walk from point 0 to point 1 along the longer
 *                         axis, both ends included, the other coordinate
 *                         rounded with halves toward positive infinity;
 *   3 ellipse, 5 circle   three points: centre C, p1, p2; a = |p1.x - C.x|,
 *                         b = |p2.y - C.y|; the pixels of the frame with
 *                         (x-cx)^2 b^2 + (y-cy)^2 a^2 <= a^2 b^2 in exact
 *                         integers (a zero half-axis gives the segment along
 *                         the other axis, both zero the centre pixel);
 *   4 polygon             the pixels on the closed edges (each edge walked as
 *                         a line) or inside by the even-odd rule, a pixel
 *                         (x, y) being inside when a ray from it toward +x
 *                         crosses an odd number of edges, an edge counting
 *                         for a row y when exactly one of its ends has a row
 *                         greater than y.
 * Shapes need at least 1, 1, 2, 3, 1, 3 points (codes 0..5), at most 10.
 *
 * Listing and statistics. The covered values are listed rows outermost, left
 * to right; a line in walking order instead. TERMIQ_GET_MEMSIZE answers how
 * many values a region can list over any frame: with its points clamped into
 * the largest frame (65535 x 65535), the count of its coverage, and for a
 * polygon the area of its points' bounding box (clamping the vertices of a
 * polygon into a smaller frame can reshape it, but never past that box). The
 * count is exact for points, rectangles and lines whose points lie inside the
 * frame they are measured over, and for ellipses and circles lying wholly
 * inside it. A regional measurement writes at most the result's count values
 * into the result's buffer and then sets the count to the number written.
 * Highest and lowest positions are the first in list order; the average is
 * the mean (over gray data rounded to the nearest gray value, halves up).
 *
 * Temperature model. The calibration record (our own layout, little-endian):
 *   0   4 bytes  "OCAL"
 *   4   u32      version, 2
 *   8   6 f64    R, B, F, O, a0, a1
 *   56  i32 x 2  calibrated gray range, low and high
 *   64  f32 x 2  calibrated temperature range in degrees Celsius, low and high
 * (72 bytes; bytes behind them are ignored). With U(T) = R / (exp(B / (T +
 * 273.15)) - F) + O and tau = exp(-d (a0 + a1 h)), h the relative humidity as
 * a fraction and d the distance in metres:
 *   gray = tau (e U(T) + (1 - e) U(Trefl)) + (1 - tau) U(Tamb).
 * The point conversions invert this, TERMIQ_TEMP_MAP_TO_GRAY_C applies it
 * (gray rounded to the nearest value, halves up). Temperatures cross the
 * point calls in ten-thousandths of a degree Celsius, truncated toward zero.
 * Humidity is read in percent by TERMIQ_POINT_TEMP_MEASUREMENT and as a
 * fraction by the two _C calls. The frame's extra data is accepted and not
 * used; so are the frame size and the reserved word of TermiqPointParam.
 *
 * Error codes (TERMIQ_GET_LAST_ERROR_CODE, per thread, kept until the next
 * failure on that thread):
 *   1  TERMIQ_ERR_NULL         a required pointer is null;
 *   2  TERMIQ_ERR_FRAME        frame without pixels, too short, or of the
 *                              wrong value size;
 *   3  TERMIQ_ERR_PARAM        emissivity outside (0, 1] (taken as 1 above,
 *                              0.01 below) or negative distance (taken as 0):
 *                              the output is computed with the clamped value;
 *   4  TERMIQ_ERR_REGION       unknown shape, too few or too many points, or
 *                              region and result lists of different counts;
 *   11 TERMIQ_ERR_CALIBRATION  calibration bytes missing or not ours: the
 *                              output is left untouched;
 *   12 TERMIQ_ERR_BELOW_RANGE  the result lies below the calibrated range
 *   13 TERMIQ_ERR_ABOVE_RANGE  or above it (a range error wins over code 3).
 *
 * A point conversion that answers 12 or 13 still writes a temperature: the
 * law's own value beyond the calibrated end, since the law is analytic there,
 * so that a caller can tell a reading slightly outside the range from one far
 * outside it. Where the law has no value, the output lies beyond every range
 * a picture can state: a signal at or below the law's signal at absolute zero
 * answers 12 with -273.15 degrees (the law's limit there), a signal beyond its
 * signal at an infinite temperature (possible only with F < 1) answers 13 with
 * TERMIQ_FAR_ABOVE; law values above TERMIQ_FAR_ABOVE are held to it, so that
 * every output fits the ten-thousandths of a 32-bit integer.
 * TERMIQ_TEMP_MAP_TO_GRAY_C is unchanged by this: a temperature outside the
 * calibrated range answers 12 or 13 with the gray of the range's end, and a
 * gray outside the calibrated gray range the end of that range.
 *
 * Detector ends. The detector's grays run from TERMIQ_DETECTOR_FIRST_GRAY (0)
 * to TERMIQ_DETECTOR_LAST_GRAY (16383, 14 bits); a scene colder or hotter
 * than they reach still reads the end gray, so a reading at an end says only
 * "this far or further". The point conversions answer the law's value for it
 * as for any gray (with code 12 or 13 when that lies outside the calibrated
 * range); a reader states such a reading far outside the range on its side,
 * whatever the value: the first gray far below, the last far above. (The
 * analysis shows them as the range's low end minus 10 degrees and its high
 * end times 1.05, the same as any reading that far outside.)
 */
#ifndef TERMIQ_H
#define TERMIQ_H

#ifdef __cplusplus
extern "C" {
#endif

#define TERMIQ_API __attribute__((visibility("default")))

#define TERMIQ_ERR_NULL 1
#define TERMIQ_ERR_FRAME 2
#define TERMIQ_ERR_PARAM 3
#define TERMIQ_ERR_REGION 4
#define TERMIQ_ERR_CALIBRATION 11
#define TERMIQ_ERR_BELOW_RANGE 12
#define TERMIQ_ERR_ABOVE_RANGE 13

#define TERMIQ_SHAPE_POINT 0
#define TERMIQ_SHAPE_RECTANGLE 1
#define TERMIQ_SHAPE_LINE 2
#define TERMIQ_SHAPE_ELLIPSE 3
#define TERMIQ_SHAPE_POLYGON 4
#define TERMIQ_SHAPE_CIRCLE 5

#define TERMIQ_MAX_POINTS 10
/* Degrees Celsius a point conversion answers for a signal the law cannot
 * reach; see the error codes above. */
#define TERMIQ_FAR_ABOVE 200000.0
#define TERMIQ_CALIBRATION_BYTES 72
/* The detector's first and last gray values; see "Detector ends" above. */
#define TERMIQ_DETECTOR_FIRST_GRAY 0
#define TERMIQ_DETECTOR_LAST_GRAY 16383

typedef struct TermiqPoint {
    int x;
    int y;
} TermiqPoint;

typedef struct TermiqRegion {
    int shape;
    int pointCount;
    TermiqPoint points[TERMIQ_MAX_POINTS];
} TermiqRegion;

typedef struct TermiqHotRegionResult {
    float maxTemp;
    float minTemp;
    float avgTemp;
    int maxX;
    int maxY;
    int minX;
    int minY;
    float* values;
    int count;
} TermiqHotRegionResult;

typedef struct TermiqGrayRegionResult {
    unsigned short maxGray;
    unsigned short minGray;
    unsigned short avgGray;
    unsigned short reserved;
    int maxX;
    int maxY;
    int minX;
    int minY;
    unsigned short* values;
    int count;
} TermiqGrayRegionResult;

typedef struct TermiqList {
    int count;
    void* items;
} TermiqList;

typedef struct TermiqTempMatrix {
    const float* data;
    unsigned int byteLength;
    unsigned short width;
    unsigned short height;
    float bytesPerValue;
} TermiqTempMatrix;

typedef struct TermiqGrayFrame {
    const unsigned short* data;
    unsigned int byteLength;
    unsigned short width;
    unsigned short height;
    float bytesPerValue;
} TermiqGrayFrame;

typedef struct TermiqPointParam {
    unsigned short width;
    unsigned short height;
    float ambientTemp;
    float reflectedTemp;
    float humidity;
    float distance;
    float emissivity;
    unsigned int reserved;
    unsigned int calibrationLength;
    const unsigned char* calibration;
    const unsigned char* extraData;
    unsigned int extraLength;
} TermiqPointParam;

TERMIQ_API int TERMIQ_GET_MEMSIZE(int* count, const TermiqRegion* region);
/* results and regions: lists of TermiqHotRegionResult and TermiqRegion. */
TERMIQ_API int TERMIQ_REGIONAL_TEMP_MEASUREMENT(TermiqList* results, const TermiqTempMatrix* matrix,
    const TermiqList* regions);
/* results and regions: lists of TermiqGrayRegionResult and TermiqRegion. */
TERMIQ_API int TERMIQ_REGIONAL_GRAY_MEASUREMENT(TermiqList* results, const TermiqGrayFrame* frame,
    const TermiqList* regions);
/* Humidity in percent. */
TERMIQ_API int TERMIQ_POINT_TEMP_MEASUREMENT(int* temperature, int gray, const TermiqPointParam* param);
/* Humidity as a fraction. */
TERMIQ_API int TERMIQ_POINT_TEMP_MEASUREMENT_C(int* temperature, int gray, const TermiqPointParam* param);
TERMIQ_API int TERMIQ_TEMP_MAP_TO_GRAY_C(int* gray, int temperature, const TermiqPointParam* param);
TERMIQ_API int TERMIQ_GET_LAST_ERROR_CODE(void);

#ifdef __cplusplus
}
#endif

#endif
