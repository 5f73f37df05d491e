// Fuzz target for the calibration-block reader: the bytes are loaded as a
// block (current or older layout), then read back and used by a frame update.
#include "kalorix.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static void* tables[2];
    static MT_Handle handle;
    const MT_ImageSize image{64, 48};
    if (handle == nullptr) {
        MT_MemTab tabs[2];
        if (MT_GetMemSize(&image, tabs) != 0)
            std::abort();
        for (int i = 0; i < 2; ++i)
            tabs[i].base = tables[i] = std::aligned_alloc(128, tabs[i].size);
        if (MT_Create(&image, tabs, &handle) != 0)
            std::abort();
    }
    MT_SetConfig(handle, 3, nullptr, 0);
    // An exactly sized copy, so reads past the passed bytes are caught.
    std::vector<uint8_t> block(data, data + size);
    MT_SetConfig(handle, 6, block.data(), int(block.size() > 0x7fffffff ? 0x7fffffff : block.size()));
    std::vector<uint8_t> out(MT_CALIB_BLOCK_SIZE);
    MT_GetConfig(handle, 5, out.data(), int(out.size()));
    char text[256];
    MT_GetConfig(handle, 6, text, sizeof text);
    MT_GetConfig(handle, 7, text, sizeof text);
    for (int32_t id = 1; id <= 46; ++id) {
        MT_Param p{id, 0};
        MT_GetConfig(handle, 1, &p, sizeof p);
    }
    // The block's own tail doubles as a pair of parameter lines.
    std::vector<uint8_t> lines(size_t(image.width) * 4, 0);
    std::memcpy(lines.data(), data, size < lines.size() ? size : lines.size());
    MT_Param type{15, int32_t(out[8]) < 16 ? 16 : int32_t(out[8]) > 178 ? 178 : int32_t(out[8])};
    MT_SetConfig(handle, 1, &type, sizeof type);
    MT_SetConfig(handle, 8, lines.data(), int(lines.size()));
    MT_Point point{};
    point.gray = 8000;
    point.emissivity = 0.95f;
    point.distance = 1.0f;
    MT_Process(handle, 0, &point, 1);
    return 0;
}
