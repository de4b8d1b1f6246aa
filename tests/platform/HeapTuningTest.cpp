#include "platform/HeapTuning.h"

#include "platform/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{

// Small blocks freed after the tuning go straight back to the heap: none waits on a fast
// list (a tuning that compiled to nothing left them all there). Counted against the blocks
// already waiting, which earlier tests of the same process may have left in other threads'
// heaps.
TEST(HeapTuning, SmallFreedBlocksDoNotWaitOnFastLists)
{
#if !defined(__GLIBC__) || defined(ZMC_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the C library's own heap is not in use";
#else
    gTuneHeapForLargeModels();
    std::vector<void*> blocks;
    for (int i = 0; i < 400; ++i)
        blocks.push_back(std::malloc(24 + i % 3 * 16));
    const std::size_t waiting = mallinfo2().smblks;
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        std::free(blocks[i]);
    EXPECT_EQ(mallinfo2().smblks, waiting);
    for (std::size_t i = 1; i < blocks.size(); i += 2)
        std::free(blocks[i]);
#endif
}

// The heap goes on huge pages only where the system gives them on request, and a setting the
// user made (either way) or other tunables are kept.
TEST(HeapTuning, HugePageTunablesKeepWhatIsSet)
{
    const std::string onRequest = "always [madvise] never\n";
    struct TCase
    {
        const char* current;
        std::string mode;
        const char* expected;
    };
    const TCase cases[] = {
        {nullptr, onRequest, "glibc.malloc.hugetlb=1"},
        {"", onRequest, "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", onRequest, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", onRequest, ""},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", onRequest, ""},
        {nullptr, "[always] madvise never\n", ""},
        {nullptr, "always madvise [never]\n", ""},
        {nullptr, "", ""},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.current != nullptr ? c.current : "(unset)") + " / " + c.mode);
        EXPECT_EQ(gHugePageTunables(c.current, c.mode), c.expected);
    }
}

} // namespace
