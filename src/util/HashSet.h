// THashSet, the library's own chained hash table of unique keys, with its fixed-size node
// allocator TNodePool and its family of 64-bit hash functions.
//
// All nodes of a table stand in one doubly linked list (the iteration order); the nodes
// of one bucket stand next to each other in it, and a bucket entry points to the first of
// them, so a bucket's run ends at the first node with another bucket index. Each node
// keeps the key's full 64-bit hash, compared before the key itself. The bucket count is a
// power of two and the load stays at or below one key per two buckets; lookups, inserts
// and erases cost O(1) on average, a rehash O(count). Nodes come from pooled blocks and
// are recycled through the pool's free list; they are never returned to the system one
// by one.
//
// The table is built for three key types: unsigned 32-bit integers, doubles and 8-bit
// std::string texts. Memory comes from the global allocation operators; their failure
// (std::bad_alloc) passes to the caller, and the table stays sound when it does.
#pragma once

#include "strings/CStringU.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

// ---- hash functions (unsigned 64-bit arithmetic modulo 2^64) ----
// (h >> 13) + 987654321 + ((h + 4x) << 5) + (x >> 25).
std::uint64_t gHashStep(std::uint64_t h, std::uint64_t x);
// The n bytes as little-endian 64-bit words, then the last n mod 8 bytes one by one
// (sign-extended) into a tail hash that is folded in as one more word.
std::uint64_t gHashBytes(const void* data, std::uint64_t n);
// The same with four UTF-16 units per word; tail units are widened without sign.
std::uint64_t gHashWide(const char16_t* units, std::uint64_t n);
// Each 64-bit word in turn, from the seed n * 12435 + 654321.
std::uint64_t gHashWords(const std::uint64_t* words, std::uint64_t n);
// Each byte in turn (sign-extended), from the seed n * 12435 + 654321.
std::uint64_t gHashBytesEach(const void* data, std::uint64_t n);
// Each unit in turn (widened without sign), from the seed n * 12435 + 654321.
std::uint64_t gHashUnitsEach(const char16_t* units, std::uint64_t n);
// Spreads the bits of a key: h = k + k/32 + k/16384 - k/256, then h ^ (h >> 31).
std::uint64_t gHashMix(std::uint64_t k);
// Position of the highest set bit; -1 for 0.
int gFloorLog2(std::uint64_t x);
// gHashBytes over a text's bytes (its length, or up to the terminating zero), and
// gHashWide over a wide text's units likewise; null hashes as the empty text.
std::uint64_t gHashString(const std::string& text);
std::uint64_t gHashString(const std::u16string& text);
std::uint64_t gHashString(const char* text);
std::uint64_t gHashString(const char16_t* text);
// The stored-form hash of a CStringU: gHashBytes over the stored bytes up to the first
// zero byte, marker included, plus 1010101. The marked and the plain form of one text
// hash differently.
std::uint64_t gHashCStringU(const CStringU& text);

// ---- the node pool ----
// Hands out fixed-size nodes from blocks that grow with the pool; freed nodes are linked
// through their first word into a free list and reused first. Blocks are freed only all
// at once (Release, destruction).
class TNodePool
{
public:
    // An empty pool; node sizes below 8 bytes are raised to 8.
    explicit TNodePool(std::uint64_t nodeSize);
    ~TNodePool();
    TNodePool(const TNodePool&) = delete;
    TNodePool& operator=(const TNodePool&) = delete;

    // A node from the free list, else the next never-used node of the current block, else
    // the first node of a new block made by the growth rule. Throws std::bad_alloc.
    void* Allocate();
    // Pushes the node onto the free list; it must come from this pool.
    void Free(void* node);
    // When fewer than n nodes exist, adds one block of never-used nodes (at least 2, at
    // most 4000 bytes' worth); the never-used rest of the previous block is left unused.
    void Reserve(std::uint64_t n);
    // Adds a block by the growth rule, all of its nodes never-used.
    void Grow();
    // Adds a block of exactly n never-used nodes. Throws std::bad_alloc.
    void AddBlock(std::uint64_t n);
    // Frees every block; the pool is empty again.
    void Release();
    void Swap(TNodePool& other) noexcept;

    std::uint64_t GetNodeSize() const { return m_nodeSize; }
    // Nodes in all blocks allocated so far.
    std::uint64_t GetTotalNodes() const { return m_totalNodes; }
    std::uint64_t GetBlockCount() const;
    // Never-used nodes of the current block plus the nodes on the free list.
    std::uint64_t GetAvailableCount() const;

private:
    // Nodes of the next block: a few at first, doubling the total while the pool holds
    // under 1000 bytes, then a third of the total, at most 16000 bytes' worth.
    std::uint64_t GrowthCount() const;

    void* m_freeList = nullptr;     // nodes given back, linked through their first word
    std::uint64_t m_nodeSize;       // bytes per node, at least 8
    std::uint64_t m_totalNodes = 0; // nodes in all blocks
    void* m_blocks = nullptr;       // last block; its first word links the block before it
    char* m_nextFresh = nullptr;    // next never-used node of the current block
    std::uint64_t m_freshCount = 0; // never-used nodes left in the current block
};

// ---- the table ----
template <class K> struct THashSetNode
{
    std::uint64_t hash; // the key's full hash; the pool's free-list link while the node is free
    THashSetNode* next; // next node of the table's node list
    THashSetNode* prev; // previous node of the list, null at the head
    K key;              // the key; owned by the node
};

template <class K> class THashSet
{
public:
    using Node = THashSetNode<K>;

    // Walks the node list from the head; positions stay valid while no insert grows the
    // table and no rehash runs, and erasing one node leaves the others in place.
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = K;
        using difference_type = std::ptrdiff_t;
        using pointer = const K*;
        using reference = const K&;

        Iterator() = default;
        explicit Iterator(const Node* node) : m_node(node) {}
        const K& operator*() const { return m_node->key; }
        const K* operator->() const { return &m_node->key; }
        const Node* GetNode() const { return m_node; }
        Iterator& operator++()
        {
            m_node = m_node->next;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            m_node = m_node->next;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_node == other.m_node; }
        bool operator!=(const Iterator& other) const { return m_node != other.m_node; }

    private:
        const Node* m_node = nullptr;
    };

    // An empty table without a bucket array.
    THashSet();
    // Copies every key into fresh storage; the copy's list order is rebuilt by insertion.
    THashSet(const THashSet& other);
    THashSet& operator=(const THashSet& other);
    // Moving swaps storage with the source.
    THashSet(THashSet&& other) noexcept;
    THashSet& operator=(THashSet&& other) noexcept;
    ~THashSet();
    void Swap(THashSet& other) noexcept;

    // The key's hash as the table computes it.
    static std::uint64_t HashOf(const K& key);

    // The existing node and false, or the new node and true. Grows the table first when
    // it holds half as many keys as buckets, also when the key turns out to be present.
    std::pair<const Node*, bool> Insert(const K& key);
    // The same search and insertion with a hash the caller computed (HashOf), without the
    // growth check; the first call still creates the bucket array.
    std::pair<const Node*, bool> InsertWithHash(std::uint64_t hash, const K& key);
    void AddWithHash(std::uint64_t hash, const K& key);
    // The key's node, or null.
    const Node* Find(const K& key) const;
    // Removes a node of this table (null does nothing). Erasing the last key releases
    // the pool's blocks when it ever held more than one node; the buckets stay.
    void Erase(const Node* node);
    // False when the key is absent; else removes it.
    bool Erase(const K& key);
    // Removes all keys; keeps the bucket array and the pool's blocks.
    void Clear();
    // Removes all keys and frees every block and the bucket array: as constructed.
    void ReleaseAll();
    // Empties the table's pointers and counts without freeing anything. Only for a table
    // whose buckets and keys have been handed to another owner; otherwise they are lost.
    void ForgetStorage();
    // Re-links every node, in list order, into the present bucket array.
    void RebuildBuckets();
    // Prepares room (nodes and buckets) for max(n, Size()) keys.
    void Reserve(std::uint64_t n);
    // Sets the bucket count for max(n, Size()) keys: 2^(floor(log2(n*3/2 + 7)) + 1);
    // 0 keys clears the table. Throws std::bad_alloc when that many buckets cannot exist.
    void Rehash(std::uint64_t n);
    // Rebuilds the table in fresh storage that fits its present count.
    void Compact();

    std::uint64_t Size() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    std::uint64_t GetUsedBucketCount() const { return m_usedBuckets; }
    // mask + 1, or 0 before the bucket array exists.
    std::uint64_t GetBucketCount() const { return m_buckets ? m_mask + 1 : 0; }
    std::uint64_t BucketOf(std::uint64_t hash) const { return hash & m_mask; }
    const TNodePool& GetPool() const { return m_pool; }

    Iterator begin() const { return Iterator(m_head); }
    Iterator end() const { return Iterator(); }

private:
    Node* Search(std::uint64_t hash, const K& key) const;
    // Links a node by its stored hash: after its bucket's first node, or at the head of
    // the list as the first node of an empty bucket.
    void Link(Node* node);
    // A new node holding the hash and a copy of the key, not yet linked.
    Node* NewNode(std::uint64_t hash, const K& key);
    void DeleteNode(Node* node);
    // Destroys every key and frees the pool's blocks and the bucket array.
    void FreeAll();

    Node** m_buckets = nullptr;      // first node of each bucket, mask + 1 entries; owned
    Node* m_head = nullptr;          // first node of the node list
    std::uint64_t m_mask = 0;        // bucket count - 1; 0 before the first insert
    std::uint64_t m_count = 0;       // number of keys
    TNodePool m_pool;                // owns every node
    std::uint64_t m_usedBuckets = 0; // number of non-empty buckets
};

extern template class THashSet<std::uint32_t>;
extern template class THashSet<double>;
extern template class THashSet<std::string>;
