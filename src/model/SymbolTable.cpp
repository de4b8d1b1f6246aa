// The symbol tables: hashing, the open-addressing slot array, growth, the two storage
// variants and the dump in the order of a fixed 65521-bucket table.
//
// A name's first slot comes from the top bits of its hash multiplied by 2^32 / golden
// ratio; probing goes on slot by slot (wrapping) to the first free slot. Removal shifts
// the slots that follow back into the hole (no tombstones), so every probe ends at a free
// slot and a lookup stays as short as the cluster it starts in.
#include "model/SymbolTable.h"

#include "context/Memory.h"
#include "platform/Prefetch.h"
#include "strings/Utf8Iter.h"
#include "util/HashMix.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// gSymbolCompare(a, b) == 0, without the order.
bool gNamesEqual(const char* a, const char* b)
{
    // NOTE: the table keeps the caller's text, and a removal by a record's own name passes
    // that very text: equal addresses spare reading a name that lies anywhere in memory.
    if (a == b)
        return true;
    const auto* pa = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* pb = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++pa, ++pb)
    {
        const unsigned char ca = *pa;
        const unsigned char cb = *pb;
        if (ca != cb && gAsciiToLower(ca) != gAsciiToLower(cb))
            return false;
        if (ca == 0)
            return true;
    }
}

// What a free slot holds.
constexpr SymbolRec kFreeSlot{nullptr, nullptr, 0, kSymbolFreeSlot};

bool gIsFree(const SymbolRec& slot)
{
    return slot.kind == kSymbolFreeSlot;
}

std::uint32_t gFirstSlot(std::uint32_t hash, std::uint32_t log2Buckets)
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(gSpreadBits32(hash)) << log2Buckets) >> 32);
}

std::uint64_t gBuckets(const SymbolTable* table)
{
    return std::uint64_t{1} << table->log2Buckets;
}

bool gIsLargeSlotArray(std::size_t bytes)
{
    return bytes > kSpcMemBlockSize;
}

// A slot array of 2^log2Buckets free slots in the table's storage.
SymbolRec* gNewSlots(bool isPooled, std::uint32_t log2Buckets)
{
    const std::size_t count = std::size_t{1} << log2Buckets;
    const std::size_t bytes = count * sizeof(SymbolRec);
    void* memory = nullptr;
    if (!isPooled)
        memory = gMemAlloc(bytes);
    else if (gIsLargeSlotArray(bytes))
        memory = gSpcLargeAlloc(bytes);
    else
        memory = Spc_MemAlloc(bytes);
    auto* slots = static_cast<SymbolRec*>(memory);
    std::fill(slots, slots + count, kFreeSlot);
    return slots;
}

void gFreeSlots(bool isPooled, SymbolRec* slots, std::uint32_t log2Buckets)
{
    const std::size_t bytes = (std::size_t{1} << log2Buckets) * sizeof(SymbolRec);
    if (!isPooled)
        std::free(slots);
    else if (gIsLargeSlotArray(bytes))
        gSpcLargeFree(slots);
    // NOTE: a pooled array of pool size stays in the pool until it is released.
}

SymbolTable* gNewTable(bool isPooled)
{
    auto* table = static_cast<SymbolTable*>(isPooled ? Spc_MemAlloc(sizeof(SymbolTable))
                                                     : gMemAlloc(sizeof(SymbolTable)));
    table->isPooled = isPooled;
    table->count = 0;
    table->log2Buckets = kSymbolInitialLog2Buckets;
    table->slots = gNewSlots(isPooled, table->log2Buckets);
    return table;
}

// Rebuilds the slot array with 2^newLog2 slots; every record moves by its kept hash.
void gResize(SymbolTable* table, std::uint32_t newLog2)
{
    SymbolRec* slots = gNewSlots(table->isPooled, newLog2);
    const std::uint32_t mask = (std::uint32_t{1} << newLog2) - 1;
    const auto oldBuckets = static_cast<std::uint32_t>(gBuckets(table));
    for (std::uint32_t i = 0; i < oldBuckets; ++i)
    {
        const SymbolRec& slot = table->slots[i];
        if (gIsFree(slot))
            continue;
        std::uint32_t at = gFirstSlot(slot.hash, newLog2);
        while (!gIsFree(slots[at]))
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    gFreeSlots(table->isPooled, table->slots, table->log2Buckets);
    table->slots = slots;
    table->log2Buckets = newLog2;
}

// The slot of an equal name, or the free slot where it would go.
SymbolRec* gProbe(const SymbolTable* table, const char* name, std::uint32_t hash)
{
    const std::uint32_t mask = static_cast<std::uint32_t>(gBuckets(table)) - 1;
    for (std::uint32_t at = gFirstSlot(hash, table->log2Buckets);; at = (at + 1) & mask)
    {
        SymbolRec* slot = &table->slots[at];
        if (gIsFree(*slot) || (slot->hash == hash && gNamesEqual(name, slot->name)))
            return slot;
    }
}

SymbolRec* gInsert(SymbolTable* table, std::int32_t kind, char* name, void* data, bool poolWhenDetached)
{
    assert(kind != kSymbolFreeSlot);
    const std::uint32_t hash = gSymbolHashValue(name);
    if (table == nullptr)
    {
        auto* record = static_cast<SymbolRec*>(poolWhenDetached ? Spc_MemAlloc(sizeof(SymbolRec))
                                                                : gMemAlloc(sizeof(SymbolRec)));
        *record = SymbolRec{name, data, hash, kind};
        return record;
    }
    SymbolRec* slot = gProbe(table, name, hash);
    if (!gIsFree(*slot))
        return nullptr;
    if ((table->count + 1) * 2 > gBuckets(table) && table->log2Buckets < kSymbolMaxLog2Buckets)
    {
        gResize(table, table->log2Buckets + 1);
        slot = gProbe(table, name, hash);
    }
    *slot = SymbolRec{name, data, hash, kind};
    ++table->count;
    return slot;
}

// Frees the slot, whose record it returns (a copy), or a free slot's record for a free
// slot. The slots after it move back so that no probe crosses a hole.
SymbolRec gUnlinkSlot(SymbolTable* table, SymbolRec* slot)
{
    const SymbolRec record = *slot;
    if (gIsFree(record))
        return record;
    const std::uint32_t mask = static_cast<std::uint32_t>(gBuckets(table)) - 1;
    auto hole = static_cast<std::uint32_t>(slot - table->slots);
    for (std::uint32_t at = (hole + 1) & mask; !gIsFree(table->slots[at]); at = (at + 1) & mask)
    {
        // The slot may fill the hole when its first slot does not lie in (hole, at].
        const std::uint32_t home = gFirstSlot(table->slots[at].hash, table->log2Buckets);
        const bool staysBehind = hole <= at ? (home > hole && home <= at) : (home > hole || home <= at);
        if (staysBehind)
            continue;
        table->slots[hole] = table->slots[at];
        hole = at;
    }
    table->slots[hole] = kFreeSlot;
    --table->count;
    return record;
}

// Takes the name out of the table and returns its record (a copy; a free slot's record
// when the name is not filed).
SymbolRec gUnlink(SymbolTable* table, const char* name)
{
    if (table == nullptr)
        return kFreeSlot;
    return gUnlinkSlot(table, gProbe(table, name, gSymbolHashValue(name)));
}

void gFreeTable(SymbolTable* table, bool freeNamesAndData)
{
    if (table == nullptr || table->isPooled)
        return;
    if (freeNamesAndData)
    {
        const auto buckets = static_cast<std::uint32_t>(gBuckets(table));
        for (std::uint32_t i = 0; i < buckets; ++i)
        {
            SymbolRec& slot = table->slots[i];
            if (!gIsFree(slot))
            {
                std::free(slot.name);
                std::free(slot.data);
            }
        }
    }
    std::free(table->slots);
    std::free(table);
}

// The hash of the name continued from h: gSymbolHashValue of a name that starts with text
// is gContinueHash(gSymbolHashValue(start), rest).
std::uint32_t gContinueHash(std::uint32_t h, std::string_view text)
{
    for (const char c : text)
        h = h * 33 +
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(gAsciiToUpper(c))));
    return h;
}

} // namespace

std::uint32_t gSymbolHashValue(std::string_view name)
{
    return gContinueHash(0, name);
}

std::uint32_t gSymbolHashValue(const char* name)
{
    return gSymbolHashValue(std::string_view(name != nullptr ? name : ""));
}

std::uint32_t gSymbolHash(const char* name)
{
    return gSymbolHashValue(name) % kSymbolHashBuckets;
}

int gSymbolCompare(const char* a, const char* b)
{
    return gStricmp(a, b);
}

SymbolTable* gSymbolTableNew()
{
    return gNewTable(false);
}

SymbolTable* gSymbolTableNewPooled()
{
    return gNewTable(true);
}

void gSymbolTableFree(SymbolTable* table)
{
    gFreeTable(table, false);
}

void gSymbolTableFreeAll(SymbolTable* table)
{
    gFreeTable(table, true);
}

void gSymbolReserve(SymbolTable* table, std::uint64_t count)
{
    if (table == nullptr)
        return;
    std::uint32_t log2 = table->log2Buckets;
    while (count * 2 > (std::uint64_t{1} << log2) && log2 < kSymbolMaxLog2Buckets)
        ++log2;
    if (log2 > table->log2Buckets)
        gResize(table, log2);
}

void gSymbolPrefetch(const SymbolTable* table, const char* name)
{
    if (table != nullptr)
        ZMC_PREFETCH(&table->slots[gFirstSlot(gSymbolHashValue(name), table->log2Buckets)]);
}

void gSymbolPrefetchJoined(const SymbolTable* table, const char* head, const char* tail)
{
    if (table != nullptr)
        ZMC_PREFETCH(&table->slots[gFirstSlot(
            gContinueHash(gSymbolHashValue(head), tail != nullptr ? tail : ""), table->log2Buckets)]);
}

SymbolRec* gSymbolFind(const SymbolTable* table, const char* name)
{
    if (table == nullptr)
        return nullptr;
    SymbolRec* slot = gProbe(table, name, gSymbolHashValue(name));
    return gIsFree(*slot) ? nullptr : slot;
}

SymbolRec* gSymbolInsert(SymbolTable* table, std::int32_t kind, char* name, void* data)
{
    return gInsert(table, kind, name, data, false);
}

SymbolRec* gSymbolInsertNode(SymbolTable* table, char* name, void* data)
{
    return gInsert(table, NODE_SYM, name, data, true);
}

SymbolRec* gSymbolInsertNodeCopy(SymbolTable* table, const char* name, void* data)
{
    return gSymbolInsertNode(table, gSpcStrDup(name), data);
}

void gSymbolRemove(SymbolTable* table, const char* name)
{
    gUnlink(table, name);
}

void gSymbolRemoveIfData(SymbolTable* table, const char* name, const void* data)
{
    if (table == nullptr || name == nullptr)
        return;
    SymbolRec* slot = gProbe(table, name, gSymbolHashValue(name));
    if (!gIsFree(*slot) && slot->data == data)
        gUnlinkSlot(table, slot);
}

void gSymbolReplaceData(SymbolTable* table, const char* name, const void* oldData, void* newData)
{
    if (table == nullptr || name == nullptr)
        return;
    SymbolRec* slot = gProbe(table, name, gSymbolHashValue(name));
    if (!gIsFree(*slot) && slot->data == oldData)
        slot->data = newData;
}

void gSymbolRemoveAndFree(SymbolTable* table, const char* name)
{
    const SymbolRec record = gUnlink(table, name);
    if (gIsFree(record))
        return;
    std::free(record.name);
    std::free(record.data);
}

void* gSymbolData(const SymbolRec* record)
{
    return record ? record->data : nullptr;
}

const char* gSymbolKindName(const SymbolRec* record)
{
    if (record == nullptr)
        return "";
    switch (record->kind)
    {
    case UNKNOWN_SYM:
        return "UNKNOWN_SYM";
    case NODE_SYM:
        return "NODE_SYM";
    case ELEMENT_SYM:
        return "ELEMENT_SYM";
    default:
        return "";
    }
}

std::uint64_t gSymbolCount(const SymbolTable* table)
{
    return table ? table->count : 0;
}

std::uint64_t gSymbolBucketCount(const SymbolTable* table)
{
    return table ? gBuckets(table) : 0;
}

void gSymbolTableDump(std::FILE* stream, const char* prefix, const SymbolTable* table)
{
    if (stream == nullptr || table == nullptr)
        return;
    struct TEntry
    {
        std::uint32_t bucket;
        const SymbolRec* record;
    };
    std::vector<TEntry> entries;
    entries.reserve(table->count);
    const auto buckets = static_cast<std::uint32_t>(gBuckets(table));
    for (std::uint32_t i = 0; i < buckets; ++i)
    {
        const SymbolRec& slot = table->slots[i];
        if (!gIsFree(slot))
            entries.push_back({slot.hash % kSymbolHashBuckets, &slot});
    }
    // NOTE: the order of a fixed 65521-bucket table: by that bucket, and within it by name,
    // as its sorted chains hold them; a dump does not depend on the slot array.
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b)
              {
                  if (a.bucket != b.bucket)
                      return a.bucket < b.bucket;
                  return gSymbolCompare(a.record->name, b.record->name) < 0;
              });
    for (const TEntry& entry : entries)
    {
        std::fprintf(stream, "%s<%s,%s,%p>\n", prefix ? prefix : "", gSymbolKindName(entry.record),
                     entry.record->name ? entry.record->name : "null", entry.record->data);
    }
}
