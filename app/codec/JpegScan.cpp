// Entropy decoding of sequential and progressive scans, inverse DCT and block
// output into the planes.
#include "JpegBitReader.h"

#include <string.h>

namespace jpegdec {

namespace {

inline int16_t clamp16(int64_t v)
{
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// Predictors wrap instead of overflowing on hostile streams; valid streams stay
// far inside the range.
inline int32_t addWrapped(int32_t a, int64_t b)
{
    // Unsigned addition is defined modulo 2^32, where signed overflow would be undefined. Only the
    // low 32 bits of b take part.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline void outputBlock(const JpegDecContext* ctx, const Component* c, int bx, int by, const uint8_t* samples,
                        StoreBlockFn store)
{
    // Block positions scale with the reduced size: a halved direction advances 4 samples per block
    // instead of 8. The row offset is computed as ptrdiff_t so that it cannot overflow int on
    // large planes. The store argument matters only for ReduceNone; the reductions take their
    // routine from the context.
    uint8_t* plane = c->plane;
    const int stride = c->stride;
    switch (c->reduction) {
    case ReduceNone:
        store(samples, plane + static_cast<ptrdiff_t>(by) * 8 * stride + bx * 8, stride);
        break;
    case ReduceHalfH:
        ctx->routines.storeHalfH(samples, plane + static_cast<ptrdiff_t>(by) * 8 * stride + bx * 4, stride);
        break;
    case ReduceHalfV:
        ctx->routines.storeHalfV(samples, plane + static_cast<ptrdiff_t>(by) * 4 * stride + bx * 8, stride);
        break;
    default:
        ctx->routines.storeQuarter(samples, plane + static_cast<ptrdiff_t>(by) * 4 * stride + bx * 4, stride);
        break;
    }
}

// Samples of a block whose only coefficient is DC, with the plain transform's rounding.
inline void dcOnlyBlock(int16_t dc, uint8_t* out)
{
    // With only DC present, each pass yields one repeated value, so two scalar steps replace the
    // whole transform. A DC of 1024 gives 8192 and then 128. The constants must follow the
    // transform's, or flat blocks would differ from their neighbours.
    const int64_t row = (16383 * static_cast<int64_t>(dc) + 1024) >> 11;
    int64_t v = (16383 * row + 524256) >> 20;
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    memset(out, static_cast<int>(v), 64);
}

// Decodes one sequential block into natural-order dequantised coefficients.
// Returns the highest zigzag position written, or -1 on bad data. Values that
// hostile streams push past 16 bits wrap; valid ones stay far inside.
inline int decodeBlock(BitReader* r, Component* c, const HuffTable* dc, const HuffTable* ac, const FastAc* fastAc,
                       const uint16_t* q, int16_t* coef)
{
    const int s = huffDecode(r, dc);
    if (s < 0)
        return -1;
    // The predictor is kept dequantised, so the difference is multiplied by q[0] before it is
    // added.
    c->dcPred = addWrapped(c->dcPred, static_cast<int64_t>(readerReceiveExtend(r, s)) * q[0]);
    // Only the stored coefficient is clamped. The predictor keeps its full value for the next
    // block.
    coef[0] = clamp16(c->dcPred);
    int last = 0;
    for (int k = 1; k < 64; ++k) {
        // Enough bits for a code of up to 16 bits and its value bits.
        if (r->nbits < 32)
            readerFill(r);
        // The buffer is MSB-aligned, so its top byte is the 8-bit lookahead that indexes the
        // table.
        const FastAc fast = fastAc[r->bits >> 56];
        if (__builtin_expect(fast.len != 0, 1)) {
            readerSkip(r, fast.len);
            // k already stands at the next position, so adding the run lands on the coefficient
            // itself. The bound is checked before kZigzag is indexed, because a bad run could take
            // k past 63.
            k += fast.run;
            if (k > 63)
                return -1;
            const int pos = kZigzag[k];
            coef[pos] = static_cast<int16_t>(fast.value * q[pos]);
            last = k;
            continue;
        }
        // Reached for codes or value bits too long for the lookahead, and for the symbols that
        // carry no value.
        const int rs = huffDecode(r, ac);
        if (rs < 0)
            return -1;
        const int run = rs >> 4;
        const int size = rs & 15;
        if (size == 0) {
            // Size 0 with a run below 15 ends the block, and the remaining coefficients keep the
            // zeros they were cleared to.
            if (run != 15)
                break;
            // Run 15 with size 0 stands for 16 zeros: 15 are skipped here and the loop's own
            // increment skips the last.
            k += 15;
            continue;
        }
        k += run;
        if (k > 63)
            return -1;
        const int pos = kZigzag[k];
        coef[pos] = static_cast<int16_t>(readerReceiveExtend(r, size) * static_cast<int32_t>(q[pos]));
        last = k;
    }
    return last;
}

// Decodes one sequential block of component c and turns it into samples.
inline bool decodeToSamples(JpegDecContext* ctx, Component* c, int16_t* coef, uint8_t* samples)
{
    // decodeBlock writes only the coefficients that are coded, so values of the previous block
    // would otherwise show through.
    memset(coef, 0, 64 * sizeof(int16_t));
    const int last = decodeBlock(&ctx->reader, c, &ctx->dc[c->dcTable], &ctx->ac[c->acTable], ctx->fastAc[c->acTable],
                                 ctx->quant[c->quantTable], coef);
    if (last < 0)
        return false;
    // A last position of 0 means no AC coefficient was written, which lets the flat-block shortcut
    // replace the inverse DCT.
    if (last == 0)
        dcOnlyBlock(coef[0], samples);
    else
        ctx->routines.idct(coef, samples);
    return true;
}

// Finds the restart marker at the next byte boundary, continues after it and
// resets the predictors. The marker number is not checked.
bool processRestart(JpegDecContext* ctx, const ScanParams& scan)
{
    BitReader* r = &ctx->reader;
    size_t pos = readerByteAlign(r);
    // Requiring a second byte of at least 0xC0 passes over stuffed FF 00 pairs, and excluding 0xFF
    // passes over fill bytes, so that the final FF is paired with its marker code.
    for (; pos + 1 < r->size; ++pos) {
        if (r->data[pos] == 0xFF && r->data[pos + 1] >= 0xC0 && r->data[pos + 1] != 0xFF)
            break;
    }
    if (pos + 1 >= r->size)
        return false;
    r->pos = pos + 2;
    // 1024 is 128 * 8. Since the transform divides DC by 8, starting the predictor here builds the
    // level shift of 128 into every block that follows.
    for (int i = 0; i < scan.count; ++i)
        scan.comps[i]->dcPred = 1024;
    // An end-of-band run does not carry over a restart marker.
    ctx->eobRun = 0;
    ctx->restartsLeft = ctx->restartInterval;
    return true;
}

// Counts an MCU against the restart interval, taking the restart marker first
// when the interval is used up.
template <bool kRestart>
inline bool restartBeforeMcu(JpegDecContext* ctx, const ScanParams& scan)
{
    // kRestart is a template constant, so scans without restarts pay nothing per MCU.
    if (!kRestart)
        return true;
    // The marker is looked for only when another MCU follows, so none is needed after the last
    // one. With an interval of 4, MCUs 0 to 3 count down to 0 and MCU 4 takes the marker first.
    if (ctx->restartsLeft == 0 && !processRestart(ctx, scan))
        return false;
    --ctx->restartsLeft;
    return true;
}

// For a single-component scan the two counts are in blocks, otherwise in interleaved MCUs.
struct Grid {
    int mcuCols, mcuRows;
    bool single;
};

Grid scanGrid(const JpegDecContext* ctx, const ScanParams& scan)
{
    // The maxima run over all components of the frame, not just those in the scan, because
    // subsampling is relative to the frame. The raw factors are used, as they describe the coded
    // layout.
    int hMax = 1, vMax = 1;
    for (int i = 0; i < ctx->frameComponents; ++i) {
        hMax = ctx->comp[i].hRaw > hMax ? ctx->comp[i].hRaw : hMax;
        vMax = ctx->comp[i].vRaw > vMax ? ctx->comp[i].vRaw : vMax;
    }
    Grid g;
    g.single = scan.count == 1;
    if (g.single) {
        // A one-component scan covers that component's own block grid.
        const Component* c = scan.comps[0];
        // Both divisions round up. With a frame width of 35, hRaw 1 and hMax 2, the component is
        // 18 samples wide and needs 3 blocks.
        const int compW = (ctx->frameWidth * c->hRaw + hMax - 1) / hMax;
        const int compH = (ctx->frameHeight * c->vRaw + vMax - 1) / vMax;
        g.mcuCols = (compW + 7) / 8;
        g.mcuRows = (compH + 7) / 8;
    } else {
        // An MCU covers 8 * hMax by 8 * vMax pixels, and a partial one at the edge still counts:
        // width 35 with hMax 2 gives 50 / 16 = 3.
        g.mcuCols = (ctx->frameWidth + 8 * hMax - 1) / (8 * hMax);
        g.mcuRows = (ctx->frameHeight + 8 * vMax - 1) / (8 * vMax);
    }
    return g;
}

// Walks the MCUs of a scan and hands every block (component, block column, block
// row) to fn, which returns false on bad data.
template <bool kRestart, typename Fn>
int forEachBlock(JpegDecContext* ctx, const ScanParams& scan, Fn fn)
{
    const Grid g = scanGrid(ctx, scan);
    ctx->restartsLeft = ctx->restartInterval;
    for (int my = 0; my < g.mcuRows; ++my) {
        for (int mx = 0; mx < g.mcuCols; ++mx) {
            if (!restartBeforeMcu<kRestart>(ctx, scan))
                return JPEG_DEC_ERR_STREAM;
            // Here an MCU is a single block whatever the sampling factors, so mx and my are block
            // coordinates already.
            if (g.single) {
                if (!fn(scan.comps[0], mx, my))
                    return JPEG_DEC_ERR_STREAM;
                continue;
            }
            for (int i = 0; i < scan.count; ++i) {
                Component* c = scan.comps[i];
                // Blocks come row by row within the MCU. With hRaw 2, MCU column 3 supplies block
                // columns 6 and 7.
                for (int v = 0; v < c->vRaw; ++v)
                    for (int h = 0; h < c->hRaw; ++h)
                        if (!fn(c, mx * c->hRaw + h, my * c->vRaw + v))
                            return JPEG_DEC_ERR_STREAM;
            }
        }
    }
    return JPEG_DEC_OK;
}

template <bool kRestart>
int sequentialGeneral(JpegDecContext* ctx, const ScanParams& scan)
{
    // One pair of buffers serves the whole scan; decodeToSamples clears coef for each block.
    alignas(16) int16_t coef[64];
    alignas(16) uint8_t samples[64];
    return forEachBlock<kRestart>(ctx, scan, [&](Component* c, int bx, int by) {
        if (!decodeToSamples(ctx, c, coef, samples))
            return false;
        // Blocks of MCUs that reach past the planes are decoded and dropped.
        if (bx < c->blocksW && by < c->blocksH)
            outputBlock(ctx, c, bx, by, samples, ctx->routines.store);
        return true;
    });
}

// Interleaved 4:2:0 scan: four luma blocks and one block of each chroma
// component per 16x16 MCU, written straight to their places.
template <bool kRestart>
int sequential420(JpegDecContext* ctx, const ScanParams& scan)
{
    alignas(16) int16_t coef[64];
    alignas(16) uint8_t samples[64];
    Component* y = scan.comps[0];
    // The grid comes from the aligned size rather than the frame size, and the loop has no
    // per-block bounds test. The planes must therefore hold every full 16x16 MCU counted here.
    const int mcuCols = ctx->alignedWidth / 16;
    const int mcuRows = ctx->alignedHeight / 16;
    const StoreBlockFn store = ctx->routines.store420;
    ctx->restartsLeft = ctx->restartInterval;
    for (int my = 0; my < mcuRows; ++my) {
        for (int mx = 0; mx < mcuCols; ++mx) {
            if (!restartBeforeMcu<kRestart>(ctx, scan))
                return JPEG_DEC_ERR_STREAM;
            for (int b = 0; b < 4; ++b) {
                if (!decodeToSamples(ctx, y, coef, samples))
                    return JPEG_DEC_ERR_STREAM;
                // Bit 1 of b selects the lower pair of blocks and bit 0 the right one, so b = 2
                // lies 8 rows down at the left edge of the MCU.
                uint8_t* dst = y->plane + static_cast<ptrdiff_t>(my * 16 + (b >> 1) * 8) * y->stride + mx * 16 + (b & 1) * 8;
                store(samples, dst, y->stride);
            }
            for (int i = 1; i < 3; ++i) {
                Component* c = scan.comps[i];
                if (!decodeToSamples(ctx, c, coef, samples))
                    return JPEG_DEC_ERR_STREAM;
                store(samples, c->plane + static_cast<ptrdiff_t>(my * 8) * c->stride + mx * 8, c->stride);
            }
        }
    }
    return JPEG_DEC_OK;
}

} // namespace

int decodeSequentialScan(JpegDecContext* ctx, const ScanParams& scan)
{
    // The shortcut takes comps[0] as the 2x2 component, so the factors are checked in scan order
    // as well as through samplingCode. Everything else goes through the general walk, which
    // handles single-component scans, reductions and dropped blocks.
    const bool is420 = ctx->samplingCode == 0x22111100u && scan.count == 3 && scan.comps[0]->hRaw == 2 &&
                       scan.comps[0]->vRaw == 2 && scan.comps[1]->hRaw == 1 && scan.comps[1]->vRaw == 1 &&
                       scan.comps[2]->hRaw == 1 && scan.comps[2]->vRaw == 1;
    if (is420)
        return ctx->restartInterval ? sequential420<true>(ctx, scan) : sequential420<false>(ctx, scan);
    return ctx->restartInterval ? sequentialGeneral<true>(ctx, scan) : sequentialGeneral<false>(ctx, scan);
}

namespace {

// Points at the coefficients and position byte that successive scans of one block build on.
struct ProgressiveBlock {
    int16_t* coef;
    uint8_t* last; // highest zigzag position set so far
};

inline ProgressiveBlock progressiveBlock(Component* c, int bx, int by, int16_t* dummyCoef, uint8_t* dummyLast)
{
    // A block outside the store still has bits in the stream that must be consumed. It gets a
    // scratch block, cleared on every call so that nothing carries over from the previous one.
    if (bx >= c->blocksW || by >= c->blocksH) {
        memset(dummyCoef, 0, 64 * sizeof(int16_t));
        *dummyLast = 0;
        return {dummyCoef, dummyLast};
    }
    // The same index serves both arrays: 64 coefficients and one position byte per block, row by
    // row.
    const size_t index = static_cast<size_t>(by) * c->blocksW + bx;
    return {c->coefStore + index * 64, c->blockPos + index};
}

bool decodeDcFirst(JpegDecContext* ctx, Component* c, int16_t* coef, int al)
{
    const int s = huffDecode(&ctx->reader, &ctx->dc[c->dcTable]);
    if (s < 0)
        return false;
    const int64_t diff = readerReceiveExtend(&ctx->reader, s);
    // The value is stored dequantised and already at its final weight: a difference of 3 with step
    // 16 and al 1 adds 96. Multiplying by the power of two avoids shifting a negative number.
    c->dcPred = addWrapped(c->dcPred, diff * ctx->quant[c->quantTable][0] * (int64_t(1) << al));
    coef[0] = clamp16(c->dcPred);
    return true;
}

void decodeDcRefine(JpegDecContext* ctx, Component* c, int16_t* coef, int al)
{
    // The bit is added upwards for negative values too, because the first DC scan carries the
    // value shifted down arithmetically. A DC of -3 sent with al 1 arrives as -2, standing for -4,
    // and a refinement bit of 1 brings it back to -3.
    if (readerGet(&ctx->reader, 1))
        coef[0] = clamp16(int64_t(coef[0]) + (int64_t(ctx->quant[c->quantTable][0]) << al));
}

bool decodeAcFirst(JpegDecContext* ctx, Component* c, ProgressiveBlock b, const ScanParams& scan)
{
    // This block falls within a run announced earlier, so it has no bits of its own in this scan.
    if (ctx->eobRun > 0) {
        --ctx->eobRun;
        return true;
    }
    BitReader* r = &ctx->reader;
    const HuffTable* ac = &ctx->ac[c->acTable];
    const uint16_t* q = ctx->quant[c->quantTable];
    for (int k = scan.ss; k <= scan.se; ++k) {
        const int rs = huffDecode(r, ac);
        if (rs < 0)
            return false;
        const int run = rs >> 4;
        const int size = rs & 15;
        if (size == 0) {
            if (run == 15) {
                k += 15;
                continue;
            }
            // The run covers 2^run blocks plus the value of the extra bits, and the 1 subtracted
            // is the current block. With run 3 and bits 101 that is 13 blocks, leaving 12 to skip.
            ctx->eobRun = (1 << run) - 1 + static_cast<int32_t>(readerGet(r, run));
            break;
        }
        k += run;
        // The limit is the end of this scan's band, not 63; a run may not reach into coefficients
        // that belong to another scan.
        if (k > scan.se)
            return false;
        const int pos = kZigzag[k];
        b.coef[pos] = clamp16(int64_t(readerReceiveExtend(r, size)) * q[pos] * (int64_t(1) << scan.al));
        // The highest position only ever grows across scans. decodeAcRefine relies on it to stop
        // its end-of-band walk early.
        if (k > *b.last)
            *b.last = static_cast<uint8_t>(k);
    }
    return true;
}

// Applies one correction bit to a coefficient that is already non-zero.
inline void refineCoefficient(BitReader* r, int16_t* coef, int32_t p1)
{
    // A set bit moves the coefficient away from zero, so its magnitude grows by p1 whichever sign
    // it has.
    if (readerGet(r, 1))
        *coef = clamp16(int64_t(*coef) + (*coef >= 0 ? p1 : -p1));
}

bool decodeAcRefine(JpegDecContext* ctx, Component* c, ProgressiveBlock b, const ScanParams& scan)
{
    BitReader* r = &ctx->reader;
    const HuffTable* ac = &ctx->ac[c->acTable];
    const uint16_t* q = ctx->quant[c->quantTable];
    // k is shared by both stages below: when an end-of-band code turns up midway, the second stage
    // carries on from the position reached.
    int k = scan.ss;
    if (ctx->eobRun == 0) {
        for (; k <= scan.se; ++k) {
            const int rs = huffDecode(r, ac);
            if (rs < 0)
                return false;
            int run = rs >> 4;
            const int size = rs & 15;
            int sign = 0;
            if (size != 0) {
                // A coefficient that becomes non-zero here has magnitude 1 at this bit level, so
                // one sign bit is all it needs. It precedes the correction bits in the stream and
                // has to be read before the skip loop.
                sign = readerGet(r, 1) ? 1 : -1;
            } else if (run != 15) {
                // Unlike decodeAcFirst, the count includes the current block, since the second
                // stage still has to refine the rest of it and then takes it off.
                ctx->eobRun = (1 << run) + static_cast<int32_t>(readerGet(r, run));
                break;
            }
            // Skip `run` coefficients with no history; those with history on the
            // way take a correction bit each.
            for (; k <= scan.se; ++k) {
                const int pos = kZigzag[k];
                if (b.coef[pos] != 0) {
                    refineCoefficient(r, &b.coef[pos], int32_t(q[pos]) << scan.al);
                } else {
                    // With the run used up, this zero position is where the new coefficient goes.
                    // For the 16-zero symbol, 15 zeros are passed, the walk stops on the sixteenth
                    // and the outer increment steps over it.
                    if (run == 0)
                        break;
                    --run;
                }
            }
            if (sign != 0) {
                // The band ended before a free position was found for the announced coefficient,
                // which makes the data invalid.
                if (k > scan.se)
                    return false;
                const int pos = kZigzag[k];
                b.coef[pos] = clamp16(int64_t(sign) * (int64_t(q[pos]) << scan.al));
                if (k > *b.last)
                    *b.last = static_cast<uint8_t>(k);
            }
        }
    }
    if (ctx->eobRun > 0) {
        // Inside an end-of-band run only coefficients with history take bits;
        // none lies past the highest position set so far.
        const int end = scan.se < *b.last ? scan.se : *b.last;
        // Coefficients that are still zero are passed over without reading a bit. Reading one
        // would shift every later code out of place.
        for (; k <= end; ++k) {
            const int pos = kZigzag[k];
            if (b.coef[pos] != 0)
                refineCoefficient(r, &b.coef[pos], int32_t(q[pos]) << scan.al);
        }
        --ctx->eobRun;
    }
    return true;
}

template <bool kRestart>
int progressiveScan(JpegDecContext* ctx, const ScanParams& scan, const bool* writePixels)
{
    alignas(16) int16_t dummyCoef[64];
    alignas(16) uint8_t samples[64];
    uint8_t dummyLast = 0;
    // A scan that starts at coefficient 0 is handled as DC only, so its se is not looked at. A
    // non-zero ah marks a refinement of values sent before.
    const bool dc = scan.ss == 0;
    const bool refine = scan.ah != 0;
    return forEachBlock<kRestart>(ctx, scan, [&](Component* c, int bx, int by) {
        const ProgressiveBlock b = progressiveBlock(c, bx, by, dummyCoef, &dummyLast);
        bool ok = true;
        if (dc) {
            if (refine)
                decodeDcRefine(ctx, c, b.coef, scan.al);
            else
                ok = decodeDcFirst(ctx, c, b.coef, scan.al);
        } else {
            ok = refine ? decodeAcRefine(ctx, c, b, scan) : decodeAcFirst(ctx, c, b, scan);
        }
        if (!ok)
            return false;
        // Pixels are produced only for components marked complete, and never from the scratch
        // block, which has no place in the plane. The transform reads the stored coefficients
        // without changing them, so a later scan can still refine them.
        if (writePixels[c - ctx->comp] && b.coef != dummyCoef) {
            ctx->routines.idct(b.coef, samples);
            outputBlock(ctx, c, bx, by, samples, ctx->routines.store);
        }
        return true;
    });
}

} // namespace

int decodeProgressiveScan(JpegDecContext* ctx, const ScanParams& scan)
{
    bool writePixels[3] = {false, false, false};
    for (int i = 0; i < scan.count; ++i) {
        Component* c = scan.comps[i];
        // Progressive scans add to coefficients kept from earlier scans, so both arrays must exist
        // before any bits are read.
        if (c->coefStore == nullptr || c->blockPos == nullptr)
            return JPEG_DEC_ERR_NO_STORE;
        if (scan.ss == 0)
            c->doneMask |= 1;
        // An AC band counts as done only at al 0, when no lower bits remain. For ss 1 and se 5 the
        // mask is 63 with bit 0 cleared, which is bits 1 to 5. A band ending at 63 is treated
        // apart because shifting a 64-bit value by 64 is undefined.
        if (scan.ss != 0 && scan.al == 0)
            c->doneMask |= (scan.se == 63 ? ~uint64_t(0) : ((uint64_t(1) << (scan.se + 1)) - 1)) &
                           ~((uint64_t(1) << scan.ss) - 1);
        // Output happens during the scan that fills the mask, with no separate pass afterwards.
        // Any later scan of that component writes its blocks again.
        writePixels[c - ctx->comp] = c->doneMask == ~uint64_t(0);
    }
    // An end-of-band run left from the previous scan would make this one skip blocks.
    ctx->eobRun = 0;
    return ctx->restartInterval ? progressiveScan<true>(ctx, scan, writePixels)
                                : progressiveScan<false>(ctx, scan, writePixels);
}

} // namespace jpegdec
