// SSE2 inverse DCT and block-output routines. The transform runs both passes on
// all eight rows or columns at once with 32-bit products (pmaddwd), keeps the
// plain routine's constants and rounding, and saturates the row results to 16
// bits, which only hostile coefficient values ever reach.
#include "JpegDecoderContext.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace jpegdec {

namespace {

// The constants are 16-bit because pmaddwd multiplies signed 16-bit lanes, and their negated forms
// fit as well.
const int16_t W1 = 22725, W2 = 21407, W3 = 19266, W4 = 16383, W5 = 12873, W6 = 8867, W7 = 4520;

// _mm_set_epi16 takes the highest lane first, so a lands in the low half of each 32-bit lane. A
// madd with interleaved inputs (p, q) then gives p * a + q * b.
inline __m128i pair(int16_t a, int16_t b)
{
    return _mm_set_epi16(b, a, b, a, b, a, b, a);
}

// Transposes in place by interleaving units of 16, 32 and then 64 bits. The inputs are all
// consumed into temporaries before r is overwritten.
inline void transpose8x8(__m128i* r)
{
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    // Each of these registers holds two whole columns for four rows: b0 has columns 0 and 1 of
    // rows 0 to 3, and b4 has the same columns of rows 4 to 7.
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}

// 1-D transform of four lanes: x04, x26, x13, x57 hold the inputs interleaved in
// pairs; out receives the eight 32-bit results before the shift.
struct Half {
    // Index k is output k of the transform, for four lanes at once.
    __m128i v[8];
};

inline Half idctHalf(__m128i x04, __m128i x26, __m128i x13, __m128i x57, __m128i round)
{
    // The rounding term goes into the even part only, as in the plain transform, so every output
    // receives it once.
    const __m128i e0 = _mm_add_epi32(_mm_madd_epi16(x04, pair(W4, W4)), round);
    const __m128i e1 = _mm_add_epi32(_mm_madd_epi16(x04, pair(W4, -W4)), round);
    const __m128i t2 = _mm_madd_epi16(x26, pair(W2, W6));
    const __m128i t3 = _mm_madd_epi16(x26, pair(W6, -W2));
    const __m128i a0 = _mm_add_epi32(e0, t2), a3 = _mm_sub_epi32(e0, t2);
    const __m128i a1 = _mm_add_epi32(e1, t3), a2 = _mm_sub_epi32(e1, t3);
    // Each odd sum has four products, split over two madds: x1 and x3 come from x13, x5 and x7
    // from x57. The signs must match b0 to b3 of the plain transform.
    const __m128i b0 = _mm_add_epi32(_mm_madd_epi16(x13, pair(W1, W3)), _mm_madd_epi16(x57, pair(W5, W7)));
    const __m128i b1 = _mm_add_epi32(_mm_madd_epi16(x13, pair(W3, -W7)), _mm_madd_epi16(x57, pair(-W1, -W5)));
    const __m128i b2 = _mm_add_epi32(_mm_madd_epi16(x13, pair(W5, -W1)), _mm_madd_epi16(x57, pair(W7, W3)));
    const __m128i b3 = _mm_add_epi32(_mm_madd_epi16(x13, pair(W7, -W5)), _mm_madd_epi16(x57, pair(W3, -W1)));
    Half h;
    h.v[0] = _mm_add_epi32(a0, b0);
    h.v[7] = _mm_sub_epi32(a0, b0);
    h.v[1] = _mm_add_epi32(a1, b1);
    h.v[6] = _mm_sub_epi32(a1, b1);
    h.v[2] = _mm_add_epi32(a2, b2);
    h.v[5] = _mm_sub_epi32(a2, b2);
    h.v[3] = _mm_add_epi32(a3, b3);
    h.v[4] = _mm_sub_epi32(a3, b3);
    return h;
}

// Transform across the eight registers (register k holds input k of eight
// lanes), results shifted and packed to 16 bits.
template <int kShift>
inline void idctPass(__m128i* x, int32_t roundValue)
{
    const __m128i round = _mm_set1_epi32(roundValue);
    // The 32-bit products need twice the room, so the low four lanes and the high four lanes are
    // transformed separately. Inputs are interleaved in the pairs that idctHalf expects.
    const Half lo = idctHalf(_mm_unpacklo_epi16(x[0], x[4]), _mm_unpacklo_epi16(x[2], x[6]),
                             _mm_unpacklo_epi16(x[1], x[3]), _mm_unpacklo_epi16(x[5], x[7]), round);
    const Half hi = idctHalf(_mm_unpackhi_epi16(x[0], x[4]), _mm_unpackhi_epi16(x[2], x[6]),
                             _mm_unpackhi_epi16(x[1], x[3]), _mm_unpackhi_epi16(x[5], x[7]), round);
    // The arithmetic shift keeps the sign. Packing lo before hi puts the eight lanes back in their
    // original order, and packs saturates where a plain narrowing would wrap.
    for (int k = 0; k < 8; ++k)
        x[k] = _mm_packs_epi32(_mm_srai_epi32(lo.v[k], kShift), _mm_srai_epi32(hi.v[k], kShift));
}

void idctSse2(const int16_t* coef, uint8_t* out)
{
    // Unaligned loads and stores are used, so neither coef nor out needs 16-byte alignment.
    __m128i x[8];
    for (int k = 0; k < 8; ++k)
        x[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 8 * k));
    // Rows: register k must hold coefficient k of every row.
    transpose8x8(x);
    // 1024 is half of 2^11, the rounding term for this shift. The values of both passes must stay
    // equal to those in idctPlain and dcOnlyBlock, or blocks would differ by the path they took.
    idctPass<11>(x, 1024);
    // Columns: register k now holds output column k; turn it back into rows.
    transpose8x8(x);
    // Each lane is now one image column and register k is output row k, so no further transpose is
    // needed.
    idctPass<20>(x, 524256);
    // packus clamps to 0..255, the job clampSample does in the plain routine, and joins two rows
    // into one 16-byte store.
    for (int k = 0; k < 8; k += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * k), _mm_packus_epi16(x[k], x[k + 1]));
}

void storeSse2(const uint8_t* block, uint8_t* dst, int stride)
{
    // The 64-bit load and store touch exactly eight bytes per row, so samples to the right of the
    // block in the plane stay untouched.
    for (int y = 0; y < 8; ++y)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + y * stride),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + 8 * y)));
}

inline void store4(uint8_t* dst, __m128i v)
{
    // Copying through memcpy allows any alignment of dst and writes just four bytes, leaving the
    // neighbouring reduced block alone.
    const int32_t word = _mm_cvtsi128_si32(v);
    __builtin_memcpy(dst, &word, 4);
}

void storeHalfHSse2(const uint8_t* block, uint8_t* dst, int stride)
{
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    for (int y = 0; y < 8; y += 2) {
        const __m128i rows = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * y));
        // Lanes are little-endian, so the low byte of each 16-bit lane is the left sample of a
        // pair and the high byte is the right one.
        const __m128i even = _mm_and_si128(rows, lowBytes);
        const __m128i odd = _mm_srli_epi16(rows, 8);
        // avg computes (a + b + 1) >> 1, the plain routine's rounding. After packing, bytes 0 to 3
        // are the means of row y and bytes 4 to 7 those of row y + 1.
        const __m128i mean = _mm_packus_epi16(_mm_avg_epu16(even, odd), _mm_setzero_si128());
        store4(dst + y * stride, mean);
        store4(dst + (y + 1) * stride, _mm_srli_si128(mean, 4));
    }
}

void storeHalfVSse2(const uint8_t* block, uint8_t* dst, int stride)
{
    for (int y = 0; y < 4; ++y) {
        const __m128i rows = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * y));
        // One load holds two block rows. Shifting by eight bytes lines the lower row up with the
        // upper, and only the low eight means are stored.
        const __m128i mean = _mm_avg_epu8(rows, _mm_srli_si128(rows, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + y * stride), mean);
    }
}

void storeQuarterSse2(const uint8_t* block, uint8_t* dst, int stride)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i two = _mm_set1_epi32(2);
    __m128i sums[4];
    for (int k = 0; k < 4; ++k) {
        const __m128i rows = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
        // The samples are widened first because a vertical sum can reach 510, which does not fit a
        // byte.
        const __m128i columnSums = _mm_add_epi16(_mm_unpacklo_epi8(rows, zero), _mm_unpackhi_epi8(rows, zero));
        // A madd with ones adds neighbouring columns, giving the four 2x2 sums as 32-bit values of
        // up to 1020. Adding 2 and shifting by 2 rounds once, as the plain routine does.
        sums[k] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(columnSums, ones), two), 2);
    }
    // Both packs keep the order, so bytes 4k to 4k + 3 are output row k.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sums[0], sums[1]), _mm_packs_epi32(sums[2], sums[3]));
    store4(dst, bytes);
    store4(dst + stride, _mm_srli_si128(bytes, 4));
    store4(dst + 2 * stride, _mm_srli_si128(bytes, 8));
    store4(dst + 3 * stride, _mm_srli_si128(bytes, 12));
}

} // namespace

bool sse2Routines(RoutineSet* set)
{
    // All six members are set, so the set is complete without plainRoutines having run first.
    set->idct = idctSse2;
    set->store420 = storeSse2;
    set->store = storeSse2;
    set->storeHalfH = storeHalfHSse2;
    set->storeHalfV = storeHalfVSse2;
    set->storeQuarter = storeQuarterSse2;
    return true;
}

} // namespace jpegdec

#else

namespace jpegdec {

// Without SSE2 the set is left unwritten, so a caller must fill it another way when this returns
// false.
bool sse2Routines(RoutineSet*)
{
    return false;
}

} // namespace jpegdec

#endif
