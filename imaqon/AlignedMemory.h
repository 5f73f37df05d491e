// Aligned blocks for the libraries beneath: the whole block's address is kept
// just before the aligned base, so freeing needs only the base.
#ifndef IMAQON_ALIGNED_MEMORY_H
#define IMAQON_ALIGNED_MEMORY_H

#include <cstddef>

namespace Imaqon
{

// Answers the aligned base of a block of `size` bytes, or null when the
// request overflows or the allocation fails. An alignment of 0 or 1 means any.
void* mallocAlign(size_t size, size_t alignment);
void freeAlign(void* base);

} // namespace Imaqon

#endif
