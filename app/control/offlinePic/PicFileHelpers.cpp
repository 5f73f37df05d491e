// Local stand-ins for the shared conversion helpers used by the picture readers.
#include "PicFileHelpers.h"

namespace Zentho
{

QByteArray compactStampToDateTime(const char* bytes, int n)
{
    if (bytes == nullptr || n < 12)
        return QByteArray();
    QByteArray out;
    out.reserve(n + 5);
    out.append(bytes, 4).append('-');
    out.append(bytes + 4, 2).append('-');
    out.append(bytes + 6, 2).append(' ');
    out.append(bytes + 8, 2).append(':');
    out.append(bytes + 10, 2).append(':');
    out.append(bytes + 12, n - 12);
    return out;
}

} // namespace Zentho
