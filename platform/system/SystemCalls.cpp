#include "SystemCalls.h"

#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace OstrelPlatform
{

std::uint64_t currentThreadId()
{
    return static_cast<std::uint64_t>(::syscall(SYS_gettid));
}

void debuggerOutput(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace OstrelPlatform
