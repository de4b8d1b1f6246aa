// The temporary table of one class split: from a magic number to the new class that holds
// the members with that signature. Its map has a prime bucket count from the power-of-two
// prime table, starting at entry 4 (17 buckets) and moving to the next entry whenever 1.2
// times the entries would exceed 2^log2Size, so that a split of n members costs O(n).
//
// Each entry keeps its key hash (gMagicKeyHash), compared before the key on lookup. A table
// lives for one split and frees its map when destroyed, also when an error unwinds.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>
#include <vector>

// The key hash of a magic number: 16807 * (k % 127773) - 2836 * (k / 127773), plus
// 2147483647 when negative (truncating division, 32-bit arithmetic).
std::int32_t gMagicKeyHash(std::int32_t key);

// The map behind a ClassTable: a chained hash map from a magic number to a class, with a
// fixed bucket count; storing a present key replaces its class.
class ClassRecMap
{
public:
    explicit ClassRecMap(std::uint64_t bucketCount);

    ClassRec* Lookup(std::int32_t key) const;
    void SetAt(std::int32_t key, ClassRec* cls);
    std::int64_t GetCount() const { return static_cast<std::int64_t>(m_entries.size()); }
    std::uint64_t GetBucketCount() const { return m_heads.size(); }
    // Calls visit(key, class) for every entry: buckets in index order, each chain from its head.
    template <class TVisit> void ForEach(TVisit visit) const
    {
        for (std::int32_t head : m_heads)
        {
            for (std::int32_t i = head; i >= 0; i = m_entries[static_cast<std::size_t>(i)].next)
                visit(m_entries[static_cast<std::size_t>(i)].key, m_entries[static_cast<std::size_t>(i)].cls);
        }
    }

private:
    struct TEntry
    {
        std::int32_t key;   // the magic number
        std::uint32_t hash; // gMagicKeyHash of the key
        ClassRec* cls;      // the class; not owned
        std::int32_t next;  // index of the next entry of the bucket chain, -1 at its end
    };

    std::uint32_t BucketOf(std::uint32_t hash) const
    {
        return static_cast<std::uint32_t>(hash % m_heads.size());
    }

    std::vector<std::int32_t> m_heads; // first entry of each bucket chain, -1 for none
    std::vector<TEntry> m_entries;     // every entry; new entries head their chain
};

class ClassTable
{
public:
    ClassTable();
    ~ClassTable();
    ClassTable(const ClassTable&) = delete;
    ClassTable& operator=(const ClassTable&) = delete;

    // The class stored for the magic, or null.
    ClassRec* Lookup(std::int32_t magic) const;
    // Stores the class for the magic, growing the map as described above.
    void Insert(std::int32_t magic, ClassRec* cls);
    // Builds a map with the bucket count of the prime table's entry log2Size and copies every
    // entry into it in the old map's order.
    void Rehash();

    int GetLog2Size() const { return m_log2Size; }
    int GetCount() const { return m_count; }
    // The map's bucket count, 0 without a map.
    std::uint64_t GetBucketCount() const { return m_map ? m_map->GetBucketCount() : 0; }

private:
    int m_log2Size;     // the map's bucket count is the power-of-two prime of this entry
    int m_count;        // keys inserted
    ClassRecMap* m_map; // owned; null until the first insert
};
