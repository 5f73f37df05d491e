/*
 * Catches five fatal signals, writes a short text report into a chosen folder and then hands the
 * signal back to whatever handled it before. Settings are stored ahead of time in file-level
 * state, which the handler reads when a signal arrives. Starting saves the earlier dispositions in
 * g_previous, and both the handler and brekkoRemove restore from there. Folder, sections and sync
 * can be set before or after starting, but while the folder is empty no report is written.
 */
#include "Brekko.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace Brekko
{
namespace
{

constexpr int kSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kFolderCapacity = 4096;

struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_started { false };
std::atomic<bool> g_unavailable { false };
// Prepared outside the handler, so the handler only reads it.
char g_folder[kFolderCapacity] = {};
// -1 means not set: for sections that selects all of them, for sync it means no fsync.
std::atomic<int> g_sections { -1 };
std::atomic<int> g_sync { -1 };

// The handler may not allocate or call printf: build text by hand.
struct Buffer {
    // Holds the longest accepted folder plus the file name, which needs at most 51 characters with
    // two 20-digit numbers. Longer text is cut off, always leaving room for the terminating zero.
    char data[kFolderCapacity + 128];
    size_t length = 0;

    void append(const char* text)
    {
        while (*text && length + 1 < sizeof(data))
            data[length++] = *text++;
        data[length] = '\0';
    }
    void appendNumber(unsigned long long value)
    {
        char digits[24];
        int count = 0;
        // Digits come out lowest first, so 507 is collected as 7, 0, 5 and copied back in reverse.
        // The do-while makes zero print as one digit.
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && count < 24);
        while (count > 0 && length + 1 < sizeof(data))
            data[length++] = digits[--count];
        data[length] = '\0';
    }
};

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// write may accept fewer bytes than asked, so the loop continues from where it stopped. An error
// or zero ends it and leaves the report shorter.
void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= static_cast<size_t>(written);
    }
}

// A negative mask selects every section; 0 selects none, leaving only the title line.
bool wants(int section)
{
    const int mask = g_sections.load();
    return mask < 0 || (mask & section) != 0;
}

void writeReport(int sig)
{
    if (g_folder[0] == '\0')
        return;
    const unsigned long long pid = static_cast<unsigned long long>(::getpid());
    const unsigned long long now = static_cast<unsigned long long>(::time(nullptr));

    // Process 42 at time 1000 gives crash-42-1000.txt inside the folder.
    Buffer path;
    path.append(g_folder);
    path.append("crash-");
    path.appendNumber(pid);
    path.append("-");
    path.appendNumber(now);
    path.append(".txt");
    const int fd = ::open(path.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;

    Buffer text;
    text.append("OstrelReport crash report\n");
    if (wants(SectionSignal)) {
        text.append("signal: ");
        text.appendNumber(static_cast<unsigned long long>(sig));
        text.append(" ");
        text.append(signalName(sig));
        text.append("\n");
    }
    if (wants(SectionProcess)) {
        text.append("pid: ");
        text.appendNumber(pid);
        text.append("\n");
    }
    if (wants(SectionTime)) {
        text.append("time: ");
        text.appendNumber(now);
        text.append("\n");
    }
    // Written before the backtrace is taken, so these lines are already in the file if unwinding
    // goes wrong.
    writeAll(fd, text.data, text.length);
    if (wants(SectionBacktrace)) {
        const char header[] = "backtrace:\n";
        writeAll(fd, header, sizeof(header) - 1);
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
    }
    if (g_sync.load() == 1)
        ::fsync(fd);
    ::close(fd);
}

int indexOf(int sig)
{
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == sig)
            return i;
    }
    return -1;
}

void onFatalSignal(int sig)
{
    // The calls made for the report can change errno, which the interrupted code may still need if
    // an earlier handler lets it continue.
    const int saved = errno;
    writeReport(sig);
    const int index = indexOf(sig);
    // Must come before raise; with this handler still installed, the raised signal would enter it
    // again.
    if (index >= 0)
        ::sigaction(sig, &g_previous[index], nullptr);
    errno = saved;
    // The signal is blocked while this handler runs: it is delivered to the
    // restored disposition as soon as the handler returns.
    ::raise(sig);
}

} // namespace

bool brekkoStart()
{
    if (g_unavailable.load())
        return false;
    // Installing twice would save onFatalSignal itself in g_previous, and the original
    // dispositions would be lost.
    if (g_started.load())
        return true;
    // backtrace() loads its unwinder on first use, which allocates; do that
    // now rather than inside the handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            // Undo the handlers installed so far, so a failed start changes nothing.
            for (int j = 0; j < i; ++j)
                ::sigaction(kSignals[j], &g_previous[j], nullptr);
            return false;
        }
    }
    g_started.store(true);
    return true;
}

void brekkoRemove()
{
    // The exchange lets one caller per start do the restoring. Before any start g_previous is
    // still zeroed and must not be installed.
    if (!g_started.exchange(false))
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

// A null or too long folder (over 4094 characters) is ignored and the earlier one stays. The
// folder is not created here.
void brekkoSetDumpFolder(const char* folder)
{
    if (!folder)
        return;
    size_t length = std::strlen(folder);
    // Room for the separator and the terminating zero.
    if (length + 2 > kFolderCapacity)
        return;
    char prepared[kFolderCapacity];
    std::memcpy(prepared, folder, length);
    if (length > 0 && prepared[length - 1] != '/')
        prepared[length++] = '/';
    prepared[length] = '\0';
    std::memcpy(g_folder, prepared, length + 1);
}

void brekkoSetSections(int mask)
{
    g_sections.store(mask);
}

void brekkoSetSyncReport(int enabled)
{
    g_sync.store(enabled);
}

bool brekkoIsStarted()
{
    return g_started.load();
}

const char* brekkoDumpFolder()
{
    return g_folder;
}

int brekkoSections()
{
    return g_sections.load();
}

int brekkoSyncReport()
{
    return g_sync.load();
}

// Affects later brekkoStart calls only; handlers already installed stay in place.
void brekkoSimulateUnavailable(bool unavailable)
{
    g_unavailable.store(unavailable);
}

// Leaves the handlers and the unavailable flag alone. With the folder cleared, a caught signal is
// still passed on but produces no report.
void brekkoResetOptions()
{
    g_folder[0] = '\0';
    g_sections.store(-1);
    g_sync.store(-1);
}

} // namespace Brekko
