// The engine's name index: a hash table from names to records with case-insensitive
// lookup, used for the element and node names of each netlist side and for the node names
// of the reader's subcircuit definitions.
//
// Names are compared with the ASCII letters folded to lower case and every other byte taken
// as it is; a table never holds two equal names. A name's hash is gSymbolHashValue; the
// table is an open-addressing array of slots (linear probing), each slot the record itself
// (name, data, kind) with its name's hash, so a probe reads one slot per step and looks at
// a name only when the hashes agree, and a growth step moves the slots without reading a
// name. The array doubles while it is more than half full (gSymbolReserve sizes it for a
// known count at once). gSymbolHash keeps a fixed 65521-bucket index so that dumps list
// records in bucket order: nothing written depends on the array's size or order.
//
// Two storage variants: heap tables, whose slot array is a heap block; and pooled tables,
// whose small slot arrays come from the netlist reader's pool (Spc_MemAlloc) and whose
// large slot arrays are the pool's large blocks: all die with the pool. Names are never
// copied by the table (except by gSymbolInsertNodeCopy, into the pool): the caller keeps a
// name alive as long as its record.
//
// Costs: a lookup, insertion or removal hashes the name once and probes a few adjacent
// slots; a growth step moves every slot once.
#pragma once

#include "model/ModelFwd.h"
#include "strings/AsciiChars.h"
#include "util/HashMix.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The kind stored with a name.
enum SymbolKind : std::int32_t
{
    UNKNOWN_SYM = 0,
    NODE_SYM = 2,
    ELEMENT_SYM = 3,
};

// One name of a table: a slot of the table's array, which the table's next change may move
// or free (read what a call returns before changing the table again); or, made by
// gSymbolInsert without a table, a detached record of its own.
struct SymbolRec
{
    char* name;         // the name's bytes, zero-terminated; not owned (the caller's text)
    void* data;         // the caller's record (an ElementRec or NodeRec in the engine); not owned
    std::uint32_t hash; // gSymbolHashValue(name)
    std::int32_t kind;  // a SymbolKind; kSymbolFreeSlot marks a free slot
};

// The kind of a free slot.
inline constexpr std::int32_t kSymbolFreeSlot = -1;

// A table.
struct SymbolTable
{
    SymbolRec* slots;          // 2^log2Buckets slots; owned (heap, pool or pool large block)
    std::uint32_t log2Buckets; // the table has 2^log2Buckets slots
    std::uint64_t count;       // number of names in the table
    bool isPooled;             // true: table and slots live in the reader's pool
};

// The slot count of a new table, and the largest one.
inline constexpr std::uint32_t kSymbolInitialLog2Buckets = 6;
inline constexpr std::uint32_t kSymbolMaxLog2Buckets = 31;
// The bucket count of gSymbolHash.
inline constexpr std::uint32_t kSymbolHashBuckets = 65521;

// The 32-bit hash of a name: h = h * 33 + c over its bytes, with a-z folded to A-Z and each
// byte taken as a signed 8-bit value. Equal names (under gSymbolCompare) hash alike. A null
// name hashes as the empty one.
std::uint32_t gSymbolHashValue(const char* name);
// The same of a name that needs no terminator.
std::uint32_t gSymbolHashValue(std::string_view name);
// gSymbolHashValue modulo 65521: the bucket index of a fixed 65521-bucket table.
std::uint32_t gSymbolHash(const char* name);
// The name order: A-Z folded to a-z, bytes compared as unsigned values, a prefix first.
// Negative, 0 or positive. A null name compares as the empty one.
int gSymbolCompare(const char* a, const char* b);

// Whether two names are equal as gSymbolCompare takes them (neither needs a terminator).
inline bool gSymbolNamesEqual(std::string_view a, std::string_view b)
{
    return gAsciiEqualsNoCase(a, b);
}

// For standard containers of names compared as the symbol tables compare them (ASCII case
// ignored): a hash with every byte mixed in, so that no choice of names makes them meet in a
// bucket, and the equality of gSymbolCompare. Both take any text (a std::string key is found
// by a view).
struct TSymbolNameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const
    {
        std::uint64_t hash = gHashCombine(kHashSeed, name.size());
        for (char c : name)
            hash = gHashCombine(hash, static_cast<unsigned char>(gAsciiToLower(c)));
        return static_cast<std::size_t>(hash);
    }
};
struct TSymbolNameEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return gSymbolNamesEqual(a, b); }
};

// A new heap table with every bucket empty (gMemAlloc).
SymbolTable* gSymbolTableNew();
// A new table with every bucket empty, taken from the reader's pool; it is released only
// with the pool.
SymbolTable* gSymbolTableNewPooled();
// Frees the slot array and then the table; names and data are not touched. Null, or a pooled
// table, is ignored.
void gSymbolTableFree(SymbolTable* table);
// As gSymbolTableFree, but first frees (std::free) the name and the data of every record.
void gSymbolTableFreeAll(SymbolTable* table);

// Sizes the slot array for count names at once (it never shrinks); nothing for null.
void gSymbolReserve(SymbolTable* table, std::uint64_t count);
// Asks the processor for the slot a lookup or insertion of the name will read first, so
// that the wait for it overlaps other work; changes nothing. Nothing for a null table.
void gSymbolPrefetch(const SymbolTable* table, const char* name);
// gSymbolPrefetch for the name that head followed by tail spells, without joining them.
void gSymbolPrefetchJoined(const SymbolTable* table, const char* head, const char* tail);
// The record of an equal name, or null. A null table finds nothing.
SymbolRec* gSymbolFind(const SymbolTable* table, const char* name);
// Files the name with the kind (a SymbolKind) and data and returns its record; null when an
// equal name is present (the table is then unchanged). With a null table the record is
// detached (gMemAlloc): the given kind, name and data; the caller frees it.
SymbolRec* gSymbolInsert(SymbolTable* table, std::int32_t kind, char* name, void* data);
// As gSymbolInsert with NODE_SYM, but a detached record comes from the reader's pool.
SymbolRec* gSymbolInsertNode(SymbolTable* table, char* name, void* data);
// Copies the name into the reader's pool, then gSymbolInsertNode.
SymbolRec* gSymbolInsertNodeCopy(SymbolTable* table, const char* name, void* data);
// Takes the name out of the table; its text and data stay with their owner. No equal name:
// nothing happens.
void gSymbolRemove(SymbolTable* table, const char* name);
// The same, only when the record of that name holds this data (a name filed for another
// record stays); one probe.
void gSymbolRemoveIfData(SymbolTable* table, const char* name, const void* data);
// Files the record of that name under newData when it holds oldData (a name filed for
// another record stays as it is); one probe.
void gSymbolReplaceData(SymbolTable* table, const char* name, const void* oldData, void* newData);
// As gSymbolRemove, and frees the record's name and data (std::free) too.
void gSymbolRemoveAndFree(SymbolTable* table, const char* name);

// The record's data; null for a null record.
void* gSymbolData(const SymbolRec* record);
// "UNKNOWN_SYM", "NODE_SYM" or "ELEMENT_SYM" for kinds 0, 2 and 3; "" for any other kind or
// a null record.
const char* gSymbolKindName(const SymbolRec* record);
// Number of records in the table (0 for null).
std::uint64_t gSymbolCount(const SymbolTable* table);
// Number of slots of the table (0 for null).
std::uint64_t gSymbolBucketCount(const SymbolTable* table);

// Writes one line "%s<%s,%s,%p>\n" per record (prefix, kind name, name or "null", data) in
// the order of a 65521-bucket table: by gSymbolHash, then by name order within a bucket.
void gSymbolTableDump(std::FILE* stream, const char* prefix, const SymbolTable* table);
