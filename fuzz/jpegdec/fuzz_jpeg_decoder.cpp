// Fuzz target of the JPEG decoder: probe, size query, create, decode of a copy,
// then the whole NV16 conversion.
#include "JpegDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace {

// Inputs that ask for more work memory than this are skipped.
const int64_t kMaxWorkBytes = 64ll << 20;
// A larger picture runs the same loops for longer and finds no new path; the
// limit spends the fuzzer's time on inputs rather than on pixels.
const int64_t kMaxArea = 640 * 480;

// A zeroed block kept from one input to the next: fresh blocks of this size
// cost the sanitizer a page-fault storm per input. The bytes beyond what an
// input asked for are poisoned, so an overrun is still caught at once.
class Block
{
public:
    uint8_t* take(size_t size)
    {
        ASAN_UNPOISON_MEMORY_REGION(m_bytes.data(), m_bytes.size());
        if (m_bytes.size() < size)
            m_bytes.resize(size);
        std::memset(m_bytes.data(), 0, size);
        ASAN_POISON_MEMORY_REGION(m_bytes.data() + size, m_bytes.size() - size);
        return m_bytes.data();
    }

private:
    std::vector<uint8_t> m_bytes;
};

Block g_memory, g_y, g_u, g_v, g_nv16;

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

    param.workMemory = g_memory.take(static_cast<size_t>(param.memSize));
    void* handle = nullptr;
    if (jpegDecCreate(&param, &handle) != JPEG_DEC_OK)
        return 0;
    const size_t planeArea = size_t(info.width & ~1) * size_t(info.height & ~1);
    uint8_t* y = g_y.take(planeArea + 1);
    uint8_t* u = g_u.take(planeArea / 4 + 1);
    uint8_t* v = g_v.take(planeArea / 4 + 1);
    std::vector<uint8_t> stream(data, data + size);
    JpegDecFrame frame = {y, u, v, 0, 0, stream.data(), length};
    jpegDecDecodeFrame(handle, &frame);

    jpegToNv16(data, length, g_nv16.take(static_cast<size_t>(area) * 2 + 1), static_cast<int32_t>(area * 2));
    return 0;
}
