// AVX2 forms of the AAC filter bank's inner loops. Every lane does the plain loop's
// integer arithmetic: signed 32 x 32 -> 64-bit products (vpmuldq) and their exact
// sums, of which only the bits the plain code keeps are taken. Of a sum shifted right
// by 31 and truncated to 32 bits only bits 31..62 count, so a logical shift serves.
#include "AacDecoderState.h"
#include "AacTables.h"

#include <string.h>

#if defined(__x86_64__)
#include <immintrin.h>

#define AVX2 __attribute__((target("avx2")))

namespace
{

AacStageRoutines plain()
{
    AacStageRoutines r;
    aacPlainStageRoutines(&r);
    return r;
}

AVX2 inline __m256i load(const int32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

AVX2 inline void store(int32_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

AVX2 inline __m256i reversed(__m256i v)
{
    return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

// Four complex products (re, im) * (c, s) as ((re c + im s) >> 31, (im c - re s) >> 31),
// with values and twiddles interleaved the same way.
AVX2 inline __m256i rotate(__m256i v, __m256i cs)
{
    const __m256i sn = _mm256_srli_epi64(cs, 32);
    const __m256i im = _mm256_srli_epi64(v, 32);
    const __m256i re = _mm256_add_epi64(_mm256_mul_epi32(v, cs), _mm256_mul_epi32(im, sn));
    const __m256i ii = _mm256_sub_epi64(_mm256_mul_epi32(im, cs), _mm256_mul_epi32(v, sn));
    return _mm256_blend_epi32(_mm256_srli_epi64(re, 31), _mm256_slli_epi64(ii, 1), 0xAA);
}

AVX2 void fftStage(int32_t* z, int n, int half, const int32_t* tw)
{
    for (int i0 = 0; i0 < n; i0 += 2 * half) {
        for (int j = 0; j < half; j += 4) {
            int32_t* xp = z + 2 * (i0 + j);
            int32_t* yp = xp + 2 * half;
            const __m256i x = load(xp);
            const __m256i t = rotate(load(yp), load(tw + 2 * j));
            store(xp, _mm256_add_epi32(x, t));
            store(yp, _mm256_sub_epi32(x, t));
        }
    }
}

AVX2 void preRotate(const int32_t* x, int32_t* z, int m, const int32_t* pre, const uint16_t* rev)
{
    for (int n = 0; n < m / 2; n += 4) {
        // Even lanes: a = x[2n] from the front, b = x[m-1-2n] from the back.
        const __m256i a = load(x + 2 * n);
        const __m256i b = reversed(load(x + m - 8 - 2 * n));
        const __m256i cs = load(pre + 2 * n);
        const __m256i sn = _mm256_srli_epi64(cs, 32);
        const __m256i re = _mm256_add_epi64(_mm256_mul_epi32(a, cs), _mm256_mul_epi32(b, sn));
        const __m256i im = _mm256_sub_epi64(_mm256_mul_epi32(b, cs), _mm256_mul_epi32(a, sn));
        const __m256i v = _mm256_blend_epi32(_mm256_srli_epi64(re, 31), _mm256_slli_epi64(im, 1), 0xAA);
        alignas(32) int64_t pairs[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(pairs), v);
        for (int i = 0; i < 4; ++i)
            memcpy(z + 2 * rev[n + i], &pairs[i], 8);
    }
}

AVX2 void postRotate(const int32_t* z, int32_t* x, int m, const int32_t* post)
{
    const int half = m / 2;
    // The odd lanes of a block's pairs, reversed, are the odd places of the block
    // mirrored about the middle.
    const __m256i mirror = _mm256_setr_epi32(0, 7, 2, 5, 4, 3, 6, 1);
    for (int k = 0; k < half / 2; k += 4) {
        const int k2 = half - 4 - k;
        // (Re u, -Im u) per k.
        const __m256i neg = _mm256_setr_epi32(1, -1, 1, -1, 1, -1, 1, -1);
        const __m256i u = _mm256_sign_epi32(rotate(load(z + 2 * k), load(post + 2 * k)), neg);
        const __m256i u2 = _mm256_sign_epi32(rotate(load(z + 2 * k2), load(post + 2 * k2)), neg);
        store(x + 2 * k, _mm256_blend_epi32(u, _mm256_permutevar8x32_epi32(u2, mirror), 0xAA));
        store(x + 2 * k2, _mm256_blend_epi32(u2, _mm256_permutevar8x32_epi32(u, mirror), 0xAA));
    }
}

// Eight windowed products, rounded and shifted by shift (32..62): there the result
// is the high half of the sum shifted by shift - 32 and always fits without saturation.
AVX2 inline __m256i windowed(__m256i v, __m256i w, __m256i round, __m128i highShift)
{
    const __m256i even = _mm256_add_epi64(_mm256_mul_epi32(v, w), round);
    const __m256i odd
        = _mm256_add_epi64(_mm256_mul_epi32(_mm256_srli_epi64(v, 32), _mm256_srli_epi64(w, 32)), round);
    return _mm256_blend_epi32(
        _mm256_srli_epi64(_mm256_sra_epi32(even, highShift), 32), _mm256_sra_epi32(odd, highShift), 0xAA);
}

// (overlap + r + 4) >> 3 saturated to 16 bits, without leaving 32 bits.
AVX2 inline void toPcm(int16_t* pcm, __m256i overlap, __m256i r)
{
    const __m256i seven = _mm256_set1_epi32(7);
    const __m256i low = _mm256_add_epi32(_mm256_add_epi32(_mm256_and_si256(overlap, seven), _mm256_and_si256(r, seven)),
        _mm256_set1_epi32(4));
    const __m256i v = _mm256_add_epi32(_mm256_add_epi32(_mm256_srai_epi32(overlap, 3), _mm256_srai_epi32(r, 3)),
        _mm256_srai_epi32(low, 3));
    const __m128i packed = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm), packed);
}

AVX2 void dequantiseBand(int32_t* spec, int count, int32_t frac, int shift)
{
    const __m256i f = _mm256_set1_epi64x(frac);
    const __m256i round = _mm256_set1_epi64x((int64_t)1 << (shift - 1));
    const __m128i count64 = _mm_cvtsi32_si128(shift);
    const __m256i cap = _mm256_set1_epi32(8191);
    const __m256i max32 = _mm256_set1_epi64x(INT32_MAX);
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i q = load(spec + k);
        // |INT32_MIN| reads as 2^31 unsigned and is capped as well.
        const __m256i mag = _mm256_min_epu32(_mm256_abs_epi32(q), cap);
        const __m256i p = _mm256_i32gather_epi32(reinterpret_cast<const int*>(kAacPow43), mag, 4);
        // Products and sums are positive, so the logical shift is the arithmetic one.
        __m256i even = _mm256_srl_epi64(_mm256_add_epi64(_mm256_mul_epu32(p, f), round), count64);
        __m256i odd = _mm256_srl_epi64(_mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(p, 32), f), round), count64);
        even = _mm256_blendv_epi8(even, max32, _mm256_cmpgt_epi64(even, max32));
        odd = _mm256_blendv_epi8(odd, max32, _mm256_cmpgt_epi64(odd, max32));
        const __m256i v = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
        // Negated where q < 0; where q is 0 the value is 0 already.
        store(spec + k, _mm256_sign_epi32(v, q));
    }
    if (k < count) {
        static const AacStageRoutines p = plain();
        p.dequantiseBand(spec + k, count - k, frac, shift);
    }
}


AVX2 void longWindow(
    const int32_t* x, const int32_t* rise, const int32_t* fallRev, int32_t* overlap, int16_t* pcm, int shift)
{
    if (shift < 32 || shift > 62) {
        static const AacStageRoutines p = plain();
        p.longWindow(x, rise, fallRev, overlap, pcm, shift);
        return;
    }
    const __m256i round = _mm256_set1_epi64x((int64_t)1 << (shift - 1));
    const __m128i highShift = _mm_cvtsi32_si128(shift - 32);
    const __m256i zero = _mm256_setzero_si256();
    for (int n = 0; n < 512; n += 8)
        toPcm(pcm + n, load(overlap + n), windowed(load(x + 512 + n), load(rise + n), round, highShift));
    for (int n = 512; n < 1024; n += 8) {
        const __m256i v = _mm256_sub_epi32(zero, reversed(load(x + 1528 - n)));
        toPcm(pcm + n, load(overlap + n), windowed(v, load(rise + n), round, highShift));
    }
    for (int n = 0; n < 512; n += 8) {
        const __m256i v = _mm256_sub_epi32(zero, reversed(load(x + 504 - n)));
        store(overlap + n, windowed(v, reversed(load(fallRev + 1016 - n)), round, highShift));
    }
    for (int n = 512; n < 1024; n += 8) {
        const __m256i v = _mm256_sub_epi32(zero, load(x + n - 512));
        store(overlap + n, windowed(v, reversed(load(fallRev + 1016 - n)), round, highShift));
    }
}

} // namespace

int aacAvx2StageRoutines(AacStageRoutines* r)
{
    r->dequantiseBand = dequantiseBand;
    r->fftStage = fftStage;
    r->preRotate = preRotate;
    r->postRotate = postRotate;
    r->longWindow = longWindow;
    return 1;
}

#else

int aacAvx2StageRoutines(AacStageRoutines*)
{
    return 0;
}

#endif
