// The reader's record pool (input files, element lists, .GLOBAL names).
//
// The record pool is a bump pool like the reader pool of util/Memory: each request takes the
// next bytes of the tail chunk; a request that does not fit opens a new chunk and the rest of
// the old one stays unused. Release frees every chunk, so a long-running window application
// keeps nothing from one netlist to the next.
#include "netlist/SpiceRecords.h"

#include "context/Output.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace
{

const char16_t* const kTextRecordTooLarge = u"__$$Translatable$$_Requested Spc_MemAlloc too large (%Id)";

// The release of the allocator behind gMemAlloc, so that chunks go back through the
// allocator that made them, as the reader pool's do (a test allocator sees both ends).
using TRelease = void (*)(void*);
TRelease gCurrentRelease()
{
    // gSetMemAllocator answers null for the C library's allocator.
    const TMemAllocator* current = gSetMemAllocator(nullptr);
    gSetMemAllocator(current);
    return current != nullptr ? current->release : &std::free;
}

} // namespace

void* gSpiceRecordAlloc(std::size_t size)
{
    if (size > kSpcMemBlockSize)
        gReportError(CStringU(), 0, kErrorPlain,
                     gFormat(gTranslateU(kTextRecordTooLarge), static_cast<std::int64_t>(size)));
    const std::size_t rounded = (size + kSpcMemAlignment - 1) & ~(kSpcMemAlignment - 1);
    TSpiceRecordPool& pool = gSpiceRecordPool;
    if (pool.tail == nullptr || static_cast<std::size_t>(pool.tail->end - pool.tail->cursor) < rounded)
    {
        // The header and its payload are two blocks so that the payload's alignment is the
        // allocator's own.
        auto* chunk = static_cast<SpcMemBlockRec*>(gMemAlloc(sizeof(SpcMemBlockRec)));
        chunk->next = nullptr;
        try
        {
            chunk->base = static_cast<char*>(gMemAlloc(kSpcMemBlockSize));
        }
        catch (...)
        {
            gCurrentRelease()(chunk);
            throw;
        }
        chunk->cursor = chunk->base;
        chunk->end = chunk->base + kSpcMemBlockSize;
        if (pool.tail == nullptr)
            pool.head = chunk;
        else
            pool.tail->next = chunk;
        pool.tail = chunk;
        ++pool.chunkCount;
    }
    char* record = pool.tail->cursor;
    pool.tail->cursor += rounded;
    std::memset(record, 0, rounded);
    return record;
}

SpiceDeviceRec* gSpiceNewDevice(std::uint32_t nodeSlots, std::uint32_t paramSlots)
{
    const std::size_t slots = nodeSlots + paramSlots;
    void* memory = Spc_MemAlloc(sizeof(SpiceDeviceRec) + slots * sizeof(void*));
    auto* device = new (memory) SpiceDeviceRec{};
    device->nodeSlots = static_cast<std::uint8_t>(nodeSlots);
    device->paramSlots = static_cast<std::uint8_t>(paramSlots);
    std::uninitialized_value_construct_n(reinterpret_cast<SpiceNodeRec**>(device + 1), nodeSlots);
    std::uninitialized_value_construct_n(reinterpret_cast<SpiceParamRec**>(device + 1) + nodeSlots,
                                         paramSlots);
    return device;
}

TSpiceRecordPool::TSpiceRecordPool(TSpiceRecordPool&& other) noexcept
    : head(std::exchange(other.head, nullptr)), tail(std::exchange(other.tail, nullptr)),
      chunkCount(std::exchange(other.chunkCount, 0))
{
}

TSpiceRecordPool& TSpiceRecordPool::operator=(TSpiceRecordPool&& other) noexcept
{
    if (this != &other)
    {
        Release();
        head = std::exchange(other.head, nullptr);
        tail = std::exchange(other.tail, nullptr);
        chunkCount = std::exchange(other.chunkCount, 0);
    }
    return *this;
}

void TSpiceRecordPool::Release() noexcept
{
    if (head == nullptr)
        return;
    const TRelease release = gCurrentRelease();
    for (SpcMemBlockRec* chunk = head; chunk != nullptr;)
    {
        SpcMemBlockRec* next = chunk->next;
        release(chunk->base);
        release(chunk);
        chunk = next;
    }
    head = tail = nullptr;
    chunkCount = 0;
}
