// The symbol tables: hashing, the sorted bucket chains, growth of the bucket array, the two
// storage variants and the dump in the order of a fixed 65521-bucket table.
//
// Buckets are chosen from the top bits of the hash multiplied by 2^32 / golden ratio, so
// that doubling the table sends the records of bucket i to buckets 2i and 2i + 1 only:
// growth splits each chain in one pass and keeps both halves sorted.
#include "model/SymbolTable.h"

#include "context/Memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

constexpr std::uint32_t kGoldenMultiplier = 2654435769u;

unsigned char gFoldLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

std::uint32_t gBucketOf(std::uint32_t hash, std::uint32_t log2Buckets)
{
    return (hash * kGoldenMultiplier) >> (32 - log2Buckets);
}

void* gTableAlloc(bool isPooled, std::size_t size)
{
    return isPooled ? Spc_MemAlloc(size) : gMemAlloc(size);
}

// Allocates the zeroed segments of a table of 2^log2Buckets buckets.
SymbolRec*** gNewSegments(bool isPooled, std::uint32_t log2Buckets, std::uint32_t& segmentCount)
{
    const std::uint64_t buckets = std::uint64_t{1} << log2Buckets;
    const std::uint64_t perSegment = std::min<std::uint64_t>(buckets, kSymbolSegmentBuckets);
    segmentCount = static_cast<std::uint32_t>(buckets / perSegment);
    auto** segments = static_cast<SymbolRec***>(gTableAlloc(isPooled, segmentCount * sizeof(SymbolRec**)));
    for (std::uint32_t s = 0; s < segmentCount; ++s)
    {
        segments[s] = static_cast<SymbolRec**>(gTableAlloc(isPooled, perSegment * sizeof(SymbolRec*)));
        std::memset(segments[s], 0, perSegment * sizeof(SymbolRec*));
    }
    return segments;
}

void gFreeSegments(SymbolRec*** segments, std::uint32_t segmentCount)
{
    for (std::uint32_t s = 0; s < segmentCount; ++s)
        std::free(segments[s]);
    std::free(segments);
}

SymbolRec*& gBucket(const SymbolTable* table, std::uint32_t index)
{
    return table->segments[index >> kSymbolSegmentBits][index & (kSymbolSegmentBuckets - 1)];
}

std::uint64_t gBuckets(const SymbolTable* table)
{
    return std::uint64_t{1} << table->log2Buckets;
}

SymbolTable* gNewTable(bool isPooled)
{
    auto* table = static_cast<SymbolTable*>(gTableAlloc(isPooled, sizeof(SymbolTable)));
    table->isPooled = isPooled;
    table->count = 0;
    table->log2Buckets = kSymbolInitialLog2Buckets;
    table->segments = gNewSegments(isPooled, table->log2Buckets, table->segmentCount);
    return table;
}

// Doubles the bucket array. Each old chain splits into two new chains that keep its order.
void gGrow(SymbolTable* table)
{
    const std::uint32_t newLog2 = table->log2Buckets + 1;
    std::uint32_t newSegmentCount = 0;
    SymbolRec*** newSegments = gNewSegments(table->isPooled, newLog2, newSegmentCount);
    SymbolTable grown = *table;
    grown.segments = newSegments;
    grown.segmentCount = newSegmentCount;
    grown.log2Buckets = newLog2;

    const auto oldBuckets = static_cast<std::uint32_t>(gBuckets(table));
    for (std::uint32_t i = 0; i < oldBuckets; ++i)
    {
        SymbolRec** tails[2] = {&gBucket(&grown, 2 * i), &gBucket(&grown, 2 * i + 1)};
        for (SymbolRec* record = gBucket(table, i); record != nullptr;)
        {
            SymbolRec* following = record->next;
            const std::uint32_t target = gBucketOf(gSymbolHashValue(record->name), newLog2);
            SymbolRec**& tail = tails[target & 1];
            record->next = nullptr;
            *tail = record;
            tail = &record->next;
            record = following;
        }
    }

    if (!table->isPooled)
        gFreeSegments(table->segments, table->segmentCount);
    table->segments = newSegments;
    table->segmentCount = newSegmentCount;
    table->log2Buckets = newLog2;
}

// The link that points at the first record of the chain whose name does not sort before
// the key; *equal tells whether that record's name equals the key.
SymbolRec** gFindLink(const SymbolTable* table, const char* name, bool* equal)
{
    SymbolRec** link = &gBucket(table, gBucketOf(gSymbolHashValue(name), table->log2Buckets));
    *equal = false;
    while (*link != nullptr)
    {
        const int order = gSymbolCompare(name, (*link)->name);
        if (order <= 0)
        {
            *equal = order == 0;
            break;
        }
        link = &(*link)->next;
    }
    return link;
}

SymbolRec* gInsert(SymbolTable* table, std::int32_t kind, char* name, void* data, bool poolWhenDetached)
{
    if (table == nullptr)
    {
        auto* record = static_cast<SymbolRec*>(gTableAlloc(poolWhenDetached, sizeof(SymbolRec)));
        *record = SymbolRec{nullptr, nullptr, kind, name, data};
        return record;
    }
    bool equal = false;
    SymbolRec** link = gFindLink(table, name, &equal);
    if (equal)
        return nullptr;
    // NOTE: records follow their table's storage, so that a pooled table never holds a heap
    // record that would be lost with the pool, nor a heap table a pool record.
    auto* record = static_cast<SymbolRec*>(gTableAlloc(table->isPooled, sizeof(SymbolRec)));
    *record = SymbolRec{*link, table, kind, name, data};
    *link = record;
    ++table->count;
    if (table->count > gBuckets(table) && table->log2Buckets < kSymbolMaxLog2Buckets)
        gGrow(table);
    return record;
}

// Unlinks the record of an equal name and returns it, or null.
SymbolRec* gUnlink(SymbolTable* table, const char* name)
{
    if (table == nullptr)
        return nullptr;
    bool equal = false;
    SymbolRec** link = gFindLink(table, name, &equal);
    if (!equal)
        return nullptr;
    SymbolRec* record = *link;
    *link = record->next;
    record->next = nullptr;
    --table->count;
    return record;
}

void gFreeTable(SymbolTable* table, bool freeNamesAndData)
{
    if (table == nullptr || table->isPooled)
        return;
    const auto buckets = static_cast<std::uint32_t>(gBuckets(table));
    for (std::uint32_t i = 0; i < buckets; ++i)
    {
        for (SymbolRec* record = gBucket(table, i); record != nullptr;)
        {
            SymbolRec* following = record->next;
            if (freeNamesAndData)
            {
                std::free(record->name);
                std::free(record->data);
            }
            std::free(record);
            record = following;
        }
    }
    gFreeSegments(table->segments, table->segmentCount);
    std::free(table);
}

} // namespace

std::uint32_t gSymbolHashValue(const char* name)
{
    std::uint32_t h = 0;
    for (const char* p = name ? name : ""; *p != 0; ++p)
    {
        char c = *p;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        h = h * 33 + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    }
    return h;
}

std::uint32_t gSymbolHash(const char* name)
{
    return gSymbolHashValue(name) % kSymbolHashBuckets;
}

int gSymbolCompare(const char* a, const char* b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* pb = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++pa, ++pb)
    {
        const int ca = gFoldLower(*pa);
        const int cb = gFoldLower(*pb);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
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

SymbolRec* gSymbolFind(const SymbolTable* table, const char* name)
{
    if (table == nullptr)
        return nullptr;
    bool equal = false;
    SymbolRec** link = gFindLink(table, name, &equal);
    return equal ? *link : nullptr;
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
    SymbolRec* record = gUnlink(table, name);
    if (record != nullptr && !table->isPooled)
        std::free(record);
}

void gSymbolRemoveAndFree(SymbolTable* table, const char* name)
{
    SymbolRec* record = gUnlink(table, name);
    if (record == nullptr)
        return;
    std::free(record->name);
    std::free(record->data);
    if (!table->isPooled)
        std::free(record);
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
        for (const SymbolRec* record = gBucket(table, i); record != nullptr; record = record->next)
            entries.push_back({gSymbolHash(record->name), record});
    }
    // NOTE: the order of a fixed 65521-bucket table: by that bucket, and within it by name,
    // as its sorted chains hold them; a dump does not depend on how far the table grew.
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
