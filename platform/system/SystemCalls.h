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

// Readies about `bytes` of the calling thread's heap for the small blocks it
// is about to allocate, its pages taken from the system in one step instead
// of one fault per page as each is first written, and in large pages where
// the system has them. Changes no contents; where the heap cannot be readied
// this way, it does nothing.
void prefaultHeap(size_t bytes);
// The same without waiting: the calling thread takes the block from its heap
// and goes on, while a thread of its own writes each page once and then
// hands the block back. The caller's blocks allocated after that land on
// pages that are there; until then, elsewhere.
void prefaultHeapAlongside(size_t bytes);

// Ends the process at once, as a power loss or a kill by the user would:
// no handler, no clean-up, no flushing of buffers.
[[noreturn]] void killProcessNow();

} // namespace OstrelPlatform
