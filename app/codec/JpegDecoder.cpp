// Stream probe, size query, create and the marker loop of the JPEG decoder.
#include "JpegBitReader.h"
#include "JpegDecoderContext.h"

#include "CpuFeatures.h"

#include <string.h>

using namespace jpegdec;

namespace {

// Walks the marker segments of a JPEG stream, either to report its size and layout or to decode it
// into 4:2:0 planes. A caller probes the stream, asks for the memory size, creates a handle inside
// its own block and then decodes frames with it. The probe and the decoder share one frame header
// parser, and the sampling code it computes selects plane layout, memory size and chroma
// reduction. Decoding runs through markerLoop, which stores tables and frame data in the context
// until a scan header starts entropy decoding. Huffman and quantization tables stay in the handle
// from one frame to the next.
const uint32_t kAcceptedCodes[7] = {0x11000000u, 0x11111100u, 0x12111100u, 0x21111100u,
                                    0x22111100u, 0x22122100u, 0x22211200u};

bool isAcceptedCode(uint32_t code)
{
    for (uint32_t accepted : kAcceptedCodes)
        if (accepted == code)
            return true;
    return false;
}

// Sampling code of up to three components, halved once horizontally and then
// once vertically when every factor in that direction is 0 or 2.
uint32_t reducedSamplingCode(const uint8_t* h, const uint8_t* v, int count)
{
    // Absent components keep factor 0, which passes the halving test below. A lone component with
    // factors 2x2 therefore reduces to 0x11000000, the same code as 1x1.
    uint8_t rh[3] = {0, 0, 0}, rv[3] = {0, 0, 0};
    bool halveH = true, halveV = true;
    for (int i = 0; i < count; ++i) {
        rh[i] = h[i];
        rv[i] = v[i];
    }
    for (int i = 0; i < 3; ++i) {
        // One odd factor stops halving for that whole direction. Factors 2x2, 1x1, 1x1 stay as
        // they are and give 0x22111100, while 2x2 for all three components becomes 0x11111100.
        halveH = halveH && (rh[i] == 0 || rh[i] == 2);
        halveV = halveV && (rv[i] == 0 || rv[i] == 2);
    }
    uint32_t code = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t hh = halveH ? rh[i] / 2u : rh[i];
        const uint32_t vv = halveV ? rv[i] / 2u : rv[i];
        // Component i fills one byte, horizontal factor in the high nibble and vertical in the low
        // one. The shifts end at 12 and 8 for the third component, so the lowest byte stays zero.
        code |= (hh << (28 - 8 * i)) | (vv << (24 - 8 * i));
    }
    return code;
}

int mcuWidth(uint32_t code)
{
    // These three codes have a largest horizontal factor of 1, hence one 8-sample block across.
    // The other accepted codes have 2, hence 16.
    return (code == 0x11000000u || code == 0x11111100u || code == 0x12111100u) ? 8 : 16;
}

int mcuHeight(uint32_t code)
{
    return (code == 0x11000000u || code == 0x11111100u || code == 0x21111100u) ? 8 : 16;
}

int64_t alignUp(int64_t v, int64_t to)
{
    // Works for non-negative v and any positive step, not just powers of two: 17 to a step of 8
    // gives 24, and 16 stays 16.
    return (v + to - 1) / to * to;
}

bool isGray(uint32_t code)
{
    return code == 0x11000000u;
}

bool is420(uint32_t code)
{
    return code == 0x22111100u;
}

// Gray and 4:2:0 pictures that fill whole MCUs go straight into the caller's planes.
bool usesInternalPlanes(uint32_t code, int64_t w, int64_t h)
{
    if (isGray(code))
        return w % 8 != 0 || h % 8 != 0;
    if (is420(code))
        return w % 16 != 0 || h % 16 != 0;
    // The remaining layouts carry chroma that still has to be reduced to 4:2:0, so the caller's
    // planes cannot take it directly, whatever the picture size.
    return true;
}

struct MemoryPlan {
    int64_t planeBytes;
    int64_t alignedWidth, alignedHeight; // what the 16000 limit and the coefficient term use
    // Coefficient bytes per aligned pixel, at two bytes per coefficient. A 16x16 MCU of 4:2:0 has
    // 6 blocks of 128 bytes, 768 in total, which is 256 pixels times 3.
    int64_t coefFactor;
};

// The cases cover the same seven codes as kAcceptedCodes, and a new layout has to be added to
// both. planeBytes is 0 when the picture is decoded straight into the caller's planes.
bool planMemory(uint32_t code, int64_t w, int64_t h, MemoryPlan* plan)
{
    const int64_t w8 = alignUp(w, 8), h8 = alignUp(h, 8), w16 = alignUp(w, 16), h16 = alignUp(h, 16);
    switch (code) {
    case 0x11000000u:
        plan->planeBytes = usesInternalPlanes(code, w, h) ? w8 * h8 : 0;
        plan->alignedWidth = w8;
        plan->alignedHeight = h8;
        plan->coefFactor = 2;
        return true;
    case 0x11111100u:
        plan->planeBytes = 3 * w16 * h16;
        plan->alignedWidth = w16;
        plan->alignedHeight = h16;
        plan->coefFactor = 6;
        return true;
    case 0x12111100u:
    case 0x21111100u:
    case 0x22122100u:
    case 0x22211200u:
        plan->planeBytes = 2 * w16 * h16;
        plan->alignedWidth = w16;
        plan->alignedHeight = h16;
        plan->coefFactor = 4;
        return true;
    case 0x22111100u:
        plan->planeBytes = usesInternalPlanes(code, w, h) ? 3 * w16 * h16 / 2 : 0;
        plan->alignedWidth = w16;
        plan->alignedHeight = h16;
        plan->coefFactor = 3;
        return true;
    default:
        return false;
    }
}

inline int read16(const uint8_t* p)
{
    // JPEG stores its 16-bit values high byte first. The caller must have checked that two bytes
    // are readable.
    return (p[0] << 8) | p[1];
}

// Position of the next marker at or after pos, or size when there is none.
size_t nextMarker(const uint8_t* data, size_t size, size_t pos)
{
    for (; pos + 1 < size; ++pos) {
        // Codes below 0xC0 are passed over, which includes the stuffed FF 00 pairs of scan data.
        // In a run of fill bytes the search stops at the last 0xFF, the one directly before the
        // code. A result below size guarantees that the code byte at pos + 1 can be read.
        if (data[pos] == 0xFF && data[pos + 1] >= 0xC0 && data[pos + 1] != 0xFF)
            return pos;
    }
    return size;
}

// h and v keep the factors as the stream states them; only samplingCode is reduced. The arrays
// hold three components, so count must be checked before they are filled.
struct FrameHeader {
    int precision;
    int width, height;
    int count;
    uint8_t id[3], h[3], v[3], tq[3];
    uint32_t samplingCode;
};

// Reads a frame header (the segment after its length field). Returns 1,
// or the error code of the check that failed, with the decode call's codes;
// the probe maps every failure to JPEG_DEC_ERR_STREAM.
int parseFrameHeader(const uint8_t* seg, int length, FrameHeader* fh)
{
    if (length < 6)
        return JPEG_DEC_ERR_STREAM;
    fh->precision = seg[0];
    fh->height = read16(seg + 1);
    fh->width = read16(seg + 3);
    fh->count = seg[5];
    if (fh->precision != 8)
        return JPEG_DEC_ERR_UNSUPPORTED;
    // The length must fit the component count exactly, 15 bytes for three components. Because this
    // test comes before the limit of three, a well-formed header with four components is reported
    // as unsupported rather than as faulty.
    if (fh->count == 0 || length != 6 + 3 * fh->count)
        return JPEG_DEC_ERR_STREAM;
    if (fh->count > 3)
        return JPEG_DEC_ERR_UNSUPPORTED;
    for (int i = 0; i < fh->count; ++i) {
        const uint8_t* c = seg + 6 + 3 * i;
        fh->id[i] = c[0];
        fh->h[i] = c[1] >> 4;
        fh->v[i] = c[1] & 15;
        fh->tq[i] = c[2];
        // The selector later indexes the four quantization tables of the context.
        if (fh->tq[i] >= 4)
            return JPEG_DEC_ERR_STREAM;
    }
    fh->samplingCode = reducedSamplingCode(fh->h, fh->v, fh->count);
    if (!isAcceptedCode(fh->samplingCode))
        return JPEG_DEC_ERR_UNSUPPORTED;
    return JPEG_DEC_OK;
}

bool isUnsupportedSof(uint8_t m)
{
    // The gaps in these ranges are deliberate: 0xC4 defines Huffman tables, and 0xC8 and 0xCC are
    // not frame headers either.
    return m == 0xC3 || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) || (m >= 0xCD && m <= 0xCF) ||
           m == 0xF8;
}

void chooseRoutines(JpegDecContext* ctx)
{
    // The SSE2 set is requested only once the processor reports support, and the plain set takes
    // over if that request returns false.
    if (!(systemCpuHasSse2() && sse2Routines(&ctx->routines)))
        plainRoutines(&ctx->routines);
}

// Points every component at its plane and picks the reduction that takes its
// samples to 4:2:0.
void bindPlanes(JpegDecContext* ctx)
{
    // Component 0 can stand for the maximum because no accepted code gives a later component a
    // larger factor.
    const uint8_t hMax = ctx->comp[0].h, vMax = ctx->comp[0].v;
    for (uint32_t i = 0; i < ctx->componentCount; ++i) {
        Component* c = &ctx->comp[i];
        // Block counts scale with the component's share of the MCU. For 4:2:0 at an aligned width
        // of 32, luma gets 32 * 2 / 16 = 4 blocks across and chroma 32 * 1 / 16 = 2.
        c->blocksW = ctx->alignedWidth * c->h / (8 * hMax);
        c->blocksH = ctx->alignedHeight * c->v / (8 * vMax);
        if (i == 0) {
            c->plane = ctx->planeY;
            c->stride = ctx->strideY;
            c->reduction = ReduceNone;
            continue;
        }
        c->plane = i == 1 ? ctx->planeU : ctx->planeV;
        c->stride = ctx->strideC;
        const bool fullH = c->h == hMax, fullV = c->v == vMax;
        // A direction in which chroma has the full luma factor must still be halved. With code
        // 0x22122100 the second component is 1x2 and gets ReduceHalfV, while the third is 2x1 and
        // gets ReduceHalfH.
        c->reduction = fullH ? (fullV ? ReduceQuarter : ReduceHalfH) : (fullV ? ReduceHalfV : ReduceNone);
    }
}

// Accepts a frame only if it matches the shape the handle was created for, then records its
// identifiers and table selectors. chromaU and chromaV are the caller's planes and are touched
// only for gray pictures decoded without internal planes.
int readFrameHeader(JpegDecContext* ctx, const uint8_t* seg, int length, bool progressive, uint8_t* chromaU,
                    uint8_t* chromaV)
{
    FrameHeader fh;
    const int rc = parseFrameHeader(seg, length, &fh);
    if (rc != JPEG_DEC_OK)
        return rc;
    // The planes and coefficient stores were laid out for the handle's size and
    // layout; a frame of any other shape would write past them.
    const int64_t alignedW = alignUp(fh.width, mcuWidth(fh.samplingCode));
    const int64_t alignedH = alignUp(fh.height, mcuHeight(fh.samplingCode));
    if (alignedW != ctx->alignedWidth || alignedH != ctx->alignedHeight || fh.samplingCode != ctx->samplingCode ||
        static_cast<uint32_t>(fh.count) != ctx->componentCount || (progressive ? 1u : 0u) != ctx->progressive)
        return JPEG_DEC_ERR_SIZE;
    ctx->frameComponents = fh.count;
    ctx->frameWidth = fh.width;
    ctx->frameHeight = fh.height;
    for (int i = 0; i < fh.count; ++i) {
        Component* c = &ctx->comp[i];
        // The raw factors go into separate fields, so the reduced h and v that create derived, and
        // that bindPlanes has already used, stay unchanged.
        c->id = fh.id[i];
        c->hRaw = fh.h[i];
        c->vRaw = fh.v[i];
        c->quantTable = fh.tq[i];
    }
    // A gray stream has no chroma to decode, so the caller's planes get the neutral value 128
    // here. Width and height are multiples of 8 on this path, which makes the division by 4 exact.
    // With internal planes, jpegDecDecodeFrame does the same after copying.
    if (isGray(ctx->samplingCode) && !ctx->internalPlanes) {
        const size_t chroma = static_cast<size_t>(ctx->width) * ctx->height / 4;
        memset(chromaU, 128, chroma);
        memset(chromaV, 128, chroma);
    }
    ctx->frameSeen = 1;
    return JPEG_DEC_OK;
}

int readQuantTables(JpegDecContext* ctx, const uint8_t* seg, int length)
{
    if (length <= 64)
        return JPEG_DEC_ERR_STREAM;
    int pos = 0;
    // One table takes 65 bytes, a selector and 64 values, and a segment may hold several. A
    // remainder too short for another table is ignored: 132 bytes give two tables and leave 2
    // unread.
    while (length - pos > 64) {
        const int pq = seg[pos] >> 4, tq = seg[pos] & 15;
        // A non-zero high nibble announces 16-bit entries, which this 8-bit decoder rejects.
        if (pq != 0 || tq >= 4)
            return JPEG_DEC_ERR_STREAM;
        // Values arrive in zigzag order and are stored at the position kZigzag assigns to each.
        for (int k = 0; k < 64; ++k)
            ctx->quant[tq][kZigzag[k]] = seg[pos + 1 + k];
        pos += 65;
    }
    return JPEG_DEC_OK;
}

int readHuffTables(JpegDecContext* ctx, const uint8_t* seg, int length)
{
    int pos = 0;
    while (pos < length) {
        // A table starts with a selector byte and 16 counts, so 17 bytes must remain before any of
        // them is read.
        if (length - pos < 17)
            return JPEG_DEC_ERR_STREAM;
        const int tc = seg[pos] >> 4, th = seg[pos] & 15;
        if (tc > 1 || th >= 4)
            return JPEG_DEC_ERR_STREAM;
        int total = 0;
        for (int i = 1; i <= 16; ++i)
            total += seg[pos + i];
        // Sixteen count bytes can add up to 4080, so the sum is limited both to the 256 values a
        // one-byte symbol can have and to what is left in the segment before anything is copied.
        if (total > 256 || 17 + total > length - pos)
            return JPEG_DEC_ERR_STREAM;
        HuffTable* t = tc == 0 ? &ctx->dc[th] : &ctx->ac[th];
        // Counts are indexed by code length, 1 to 16, which leaves entry 0 unused.
        t->counts[0] = 0;
        memcpy(t->counts + 1, seg + pos + 1, 16);
        memcpy(t->symbols, seg + pos + 17, total);
        // Only the raw table is stored here. readScan builds the lookup data from it before
        // decoding.
        t->defined = 1;
        pos += 17 + total;
    }
    return JPEG_DEC_OK;
}

// Removes the stuffed zero after every 0xFF of the scan starting at start,
// moving the rest of the scan down. Restart markers stay. Returns the end of
// the compacted data and sets *markerPos to the marker that ends the scan; the
// bytes freed in between become 0xFF fill bytes.
size_t removeStuffing(uint8_t* data, size_t size, size_t start, size_t* markerPos)
{
    // The write position never passes the read position, so compacting in place loses no unread
    // byte. For 12 FF 00 34 FF D9 the data becomes 12 FF 34, the freed byte turns into FF, and the
    // returned marker position is that of the FF D9 pair.
    size_t rd = start, wr = start;
    while (rd < size) {
        const uint8_t b = data[rd];
        // A 0xFF in the very last position has no successor to inspect and is copied as data.
        if (b != 0xFF || rd + 1 >= size) {
            data[wr++] = b;
            ++rd;
            continue;
        }
        const uint8_t next = data[rd + 1];
        if (next == 0x00) {
            data[wr++] = 0xFF;
            rd += 2;
        } else if (next >= 0xD0 && next <= 0xD7) {
            data[wr++] = 0xFF;
            data[wr++] = next;
            rd += 2;
        } else if (next == 0xFF) {
            ++rd; // fill byte before a marker
        } else if (next >= 0xC0) {
            break;
        } else {
            // A 0xFF followed by a code from 0x01 to 0xBF ends nothing; it is kept and the next
            // byte is examined on its own.
            data[wr++] = b;
            ++rd;
        }
    }
    memset(data + wr, 0xFF, rd - wr);
    *markerPos = rd;
    return wr;
}

// Resolves the scan's components, prepares the tables, compacts the entropy-coded data and runs
// the matching scan decoder. *resume is set once compaction has run and tells markerLoop where to
// continue, since the scan header's length does not cover the data behind it.
int readScan(JpegDecContext* ctx, uint8_t* data, size_t size, size_t segStart, int length, size_t* resume)
{
    const uint8_t* seg = data + segStart;
    if (length < 1)
        return JPEG_DEC_ERR_STREAM;
    ScanParams scan;
    scan.count = seg[0];
    // The header has a count byte, two bytes per component and three closing bytes, so three
    // components need exactly 10.
    if (scan.count < 1 || scan.count > 3 || length != 4 + 2 * scan.count)
        return JPEG_DEC_ERR_STREAM;
    for (int i = 0; i < scan.count; ++i) {
        const uint8_t id = seg[1 + 2 * i];
        const int td = seg[2 + 2 * i] >> 4, ta = seg[2 + 2 * i] & 15;
        Component* found = nullptr;
        // Only components registered by the current frame header are searched. If two share an
        // identifier, the later one is used.
        for (int k = 0; k < ctx->frameComponents; ++k)
            if (ctx->comp[k].id == id)
                found = &ctx->comp[k];
        if (found == nullptr || td >= 4 || ta >= 4)
            return JPEG_DEC_ERR_STREAM;
        found->dcTable = static_cast<uint8_t>(td);
        found->acTable = static_cast<uint8_t>(ta);
        // DC prediction starts afresh in every scan, for the components that the scan names.
        found->dcPred = 1024;
        scan.comps[i] = found;
    }
    // The closing bytes give the first and last coefficient of the band, then two bit positions
    // packed into one byte: 0x10 means ah = 1 and al = 0.
    const uint8_t* tail = seg + 1 + 2 * scan.count;
    scan.ss = tail[0];
    scan.se = tail[1];
    scan.ah = tail[2] >> 4;
    scan.al = tail[2] & 15;
    if (ctx->progressive) {
        // Parameters outside the coding rules would index past a block.
        if (scan.se > 63 || scan.ss > scan.se || (scan.ss == 0 && scan.se != 0) ||
            (scan.ss != 0 && scan.count != 1) || scan.ah > 13 || scan.al > 13)
            return JPEG_DEC_ERR_STREAM;
    }
    // Tables may be redefined between scans, so every defined one is built again before each scan.
    // A faulty table fails the scan even if none of its components selects it. AC tables also fill
    // their fastAc companion.
    for (int i = 0; i < 4; ++i) {
        if (ctx->dc[i].defined && !buildHuffTable(&ctx->dc[i], true, nullptr))
            return JPEG_DEC_ERR_STREAM;
        if (ctx->ac[i].defined && !buildHuffTable(&ctx->ac[i], false, ctx->fastAc[i]))
            return JPEG_DEC_ERR_STREAM;
    }
    const size_t dataStart = segStart + length;
    const size_t dataEnd = removeStuffing(data, size, dataStart, resume);
    readerInit(&ctx->reader, data + dataStart, dataEnd - dataStart);
    const int rc = ctx->progressive ? decodeProgressiveScan(ctx, scan) : decodeSequentialScan(ctx, scan);
    if (rc != JPEG_DEC_OK)
        return rc;
    // Set only after a complete scan, because markerLoop uses it to accept a stream that stops
    // without an end marker.
    ctx->scanDecoded = 1;
    return JPEG_DEC_OK;
}

bool isAdobeWithOtherTransform(const uint8_t* seg, int length)
{
    // The length test comes first so that byte 11, the colour transform, can be read. Value 1
    // stands for YCbCr, the one transform let through for streams carrying this tag.
    return length >= 12 && memcmp(seg, "Adobe", 5) == 0 && seg[11] != 1;
}

// Steps from marker to marker and hands each known segment to its reader. The first error ends the
// loop; otherwise it runs until an end marker after a frame header, or until the data runs out.
int markerLoop(JpegDecContext* ctx, uint8_t* data, size_t size, JpegDecFrame* frame)
{
    size_t pos = 0;
    for (;;) {
        pos = nextMarker(data, size, pos);
        if (pos >= size)
            return ctx->scanDecoded ? JPEG_DEC_OK : JPEG_DEC_ERR_STREAM;
        const uint8_t m = data[pos + 1];
        if (m == 0xD8) {
            // A start marker cancels the restart interval, which would otherwise carry over from
            // an earlier picture in the same handle.
            ctx->restartInterval = 0;
            pos += 2;
            continue;
        }
        if (m == 0xD9) {
            // An end marker before any frame header is skipped, so the search goes on to a picture
            // that follows it.
            if (ctx->frameSeen)
                return JPEG_DEC_OK;
            pos += 2;
            continue;
        }
        if (isUnsupportedSof(m))
            return JPEG_DEC_ERR_UNSUPPORTED;
        const bool segmentMarker = m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC4 || m == 0xDB || m == 0xDD ||
                                   m == 0xDA || m == 0xFE || (m >= 0xE0 && m <= 0xEF);
        // Markers outside the list are stepped over by their two bytes alone, without reading a
        // length.
        if (!segmentMarker) {
            pos += 2;
            continue;
        }
        if (pos + 4 > size)
            return JPEG_DEC_ERR_STREAM;
        const int length = read16(data + pos + 2);
        // The length counts its own two bytes, so anything below 2 is invalid. Once this passes,
        // the readers can rely on payload bytes being present.
        if (length < 2 || pos + 2 + static_cast<size_t>(length) > size)
            return JPEG_DEC_ERR_STREAM;
        const size_t segStart = pos + 4;
        const int payload = length - 2;
        const uint8_t* seg = data + segStart;
        size_t next = pos + 2 + length;
        int rc = JPEG_DEC_OK;
        switch (m) {
        case 0xC0:
        case 0xC1:
        case 0xC2:
            rc = readFrameHeader(ctx, seg, payload, m == 0xC2, frame->u, frame->v);
            break;
        case 0xC4:
            rc = readHuffTables(ctx, seg, payload);
            break;
        case 0xDB:
            rc = readQuantTables(ctx, seg, payload);
            break;
        case 0xDD:
            // A restart segment of any other length is ignored and the previous interval stays in
            // force.
            if (length == 4)
                ctx->restartInterval = read16(seg);
            break;
        case 0xDA:
            // Without a frame header there are no components to match, so the scan is skipped.
            // nextMarker then runs through its data, passing over the stuffed pairs.
            if (ctx->frameSeen)
                rc = readScan(ctx, data, size, segStart, payload, &next);
            break;
        case 0xEE:
            if (isAdobeWithOtherTransform(seg, payload))
                rc = JPEG_DEC_ERR_UNSUPPORTED;
            break;
        default:
            break; // other APPn and COM
        }
        if (rc != JPEG_DEC_OK)
            return rc;
        pos = next;
    }
}

// Copies the even-rounded picture out of the internal planes.
void copyOut(const JpegDecContext* ctx, JpegDecFrame* frame)
{
    // Output rows are packed at exactly w bytes, while the internal rows include MCU padding, so
    // each row is copied separately.
    const uint32_t w = frame->outWidth, h = frame->outHeight;
    for (uint32_t y = 0; y < h; ++y)
        memcpy(frame->y + static_cast<size_t>(y) * w, ctx->planeY + static_cast<size_t>(y) * ctx->strideY, w);
    if (isGray(ctx->samplingCode))
        return;
    for (uint32_t y = 0; y < h / 2; ++y) {
        memcpy(frame->u + static_cast<size_t>(y) * (w / 2), ctx->planeU + static_cast<size_t>(y) * ctx->strideC, w / 2);
        memcpy(frame->v + static_cast<size_t>(y) * (w / 2), ctx->planeV + static_cast<size_t>(y) * ctx->strideC, w / 2);
    }
}

} // namespace

extern "C" {

// Fills info only when a supported frame header is found; until then the caller's records stay
// untouched. The stream is only read, unlike in decoding.
int jpegDecGetImageInfo(const uint8_t* stream, int32_t streamLength, JpegImageInfo* info)
{
    if (info == nullptr || info->samplingInfo == nullptr || streamLength <= 0)
        return JPEG_DEC_ERR_ARG;
    if (stream == nullptr)
        return JPEG_DEC_ERR_NULL_POINTER;
    const size_t size = static_cast<size_t>(streamLength);
    size_t pos = 0;
    for (;;) {
        pos = nextMarker(stream, size, pos);
        if (pos >= size)
            return JPEG_DEC_ERR_STREAM;
        const uint8_t m = stream[pos + 1];
        // These markers stand alone, and reading a length after them would misinterpret the
        // following bytes.
        if (m == 0xD8 || m == 0xD9 || (m >= 0xD0 && m <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (m == 0xC3)
            return JPEG_DEC_ERR_UNSUPPORTED;
        if (pos + 4 > size)
            return JPEG_DEC_ERR_STREAM;
        const int length = read16(stream + pos + 2);
        if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
            if (length < 2 || pos + 2 + static_cast<size_t>(length) > size)
                return JPEG_DEC_ERR_STREAM;
            FrameHeader fh;
            if (parseFrameHeader(stream + pos + 4, length - 2, &fh) != JPEG_DEC_OK)
                return JPEG_DEC_ERR_STREAM;
            info->width = fh.width;
            info->height = fh.height;
            info->samplingInfo->samplingCode = fh.samplingCode;
            info->samplingInfo->componentCount = static_cast<uint32_t>(fh.count);
            info->samplingInfo->progressive = m == 0xC2 ? 1 : 0;
            return JPEG_DEC_OK;
        }
        // A length that points past the end makes nextMarker return size, which ends the search
        // with an error. Even a length of 0 advances by two bytes, so the loop cannot stall.
        pos += 2 + static_cast<size_t>(length);
    }
}

int jpegDecGetMemSize(JpegDecParam* param)
{
    if (param == nullptr || param->samplingInfo == nullptr || param->width < 0 || param->height < 0)
        return JPEG_DEC_ERR_ARG;
    MemoryPlan plan;
    if (!planMemory(param->samplingInfo->samplingCode, param->width, param->height, &plan))
        return JPEG_DEC_ERR_SIZE;
    // The limit applies to the aligned size: a gray width of 15993 becomes 16000 and passes, while
    // 16001 becomes 16008 and fails.
    if (plan.alignedWidth > JPEG_DEC_MAX_ALIGNED_SIZE || plan.alignedHeight > JPEG_DEC_MAX_ALIGNED_SIZE)
        return JPEG_DEC_ERR_UNSUPPORTED;
    // The offset covers the context. The reserve also absorbs the up to 63 bytes that create loses
    // when it aligns the block.
    int64_t size = int64_t(JPEG_DEC_MEMORY_RESERVE) + JPEG_DEC_PLANES_OFFSET + plan.planeBytes;
    if (param->samplingInfo->progressive) {
        // n bytes of coefficients at 128 per block leave n / 128 blocks, each with one further
        // byte. A progressive 16x16 picture in 4:2:0 has n = 768 and 6 blocks, which adds 768 + 64
        // bytes.
        const int64_t n = plan.alignedWidth * plan.alignedHeight * plan.coefFactor;
        size += n + alignUp(n / 128, 64);
    }
    // The size travels in a signed 32-bit field; a larger one cannot be asked for.
    if (size > INT32_MAX)
        return JPEG_DEC_ERR_UNSUPPORTED;
    param->memSize = static_cast<int32_t>(size);
    return JPEG_DEC_OK;
}

// Lays out context, planes and coefficient stores one after another in the caller's block. memSize
// is not consulted, so the block must be at least as large as jpegDecGetMemSize reports for the
// same parameters, and it must outlive the handle.
int jpegDecCreate(JpegDecParam* param, void** handle)
{
    if (handle == nullptr)
        return JPEG_DEC_ERR_ARG;
    *handle = nullptr;
    if (param == nullptr || param->samplingInfo == nullptr || param->width < 0 || param->height < 0)
        return JPEG_DEC_ERR_ARG;
    if (param->workMemory == nullptr)
        return JPEG_DEC_ERR_NULL_POINTER;
    const JpegSamplingInfo* si = param->samplingInfo;
    if (!isAcceptedCode(si->samplingCode))
        return JPEG_DEC_ERR_UNSUPPORTED;

    const uintptr_t base = reinterpret_cast<uintptr_t>(param->workMemory);
    // Rounds up to a multiple of 64, so the handle may differ from workMemory and must not be
    // freed in its place.
    uint8_t* memory = reinterpret_cast<uint8_t*>((base + 63) & ~uintptr_t(63));
    JpegDecContext* ctx = reinterpret_cast<JpegDecContext*>(memory);
    memset(memory, 0, JPEG_DEC_CONTEXT_BYTES);

    ctx->width = param->width;
    ctx->height = param->height;
    // The plain size serves as the aligned size when no internal planes are used, since the
    // picture then fills whole MCUs already.
    ctx->alignedWidth = param->width;
    ctx->alignedHeight = param->height;
    ctx->samplingCode = si->samplingCode;
    ctx->componentCount = si->componentCount;
    ctx->progressive = si->progressive ? 1 : 0;
    loadTypicalHuffTables(ctx);
    chooseRoutines(ctx);

    // Reduced factors of each component, from the sampling code.
    const uint32_t code = si->samplingCode;
    // The count follows from the sampling code and replaces the value the caller passed in.
    const uint32_t count = isGray(code) ? 1 : 3;
    ctx->componentCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        ctx->comp[i].h = static_cast<uint8_t>((code >> (28 - 8 * i)) & 15);
        ctx->comp[i].v = static_cast<uint8_t>((code >> (24 - 8 * i)) & 15);
    }

    uint8_t* cursor = memory + JPEG_DEC_PLANES_OFFSET;
    ctx->internalPlanes = usesInternalPlanes(code, param->width, param->height) ? 1 : 0;
    if (ctx->internalPlanes) {
        ctx->alignedWidth = static_cast<int32_t>(alignUp(param->width, mcuWidth(code)));
        ctx->alignedHeight = static_cast<int32_t>(alignUp(param->height, mcuHeight(code)));
        const size_t lumaBytes = static_cast<size_t>(ctx->alignedWidth) * ctx->alignedHeight;
        ctx->internalBase = cursor;
        ctx->planeY = cursor;
        ctx->strideY = ctx->alignedWidth;
        if (isGray(code)) {
            // Gray has a single component, so both chroma pointers may share the luma address;
            // nothing is decoded through them.
            ctx->planeU = ctx->planeV = cursor;
            ctx->strideC = ctx->alignedWidth / 2;
        } else if (code == 0x11111100u) {
            ctx->planeU = cursor + lumaBytes;
            ctx->planeV = cursor + 2 * lumaBytes;
            ctx->strideC = ctx->alignedWidth;
        } else if (is420(code)) {
            // A 17x17 picture aligns to 32x32: luma takes 1024 bytes, U starts at 1024, V at 1280,
            // and the planes end at 1536.
            ctx->planeU = cursor + lumaBytes;
            ctx->planeV = cursor + lumaBytes + lumaBytes / 4;
            ctx->strideC = ctx->alignedWidth / 2;
        } else {
            ctx->planeU = cursor + lumaBytes;
            ctx->planeV = cursor + lumaBytes + lumaBytes / 2;
            ctx->strideC = ctx->alignedWidth / 2;
        }
        MemoryPlan plan = {0, 0, 0, 0};
        // The result needs no check, as the code was accepted above. The planned size can exceed
        // the planes in use: 8x8 in 4:4:4 fills 192 bytes of 768.
        planMemory(code, param->width, param->height, &plan);
        cursor += plan.planeBytes;
    }

    if (ctx->progressive) {
        const uint8_t hMax = ctx->comp[0].h, vMax = ctx->comp[0].v;
        const int64_t mcuCols = alignUp(ctx->alignedWidth, 8 * hMax) / (8 * hMax);
        const int64_t mcuRows = alignUp(ctx->alignedHeight, 8 * vMax) / (8 * vMax);
        int64_t blocks[3];
        for (uint32_t i = 0; i < count; ++i) {
            // A 32x32 picture in 4:2:0 has 2x2 MCUs, giving 16 luma blocks and 4 for each chroma
            // component.
            blocks[i] = int64_t(ctx->comp[i].h) * ctx->comp[i].v * mcuCols * mcuRows;
            ctx->comp[i].coefStore = reinterpret_cast<int16_t*>(cursor);
            cursor += blocks[i] * 128;
        }
        // The one-byte entries come after all coefficient stores, so their odd sizes cannot
        // misalign the 16-bit data.
        for (uint32_t i = 0; i < count; ++i) {
            ctx->comp[i].blockPos = cursor;
            cursor += blocks[i];
        }
    }
    *handle = ctx;
    return JPEG_DEC_OK;
}

int jpegDecDecodeFrame(void* handle, JpegDecFrame* frame)
{
    if (handle == nullptr || frame == nullptr)
        return JPEG_DEC_ERR_ARG;
    JpegDecContext* ctx = static_cast<JpegDecContext*>(handle);
    // Written before the stream and plane checks, so the caller learns the output size even if
    // those fail. A width of 5 gives 4.
    frame->outWidth = static_cast<uint32_t>(ctx->width & ~1);
    frame->outHeight = static_cast<uint32_t>(ctx->height & ~1);
    if (frame->streamLength <= 0)
        return JPEG_DEC_ERR_ARG;
    if (frame->stream == nullptr || frame->y == nullptr || frame->u == nullptr || frame->v == nullptr)
        return JPEG_DEC_ERR_NULL_POINTER;

    if (ctx->progressive) {
        for (uint32_t i = 0; i < ctx->componentCount; ++i) {
            Component* c = &ctx->comp[i];
            if (c->coefStore == nullptr || c->blockPos == nullptr)
                return JPEG_DEC_ERR_NO_STORE;
        }
    }
    // The caller may pass different planes with each frame, so the pointers are taken anew on
    // every call.
    if (!ctx->internalPlanes) {
        ctx->planeY = frame->y;
        ctx->planeU = frame->u;
        ctx->planeV = frame->v;
        ctx->strideY = ctx->alignedWidth;
        ctx->strideC = ctx->alignedWidth / 2;
    }
    // Has to follow the plane assignment, because it copies the pointers into the components, and
    // precede the clearing below, which needs the block counts.
    bindPlanes(ctx);
    if (ctx->progressive) {
        for (uint32_t i = 0; i < ctx->componentCount; ++i) {
            Component* c = &ctx->comp[i];
            const size_t blocks = static_cast<size_t>(c->blocksW) * c->blocksH;
            // Progressive scans build up coefficients step by step, so values left from the
            // previous frame would mix into this one.
            memset(c->coefStore, 0, blocks * 128);
            memset(c->blockPos, 0, blocks);
            c->doneMask = 0;
        }
    }
    // These flags describe a single stream; left set, they would let a scan or an end marker
    // through before this stream's own frame header.
    ctx->frameSeen = 0;
    ctx->scanDecoded = 0;
    ctx->frameComponents = 0;

    const int rc = markerLoop(ctx, frame->stream, static_cast<size_t>(frame->streamLength), frame);
    // The copy runs even if rc is an error, so whatever was decoded before the failure still
    // reaches the caller.
    if (ctx->internalPlanes) {
        copyOut(ctx, frame);
        if (isGray(ctx->samplingCode)) {
            const size_t chroma = static_cast<size_t>(frame->outWidth / 2) * (frame->outHeight / 2);
            memset(frame->u, 128, chroma);
            memset(frame->v, 128, chroma);
        }
    }
    return rc;
}

uint32_t jpegCodecGetVersion(void)
{
    return JPEG_CODEC_VERSION;
}

int jpegDecUsePlainRoutines(void* handle)
{
    if (handle == nullptr)
        return JPEG_DEC_ERR_ARG;
    // Replaces the set that chooseRoutines picked at creation, for frames decoded after this call.
    plainRoutines(&static_cast<JpegDecContext*>(handle)->routines);
    return JPEG_DEC_OK;
}

} // extern "C"
