// Checked allocation and the reader's pool: fatal requests end the run through the
// reporting seam, the string copies, the pool's block boundaries and alignment, and that
// every release of the pool gives its blocks back.
#include "context/Memory.h"

#include "context/Output.h"
#include "support/RecordingOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

// An allocator that counts what it hands out and gives back, and fails on request.
struct TAllocatorLog
{
    bool isFailing = false;          // allocate returns null
    std::vector<void*> poolPayloads; // blocks of exactly kSpcMemBlockSize bytes, in order
    std::size_t lastSize = 0;
    int allocated = 0;
    int released = 0; // non-null releases
};
TAllocatorLog gLog;

void* gCountingAllocate(std::size_t size)
{
    if (gLog.isFailing)
        return nullptr;
    void* block = std::malloc(size);
    ++gLog.allocated;
    gLog.lastSize = size;
    if (size == kSpcMemBlockSize)
        gLog.poolPayloads.push_back(block);
    return block;
}

void gCountingRelease(void* block)
{
    if (block != nullptr)
        ++gLog.released;
    std::free(block);
}

const TMemAllocator kCountingAllocator = {&gCountingAllocate, &gCountingRelease};

class Memory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSpcMemFreeAll();
        gLog = TAllocatorLog();
        m_previous = gSetMemAllocator(&kCountingAllocator);
    }
    void TearDown() override
    {
        gSpcMemFreeAll();
        gSetMemAllocator(m_previous);
    }

    // Where a pool result lies: the index of its block and the offset in it.
    std::pair<int, std::ptrdiff_t> Locate(const void* p) const
    {
        const char* c = static_cast<const char*>(p);
        for (std::size_t i = 0; i < gLog.poolPayloads.size(); ++i)
        {
            const char* base = static_cast<const char*>(gLog.poolPayloads[i]);
            if (c >= base && c <= base + kSpcMemBlockSize)
                return {static_cast<int>(i), c - base};
        }
        return {-1, 0};
    }

    TRecordingOutputScope output;

private:
    const TMemAllocator* m_previous = nullptr;
};

// Runs a call that must end the run, and returns the error line it reported.
std::string FatalLine(const TRecordingOutput& output, const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "fatal error");
        if (output.deliveries.empty() || output.deliveries.back().what != TDelivery::kError)
            return "no error delivered";
        const TDelivery& d = output.deliveries.back();
        EXPECT_TRUE(d.file.IsEmpty());
        EXPECT_EQ(d.line, 0);
        return (gErrorKindPrefix(d.kind) + d.text).GetRaw();
    }
    return "the run went on";
}

TEST_F(Memory, ZeroByteAllocationEndsTheRunThroughTheReporter)
{
    EXPECT_EQ(FatalLine(output, [] { gMemAlloc(0); }),
              "Error: Illegal memory allocation!!! Requested size: 0");
    EXPECT_EQ(gLog.allocated, 0); // never passed on to the allocator
}

TEST_F(Memory, FailedAllocationNamesSizesOf4GiBAndMore)
{
    gLog.isFailing = true;
    const std::pair<std::size_t, const char*> cases[] = {
        {1, "1 "},
        {std::size_t{1} << 32, "4294967296 "},
        {std::size_t{5} << 30, "5368709120 "},
    };
    for (const auto& [size, shown] : cases)
        EXPECT_EQ(FatalLine(output, [size = size] { gMemAlloc(size); }),
                  std::string("Error: Out of memory in malloc. Requested size: ") + shown);
}

TEST_F(Memory, StringCopiesAreWholeAndCarryNoMarker)
{
    struct Case
    {
        const char* name;
        char* copy;
        std::string bytes; // the copy's bytes, terminator included
    };
    const Case cases[] = {
        {"gStrDup", gStrDup("abc"), std::string("abc", 4)},
        {"gStrDup of null", gStrDup(nullptr), std::string("", 1)},
        {"gStrDupU of marked text",
         gStrDupU(CStringU(std::string("\x80"
                                       "a\xC3\xA9"))),
         std::string("a\xC3\xA9", 4)},
        {"gStrDupU of plain text", gStrDupU(CStringU("abc")), std::string("abc", 4)},
        {"gStrDupTake keeps a marker byte",
         gStrDupTake(std::string("\x80"
                                 "ab")),
         std::string("\x80"
                     "ab",
                     4)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(std::string(c.copy, c.bytes.size()), c.bytes) << c.name;
        std::free(c.copy);
    }

    const CStringW wide(u"ab\0cd", 5);
    char16_t* copy = gWcsDup(wide);
    EXPECT_EQ(gLog.lastSize, 12u); // sized for the whole string
    EXPECT_EQ(std::u16string(copy), u"ab");
    std::free(copy);
}

TEST_F(Memory, PoolResultsAreEightByteAlignedAndBlocksOpenAtTheBoundaries)
{
    struct Where
    {
        int block;
        std::ptrdiff_t offset;
    };
    struct Case
    {
        const char* name;
        std::vector<std::size_t> sizes;
        std::vector<Where> results;
    };
    const std::size_t full = kSpcMemBlockSize;
    const Case cases[] = {
        {"530000 on an empty pool", {full}, {{0, 0}}},
        {"530000 after a small request", {8, full}, {{0, 0}, {1, 0}}},
        {"exact fill", {full - 16, 16}, {{0, 0}, {0, full - 16}}},
        {"one byte more opens a block", {full - 16, 17}, {{0, 0}, {1, 0}}},
        {"3 and 8 bytes are 8 apart", {3, 8}, {{0, 0}, {0, 8}}},
        {"odd sizes stay aligned", {1, 7, 9, 15, 2}, {{0, 0}, {0, 8}, {0, 16}, {0, 32}, {0, 48}}},
        {"rounding can fill a block", {full - 1, 1}, {{0, 0}, {1, 0}}},
        {"0 bytes on an empty pool opens a block", {0}, {{0, 0}}},
        {"0 bytes leaves the cursor", {5, 0, 8}, {{0, 0}, {0, 8}, {0, 8}}},
    };
    for (const Case& c : cases)
    {
        gSpcMemFreeAll();
        gLog.poolPayloads.clear();
        std::vector<Where> results;
        for (std::size_t size : c.sizes)
        {
            void* p = Spc_MemAlloc(size);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u) << c.name;
            if (size > 0)
                std::memset(p, 0x5A, size); // the whole request is usable
            const auto [block, offset] = Locate(p);
            results.push_back({block, offset});
        }
        ASSERT_EQ(results.size(), c.results.size()) << c.name;
        for (std::size_t i = 0; i < results.size(); ++i)
        {
            EXPECT_EQ(results[i].block, c.results[i].block) << c.name << ", request " << i;
            EXPECT_EQ(results[i].offset, c.results[i].offset) << c.name << ", request " << i;
        }
        EXPECT_EQ(gLog.poolPayloads.size(), static_cast<std::size_t>(c.results.back().block + 1)) << c.name;
    }
    EXPECT_TRUE(output.deliveries.empty());
}

// A name of more than a block gets a block of its own rather than ending the run
// ("Requested Spc_MemAlloc too large").
TEST_F(Memory, PoolRequestsOverTheBlockSizeGetABlockOfTheirOwn)
{
    const void* first = Spc_MemAlloc(8);
    char* large = static_cast<char*>(Spc_MemAlloc(kSpcMemBlockSize + 1));
    std::memset(large, 'x', kSpcMemBlockSize + 1);
    // The current block still serves the requests that follow.
    EXPECT_EQ(Locate(Spc_MemAlloc(8)), std::make_pair(0, std::ptrdiff_t{8}));
    EXPECT_EQ(Locate(first), std::make_pair(0, std::ptrdiff_t{0}));
    EXPECT_EQ(gLog.poolPayloads.size(), 1u);
    const int allocated = gLog.allocated;
    gSpcMemFreeAll();
    EXPECT_EQ(gLog.released, allocated); // the large block and its record too
    // Only a size no rounding can hold ends the run.
    EXPECT_EQ(FatalLine(output, [] { Spc_MemAlloc(std::numeric_limits<std::size_t>::max()); }),
              "Error: Requested Spc_MemAlloc too large (-1)");
}

TEST_F(Memory, PoolResetReleasesItsBlocksInsteadOfLosingThem)
{
    for (void (*release)() : {&gSpcMemReset, &gSpcMemFreeAll})
    {
        Spc_MemAlloc(kSpcMemBlockSize);
        Spc_MemAlloc(kSpcMemBlockSize); // a second block
        const int allocated = gLog.allocated;
        release();
        EXPECT_EQ(gLog.released, allocated); // both payloads and both records
        release();                           // an empty pool stays as it is
        EXPECT_EQ(gLog.released, allocated);

        gLog.poolPayloads.clear();
        const void* first = Spc_MemAlloc(8);
        EXPECT_EQ(Locate(first).first, 0); // a fresh first block
        gSpcMemFreeAll();
        gLog = TAllocatorLog();
    }
}

TEST_F(Memory, PoolStringCopiesAndUncalledAllocators)
{
    char* pooled = gSpcStrDup("name");
    EXPECT_STREQ(pooled, "name");
    EXPECT_STREQ(gSpcStrDup(nullptr), "");

    auto* zeros = static_cast<unsigned char*>(gMemCalloc(4, 3));
    EXPECT_EQ(gLog.lastSize, 12u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(zeros), 12), std::string(12, '\0'));
    EXPECT_EQ(gMemRealloc(zeros, 0, 0), nullptr); // the block is left as it is
    zeros = static_cast<unsigned char*>(gMemRealloc(zeros, 0, 64));
    EXPECT_EQ(zeros[11], 0);
    std::free(zeros);
    void* fresh = gMemRealloc(nullptr, 0, 16);
    EXPECT_EQ(gLog.lastSize, 16u);
    std::free(fresh);

    std::free(gMemAllocTraced(24, "ElementRec"));
    ASSERT_EQ(output.deliveries.size(), 1u);
    EXPECT_EQ(output.deliveries[0].what, TDelivery::kOutput);
    EXPECT_EQ(output.deliveries[0].mask, kMaskRunLog);
    EXPECT_FALSE(output.deliveries[0].flush);
    EXPECT_EQ(output.deliveries[0].text.GetRaw(), "type ElementRec size 24");
}

TEST_F(Memory, CallocWhoseProductWrapsEndsTheRunInsteadOfAllocatingTooLittle)
{
    constexpr std::size_t half = (std::size_t{1} << 63) + 1;
    EXPECT_EQ(FatalLine(output, [] { gMemCalloc(2, half); }),
              "Error: Out of memory in malloc. Requested size: -1 ");
    EXPECT_EQ(gLog.allocated, 0);
}

} // namespace
