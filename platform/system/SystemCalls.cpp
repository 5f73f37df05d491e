#include "SystemCalls.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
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

void releaseFreeMemory()
{
    ::malloc_trim(0);
}

bool syncFile(int descriptor)
{
    // The bytes and the size that reads them back; the times need not wait.
    return descriptor >= 0 && ::fdatasync(descriptor) == 0;
}

void startWriteback(int descriptor)
{
    // Only a head start: syncFile still waits for the bytes, so a refusal
    // here costs time, never safety.
    if (descriptor >= 0)
        ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool syncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

void killProcessNow()
{
    ::kill(::getpid(), SIGKILL);
    // SIGKILL cannot be caught; should delivery lag, nothing runs meanwhile.
    std::_Exit(137);
}

} // namespace OstrelPlatform
