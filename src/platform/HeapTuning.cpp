// The C library heap's settings. See HeapTuning.h.
#include "platform/HeapTuning.h"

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
