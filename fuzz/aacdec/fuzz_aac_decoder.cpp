// Fuzz target of the AAC-LC decoder: the voice-remark playback's loop over arbitrary
// bytes. Every call must return 1 or one of the decoder's codes, consume no more than it
// was given and write either nothing or exactly one block of PCM.
#include "AacDecoder.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

static bool knownCode(uint32_t rc)
{
    switch (rc) {
    case AAC_DEC_OK:
    case AAC_DEC_ERR_INPUT:
    case AAC_DEC_ERR_ADTS_HEADER:
    case AAC_DEC_ERR_ADIF_HEADER:
    case AAC_DEC_ERR_NO_CHANNEL:
    case AAC_DEC_ERR_ELEMENT:
    case AAC_DEC_ERR_CHANNELS:
    case AAC_DEC_ERR_BITSTREAM:
        return true;
    default:
        return false;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int config = 0;
    AacMemTab tab;
    if (aacDecGetMemSize(&config, &tab) != AAC_DEC_OK)
        abort();
    // Exactly the reported size, so any write past the state is caught.
    std::vector<uint8_t> block(tab.size);
    tab.base = block.data();
    void* handle = nullptr;
    if (aacDecCreate(&config, &tab, &handle) != AAC_DEC_OK)
        abort();

    const int16_t sentinel = 0x3C3C;
    std::vector<int16_t> out(4096);
    size_t pos = 0;
    for (int calls = 0; pos < size && calls < 2000; ++calls) {
        const size_t window = std::min<size_t>(2048, size - pos);
        // A copy of exactly the window, so reading past the given length is caught.
        std::vector<uint8_t> in(data + pos, data + pos + window);
        std::fill(out.begin(), out.end(), sentinel);
        AacStream s;
        memset(&s, 0, sizeof(s));
        s.input = in.data();
        s.output = out.data();
        s.inputLength = (int32_t)window;
        const uint32_t rc = aacDecDecodeFrame(handle, &s);
        if (!knownCode(rc))
            abort();
        if (rc != AAC_DEC_OK) {
            if (s.consumed != 0 || s.outputBytes != 0)
                abort();
            break;
        }
        if (s.consumed <= 0 || (size_t)s.consumed > window)
            abort();
        if (s.frameInfo.channels < 1 || s.frameInfo.channels > 2 || s.outputBytes != s.frameInfo.channels * 2048)
            abort();
        for (size_t i = (size_t)s.outputBytes / 2; i < out.size(); ++i)
            if (out[i] != sentinel)
                abort();
        pos += (size_t)s.consumed;
    }
    return 0;
}
