// EXIF data come from any file the user imports: the whole parse runs on
// arbitrary bytes, and a record is reused to cover clear() after a partial parse.
#include "ExifAnalysis.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Zentho::ExifAnalysis reused;
    reused.parseFrom(data, qint64(size));
    Zentho::ExifAnalysis fresh;
    fresh.parseFrom(data, qint64(size));
    return 0;
}
