// Tests of the measurement layer: coverage and listing per shape, statistics,
// the temperature model's errors and range ends, the per-thread last error.
#include "TermiqTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// The expected pixel lists in coverageCases() are worked out by hand for this 8 x 6 frame, so a
// change of W or H invalidates them.
constexpr int W = 8;
constexpr int H = 6;

using Pixels = std::vector<std::pair<int, int>>;

// Gray value y * 8 + x, so a listing names the pixels it covers.
std::vector<unsigned short> indexFrame()
{
    // The 48 values run from 0 to 47 and are distinct, so a listed value v stands for exactly one
    // pixel: 19 is x = 19 % 8 = 3, y = 19 / 8 = 2.
    std::vector<unsigned short> v(W * H);
    for (int i = 0; i < W * H; ++i)
        v[i] = static_cast<unsigned short>(i);
    return v;
}

// Nothing checks pts against the size of r.points, so callers must pass no more points than it
// holds. Points beyond pointCount stay zero from the value initialisation.
TermiqRegion region(int shape, std::vector<std::pair<int, int>> pts)
{
    TermiqRegion r {};
    r.shape = shape;
    r.pointCount = static_cast<int>(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        r.points[i] = { pts[i].first, pts[i].second };
    return r;
}

// Expands runs of { y, { first x, last x } }, both ends included: { 3, { 0, 3 } } gives (0,3),
// (1,3), (2,3), (3,3). The order of the runs is kept and a row may occur twice, which the notched
// polygon needs for its two separate pieces.
Pixels rows(std::vector<std::pair<int, std::pair<int, int>>> runs)
{
    Pixels out;
    for (const auto& run : runs) {
        for (int x = run.second.first; x <= run.second.second; ++x)
            out.emplace_back(x, run.first);
    }
    return out;
}

// result.values points into the heap buffer of values. Moving the struct keeps that pointer good,
// while a copy's result would still point at the buffer of the object it was copied from.
struct GrayMeasure {
    int ok = 0;
    TermiqGrayRegionResult result {};
    std::vector<unsigned short> values;
};

// Follows the call order a client needs: ask for the size, provide a buffer of that size, measure,
// then trim to what was listed. The region is sized before any frame is known, so the buffer can
// be larger than the list.
GrayMeasure measureGray(const TermiqRegion& r, const std::vector<unsigned short>& frame, int w, int h)
{
    GrayMeasure m;
    int count = -1;
    // EXPECT is used because ASSERT can't return from a function with a result. Were count left at
    // -1, the cast to size_t below would make assign throw instead of running the measurement.
    EXPECT_EQ(TERMIQ_GET_MEMSIZE(&count, &r), 1);
    // 0xFFFF doesn't occur in the index frame. A slot that is counted but never written would
    // decode to (7, 8191) and fail the pixel comparison.
    m.values.assign(static_cast<size_t>(count), 0xFFFF);
    m.result.values = m.values.data();
    m.result.count = count;
    // The length is in bytes, two per value, so the 8 x 6 frame passes 96. The last field states
    // the bytes per value and has to agree with it.
    TermiqGrayFrame f { frame.data(), static_cast<unsigned>(frame.size() * 2), static_cast<unsigned short>(w),
        static_cast<unsigned short>(h), 2.0f };
    TermiqList results { 1, &m.result };
    TermiqList regions { 1, const_cast<TermiqRegion*>(&r) };
    m.ok = TERMIQ_REGIONAL_GRAY_MEASUREMENT(&results, &f, &regions);
    // count goes in as the room in the buffer and comes back as the number of values listed.
    // Shrinking the vector doesn't reallocate, so result.values stays valid.
    m.values.resize(static_cast<size_t>(m.result.count));
    return m;
}

// expected is compared as a sequence, so it fixes the listing order as well as the set of pixels.
struct CoverageCase {
    const char* name;
    TermiqRegion region;
    Pixels expected;
};

std::vector<CoverageCase> coverageCases()
{
    // Ellipses give a centre and the ends of two half-axes: centre (3,2) with 3 and 2 reaches 3 *
    // sqrt(1 - 1/4) = 2.6 in row 1, so x runs 1..5. Lines step along the longer axis and round the
    // other. Polygon rows agree with edges drawn that same way: the notch edge from (4,2) to (0,5)
    // has y = 3.5 at x = 2, which rounds to 4, so row 4 reaches x = 2 although the exact edge
    // crosses it at 1.33.
    return {
        { "point", region(0, { { 3, 2 } }), { { 3, 2 } } },
        { "point past the frame", region(0, { { 20, -3 } }), { { 7, 0 } } },
        { "rectangle of four points", region(1, { { 1, 1 }, { 3, 1 }, { 3, 2 }, { 1, 2 } }),
            rows({ { 1, { 1, 3 } }, { 2, { 1, 3 } } }) },
        { "rectangle past the frame", region(1, { { 6, 4 }, { 10, 9 } }), rows({ { 4, { 6, 7 } }, { 5, { 6, 7 } } }) },
        { "whole frame from 0 to the size", region(1, { { 0, 0 }, { 8, 0 }, { 8, 6 }, { 0, 6 } }),
            rows({ { 0, { 0, 7 } }, { 1, { 0, 7 } }, { 2, { 0, 7 } }, { 3, { 0, 7 } }, { 4, { 0, 7 } }, { 5, { 0, 7 } } }) },
        { "line along x", region(2, { { 0, 0 }, { 7, 3 } }),
            { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 2 }, { 5, 2 }, { 6, 3 }, { 7, 3 } } },
        { "line walked backwards", region(2, { { 7, 3 }, { 0, 0 } }),
            { { 7, 3 }, { 6, 3 }, { 5, 2 }, { 4, 2 }, { 3, 1 }, { 2, 1 }, { 1, 0 }, { 0, 0 } } },
        { "line rounds halves up", region(2, { { 0, 0 }, { 2, 1 } }), { { 0, 0 }, { 1, 1 }, { 2, 1 } } },
        { "line along y", region(2, { { 1, 0 }, { 2, 5 } }),
            { { 1, 0 }, { 1, 1 }, { 1, 2 }, { 2, 3 }, { 2, 4 }, { 2, 5 } } },
        { "line of one pixel", region(2, { { 4, 4 }, { 4, 4 } }), { { 4, 4 } } },
        { "ellipse", region(3, { { 3, 2 }, { 6, 2 }, { 3, 0 } }),
            rows({ { 0, { 3, 3 } }, { 1, { 1, 5 } }, { 2, { 0, 6 } }, { 3, { 1, 5 } }, { 4, { 3, 3 } } }) },
        { "ellipse cut by the frame", region(3, { { 7, 5 }, { 5, 5 }, { 7, 3 } }),
            rows({ { 3, { 7, 7 } }, { 4, { 6, 7 } }, { 5, { 5, 7 } } }) },
        { "ellipse point past the frame is clamped first", region(3, { { 7, 5 }, { 9, 5 }, { 7, 3 } }),
            rows({ { 3, { 7, 7 } }, { 4, { 7, 7 } }, { 5, { 7, 7 } } }) },
        { "circle with zero width is a column", region(5, { { 2, 2 }, { 2, 2 }, { 2, 4 } }),
            rows({ { 0, { 2, 2 } }, { 1, { 2, 2 } }, { 2, { 2, 2 } }, { 3, { 2, 2 } }, { 4, { 2, 2 } } }) },
        { "ellipse with zero height is a row", region(3, { { 4, 3 }, { 6, 3 }, { 4, 3 } }), rows({ { 3, { 2, 6 } } }) },
        { "polygon triangle", region(4, { { 0, 0 }, { 6, 0 }, { 0, 4 } }),
            rows({ { 0, { 0, 6 } }, { 1, { 0, 5 } }, { 2, { 0, 3 } }, { 3, { 0, 2 } }, { 4, { 0, 0 } } }) },
        { "polygon with a notch", region(4, { { 0, 0 }, { 7, 0 }, { 7, 5 }, { 4, 2 }, { 0, 5 } }),
            rows({ { 0, { 0, 7 } }, { 1, { 0, 7 } }, { 2, { 0, 7 } }, { 3, { 0, 3 } }, { 3, { 5, 7 } }, { 4, { 0, 2 } },
                { 4, { 6, 7 } }, { 5, { 0, 0 } }, { 5, { 7, 7 } } }) },
    };
}

class TermiqCoverage : public testing::TestWithParam<CoverageCase> { };

// Runs once per coverage row and recomputes the statistics from the listed values, so listing and
// statistics are checked against each other as well as against the table.
TEST_P(TermiqCoverage, ListsTheCoveredPixelsInOrder)
{
    const CoverageCase& c = GetParam();
    const auto frame = indexFrame();
    const GrayMeasure m = measureGray(c.region, frame, W, H);
    ASSERT_EQ(m.ok, 1);
    Pixels listed;
    for (unsigned short v : m.values)
        listed.emplace_back(v % W, v / W);
    EXPECT_EQ(listed, c.expected);

    // Highest and lowest are the first of their value in list order; the
    // index frame has distinct values, so they are the largest and smallest.
    unsigned long sum = 0;
    for (unsigned short v : m.values)
        sum += v;
    // A coverage row has to list at least one pixel: on an empty list max_element returns end(),
    // which must not be dereferenced, and the average below would divide by zero.
    const unsigned short hi = *std::max_element(m.values.begin(), m.values.end());
    const unsigned short lo = *std::min_element(m.values.begin(), m.values.end());
    EXPECT_EQ(m.result.maxGray, hi);
    EXPECT_EQ(m.result.minGray, lo);
    EXPECT_EQ(std::make_pair(m.result.maxX, m.result.maxY), std::make_pair(hi % W, hi / W));
    EXPECT_EQ(std::make_pair(m.result.minX, m.result.minY), std::make_pair(lo % W, lo / W));
    // Integer form of sum / n rounded half up. For the whole frame the sum is 1128 and n is 48:
    // (2256 + 48) / 96 = 24, where the exact mean is 23.5.
    EXPECT_EQ(m.result.avgGray, (2 * sum + m.values.size()) / (2 * m.values.size()));
}

INSTANTIATE_TEST_SUITE_P(Shapes, TermiqCoverage, testing::ValuesIn(coverageCases()),
    [](const testing::TestParamInfo<CoverageCase>& info) {
        // googletest accepts only letters, digits and underscores here and needs unique names, so
        // two rows must not differ in punctuation alone. "line along x" becomes line_along_x.
        std::string name = info.param.name;
        // The cast matters because isalnum is undefined for a negative char.
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// The size query sees only the region, never the frame, so it can be exact only where clamping to
// the frame changes nothing.
TEST(TermiqMeasurement, MemSizeIsExactInsideTheFrameAndABoundOtherwise)
{
    int count = 0;
    const TermiqRegion line = region(2, { { 0, 0 }, { 7, 3 } });
    ASSERT_EQ(TERMIQ_GET_MEMSIZE(&count, &line), 1);
    // A line has one pixel per step of its longer axis: max(7, 3) + 1 = 8.
    EXPECT_EQ(count, 8);
    // A polygon gets room for its bounding box: clamping its vertices into a
    // smaller frame can reshape it, never past that box.
    const TermiqRegion triangle = region(4, { { 0, 0 }, { 6, 0 }, { 0, 4 } });
    ASSERT_EQ(TERMIQ_GET_MEMSIZE(&count, &triangle), 1);
    EXPECT_EQ(count, 7 * 5);
    // The terms are the widths of rows 0 to 4 from the "polygon triangle" coverage row. They make
    // 21 pixels in a buffer with room for 35.
    EXPECT_EQ(measureGray(triangle, indexFrame(), W, H).result.count, 7 + 6 + 4 + 3 + 1);

    // Rule 0 reaches one pixel past each edge: room for 9 x 7, 8 x 6 listed.
    const TermiqRegion whole = region(1, { { 0, 0 }, { 8, 0 }, { 8, 6 }, { 0, 6 } });
    ASSERT_EQ(TERMIQ_GET_MEMSIZE(&count, &whole), 1);
    EXPECT_EQ(count, 63);
    const auto m = measureGray(whole, indexFrame(), W, H);
    EXPECT_EQ(m.result.count, 48);
}

// The region covers all 48 pixels but the caller offers room for 3. The list is cut while highest,
// lowest and average still come from every covered pixel.
TEST(TermiqMeasurement, ShortBufferGetsWhatFitsAndStatisticsStayWhole)
{
    const auto frame = indexFrame();
    const TermiqRegion r = region(1, { { 0, 0 }, { 7, 5 } });
    // Two slots more than count admits. They have to keep 0xFFFF, which shows that the write stops
    // at count and not at the end of the region.
    std::vector<unsigned short> values(5, 0xFFFF);
    TermiqGrayRegionResult result {};
    result.values = values.data();
    result.count = 3;
    TermiqGrayFrame f { frame.data(), W * H * 2, W, H, 2.0f };
    TermiqList results { 1, &result };
    TermiqList regions { 1, const_cast<TermiqRegion*>(&r) };
    ASSERT_EQ(TERMIQ_REGIONAL_GRAY_MEASUREMENT(&results, &f, &regions), 1);
    EXPECT_EQ(result.count, 3);
    EXPECT_EQ(values, (std::vector<unsigned short> { 0, 1, 2, 0xFFFF, 0xFFFF }));
    // 47 is the value of the last pixel, (7, 5), far beyond the three that were listed.
    EXPECT_EQ(result.maxGray, 47);
    EXPECT_EQ(result.avgGray, 24); // 23.5 rounds up
}

// Measures two regions in one call over the same matrix. Both contain the two equal highest values
// but meet them in opposite order, so the position reported must follow the list order of each
// region.
TEST(TermiqMeasurement, TemperatureMatrixKeepsFirstExtremesAndMean)
{
    std::vector<float> temps(W * H, 20.0f);
    temps[1 * W + 2] = 80.5f;
    temps[4 * W + 6] = 80.5f; // the same highest later in the list
    temps[3 * W + 1] = -4.25f;
    // The line runs from (7,5) to (0,0). At x = 6 its y is 5 - 5/7 = 4.29, rounded to 4, and at x
    // = 2 it is 1.43, rounded to 1, so it passes through both hot pixels, (6,4) first.
    const TermiqRegion regionsArr[2] = { region(1, { { 0, 0 }, { 7, 5 } }), region(2, { { 7, 5 }, { 0, 0 } }) };
    TermiqHotRegionResult res[2] {};
    std::vector<float> buf[2];
    for (int i = 0; i < 2; ++i) {
        // The size is written straight into the result's count, which then serves as the buffer's
        // capacity in the measurement. The vector is resized before data() is taken, since
        // resizing could move the buffer.
        ASSERT_EQ(TERMIQ_GET_MEMSIZE(&res[i].count, &regionsArr[i]), 1);
        buf[i].resize(static_cast<size_t>(res[i].count));
        res[i].values = buf[i].data();
    }
    TermiqTempMatrix matrix { temps.data(), W * H * 4, W, H, 4.0f };
    TermiqList results { 2, res };
    TermiqList regions { 2, const_cast<TermiqRegion*>(regionsArr) };
    ASSERT_EQ(TERMIQ_REGIONAL_TEMP_MEASUREMENT(&results, &matrix, &regions), 1);
    EXPECT_FLOAT_EQ(res[0].maxTemp, 80.5f);
    EXPECT_EQ(std::make_pair(res[0].maxX, res[0].maxY), std::make_pair(2, 1));
    EXPECT_FLOAT_EQ(res[0].minTemp, -4.25f);
    EXPECT_EQ(std::make_pair(res[0].minX, res[0].minY), std::make_pair(1, 3));
    // 45 of the 48 pixels keep the background of 20; the other three are the two hot ones and the
    // cold one.
    EXPECT_FLOAT_EQ(res[0].avgTemp, static_cast<float>((20.0 * 45 + 80.5 * 2 - 4.25) / 48));
    EXPECT_EQ(res[0].count, 48);
    // The rectangle covers the whole frame, so list index and frame index are the same. The
    // comparison is exact because listed values must be the matrix values unchanged.
    EXPECT_EQ(buf[0][1 * W + 2], 80.5f);
    // The backwards line meets (6, 4) first.
    EXPECT_EQ(std::make_pair(res[1].maxX, res[1].maxY), std::make_pair(6, 4));
}

// Each row breaks one thing. The first region of the pair is valid in every row, so an
// implementation that measured region by region would already have filled res[0] before it met the
// fault in the second.
TEST(TermiqMeasurement, RefusesBadInputWithoutTouchingResults)
{
    const auto frame = indexFrame();
    TermiqGrayFrame f { frame.data(), W * H * 2, W, H, 2.0f };
    TermiqRegion good = region(0, { { 1, 1 } });
    // resultCount is the length given for the result list. The region list always has 2 entries,
    // so any other number here makes the two lists disagree.
    struct Row {
        const char* name;
        TermiqRegion r;
        TermiqGrayFrame frame;
        int resultCount;
        int code;
    } table[] = {
        { "unknown shape", region(6, { { 1, 1 } }), f, 2, TERMIQ_ERR_REGION },
        { "line of one point", region(2, { { 1, 1 } }), f, 2, TERMIQ_ERR_REGION },
        { "ellipse of two points", region(3, { { 1, 1 }, { 2, 2 } }), f, 2, TERMIQ_ERR_REGION },
        { "lists of different counts", good, f, 1, TERMIQ_ERR_REGION },
        { "frame too short", good, { frame.data(), W * H * 2 - 1, W, H, 2.0f }, 2, TERMIQ_ERR_FRAME },
        { "frame of width 0", good, { frame.data(), W * H * 2, 0, H, 2.0f }, 2, TERMIQ_ERR_FRAME },
        { "four bytes per value", good, { frame.data(), W * H * 4, W, H, 4.0f }, 2, TERMIQ_ERR_FRAME },
        { "frame without data", good, { nullptr, W * H * 2, W, H, 2.0f }, 2, TERMIQ_ERR_NULL },
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        TermiqRegion regionsArr[2] = { good, row.r };
        TermiqGrayRegionResult res[2] {};
        // A marker the frame can't produce, as its largest value is 47. Finding it again after the
        // call proves that the result wasn't written.
        res[0].maxGray = 4242;
        TermiqList results { row.resultCount, res };
        TermiqList regions { 2, regionsArr };
        EXPECT_EQ(TERMIQ_REGIONAL_GRAY_MEASUREMENT(&results, &row.frame, &regions), 0);
        EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), row.code);
        EXPECT_EQ(res[0].maxGray, 4242);
    }
    int count = 0;
    EXPECT_EQ(TERMIQ_GET_MEMSIZE(nullptr, &good), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_NULL);
    TermiqRegion eleven = region(4, { { 0, 0 } });
    // The count is raised by hand, with only one point stored. The refusal therefore has to come
    // from pointCount itself.
    eleven.pointCount = 11;
    EXPECT_EQ(TERMIQ_GET_MEMSIZE(&count, &eleven), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_REGION);

    // Empty lists are a successful measurement of nothing.
    TermiqList none { 0, nullptr };
    EXPECT_EQ(TERMIQ_REGIONAL_GRAY_MEASUREMENT(&none, &f, &none), 1);
}

// ------------------------------------------------------------------ model

constexpr double B = 1400.0;
// Both ends are in degrees Celsius; lawG() adds 273.15 before it divides. The calls under test
// take and return ten-thousandths of a degree, so these ends appear there as -200000 and 5500000.
constexpr double T_LOW = -20.0;
constexpr double T_HIGH = 550.0;

// The Planck-shaped term of the law with F = 1. It rises with temperature, from about 0.0040 at
// -20 to about 0.2233 at 550, and needs t above -273.15.
double lawG(double t)
{
    return 1.0 / (std::exp(B / (t + 273.15)) - 1.0);
}

// Scales the law so that the calibrated temperatures span exactly 16383 gray steps: 16383 /
// (0.2233 - 0.0040) is about 74,700.
double lawR()
{
    return 16383.0 / (lawG(T_HIGH) - lawG(T_LOW));
}

// The calibration of the gray range 0..16383 over T_LOW..T_HIGH; f is the
// law's F (1 in every camera record we write, below 1 to give the law an
// upper end).
std::vector<unsigned char> calibrationRecord(double f = 1.0)
{
    const double r = lawR();
    // The fourth value is the offset O = -R * g(T_LOW), about -297. It places T_LOW at gray 0 and,
    // through lawR(), T_HIGH at gray 16383. R and O are computed for F = 1, so a record with
    // another f no longer meets these ends exactly.
    const double law[6] = { r, B, f, -r * lawG(T_LOW), 0.001, 0.005 };
    const int grays[2] = { 0, 16383 };
    const float range[2] = { static_cast<float>(T_LOW), static_cast<float>(T_HIGH) };
    // The record is laid out by byte offset: tag at 0, version at 4, six doubles from 8, two ints
    // from 56, two floats from 64. Bytes that aren't written stay zero, and memcpy avoids
    // unaligned stores into the byte buffer.
    std::vector<unsigned char> rec(TERMIQ_CALIBRATION_BYTES);
    std::memcpy(rec.data(), "OCAL", 4);
    const unsigned version = 2;
    std::memcpy(rec.data() + 4, &version, 4);
    std::memcpy(rec.data() + 8, law, sizeof law);
    std::memcpy(rec.data() + 56, grays, sizeof grays);
    std::memcpy(rec.data() + 64, range, sizeof range);
    return rec;
}

// Keeps a bare pointer to the bytes of cal, so the vector must outlive the returned struct and
// must not be resized meanwhile. That is why the tests hold each record in a named variable. The
// unit of humidity depends on the call that receives it.
TermiqPointParam pointParam(const std::vector<unsigned char>& cal, float emissivity = 1.0f, float distance = 0.0f,
    float reflected = 20.0f, float humidity = 0.0f)
{
    TermiqPointParam p {};
    p.width = W;
    p.height = H;
    p.ambientTemp = 20.0f;
    p.reflectedTemp = reflected;
    p.humidity = humidity;
    p.distance = distance;
    p.emissivity = emissivity;
    p.calibrationLength = static_cast<unsigned>(cal.size());
    p.calibration = cal.data();
    return p;
}

// Converts a temperature to gray and back. Gray is a whole number, so the way back can miss by up
// to half of the local gray step, which is measured here and not assumed.
TEST(TermiqModel, TemperatureAndGrayRoundTripWithinHalfAGrayStep)
{
    const auto cal = calibrationRecord();
    for (float e : { 1.0f, 0.5f }) {
        for (float d : { 0.0f, 20.0f }) {
            const TermiqPointParam p = pointParam(cal, e, d, 50.0f, 0.6f);
            for (int tenth : { -150, 0, 365, 1000, 3000 }) {
                SCOPED_TRACE(testing::Message() << "e " << e << " d " << d << " t " << tenth / 10.0);
                int gray = -1, back = 0;
                // tenth counts tenths of a degree and the call takes ten-thousandths, hence the
                // factor 1000: 365 is 36.5 degrees and is passed as 365000.
                ASSERT_EQ(TERMIQ_TEMP_MAP_TO_GRAY_C(&gray, tenth * 1000, &p), 1);
                ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT_C(&back, gray, &p), 1);
                int next = 0;
                ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT_C(&next, gray + 1, &p), 1);
                // next - back is the width of one gray step at this temperature. The extra 1
                // absorbs the integer halving and the rounding of the output.
                EXPECT_LE(std::abs(back - tenth * 1000), (next - back) / 2 + 1);
            }
        }
    }
}

TEST(TermiqModel, HumidityIsPercentForThePlainCallAndAFractionForTheOthers)
{
    const auto cal = calibrationRecord();
    TermiqPointParam percent = pointParam(cal, 0.9f, 30.0f, 20.0f, 80.0f);
    TermiqPointParam fraction = pointParam(cal, 0.9f, 30.0f, 20.0f, 0.8f);
    TermiqPointParam dry = pointParam(cal, 0.9f, 30.0f, 20.0f, 0.0f);
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&a, 9000, &percent), 1);
    ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT_C(&b, 9000, &fraction), 1);
    ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT_C(&c, 9000, &dry), 1);
    EXPECT_EQ(a, b);
    // Without this check the equality above would also hold if humidity were ignored altogether.
    EXPECT_NE(a, c);
}

// Two kinds of failure are told apart. A bad calibration leaves the output untouched, while a
// value out of range or a parameter out of bounds returns 0 and still writes a usable number.
TEST(TermiqModel, ErrorsAndTheValuesLeftBehind)
{
    const auto cal = calibrationRecord();
    auto badMagic = cal;
    badMagic[0] = 'X';
    auto badVersion = cal;
    // Byte 4 is the low byte of the version on a little-endian machine, so this turns version 2
    // into 1.
    badVersion[4] = 1;
    auto shortRecord = cal;
    shortRecord.resize(TERMIQ_CALIBRATION_BYTES - 1);
    for (const auto* bad : { &badMagic, &badVersion, &shortRecord }) {
        TermiqPointParam p = pointParam(*bad);
        int out = 777;
        EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&out, 5000, &p), 0);
        EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_CALIBRATION);
        // 200000 is 20 degrees, well inside the range, so only the record can be the cause of the
        // refusal.
        EXPECT_EQ(TERMIQ_TEMP_MAP_TO_GRAY_C(&out, 200000, &p), 0);
        EXPECT_EQ(out, 777);
    }
    TermiqPointParam missing = pointParam(cal);
    // The length is still right here. A null record counts as a calibration error, not as
    // TERMIQ_ERR_NULL.
    missing.calibration = nullptr;
    int out = 777;
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT_C(&out, 5000, &missing), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_CALIBRATION);
    EXPECT_EQ(out, 777);

    // Emissivity 0.5 with a hot surrounding: full scale lies above the
    // calibrated range and reads the law's own value there; gray 0 lies below
    // the law's signal at absolute zero and reads -273.15.
    const TermiqPointParam dim = pointParam(cal, 0.5f, 0.0f, 50.0f);
    // U(50) is about 697, so the scene signal is 2 x 0 - 697, below the law's -297 at absolute
    // zero.
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&out, 0, &dim), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_BELOW_RANGE);
    EXPECT_EQ(out, -2731500);
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&out, 16383, &dim), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_ABOVE_RANGE);
    {
        // The scene behind full scale: 2 x 16383 - U(50), U(T) = R g(T) + O.
        const double o = -lawR() * lawG(T_LOW);
        const double u = 2 * 16383.0 - (lawR() * lawG(50.0) + o);
        // The law solved for T with F = 1. Here it gives roughly 900 degrees, well clear of the
        // 550 at the range end.
        const double t = B / std::log(lawR() / (u - o) + 1.0) - 273.15;
        EXPECT_GT(t, T_HIGH * 1.05);
        // The tolerance is two units of the output, which counts in steps of 0.0001 degree.
        EXPECT_NEAR(out / 10000.0, t, 2e-4);
    }
    // Just outside either end: the law's value, not the end.
    const int lowGray = 0, highGray = 16383;
    // Emissivity 1 at distance 0 makes the range ends fall on grays 0 and 16383. One gray further
    // out moves the reading by only a fraction of a degree, so the one-degree windows below
    // separate the law's value from the end itself and from a far-off placeholder.
    const TermiqPointParam hazy = pointParam(cal, 1.0f, 0.0f, 20.0f);
    int justBelow = 0, justAbove = 0, gray = 0;
    ASSERT_EQ(TERMIQ_TEMP_MAP_TO_GRAY_C(&gray, -200000, &hazy), 1);
    EXPECT_EQ(gray, lowGray);
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&justBelow, lowGray - 1, &hazy), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_BELOW_RANGE);
    EXPECT_LT(justBelow, -200000);
    EXPECT_GT(justBelow, -210000);
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&justAbove, highGray + 1, &hazy), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_ABOVE_RANGE);
    EXPECT_GT(justAbove, 5500000);
    EXPECT_LT(justAbove, 5510000);
    // With F below 1 the law's signal has an upper end: beyond it no
    // temperature gives the signal, and the output lies beyond every range.
    const auto bounded = calibrationRecord(0.9);
    const TermiqPointParam top = pointParam(bounded);
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&out, 1000000, &top), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_ABOVE_RANGE);
    EXPECT_EQ(out, int(TERMIQ_FAR_ABOVE * 10000));
    const TermiqPointParam plain = pointParam(cal);
    // Starting from -1 shows that the 0 expected below was written by the call. Towards gray the
    // answer stops at the range end, unlike the other direction, which follows the law past it.
    gray = -1;
    EXPECT_EQ(TERMIQ_TEMP_MAP_TO_GRAY_C(&gray, -300000, &plain), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_BELOW_RANGE);
    EXPECT_EQ(gray, 0);
    EXPECT_EQ(TERMIQ_TEMP_MAP_TO_GRAY_C(&gray, 6000000, &plain), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_ABOVE_RANGE);
    EXPECT_EQ(gray, 16383);

    // Emissivity 1.2 is taken as 1 and reported.
    const TermiqPointParam over = pointParam(cal, 1.2f);
    int clamped = 0, reference = 0;
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&clamped, 6000, &over), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_PARAM);
    ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&reference, 6000, &plain), 1);
    EXPECT_EQ(clamped, reference);
    const TermiqPointParam negative = pointParam(cal, 1.0f, -5.0f);
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&clamped, 6000, &negative), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_PARAM);
    EXPECT_EQ(clamped, reference);
}

// Compares readings of one gray value with a single parameter changed each time, so only the
// direction of each effect is pinned and not its size.
TEST(TermiqModel, ParametersMoveTheReadingAsTheLawSays)
{
    // A surface reading gray g at emissivity 1 reads hotter at 0.5 with a
    // colder surrounding, and hotter again through 20 m of air.
    const auto cal = calibrationRecord();
    int black = 0, grey = 0, far = 0;
    const TermiqPointParam p1 = pointParam(cal, 1.0f, 0.0f, 20.0f);
    const TermiqPointParam p2 = pointParam(cal, 0.5f, 0.0f, 20.0f);
    const TermiqPointParam p3 = pointParam(cal, 0.5f, 20.0f, 20.0f);
    ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&black, 4000, &p1), 1);
    // At emissivity 0.5 the scene signal is 2 x 4000 - U(20), about 8000 - 338 = 7662, against
    // 4000 for the black surface.
    ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&grey, 4000, &p2), 1);
    ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&far, 4000, &p3), 1);
    EXPECT_GT(grey, black);
    EXPECT_GT(far, grey);
    // Reflected 50 degrees with emissivity 0.5: the surface itself is colder
    // than what the same gray says with a 20 degree surrounding.
    const TermiqPointParam warm = pointParam(cal, 0.5f, 0.0f, 50.0f);
    int warmRead = 0;
    // With 50 degrees reflected, about 697 is subtracted in place of 338. That leaves about 7303,
    // less than the 7662 behind grey.
    ASSERT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&warmRead, 4000, &warm), 1);
    EXPECT_LT(warmRead, grey);
}

TEST(TermiqModel, LastErrorAndSeamAreKeptPerThread)
{
    const auto cal = calibrationRecord();
    TermiqPointParam missing = pointParam(cal);
    // The pointer stays valid and only the length is 0, which is refused as a calibration error
    // too.
    missing.calibrationLength = 0;
    const TermiqPointParam dim = pointParam(cal, 0.5f, 0.0f, 50.0f);
    int out = 0;
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&out, 100, &missing), 0);
    int other = -1;
    // The worker causes a different error from the one pending on this thread. The join below
    // makes its writes to out and other visible before they are read.
    std::thread t([&] {
        EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&out, 16383, &dim), 0);
        other = TERMIQ_GET_LAST_ERROR_CODE();
    });
    t.join();
    EXPECT_EQ(other, TERMIQ_ERR_ABOVE_RANGE);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_CALIBRATION);

    // The second conversion from now answers 12 with its computed value.
    const TermiqPointParam plain = pointParam(cal);
    // Reading the count also resets it, so the conversions made above don't enter the total
    // checked at the end.
    TermiqTest_TakeConversionCount();
    TermiqTest_FailConversion(2, TERMIQ_ERR_BELOW_RANGE);
    int first = 0, second = 0, reference = 0;
    // If the armed failure were shared between threads, this call would use up the first of the
    // two conversions and the next one on the main thread would fail.
    std::thread untouched([&] { EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&first, 7000, &plain), 1); });
    untouched.join();
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&first, 7000, &plain), 1);
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&second, 7000, &plain), 0);
    EXPECT_EQ(TERMIQ_GET_LAST_ERROR_CODE(), TERMIQ_ERR_BELOW_RANGE);
    EXPECT_EQ(TERMIQ_POINT_TEMP_MEASUREMENT(&reference, 7000, &plain), 1);
    EXPECT_EQ(second, reference);
    // Three conversions ran on this thread since the reset: first, second and reference. The one
    // on the other thread isn't included.
    EXPECT_EQ(TermiqTest_TakeConversionCount(), 3);
}

} // namespace
