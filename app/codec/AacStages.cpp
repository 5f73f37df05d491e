// Signal stages of the AAC-LC decoder in 32-bit fixed point: inverse quantisation,
// stereo processing, noise substitution, TNS and the inverse MDCT filter bank.
//
// Spectra hold a quarter of the dequantised value (x / 4), which keeps ordinary audio
// far below 2^31 while quiet bands keep enough bits. Time samples and the overlap carry
// 3 fractional bits below the 16-bit PCM scale.
#include "AacDecoderState.h"
#include "AacTables.h"

#include "CpuFeatures.h"

#include <string.h>

namespace
{

// Symmetric saturation: a saturated value can always be negated.
inline int32_t saturate32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < -INT32_MAX ? -INT32_MAX : (int32_t)v;
}

// Rounds v / 2^shift for shift > 0; shifts left with saturation otherwise.
inline int32_t scaleDown(int64_t v, int shift)
{
    if (shift > 0) {
        if (shift >= 63)
            return 0;
        return saturate32((v + ((int64_t)1 << (shift - 1))) >> shift);
    }
    if (v == 0)
        return 0;
    if (shift < -31 || (v > 0 ? v : -v) > (INT64_MAX >> -shift))
        return v > 0 ? INT32_MAX : -INT32_MAX;
    return saturate32(v * ((int64_t)1 << -shift));
}

inline int bandIndex(const AacIcsInfo& ics, int group, int band)
{
    return group * ics.maxSfb + band;
}

} // namespace

const uint16_t* aacBandOffsets(const AacChannelData* ch, int samplingIndex, int* numBands)
{
    if (ch->ics.windowSequence == kAacEightShort) {
        *numBands = kAacNumSwbShort[samplingIndex];
        return kAacSwbOffsetShort[samplingIndex];
    }
    *numBands = kAacNumSwbLong[samplingIndex];
    return kAacSwbOffsetLong[samplingIndex];
}

// Calls fn(group, band, first, end) for each coded band of each window: first and end
// index the 1024 spectral values after regrouping into eight 128-value windows.
template <typename Fn> static void forEachBandWindow(const AacChannelData* ch, int samplingIndex, Fn fn)
{
    int numBands = 0;
    const uint16_t* offsets = aacBandOffsets(ch, samplingIndex, &numBands);
    int window = 0;
    for (int g = 0; g < ch->ics.numWindowGroups; ++g) {
        for (int w = 0; w < ch->ics.windowGroupLength[g]; ++w, ++window) {
            for (int b = 0; b < ch->ics.maxSfb; ++b)
                fn(g, b, window * 128 + offsets[b], window * 128 + offsets[b + 1]);
        }
    }
}

static const AacStageRoutines& routines();

void aacDequantise(AacChannelData* ch, int samplingIndex)
{
    int32_t* spec = ch->spec;
    forEachBandWindow(ch, samplingIndex, [&](int g, int b, int first, int end) {
        const int i = bandIndex(ch->ics, g, b);
        const int cb = ch->bandCodebook[i];
        if (cb == kAacZeroCb || cb >= kAacNoiseCb)
            return;
        // |q|^(4/3) has 13 and 2^(e/4) 30 fractional bits; the spectrum keeps x / 4.
        const int e = ch->scalefactors[i] - 100;
        const int64_t frac = kAacPow2Quarter[e & 3];
        const int shift = 13 + 30 + 2 - (e >> 2);
        if (shift > 0 && shift < 63) {
            routines().dequantiseBand(spec + first, end - first, (int32_t)frac, shift);
            return;
        }
        for (int k = first; k < end; ++k) {
            int32_t q = spec[k];
            if (q == 0)
                continue;
            uint32_t mag = q < 0 ? (uint32_t)(-(int64_t)q) : (uint32_t)q;
            if (mag > 8191)
                mag = 8191;
            int32_t v = scaleDown((int64_t)kAacPow43[mag] * frac, shift);
            spec[k] = q < 0 ? -v : v;
        }
    });
}

void aacStereo(AacInnerState* st)
{
    AacChannelData* left = &st->channel[0];
    AacChannelData* right = &st->channel[1];
    forEachBandWindow(left, st->samplingIndex, [&](int g, int b, int first, int end) {
        const int i = bandIndex(left->ics, g, b);
        const int cbL = left->bandCodebook[i];
        const int cbR = right->bandCodebook[i];
        const bool ms = (st->msMaskPresent == 1 && st->msUsed[i]) || st->msMaskPresent == 2;
        if (cbR == kAacIntensityCb || cbR == kAacIntensityCb2) {
            // The right channel is the left one scaled by 2^(-position / 4).
            int sign = cbR == kAacIntensityCb ? 1 : -1;
            // Only a coded M/S bit flips the sign; mode 2 sets no bits of its own.
            if (st->msMaskPresent == 1 && st->msUsed[i])
                sign = -sign;
            int pos = right->scalefactors[i];
            if (pos > 400)
                pos = 400;
            if (pos < -400)
                pos = -400;
            const int64_t frac = kAacPow2MinusQuarter[pos & 3];
            const int shift = 31 + (pos >> 2);
            for (int k = first; k < end; ++k) {
                int32_t v = scaleDown((int64_t)left->spec[k] * frac, shift);
                right->spec[k] = sign > 0 ? v : -v;
            }
            return;
        }
        if (!ms || cbL >= kAacNoiseCb || cbR >= kAacNoiseCb)
            return;
        for (int k = first; k < end; ++k) {
            int64_t m = left->spec[k];
            int64_t s = right->spec[k];
            left->spec[k] = saturate32(m + s);
            right->spec[k] = saturate32(m - s);
        }
    });
}

static uint64_t isqrt64(uint64_t v)
{
    uint64_t r = 0;
    uint64_t bit = (uint64_t)1 << 62;
    while (bit > v)
        bit >>= 2;
    while (bit) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

void aacNoiseSubstitution(AacInnerState* st, int channel, int pairWithCommonWindow)
{
    AacChannelData* ch = &st->channel[channel];
    const AacChannelData* first = &st->channel[0];
    forEachBandWindow(ch, st->samplingIndex, [&](int g, int b, int start, int end) {
        const int i = bandIndex(ch->ics, g, b);
        if (ch->bandCodebook[i] != kAacNoiseCb)
            return;
        int nrg = ch->scalefactors[i];
        if (nrg > 600)
            nrg = 600;
        if (nrg < -600)
            nrg = -600;
        const bool shared = channel == 1 && pairWithCommonWindow && first->bandCodebook[i] == kAacNoiseCb
            && ((st->msMaskPresent == 1 && st->msUsed[i]) || st->msMaskPresent == 2);
        if (shared) {
            // Same noise as the first channel, at this channel's energy.
            int diff = nrg - first->scalefactors[i];
            const int64_t frac = kAacPow2Quarter[diff & 3];
            const int shift = 30 - (diff >> 2);
            for (int k = start; k < end; ++k)
                ch->spec[k] = scaleDown((int64_t)first->spec[k] * frac, shift);
            return;
        }
        uint64_t energy = 0;
        for (int k = start; k < end; ++k) {
            st->noiseState = st->noiseState * 1664525u + 1013904223u;
            int32_t r = (int16_t)(st->noiseState >> 16);
            ch->spec[k] = r;
            energy += (uint64_t)((int64_t)r * r);
        }
        // Scale the band to energy 2^(nrg / 2): x = r * 2^(nrg / 4) / sqrt(energy).
        const uint64_t root = isqrt64(energy << 16); // sqrt(energy) with 8 fractional bits
        if (root == 0) {
            for (int k = start; k < end; ++k)
                ch->spec[k] = 0;
            return;
        }
        const int64_t factor = (int64_t)(((uint64_t)kAacPow2Quarter[nrg & 3] << 24) / root);
        const int shift = 48 - (nrg >> 2);
        for (int k = start; k < end; ++k)
            ch->spec[k] = scaleDown((int64_t)ch->spec[k] * factor, shift);
    });
}

// Highest band TNS filters by sampling index, long and short windows (LC).
static const uint8_t kTnsMaxBandsLong[12] = { 31, 31, 34, 40, 42, 51, 46, 46, 42, 42, 42, 39 };
static const uint8_t kTnsMaxBandsShort[12] = { 9, 9, 10, 14, 14, 14, 14, 14, 14, 14, 14, 14 };

void aacTns(AacInnerState* st, AacChannelData* ch)
{
    const AacTnsInfo& tns = ch->tns;
    if (!tns.present)
        return;
    const bool isShort = ch->ics.windowSequence == kAacEightShort;
    const int windows = isShort ? 8 : 1;
    int numBands = 0;
    const uint16_t* offsets = aacBandOffsets(ch, st->samplingIndex, &numBands);
    int limit = isShort ? kTnsMaxBandsShort[st->samplingIndex] : kTnsMaxBandsLong[st->samplingIndex];
    if (limit > ch->ics.maxSfb)
        limit = ch->ics.maxSfb;
    for (int w = 0; w < windows; ++w) {
        int32_t* spec = ch->spec + w * 128;
        int bottom = numBands;
        const int32_t* coefTable = tns.coefRes[w] ? kAacTnsCoef4 : kAacTnsCoef3;
        for (int f = 0; f < tns.numFilters[w]; ++f) {
            const int slot = w * 3 + f;
            const int top = bottom;
            bottom = top - tns.length[slot] > 0 ? top - tns.length[slot] : 0;
            const int order = tns.order[slot];
            if (order == 0)
                continue;
            // Reflection coefficients to direct form, 24 fractional bits.
            int64_t a[16] = { 0 };
            int64_t b[16];
            for (int m = 1; m <= order; ++m) {
                const int64_t k = coefTable[tns.coef[tns.coefStart[slot] + m - 1] + 8] >> 7;
                for (int i = 1; i < m; ++i)
                    b[i] = a[i] + ((k * a[m - i]) >> 24);
                for (int i = 1; i < m; ++i)
                    a[i] = b[i];
                a[m] = k;
            }
            int32_t* lpc = st->tnsLpc;
            for (int i = 1; i <= order; ++i) {
                int64_t v = a[i] >> 4; // 20 fractional bits
                lpc[i - 1] = saturate32(v);
            }
            const int lo = bottom < limit ? bottom : limit;
            const int hi = top < limit ? top : limit;
            int start = offsets[lo];
            const int end = offsets[hi];
            const int size = end - start;
            if (size <= 0)
                continue;
            int inc = 1;
            if (tns.direction[slot]) {
                inc = -1;
                start = end - 1;
            }
            int32_t* state = st->tnsState;
            memset(state, 0, sizeof(st->tnsState));
            int32_t* p = spec + start;
            for (int n = 0; n < size; ++n, p += inc) {
                // Wrapping sum: only a corrupt filter could exceed 64 bits.
                uint64_t acc = (uint64_t)((int64_t)*p * ((int64_t)1 << 20));
                for (int i = 0; i < order; ++i)
                    acc -= (uint64_t)((int64_t)lpc[i] * state[i]);
                int32_t y = saturate32((int64_t)(acc + ((uint64_t)1 << 19)) >> 20);
                for (int i = order - 1; i > 0; --i)
                    state[i] = state[i - 1];
                state[0] = y;
                *p = y;
            }
        }
    }
}

// (v * (2^31 - 1)) >> 31, the product with the unit twiddle, without the multiply.
static inline int32_t mulUnit(int64_t v)
{
    return (int32_t)(v - (v > 0) + (v == -((int64_t)1 << 31)));
}

// Twiddles of the stages with half >= 4, laid out by stage and then j so that a stage
// reads them in order: the pair of (half, j) is at 2 * (half - 4 + j). The angle
// 2 pi j / (2 half) is entry 256 j / half of the 512-point table for both sizes.
static const int32_t* stageTwiddles()
{
    static const struct Table {
        int32_t v[2 * 508];
        Table()
        {
            for (int half = 4; half <= 256; half <<= 1) {
                for (int j = 0; j < half; ++j) {
                    const int k = j * (256 / half);
                    v[2 * (half - 4 + j)] = kAacFftTwiddle[2 * k];
                    v[2 * (half - 4 + j) + 1] = kAacFftTwiddle[2 * k + 1];
                }
            }
        }
    } table;
    return table.v;
}

static void plainFftStage(int32_t* z, int n, int half, const int32_t* tw)
{
    for (int i0 = 0; i0 < n; i0 += 2 * half) {
        for (int j = 0; j < half; ++j) {
            const int64_t c = tw[2 * j];
            const int64_t s = tw[2 * j + 1];
            int32_t* x = z + 2 * (i0 + j);
            int32_t* y = x + 2 * half;
            // y * exp(-i a) with cos a = c, sin a = s.
            const int32_t tr = (int32_t)((y[0] * c + y[1] * s) >> 31);
            const int32_t ti = (int32_t)((y[1] * c - y[0] * s) >> 31);
            y[0] = x[0] - tr;
            y[1] = x[1] - ti;
            x[0] += tr;
            x[1] += ti;
        }
    }
}

static void plainPreRotate(const int32_t* x, int32_t* z, int m, const int32_t* pre, const uint16_t* rev)
{
    for (int n = 0; n < m / 2; ++n) {
        const int64_t a = x[2 * n], b = x[m - 1 - 2 * n];
        const int64_t c = pre[2 * n], s = pre[2 * n + 1];
        const int r = rev[n];
        z[2 * r] = (int32_t)((a * c + b * s) >> 31);
        z[2 * r + 1] = (int32_t)((b * c - a * s) >> 31);
    }
}

static void plainPostRotate(const int32_t* z, int32_t* x, int m, const int32_t* post)
{
    for (int k = 0; k < m / 2; ++k) {
        const int64_t ar = z[2 * k], ai = z[2 * k + 1];
        const int64_t c = post[2 * k], s = post[2 * k + 1];
        x[2 * k] = (int32_t)((ar * c + ai * s) >> 31);
        x[m - 1 - 2 * k] = (int32_t)(-((ai * c - ar * s) >> 31));
    }
}

static inline int32_t windowed(int32_t v, int32_t w, int shift)
{
    return saturate32(((int64_t)v * w + ((int64_t)1 << (shift - 1))) >> shift);
}

static inline int16_t toPcm(int64_t v)
{
    v = (v + 4) >> 3;
    return (int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

static void plainLongWindow(
    const int32_t* x, const int32_t* rise, const int32_t* fallRev, int32_t* overlap, int16_t* pcm, int shift)
{
    // The inverse MDCT's halves read from the DCT-IV output as imdctSample says.
    for (int n = 0; n < 512; ++n)
        pcm[n] = toPcm((int64_t)overlap[n] + windowed(x[n + 512], rise[n], shift));
    for (int n = 512; n < 1024; ++n)
        pcm[n] = toPcm((int64_t)overlap[n] + windowed(-x[1535 - n], rise[n], shift));
    for (int n = 0; n < 512; ++n)
        overlap[n] = windowed(-x[511 - n], fallRev[1023 - n], shift);
    for (int n = 512; n < 1024; ++n)
        overlap[n] = windowed(-x[n - 512], fallRev[1023 - n], shift);
}

// scaleDown(|q|^(4/3) * frac, shift) with q's sign for 0 < shift < 63, without a branch
// per value: a zero reads 0 from the table and stays 0.
static void plainDequantiseBand(int32_t* spec, int count, int32_t frac, int shift)
{
    const int64_t round = (int64_t)1 << (shift - 1);
    for (int k = 0; k < count; ++k) {
        const int32_t q = spec[k];
        int64_t mag = q < 0 ? -(int64_t)q : q;
        mag = mag > 8191 ? 8191 : mag;
        const int32_t v = saturate32(((int64_t)kAacPow43[mag] * frac + round) >> shift);
        spec[k] = q < 0 ? -v : v;
    }
}

void aacPlainStageRoutines(AacStageRoutines* r)
{
    r->dequantiseBand = plainDequantiseBand;
    r->fftStage = plainFftStage;
    r->preRotate = plainPreRotate;
    r->postRotate = plainPostRotate;
    r->longWindow = plainLongWindow;
}

static const AacStageRoutines& routines()
{
    static const AacStageRoutines chosen = [] {
        AacStageRoutines r;
        if (!(systemCpuHasAvx2() && aacAvx2StageRoutines(&r)))
            aacPlainStageRoutines(&r);
        return r;
    }();
    return chosen;
}

// In-place complex FFT of n = 512 or 64 points (interleaved re, im), forward sign,
// input already in bit-reversed order. Growth is at most n, so inputs below
// 2^(31 - log2(n) - 1) cannot overflow. Every butterfly rounds as a radix-2 stage
// with the 512-point twiddles does; the first two stages, whose twiddles are 1 and
// -i, run together without multiplies.
static void fft(int32_t* z, int n, const AacStageRoutines& r)
{
    for (int i = 0; i < n; i += 4) {
        int32_t* p = z + 2 * i;
        // Stage 1: (p0, p1) and (p2, p3) with twiddle 1.
        const int32_t t1r = mulUnit(p[2]), t1i = mulUnit(p[3]);
        const int32_t t3r = mulUnit(p[6]), t3i = mulUnit(p[7]);
        const int32_t a0r = p[0] + t1r, a0i = p[1] + t1i;
        const int32_t a1r = p[0] - t1r, a1i = p[1] - t1i;
        const int32_t a2r = p[4] + t3r, a2i = p[5] + t3i;
        const int32_t a3r = p[4] - t3r, a3i = p[5] - t3i;
        // Stage 2: (a0, a2) with twiddle 1, (a1, a3) with -i: (re, im) -> (im, -re).
        const int32_t u2r = mulUnit(a2r), u2i = mulUnit(a2i);
        const int32_t u3r = mulUnit(a3i), u3i = mulUnit(-(int64_t)a3r);
        p[0] = a0r + u2r;
        p[1] = a0i + u2i;
        p[4] = a0r - u2r;
        p[5] = a0i - u2i;
        p[2] = a1r + u3r;
        p[3] = a1i + u3i;
        p[6] = a1r - u3r;
        p[7] = a1i - u3i;
    }
    const int32_t* tw = stageTwiddles();
    for (int half = 4; half < n; half <<= 1)
        r.fftStage(z, n, half, tw + 2 * (half - 4));
}

// DCT-IV of length m (1024 or 128) in place through an m/2-point complex FFT:
// z[n] = (x[2n] + i x[m-1-2n]) exp(-i pi n / m) goes to its bit-reversed place, and
// after the FFT u[k] = Z[k] exp(-i pi (4k + 1) / (4m)) gives X[2k] = Re u[k] and
// X[m-1-2k] = -Im u[k].
static void dct4(int32_t* x, int m, const AacStageRoutines& r)
{
    int32_t z[1024];
    if (m == 1024) {
        r.preRotate(x, z, m, kAacPreRotationLong, kAacBitReverse512);
        fft(z, m / 2, r);
        r.postRotate(z, x, m, kAacPostRotationLong);
    } else {
        r.preRotate(x, z, m, kAacPreRotationShort, kAacBitReverse64);
        fft(z, m / 2, r);
        r.postRotate(z, x, m, kAacPostRotationShort);
    }
}

// Sample n (0..2m-1) of the inverse MDCT of length 2m from its DCT-IV output x.
static inline int32_t imdctSample(const int32_t* x, int m, int n)
{
    if (n < m / 2)
        return x[n + m / 2];
    if (n < 3 * m / 2)
        return -x[3 * m / 2 - 1 - n];
    return -x[n - 3 * m / 2];
}

// The long window of a start or stop block seen from its short side: 448 zeros, the
// short window's rise, then 448 ones.
static void shortEdgeWindow(int32_t* w, const int32_t* shortRise)
{
    for (int n = 0; n < 448; ++n)
        w[n] = 0;
    for (int n = 448; n < 576; ++n)
        w[n] = shortRise[n - 448];
    for (int n = 576; n < 1024; ++n)
        w[n] = INT32_MAX;
}

void aacFilterBank(AacChannelData* ch, AacOutputChannel* out, int16_t* pcm, int stride)
{
    const AacStageRoutines& r = routines();
    int32_t* x = ch->spec;
    const int seq = ch->ics.windowSequence;
    const int shape = ch->ics.windowShape;
    const int prev = out->previousShape;
    const int32_t* longCur = shape ? kAacKbdLong : kAacSineLong;
    const int32_t* longPrev = prev ? kAacKbdLong : kAacSineLong;
    const int32_t* shortCur = shape ? kAacKbdShort : kAacSineShort;
    const int32_t* shortPrev = prev ? kAacKbdShort : kAacSineShort;

    // Headroom: bring the largest value just below 2^21 so that the FFT's growth
    // (at most 2^9.5 with the rotations) stays inside 32 bits, and undo it afterwards.
    uint32_t peak = 0;
    for (int k = 0; k < 1024; ++k) {
        uint32_t a = x[k] < 0 ? (uint32_t)(-(int64_t)x[k]) : (uint32_t)x[k];
        peak |= a;
    }
    int norm = 0;
    if (peak) {
        int bits = 32 - __builtin_clz(peak);
        norm = 21 - bits;
        ch->headroom = (uint8_t)(31 - bits);
        if (norm > 0) {
            for (int k = 0; k < 1024; ++k)
                x[k] = (int32_t)((uint32_t)x[k] << norm);
        } else if (norm < 0) {
            for (int k = 0; k < 1024; ++k)
                x[k] >>= -norm;
        }
    } else {
        ch->headroom = 31;
    }

    int32_t* overlap = out->overlap;
    if (seq != kAacEightShort) {
        if (!peak) {
            for (int n = 0; n < 1024; ++n) {
                pcm[n * stride] = toPcm(overlap[n]);
                overlap[n] = 0;
            }
            out->previousShape = (uint8_t)shape;
            return;
        }
        dct4(x, 1024, r);
        // The rising window runs over the previous block's shape; the falling one is
        // this block's rising window read backwards.
        int32_t edge[1024];
        const int32_t* rise = longPrev;
        const int32_t* fallRev = longCur;
        if (seq == kAacLongStop) {
            shortEdgeWindow(edge, shortPrev);
            rise = edge;
        } else if (seq == kAacLongStart) {
            shortEdgeWindow(edge, shortCur);
            fallRev = edge;
        }
        // time = u * 64 / 2048 * 2^-norm, times a window with 31 fractional bits.
        int16_t samples[1024];
        r.longWindow(x, rise, fallRev, overlap, samples, 31 + 5 + norm);
        for (int n = 0; n < 1024; ++n)
            pcm[n * stride] = samples[n];
    } else {
        // Frame sample p (0..2047) collects the rising half of window (p - 448) / 128
        // and the falling half of the window before it.
        int64_t frame[2048];
        memset(frame, 0, sizeof(frame));
        if (peak) {
            const int shift = 31 + 2 + norm;
            for (int w = 0; w < 8; ++w) {
                int32_t* xw = x + 128 * w;
                dct4(xw, 128, r);
                const int32_t* rise = w == 0 ? shortPrev : shortCur;
                int64_t* f = frame + 448 + 128 * w;
                for (int j = 0; j < 128; ++j)
                    f[j] += windowed(imdctSample(xw, 128, j), rise[j], shift);
                for (int j = 0; j < 128; ++j)
                    f[128 + j] += windowed(imdctSample(xw, 128, 128 + j), shortCur[127 - j], shift);
            }
        }
        for (int n = 0; n < 1024; ++n) {
            pcm[n * stride] = toPcm((int64_t)overlap[n] + frame[n]);
            overlap[n] = saturate32(frame[1024 + n]);
        }
    }
    out->previousShape = (uint8_t)shape;
}
