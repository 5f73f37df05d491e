// Aligned allocation with the block address stored in front of the base.
#include "AlignedMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Imaqon
{

// mallocAlign asks malloc for extra room, rounds up inside it and leaves the block's own address
// just below the result, where freeAlign picks it up; only null or a pointer from mallocAlign may
// go to freeAlign.
void* mallocAlign(size_t size, size_t alignment)
{
    const size_t room = sizeof(void*);
    if (alignment == 0)
        alignment = 1;
    if (size > SIZE_MAX - alignment - room)
        return nullptr;
    void* block = std::malloc(size + alignment + room);
    if (block == nullptr)
        return nullptr;
    const uintptr_t earliest = reinterpret_cast<uintptr_t>(block) + room;
    // Division instead of masking allows alignments that are no power of two. A block at 1000 with
    // room 8 and alignment 128 gives (1008 + 127) / 128 * 128 = 1024.
    const uintptr_t base = (earliest + alignment - 1) / alignment * alignment;
    std::memcpy(reinterpret_cast<void*>(base - room), &block, room);
    return reinterpret_cast<void*>(base);
}

void freeAlign(void* base)
{
    if (base == nullptr)
        return;
    void* block = nullptr;
    std::memcpy(&block, static_cast<unsigned char*>(base) - sizeof(void*), sizeof(void*));
    std::free(block);
}

} // namespace Imaqon
