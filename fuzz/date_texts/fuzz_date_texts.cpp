// The byte and text readers of the shared helpers, which the picture
// readers feed with stamps, serials and EXIF dates straight from files.
#include "Common.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const int n = static_cast<int>(size > 4096 ? 4096 : size);

    Zentho::fixedBytesToString(bytes, n);
    const QString stamp = Zentho::compactStampToDateTime(bytes, n);
    Zentho::compactStampToTime64(bytes, n);

    const QString text = QString::fromLatin1(bytes, n);
    Zentho::stringToTime64(text);
    Zentho::parseDateTime(text);
    Zentho::parseCompactDateTime(text);
    Zentho::insertDateDashes(text);
    const int64_t time = Zentho::stringToTime64(stamp);
    if (time >= 0)
        Zentho::time64ToString(time);
    Zentho::utf8ToLocal8Bit(QByteArray(bytes, n));
    Zentho::local8BitToUtf8(QByteArray(bytes, n));
    return 0;
}
