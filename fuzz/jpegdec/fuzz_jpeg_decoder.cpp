// Fuzz target of the JPEG decoder: probe, size query, create, decode of a copy,
// then the whole NV16 conversion.
#include "JpegDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Inputs that ask for more work memory than this are skipped.
const int64_t kMaxWorkBytes = 64ll << 20;
// A larger picture runs the same loops for longer and finds no new path; the
// limit spends the fuzzer's time on inputs rather than on pixels.
const int64_t kMaxArea = 640 * 480;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 24))
        return 0;
    const int32_t length = static_cast<int32_t>(size);
    JpegSamplingInfo sampling = {0, 0, 0};
    JpegImageInfo info = {0, 0, &sampling};
    if (jpegDecGetImageInfo(data, length, &info) != JPEG_DEC_OK)
        return 0;
    JpegDecParam param = {nullptr, 0, info.width, info.height, &sampling};
    if (jpegDecGetMemSize(&param) != JPEG_DEC_OK || param.memSize > kMaxWorkBytes)
        return 0;
    const int64_t area = int64_t(info.width) * info.height;
    if (area > kMaxArea)
        return 0;

    std::vector<uint8_t> memory(static_cast<size_t>(param.memSize));
    param.workMemory = memory.data();
    void* handle = nullptr;
    if (jpegDecCreate(&param, &handle) != JPEG_DEC_OK)
        return 0;
    const size_t planeArea = size_t(info.width & ~1) * size_t(info.height & ~1);
    std::vector<uint8_t> y(planeArea + 1), u(planeArea / 4 + 1), v(planeArea / 4 + 1);
    std::vector<uint8_t> stream(data, data + size);
    JpegDecFrame frame = {y.data(), u.data(), v.data(), 0, 0, stream.data(), length};
    jpegDecDecodeFrame(handle, &frame);

    std::vector<uint8_t> nv16(static_cast<size_t>(area) * 2 + 1);
    jpegToNv16(data, length, nv16.data(), static_cast<int32_t>(area * 2));
    return 0;
}
