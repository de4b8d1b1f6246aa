// Checked allocation and the reader's pool: the fatal checks of gMemAlloc, the string
// copies, and the pool's blocks from head to tail.
//
// The pool state is process-wide and used by the engine's thread only. Its blocks are
// released through the same allocator that made them, so a test allocator sees both ends.
#include "context/Memory.h"

#include "context/FormatReport.h"
#include "context/Output.h"
#include "context/OutputServices.h"
#include "platform/AddressSanitizer.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
// NOTE: <cstdlib> above brings in the C library's feature header, which defines __GLIBC__.
#if defined(__GLIBC__) && !defined(ZMC_ADDRESS_SANITIZER)
#include <malloc.h>
#endif

namespace
{

// User-visible texts, in their English form until the translation call wraps them here.
const char16_t* const kTextIllegalAllocation =
    u"__$$Translatable$$_Illegal memory allocation!!! Requested size: 0";
const char16_t* const kTextOutOfMemory = u"__$$Translatable$$_Out of memory in malloc. Requested size: %Id ";
const char16_t* const kTextPoolRequestTooLarge = u"__$$Translatable$$_Requested Spc_MemAlloc too large (%Id)";
// The trace line is a diagnostic and is not translated.
const char* const kFormatTrace = "type %s size %ld";

const TMemAllocator kCRuntimeAllocator = {&std::malloc, &std::free};
const TMemAllocator* gAllocator = &kCRuntimeAllocator;

// One bump pool: its blocks from head to tail.
struct TSpcPool
{
    SpcMemBlockRec* head = nullptr; // first block, null when the pool is empty
    SpcMemBlockRec* tail = nullptr; // the block requests are served from
};
TSpcPool gMainPool; // Spc_MemAlloc
TSpcPool gNodePool; // gSpcNodeAlloc

// The header of a large block: the blocks of gSpcLargeAlloc are chained both ways so that
// one can leave early and the rest go with the pool.
struct alignas(16) TLargeBlockHeader
{
    TLargeBlockHeader* previous;
    TLargeBlockHeader* next;
};
TLargeBlockHeader* gLargeBlocks = nullptr; // the newest large block, null when none

// Ends the run with an error without position, as the message dispatcher reports kind 8.
// Releases a block through the allocator that made it.
struct TReleaseBlock
{
    void operator()(void* block) const { gAllocator->release(block); }
};

[[noreturn]] void gFailAllocation(const CStringU& text)
{
    gMessageNoFile(kMsgErrorNoFile, text);
    // NOTE: not reached: kind 8 always ends in gReportError's throw.
    throw std::runtime_error(kFatalErrorText);
}

[[noreturn]] void gFailOutOfMemory(std::size_t size)
{
    // "%Id" reads a signed 64-bit value, so the size is handed over whole.
    gFailAllocation(gFormat(gTranslateU(kTextOutOfMemory), static_cast<std::int64_t>(size)));
}

} // namespace

// ---- checked allocation ----

void* gMemAlloc(std::size_t size)
{
    if (size == 0)
        gFailAllocation(gTranslateU(kTextIllegalAllocation));
    void* block = gAllocator->allocate(size);
    if (block == nullptr)
        gFailOutOfMemory(size);
    return block;
}

char* gStrDup(const char* text)
{
    if (text == nullptr)
        text = "";
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(gMemAlloc(size));
    gStrCopyChecked(copy, text, size);
    return copy;
}

char* gStrDupU(const CStringU& text)
{
    return gStrDup(text.GetUtf8());
}

char16_t* gWcsDup(const CStringW& text)
{
    // NOTE: the copy ends at the first zero unit, but the block is sized for the whole
    // string, as callers that measured the string expect.
    char16_t* copy = static_cast<char16_t*>(gMemAlloc((text.size() + 1) * sizeof(char16_t)));
    const std::size_t units = std::min(text.size(), std::char_traits<char16_t>::length(text.c_str()));
    std::memcpy(copy, text.c_str(), units * sizeof(char16_t));
    copy[units] = u'\0';
    return copy;
}

char* gStrDupTake(CStringA text)
{
    const std::size_t size = text.size() + 1;
    char* copy = static_cast<char*>(gMemAlloc(size));
    std::memcpy(copy, text.c_str(), size);
    return copy;
}

void* gMemRealloc(void* block, std::size_t /*unused*/, std::size_t newSize)
{
    if (newSize == 0)
        return nullptr;
    if (block == nullptr)
        return gMemAlloc(newSize);
    return std::realloc(block, newSize);
}

void* gMemCalloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size)
        gFailOutOfMemory(std::numeric_limits<std::size_t>::max());
    const std::size_t total = count * size;
    void* block = gMemAlloc(total);
    std::memset(block, 0, total);
    return block;
}

void* gMemAllocTraced(std::size_t size, const char* typeName)
{
    gFormatOutput(kMaskRunLog, false, kFormatTrace, typeName, static_cast<std::int32_t>(size));
    return gMemAlloc(size);
}

std::uint64_t gHeapBytesFree()
{
#if defined(__GLIBC__) && !defined(ZMC_ADDRESS_SANITIZER)
    // NOTE: the free bytes of every arena, the fast bins' included; blocks of their own
    // (mmap) return to the system when freed and are never held.
    return static_cast<std::uint64_t>(mallinfo2().fordblks);
#else
    return 0;
#endif
}

// ---- the reader's pool ----

namespace
{

// A request larger than a block (a name of a megabyte, say): a full block of its own, put
// at the pool's head so that the tail's free bytes still serve the requests that follow.
void* gPoolAllocLarge(TSpcPool& pool, std::size_t rounded)
{
    std::unique_ptr<char, TReleaseBlock> payload(static_cast<char*>(gMemAlloc(rounded)));
    SpcMemBlockRec* block = static_cast<SpcMemBlockRec*>(gMemAlloc(sizeof(SpcMemBlockRec)));
    block->base = payload.release();
    block->end = block->base + rounded;
    block->cursor = block->end;
    block->next = pool.head;
    pool.head = block;
    if (pool.tail == nullptr)
        pool.tail = block;
    return block->base;
}

// size bytes from the pool (see Spc_MemAlloc).
void* gPoolAlloc(TSpcPool& pool, std::size_t size)
{
    if (size > std::numeric_limits<std::size_t>::max() - kSpcMemAlignment)
        gReportError(CStringU(), 0, kErrorPlain,
                     gFormat(gTranslateU(kTextPoolRequestTooLarge), static_cast<std::int64_t>(size)));
    // NOTE: the block size is a multiple of the alignment, so a rounded request still fits
    // an empty block.
    static_assert(kSpcMemBlockSize % kSpcMemAlignment == 0);
    const std::size_t rounded = (size + kSpcMemAlignment - 1) & ~(kSpcMemAlignment - 1);
    if (rounded > kSpcMemBlockSize)
        return gPoolAllocLarge(pool, rounded);

    if (pool.tail != nullptr && rounded <= static_cast<std::size_t>(pool.tail->end - pool.tail->cursor))
    {
        char* result = pool.tail->cursor;
        pool.tail->cursor += rounded;
        return result;
    }

    // NOTE: the payload is held until its record is linked, so that a failing record
    // allocation loses nothing.
    std::unique_ptr<char, TReleaseBlock> payload(static_cast<char*>(gMemAlloc(kSpcMemBlockSize)));
    SpcMemBlockRec* block = static_cast<SpcMemBlockRec*>(gMemAlloc(sizeof(SpcMemBlockRec)));
    block->next = nullptr;
    block->base = payload.release();
    block->end = block->base + kSpcMemBlockSize;
    block->cursor = block->base + rounded;
    if (pool.tail == nullptr)
        pool.head = block;
    else
        pool.tail->next = block;
    pool.tail = block;
    return block->base;
}

} // namespace

void* Spc_MemAlloc(std::size_t size)
{
    return gPoolAlloc(gMainPool, size);
}

void* gSpcNodeAlloc(std::size_t size)
{
    return gPoolAlloc(gNodePool, size);
}

char* gSpcStrDup(const char* text)
{
    if (text == nullptr)
        text = "";
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(Spc_MemAlloc(size));
    gStrCopyChecked(copy, text, size);
    return copy;
}

char* gSpcStrDupN(const char* text, std::size_t length)
{
    char* copy = static_cast<char*>(Spc_MemAlloc(length + 1));
    if (length > 0)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void* gSpcLargeAlloc(std::size_t size)
{
    if (size == 0 || size > std::numeric_limits<std::size_t>::max() - sizeof(TLargeBlockHeader))
        return gMemAlloc(size == 0 ? 0 : std::numeric_limits<std::size_t>::max());
    auto* header = static_cast<TLargeBlockHeader*>(gMemAlloc(sizeof(TLargeBlockHeader) + size));
    header->previous = nullptr;
    header->next = gLargeBlocks;
    if (gLargeBlocks != nullptr)
        gLargeBlocks->previous = header;
    gLargeBlocks = header;
    return header + 1;
}

void gSpcLargeFree(void* block)
{
    if (block == nullptr)
        return;
    TLargeBlockHeader* header = static_cast<TLargeBlockHeader*>(block) - 1;
    if (header->previous != nullptr)
        header->previous->next = header->next;
    else
        gLargeBlocks = header->next;
    if (header->next != nullptr)
        header->next->previous = header->previous;
    gAllocator->release(header);
}

void gSpcMemFreeAll()
{
    while (gLargeBlocks != nullptr)
    {
        TLargeBlockHeader* next = gLargeBlocks->next;
        gAllocator->release(gLargeBlocks);
        gLargeBlocks = next;
    }
    for (TSpcPool* pool : {&gMainPool, &gNodePool})
    {
        for (SpcMemBlockRec* block = pool->head; block != nullptr;)
        {
            SpcMemBlockRec* next = block->next;
            gAllocator->release(block->base);
            gAllocator->release(block);
            block = next;
        }
        *pool = TSpcPool{};
    }
}

void gSpcMemReset()
{
    // NOTE: a reset that only forgot the blocks would lose them whenever the pool was not
    // released before; releasing here costs nothing when it was.
    gSpcMemFreeAll();
}

// ---- test seam ----

const TMemAllocator* gSetMemAllocator(const TMemAllocator* allocator)
{
    const TMemAllocator* previous = gAllocator;
    gAllocator = allocator ? allocator : &kCRuntimeAllocator;
    return previous == &kCRuntimeAllocator ? nullptr : previous;
}
