// The fuzz targets' keeping of large blocks under AddressSanitizer: a block the engine
// releases with free is kept poisoned and handed out again, and a second release of it, or
// of any other block, is still reported.
#include "FuzzSupport.h"

#include "context/Memory.h"
#include "platform/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

#if defined(ZMC_ADDRESS_SANITIZER)
constexpr std::size_t kLargeBlock = 300000;

// Releases a block twice; the pointer goes through a volatile so that the compiler keeps both.
void gReleaseTwice(void* block)
{
    void* volatile same = block;
    std::free(same);
    std::free(same);
}

TEST(KeptBlocksTest, BlockReleasedWithFreeIsKeptPoisonedAndHandedOutAgain)
{
    gFuzzInit();
    auto* block = static_cast<unsigned char*>(gMemAlloc(kLargeBlock));
    std::memset(block, 0x11, kLargeBlock);
    std::free(block);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + kLargeBlock - 1));

    auto* again = static_cast<unsigned char*>(gMemAlloc(kLargeBlock));
    EXPECT_EQ(again, block);
    EXPECT_EQ(__asan_region_is_poisoned(again, kLargeBlock), nullptr);
    // Filled as a fresh block from the sanitizer would be, not left as the last run wrote it.
    EXPECT_EQ(again[0], 0xbe);
    std::free(again);
}

TEST(KeptBlocksDeathTest, SecondReleaseIsReported)
{
    gFuzzInit();
    EXPECT_DEATH(gReleaseTwice(gMemAlloc(kLargeBlock)), "released twice");
    EXPECT_DEATH(gReleaseTwice(std::malloc(64)), "double-free");
}
#else
TEST(KeptBlocksTest, OnlyUnderTheAddressSanitizer)
{
    GTEST_SKIP() << "blocks are kept only under AddressSanitizer";
}
#endif

} // namespace
