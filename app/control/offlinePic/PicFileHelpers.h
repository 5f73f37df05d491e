// Small conversions the picture readers need. They stand in for the shared
// application helpers until those are available and keep the same meaning.
#pragma once

#include <QByteArray>

namespace Zentho
{

// "yyyyMMddhhmmss..." bytes to "yyyy-MM-dd hh:mm:ss...": separators are
// inserted after bytes 4, 6, 8, 10 and 12. Fewer than 12 bytes give an empty text.
QByteArray compactStampToDateTime(const char* bytes, int n);

} // namespace Zentho
