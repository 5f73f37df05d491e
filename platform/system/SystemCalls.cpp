#include "SystemCalls.h"

#include <QFile>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <thread>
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

namespace
{

// A block of about `bytes` (capped) taken from the calling thread's heap
// itself, not mapped on its own; null when the heap gives none.
void* heapBlock(size_t& bytes)
{
    // The allocator takes a block this large from its heap only once a
    // mapped block of the size was freed; larger ones always get a mapping
    // of their own, which would be handed back, not kept for the blocks that
    // follow.
    const size_t largestHeapBlock = (size_t(32) << 20) - (size_t(64) << 10);
    bytes = std::min(bytes, largestHeapBlock);
    if (bytes < (size_t(1) << 20))
        return nullptr;
    const auto mappedBytes = []() { return ::mallinfo2().hblkhd; };
    const size_t mappedBefore = mappedBytes();
    void* block = std::malloc(bytes);
    if (block && mappedBytes() > mappedBefore) {
        std::free(block);
        block = std::malloc(bytes);
        if (block && mappedBytes() > mappedBefore) {
            std::free(block);
            return nullptr;
        }
    }
    return block;
}

// Asks for the pages in large pages where the system has them. On a
// virtual machine each first write of a small page can cost several
// microseconds; a large page is readied in one step for 512 of them.
// Advice only: a system without large pages gives small ones as before.
void adviseLargePages(char* first, size_t length)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t large = uintptr_t(2) << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(first) + large - 1) & ~(large - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(first) + length) & ~(large - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)first;
    (void)length;
#endif
}

// A block taken from the calling thread's heap to be readied, and its whole
// pages, advised for large pages; no block when the heap gives none.
struct HeapPages {
    void* block = nullptr;
    char* first = nullptr;
    size_t length = 0;
    uintptr_t pageSize = 0;
};

HeapPages heapPagesToReady(size_t bytes)
{
    HeapPages pages;
    pages.block = heapBlock(bytes);
    if (!pages.block)
        return pages;
    const long size = ::sysconf(_SC_PAGESIZE);
    pages.pageSize = size > 0 ? uintptr_t(size) : 4096;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(pages.block) + pages.pageSize - 1) & ~(pages.pageSize - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(pages.block) + bytes) & ~(pages.pageSize - 1);
    pages.first = reinterpret_cast<char*>(first);
    pages.length = end > first ? end - first : 0;
    adviseLargePages(pages.first, pages.length);
    return pages;
}

} // namespace

void prefaultHeap(size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const HeapPages pages = heapPagesToReady(bytes);
    if (!pages.block)
        return;
    // An older kernel refuses the advice: the pages then come as they are written.
    if (pages.length > 0)
        ::madvise(pages.first, pages.length, MADV_POPULATE_WRITE);
    // Freed, the block stays in the heap with its pages for what comes next.
    std::free(pages.block);
#else
    (void)bytes;
#endif
}

void prefaultHeapAlongside(size_t bytes)
{
    const HeapPages pages = heapPagesToReady(bytes);
    if (!pages.block)
        return;
    // Each page is written once, by a thread of its own, and the block goes
    // back to the heap it came from, whose later blocks land on pages that
    // are there. Written, not advised: on some virtual machines a page the
    // kernel readied still costs its first write as much as a fault.
    std::thread([pages]() {
        for (size_t at = 0; at < pages.length; at += pages.pageSize)
            *static_cast<volatile char*>(pages.first + at) = 0;
        std::free(pages.block);
    }).detach();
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
