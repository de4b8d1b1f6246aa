// The engine's name index: a hash table from names to records with case-insensitive
// lookup, used for the element and node names of each netlist side and for the node names
// of the reader's subcircuit definitions.
//
// Names are compared with the ASCII letters folded to lower case and every other byte taken
// as it is; a table never holds two equal names, and every bucket chain is kept in
// ascending name order so that a failed lookup stops at the first name that sorts after the
// key. A name's hash is gSymbolHashValue; the bucket array grows with the number of names
// (doubling when the names outnumber the buckets) instead of staying at 65521 buckets, so a
// lookup stays short at millions of names. gSymbolHash keeps the 65521-bucket index, and
// the dump lists records in that bucket order, so nothing written depends on the growth.
//
// Two storage variants: heap tables, whose records are freed one by one, and pooled tables,
// whose bucket arrays and records come from the netlist reader's pool (Spc_MemAlloc) and
// die with it. Names are never copied by the table (except by gSymbolInsertNodeCopy, into
// the pool): the caller keeps a name alive as long as its record.
//
// Costs: lookup, insertion and removal walk one short chain; a growth step relinks every
// record once (names are hashed again).
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>
#include <cstdio>

// The kind stored with a name.
enum SymbolKind : std::int32_t
{
    UNKNOWN_SYM = 0,
    NODE_SYM = 2,
    ELEMENT_SYM = 3,
};

// One name of a table, linked into its bucket's chain.
struct SymbolRec
{
    SymbolRec* next;    // next record of the same bucket chain, in ascending name order
    SymbolTable* table; // the table the record was inserted into; null for a detached record
    std::int32_t kind;  // a SymbolKind
    char* name;         // the name's bytes, zero-terminated; not owned (the caller's text)
    void* data;         // the caller's record (an ElementRec or NodeRec in the engine); not owned
};

// A table. Buckets live in segments of at most kSymbolSegmentBuckets pointers, so that a
// pooled table never asks the pool for more than one block; bucket b is
// segments[b >> kSymbolSegmentBits][b & (kSymbolSegmentBuckets - 1)].
struct SymbolTable
{
    SymbolRec*** segments;      // segmentCount segment arrays of bucket heads; owned (heap or pool)
    std::uint32_t segmentCount; // number of segments
    std::uint32_t log2Buckets;  // the table has 2^log2Buckets buckets
    std::uint64_t count;        // number of records in the table
    bool isPooled;              // true: table, segments and records live in the reader's pool
};

inline constexpr std::uint32_t kSymbolSegmentBits = 16;
inline constexpr std::uint32_t kSymbolSegmentBuckets = 1u << kSymbolSegmentBits;
// The bucket count of a new table, and the largest one.
inline constexpr std::uint32_t kSymbolInitialLog2Buckets = 6;
inline constexpr std::uint32_t kSymbolMaxLog2Buckets = 30;
// The bucket count of gSymbolHash.
inline constexpr std::uint32_t kSymbolHashBuckets = 65521;

// The 32-bit hash of a name: h = h * 33 + c over its bytes, with a-z folded to A-Z and each
// byte taken as a signed 8-bit value. Equal names (under gSymbolCompare) hash alike. A null
// name hashes as the empty one.
std::uint32_t gSymbolHashValue(const char* name);
// gSymbolHashValue modulo 65521: the bucket index of a fixed 65521-bucket table.
std::uint32_t gSymbolHash(const char* name);
// The name order: A-Z folded to a-z, bytes compared as unsigned values, a prefix first.
// Negative, 0 or positive. A null name compares as the empty one.
int gSymbolCompare(const char* a, const char* b);

// A new heap table with every bucket empty (gMemAlloc).
SymbolTable* gSymbolTableNew();
// A new table with every bucket empty, taken from the reader's pool; it is released only
// with the pool.
SymbolTable* gSymbolTableNewPooled();
// Frees every record and then the table; names and data are not touched. Null, or a pooled
// table, is ignored.
void gSymbolTableFree(SymbolTable* table);
// As gSymbolTableFree, but first frees (std::free) the name and the data of every record.
void gSymbolTableFreeAll(SymbolTable* table);

// The record of an equal name, or null. A null table finds nothing.
SymbolRec* gSymbolFind(const SymbolTable* table, const char* name);
// Inserts a record (gMemAlloc) in its place in the chain and returns it; null when an equal
// name is present (the table is then unchanged). With a null table the record is detached:
// next and table null, the given kind, name and data; the caller frees it.
SymbolRec* gSymbolInsert(SymbolTable* table, std::int32_t kind, char* name, void* data);
// As gSymbolInsert with NODE_SYM, but the record comes from the reader's pool.
SymbolRec* gSymbolInsertNode(SymbolTable* table, char* name, void* data);
// Copies the name into the reader's pool, then gSymbolInsertNode.
SymbolRec* gSymbolInsertNodeCopy(SymbolTable* table, const char* name, void* data);
// Unlinks the record of an equal name and frees it (a pooled record is only unlinked); its
// name and data stay with their owner. No such record: nothing happens.
void gSymbolRemove(SymbolTable* table, const char* name);
// As gSymbolRemove, and frees the record's name and data (std::free) too.
void gSymbolRemoveAndFree(SymbolTable* table, const char* name);

// The record's data; null for a null record.
void* gSymbolData(const SymbolRec* record);
// "UNKNOWN_SYM", "NODE_SYM" or "ELEMENT_SYM" for kinds 0, 2 and 3; "" for any other kind or
// a null record.
const char* gSymbolKindName(const SymbolRec* record);
// Number of records in the table (0 for null).
std::uint64_t gSymbolCount(const SymbolTable* table);
// Number of buckets of the table (0 for null).
std::uint64_t gSymbolBucketCount(const SymbolTable* table);

// Writes one line "%s<%s,%s,%p>\n" per record (prefix, kind name, name or "null", data) in
// the order of a 65521-bucket table: by gSymbolHash, then by name order within a bucket.
void gSymbolTableDump(std::FILE* stream, const char* prefix, const SymbolTable* table);
