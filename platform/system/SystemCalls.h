// Small operating-system calls the program needs in platform-neutral form.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace OstrelPlatform
{

// The kernel's id of the calling thread (as shown by ps and debuggers).
std::uint64_t currentThreadId();

// Text for a developer watching the process: standard error here.
void debuggerOutput(const QString& text);

// Hands what was written to an open file (by its descriptor) to the disk;
// false when the system refuses.
bool syncFile(int descriptor);
// Starts handing a file's written bytes to the disk without waiting, so a
// later syncFile finds them mostly written.
void startWriteback(int descriptor);
// The same for a folder's entries, so a rename inside it survives a power loss.
bool syncFolder(const QString& folder);

// Hands the memory the process has freed back to the system, from the heaps
// of every thread: what a worker thread allocated and the GUI thread freed
// stays with that thread's heap otherwise.
void releaseFreeMemory();

// Ends the process at once, as a power loss or a kill by the user would:
// no handler, no clean-up, no flushing of buffers.
[[noreturn]] void killProcessNow();

} // namespace OstrelPlatform
