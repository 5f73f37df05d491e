// Fuzz target of the image pipeline's parameter-file reader: the bytes are
// the file; what it loads then drives one small frame through the gain.
#include "Raskel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IspCreateParam create { 6, 5, {} };
    if (IFR_ISP_GetAlgCapInfo(data, static_cast<unsigned>(size), &create.capability) != RASKEL_OK)
        return 0;
    IspMemTab tabs[2] {};
    if (IFR_ISP_GetMemSize(&create, tabs) != RASKEL_OK)
        return 0;
    if (IFR_ISP_AllocMemTab(tabs, 2) != RASKEL_OK)
        return 0;
    IspHandle handle = nullptr;
    if (IFR_ISP_Create(&create, tabs, &handle) == RASKEL_OK
        && IFR_ISP_SetConfig(handle, RASKEL_CONFIG_DEFAULTS, data, static_cast<int>(size)) == RASKEL_OK) {
        std::vector<unsigned short> in(30);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<unsigned short>(i * 2203u);
        std::vector<unsigned char> out(30);
        IspInputFrame frame { 6, 5, in.data() };
        IFR_ISP_Process(handle, &frame, nullptr, nullptr, 1, out.data());
    }
    IFR_ISP_FreeMemTab(tabs, 2);
    return 0;
}
