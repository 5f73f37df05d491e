// An allocator for a container that holds many records for a moment, such
// as the rows a start reads: each block is a mapping of its own, taken from
// the system and handed back to it whole when the container lets it go.
// The heap never holds such a block, so its freeing neither leaves memory
// behind in the heap nor moves the heap's own limits for later blocks, as
// freeing a large block the heap had mapped would.
#pragma once

#include <cstddef>
#include <new>

#include <sys/mman.h>

namespace OstrelPlatform
{

template <typename T> class PageAllocator
{
public:
    using value_type = T;

    PageAllocator() = default;
    template <typename U> PageAllocator(const PageAllocator<U>&) noexcept { }

    T* allocate(std::size_t count)
    {
        if (count == 0)
            return nullptr;
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = ::mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t count) noexcept
    {
        if (block)
            ::munmap(block, count * sizeof(T));
    }

    template <typename U> bool operator==(const PageAllocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const PageAllocator<U>&) const noexcept { return false; }
};

} // namespace OstrelPlatform
