// Checked allocation of engine records and copied strings, and the netlist reader's pool.
//
// gMemAlloc never returns null: a request for zero bytes and an exhausted heap are fatal
// errors of the run, reported as "Error: ..." lines and ended by the "fatal error"
// exception (context/Output.h). Its blocks are plain C-heap blocks that their users release
// with std::free.
//
// The reader's pool (Spc_MemAlloc) is a bump allocator over blocks of 530000 bytes: each
// request takes the next bytes of the current block, rounded up to a multiple of 8 so that
// records holding doubles and pointers are aligned; a request that no longer fits opens a
// new block and the rest of the old one stays unused. There is no release per object; the
// pool is released as a whole (gSpcMemFreeAll, gSpcMemReset), after which every pointer it
// handed out is dead. A request costs a compare and a pointer bump; a release one pass
// over the blocks.
#pragma once

#include "strings/CStringU.h"

#include <cstddef>
#include <cstdint>

// The size of every pool block but those of single larger requests.
inline constexpr std::size_t kSpcMemBlockSize = 530000;
// Every pool request is rounded up to a multiple of this.
inline constexpr std::size_t kSpcMemAlignment = 8;

// One pool block. Records are threaded from the pool's head to its tail by next; only the
// tail's cursor moves. base <= cursor <= end.
struct SpcMemBlockRec
{
    SpcMemBlockRec* next; // the following block, null for the tail; record owned by the pool
    char* base;           // the block's payload, kSpcMemBlockSize bytes owned by the pool
    char* cursor;         // the first unused payload byte
    char* end;            // one past the payload
};

// ---- checked allocation ----
// A new block of size bytes, contents not initialised. Size 0 ends the run with "Illegal
// memory allocation!!! Requested size: 0"; a failed allocation with "Out of memory in
// malloc. Requested size: %Id " filled with the size. Never returns null.
void* gMemAlloc(std::size_t size);
// gMemAlloc copies of zero-terminated texts, terminator included; a null text gives an
// empty copy. gStrDupU copies the text without its marker; gWcsDup copies up to the first
// zero unit.
char* gStrDup(const char* text);
char* gStrDupU(const CStringU& text);
char16_t* gWcsDup(const CStringW& text);
// A gMemAlloc copy of all length + 1 bytes of the string (a marker byte is copied like any
// other); the string is released on return.
char* gStrDupTake(CStringA text);
// New size 0: null, the block unchanged. Null block: gMemAlloc of the new size. Otherwise
// std::realloc, whose result (null when it failed, the block then unchanged) is returned.
// The second argument is not used.
void* gMemRealloc(void* block, std::size_t unused, std::size_t newSize);
// gMemAlloc of count * size bytes, filled with zeros. A product beyond the address space
// ends the run as an exhausted heap does, naming the largest size (shown as -1).
void* gMemCalloc(std::size_t count, std::size_t size);
// Writes the unflushed run-log piece "type %s size %ld" and returns gMemAlloc(size).
void* gMemAllocTraced(std::size_t size, const char* typeName);
// The bytes the C heap holds free for the process's next allocations (freed blocks and the
// unused top of its arenas): memory the process has, which the system no longer counts as
// available. 0 where the C library does not tell.
std::uint64_t gHeapBytesFree();

// ---- the reader's pool ----
// size bytes from the pool, not initialised, 8-byte aligned; never null. A request over
// kSpcMemBlockSize gets a block of its own size (a name has no length limit); only one
// beyond the address space ends the run with "Requested Spc_MemAlloc too large (%Id)".
void* Spc_MemAlloc(std::size_t size);
// Spc_MemAlloc from a second pool of the same kind, released with the first, for the
// reader's node records and their names.
// NOTE: a lookup of a node name reads the node's record; packed together, the records of a
// large netlist's nodes stay in the caches, spread among its lines they are fetched anew.
void* gSpcNodeAlloc(std::size_t size);
// A copy of a zero-terminated text in the pool; a null text gives an empty copy.
char* gSpcStrDup(const char* text);
// A copy of the first length bytes of a text in the pool, zero-terminated.
char* gSpcStrDupN(const char* text, std::size_t length);
// Releases every block of both pools, the large blocks too; the next request opens a fresh
// first block.
void gSpcMemFreeAll();
// The same as gSpcMemFreeAll: the pool is released whenever it is reset, so that a reset
// never loses blocks.
void gSpcMemReset();

// ---- large blocks of the pool's lifetime ----
// A block of any size (not 0) for the pool's users whose arrays outgrow a pool block (the
// reader's hash tables): its own heap block, 16-byte aligned, not initialised, never null
// (gMemAlloc's fatal errors). It is released by gSpcLargeFree or, at the latest, with the
// pool (gSpcMemFreeAll). Costs one heap allocation and a list link.
void* gSpcLargeAlloc(std::size_t size);
// Releases a block of gSpcLargeAlloc before the pool goes; null is ignored.
void gSpcLargeFree(void* block);

// ---- test seam ----
// The allocator behind gMemAlloc and the pool's release. allocate must return memory that
// std::free releases (callers free gMemAlloc blocks with std::free).
struct TMemAllocator
{
    void* (*allocate)(std::size_t size);
    void (*release)(void* block);
};
// Installs an allocator (null: std::malloc and std::free) and returns the previous one.
const TMemAllocator* gSetMemAllocator(const TMemAllocator* allocator);
