// The C library heap's settings. See HeapTuning.h.
#include "platform/HeapTuning.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

void gTuneHeapForLargeModels()
{
#if defined(__GLIBC__)
    // NOTE: 0 turns off the "fast bins" of small freed blocks; the per-thread cache of a few
    // blocks of each size stays, so a free followed by an allocation of the same size costs
    // what it did.
    mallopt(M_MXFAST, 0);
#endif
}

void* gAllocLargePageBlock(std::size_t bytes)
{
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    if (rounded < bytes)
        return nullptr;
    void* block = std::aligned_alloc(kLargePage, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // NOTE: advice only; a kernel without large pages, or with them off, leaves small pages.
    if (block != nullptr)
        madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}
