// Plain integer inverse DCT and block-output routines.
#include "JpegDecoderContext.h"

namespace jpegdec {

namespace {

// Cosine constants: sqrt(2) * cos(k * pi / 16) scaled by 2^14.
const int64_t W1 = 22725, W2 = 21407, W3 = 19266, W4 = 16383, W5 = 12873, W6 = 8867, W7 = 4520;

// One 8-point transform; 64-bit sums keep hostile coefficients free of overflow.
template <typename In, typename Out>
inline void idct1d(const In* x, int step, Out* out, int outStep, int64_t round, int shift)
{
    // The step lets one template read a row (step 1) or a column (step 8).
    const int64_t x0 = x[0], x1 = x[step], x2 = x[2 * step], x3 = x[3 * step];
    const int64_t x4 = x[4 * step], x5 = x[5 * step], x6 = x[6 * step], x7 = x[7 * step];
    // The rounding term enters only through e0 and e1. Each output takes exactly one of a0 to a3,
    // so it receives the term once.
    const int64_t e0 = W4 * (x0 + x4) + round;
    const int64_t e1 = W4 * (x0 - x4) + round;
    const int64_t t2 = W2 * x2 + W6 * x6;
    const int64_t t3 = W6 * x2 - W2 * x6;
    const int64_t a0 = e0 + t2, a3 = e0 - t2, a1 = e1 + t3, a2 = e1 - t3;
    const int64_t b0 = W1 * x1 + W3 * x3 + W5 * x5 + W7 * x7;
    const int64_t b1 = W3 * x1 - W7 * x3 - W1 * x5 - W5 * x7;
    const int64_t b2 = W5 * x1 - W1 * x3 + W7 * x5 + W3 * x7;
    const int64_t b3 = W7 * x1 - W5 * x3 + W3 * x5 - W1 * x7;
    // Outputs k and 7 - k share the same even and odd sums and differ only in the sign of the odd
    // one.
    out[0] = static_cast<Out>((a0 + b0) >> shift);
    out[outStep] = static_cast<Out>((a1 + b1) >> shift);
    out[2 * outStep] = static_cast<Out>((a2 + b2) >> shift);
    out[3 * outStep] = static_cast<Out>((a3 + b3) >> shift);
    out[4 * outStep] = static_cast<Out>((a3 - b3) >> shift);
    out[5 * outStep] = static_cast<Out>((a2 - b2) >> shift);
    out[6 * outStep] = static_cast<Out>((a1 - b1) >> shift);
    out[7 * outStep] = static_cast<Out>((a0 - b0) >> shift);
}

inline uint8_t clampSample(int64_t v)
{
    // Clamping has to come before the narrowing cast, which would turn 256 into 0.
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

void idctPlain(const int16_t* coef, uint8_t* out)
{
    // The row results keep 64 bits, so nothing is cut off between the passes.
    int64_t rows[64];
    // Shifts of 11 and 20 remove the 2^28 scale of the constants and divide by 8. A lone DC of 80
    // becomes 640 in the row pass and 10 after the column pass. No 128 is added here, so the DC
    // coefficient must already carry the level shift.
    for (int r = 0; r < 8; ++r)
        idct1d(coef + 8 * r, 1, rows + 8 * r, 1, 1024, 11);
    int64_t cols[8];
    for (int c = 0; c < 8; ++c) {
        idct1d(rows + c, 8, cols, 1, 524256, 20);
        for (int y = 0; y < 8; ++y)
            out[8 * y + c] = clampSample(cols[y]);
    }
}

void storePlain(const uint8_t* block, uint8_t* dst, int stride)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            dst[y * stride + x] = block[8 * y + x];
}

void storeHalfHPlain(const uint8_t* block, uint8_t* dst, int stride)
{
    // Adding 1 rounds halves up, so 10 and 11 give 11.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            dst[y * stride + x] = static_cast<uint8_t>((block[8 * y + 2 * x] + block[8 * y + 2 * x + 1] + 1) >> 1);
}

void storeHalfVPlain(const uint8_t* block, uint8_t* dst, int stride)
{
    // Each output row uses two block rows, 16 bytes apart per step, with the lower one 8 bytes on.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            dst[y * stride + x] = static_cast<uint8_t>((block[16 * y + x] + block[16 * y + 8 + x] + 1) >> 1);
}

void storeQuarterPlain(const uint8_t* block, uint8_t* dst, int stride)
{
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = block + 16 * y + 2 * x;
            // The four samples are summed before a single rounding. Samples 0, 1, 0, 0 give 3 >> 2
            // = 0, while averaging two rounded means would give 1.
            dst[y * stride + x] = static_cast<uint8_t>((p[0] + p[1] + p[8] + p[9] + 2) >> 2);
        }
    }
}

} // namespace

void plainRoutines(RoutineSet* set)
{
    set->idct = idctPlain;
    set->store420 = storePlain;
    set->store = storePlain;
    set->storeHalfH = storeHalfHPlain;
    set->storeHalfV = storeHalfVPlain;
    set->storeQuarter = storeQuarterPlain;
}

} // namespace jpegdec
