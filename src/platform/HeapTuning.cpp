// The C library heap's settings. See HeapTuning.h.
#include "platform/HeapTuning.h"

// NOTE: <cstdlib> brings in the C library's own feature header, which defines __GLIBC__;
// without a system header before the test below, the test is always false and the tuning
// silently does nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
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
