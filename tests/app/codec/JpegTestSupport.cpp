// Shared helpers of the JPEG tests.
#include "JpegTestSupport.h"

#include "JpegDecoder.h"
#include "JpegDecoderContext.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern "C" {
#include <jpeglib.h>
}

namespace jpegtest {

// The static's initialiser runs the generator at the first call, and later calls get the stored
// path. A failed run marks the current test as failed but still yields the path, so the files are
// then found missing by fixture().
const std::string& fixtureDir()
{
    static const std::string dir = [] {
        // One folder per test binary: ctest may run the JPEG tests side by side.
        const std::string binary = std::filesystem::read_symlink("/proc/self/exe").filename().string();
        const std::string path = (std::filesystem::current_path() / ("jpeg_fixtures_" + binary)).string();
        const std::string command = std::string("python3 ") + OSTREL_SOURCE_DIR "/tools/make_jpegs.py " + path +
                                    " > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "fixture generation failed: " << command;
        return path;
    }();
    return dir;
}

Bytes readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error; fixture() turns that into
    // a test failure.
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes fixture(const std::string& name)
{
    Bytes data = readFile(fixtureDir() + "/" + name);
    EXPECT_FALSE(data.empty()) << "missing fixture " << name;
    return data;
}

Planes sentinelPlanes(uint32_t width, uint32_t height, uint8_t sentinel)
{
    Planes p;
    // Odd sizes are rounded down to even ones, since 4:2:0 chroma covers 2x2 blocks. A 17x11
    // picture becomes 16x10: 160 luma bytes and 40 for each chroma plane, plus one extra byte at
    // the end of each.
    const size_t w = width & ~1u, h = height & ~1u;
    p.y.assign(w * h + 1, sentinel);
    p.u.assign(w * h / 4 + 1, sentinel);
    p.v.assign(w * h / 4 + 1, sentinel);
    return p;
}

Planes decodeOurs(const Bytes& stream, bool plainRoutines, int* rc)
{
    JpegSamplingInfo sampling = {};
    // The probe fills sampling through this pointer, and the same struct goes on to the size query
    // and create below.
    JpegImageInfo info = {0, 0, &sampling};
    Planes planes;
    *rc = jpegDecGetImageInfo(stream.data(), static_cast<int32_t>(stream.size()), &info);
    if (*rc != JPEG_DEC_OK)
        return planes;
    JpegDecParam param = {nullptr, 0, info.width, info.height, &sampling};
    *rc = jpegDecGetMemSize(&param);
    // Up to and including create, a failure returns empty planes. A failed decode returns planes
    // that may still hold the 0xA5 filling, so callers must look at rc first.
    if (*rc != JPEG_DEC_OK)
        return planes;
    // param holds only a pointer to this block, so the block must live until the decode call is
    // over.
    std::vector<uint8_t> memory(static_cast<size_t>(param.memSize));
    param.workMemory = memory.data();
    void* handle = nullptr;
    *rc = jpegDecCreate(&param, &handle);
    if (*rc != JPEG_DEC_OK)
        return planes;
    if (plainRoutines)
        jpegDecUsePlainRoutines(handle);
    planes = sentinelPlanes(info.width, info.height, 0xA5);
    // The decoder is given a writable pointer; working on a copy keeps the caller's stream
    // unchanged for a second decode.
    Bytes copy = stream;
    JpegDecFrame frame = {planes.y.data(), planes.u.data(), planes.v.data(), 0, 0, copy.data(),
                          static_cast<int32_t>(copy.size())};
    *rc = jpegDecDecodeFrame(handle, &frame);
    planes.width = frame.outWidth;
    planes.height = frame.outHeight;
    planes.y.pop_back();
    planes.u.pop_back();
    planes.v.pop_back();
    return planes;
}

namespace {

// base must stay the first member: libjpeg hands back only a pointer to it, and onError casts that
// to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default one ends the process. The jump
// lands in decodeReference, which then answers false.
void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Adding half the count rounds to nearest: a sum of 10 over 4 gives (10 + 2) / 4 = 3. A count of 1
// leaves the value as it is.
uint8_t roundedMean(int sum, int count)
{
    return static_cast<uint8_t>((sum + count / 2) / count);
}

} // namespace

bool decodeReference(const Bytes& stream, Planes* out)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.output_message = [](j_common_ptr) {};
    std::vector<std::vector<uint8_t>> native;
    std::vector<int> nativeWidth, nativeHeight, strideOf;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    // These settings belong between reading the header and starting the decompression. Raw output
    // skips upsampling as well as colour conversion, so each component arrives at its own
    // resolution.
    cinfo.raw_data_out = TRUE;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    const int count = cinfo.num_components;
    // With a vertical factor of 2 a pass delivers 16 luma rows, so a height of 100 takes (100 +
    // 15) / 16 = 7 passes.
    const int rowsPerPass = cinfo.max_v_samp_factor * DCTSIZE;
    const int passes = (cinfo.output_height + rowsPerPass - 1) / rowsPerPass;
    native.resize(count);
    for (int c = 0; c < count; ++c) {
        const jpeg_component_info* comp = &cinfo.comp_info[c];
        const int stride = comp->width_in_blocks * DCTSIZE;
        strideOf.push_back(stride);
        // Sized for whole passes and whole blocks, because libjpeg also writes the padding beyond
        // the picture's edge.
        native[c].assign(static_cast<size_t>(stride) * passes * comp->v_samp_factor * DCTSIZE, 0);
        nativeWidth.push_back(comp->downsampled_width);
        nativeHeight.push_back(comp->downsampled_height);
    }
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<JSAMPROW> rows[3];
        JSAMPARRAY arrays[3];
        for (int c = 0; c < count; ++c) {
            const int compRows = cinfo.comp_info[c].v_samp_factor * DCTSIZE;
            for (int r = 0; r < compRows; ++r)
                rows[c].push_back(native[c].data() + static_cast<size_t>(pass * compRows + r) * strideOf[c]);
            arrays[c] = rows[c].data();
        }
        jpeg_read_raw_data(&cinfo, arrays, rowsPerPass);
    }
    const int hMax = cinfo.max_h_samp_factor, vMax = cinfo.max_v_samp_factor;
    // Cropped to even sizes just as in sentinelPlanes, so both decoders' planes can be compared
    // directly.
    const uint32_t w = cinfo.image_width & ~1u, h = cinfo.image_height & ~1u;
    out->width = w;
    out->height = h;
    out->y.resize(static_cast<size_t>(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            out->y[y * w + x] = native[0][y * strideOf[0] + x];
    Bytes* chroma[2] = {&out->u, &out->v};
    for (int c = 1; c < 3; ++c) {
        chroma[c - 1]->assign(static_cast<size_t>(w / 2) * (h / 2), 128);
        if (c >= count)
            continue;
        // For 4:4:4 both factors are 2 and four samples are averaged; for 4:2:2 they are 1 and 2;
        // for 4:2:0 both are 1 and the samples are copied.
        const jpeg_component_info* comp = &cinfo.comp_info[c];
        // Native samples per 4:2:0 sample in each direction.
        const int fx = 2 * comp->h_samp_factor / hMax, fy = 2 * comp->v_samp_factor / vMax;
        for (uint32_t y = 0; y < h / 2; ++y) {
            for (uint32_t x = 0; x < w / 2; ++x) {
                int sum = 0;
                for (int dy = 0; dy < fy; ++dy)
                    for (int dx = 0; dx < fx; ++dx)
                        sum += native[c][(y * fy + dy) * strideOf[c] + x * fx + dx];
                (*chroma[c - 1])[y * (w / 2) + x] = roundedMean(sum, fx * fy);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::vector<size_t> markerOffsets(const Bytes& stream)
{
    std::vector<size_t> offsets;
    // A plain byte scan that skips the stuffed pair FF 00 and repeated FF fill bytes. It does not
    // step over segments, so a matching pair inside a segment's payload is listed too.
    for (size_t i = 0; i + 1 < stream.size(); ++i)
        if (stream[i] == 0xFF && stream[i + 1] >= 0xC0 && stream[i + 1] != 0xFF)
            offsets.push_back(i);
    return offsets;
}

} // namespace jpegtest
