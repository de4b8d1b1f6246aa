// The class table of a split and its map.
#include "model/ClassTable.h"

#include "util/Primes.h"

#include <algorithm>
#include <cmath>

namespace
{

// The first log2Size of a table: the nearest integer to log(16) / log(2).
int gInitialLog2Size()
{
    return static_cast<int>(std::lround(std::ceil(std::log(16.0) / std::log(2.0))));
}

constexpr int kMinimumLog2Size = 4;
// Insert multiplies the entry count by this, so the map grows before there is one entry per
// 2^log2Size.
constexpr double kGrowthFactor = 1.2;

} // namespace

std::int32_t gMagicKeyHash(std::int32_t key)
{
    // Splitting the key keeps 16807 * key modulo 2147483647 within 32 bits, since the remainder
    // stays below 127773 in magnitude. Key 127773 gives q 1, r 0 and h -2836, which the correction
    // turns into 2147480811.
    const std::int32_t q = key / 127773;
    const std::int32_t r = key % 127773;
    std::int32_t h = 16807 * r - 2836 * q;
    if (h < 0)
        h += 2147483647;
    return h;
}

// At least one bucket must exist, because BucketOf takes the hash modulo the bucket count.
ClassRecMap::ClassRecMap(std::uint64_t bucketCount) : m_heads(std::max<std::uint64_t>(bucketCount, 1), -1) {}

ClassRec* ClassRecMap::Lookup(std::int32_t key) const
{
    const auto hash = static_cast<std::uint32_t>(gMagicKeyHash(key));
    for (std::int32_t i = m_heads[BucketOf(hash)]; i >= 0; i = m_entries[static_cast<std::size_t>(i)].next)
    {
        const TEntry& entry = m_entries[static_cast<std::size_t>(i)];
        if (entry.hash == hash && entry.key == key)
            return entry.cls;
    }
    return nullptr;
}

void ClassRecMap::SetAt(std::int32_t key, ClassRec* cls)
{
    const auto hash = static_cast<std::uint32_t>(gMagicKeyHash(key));
    // This reference stays valid across the push_back below, which can reallocate m_entries but
    // not m_heads.
    std::int32_t& head = m_heads[BucketOf(hash)];
    for (std::int32_t i = head; i >= 0; i = m_entries[static_cast<std::size_t>(i)].next)
    {
        TEntry& entry = m_entries[static_cast<std::size_t>(i)];
        if (entry.hash == hash && entry.key == key)
        {
            entry.cls = cls;
            return;
        }
    }
    // The new entry takes the old head as its successor, so it must be stored before head is
    // overwritten.
    m_entries.push_back(TEntry{key, hash, cls, head});
    head = static_cast<std::int32_t>(m_entries.size() - 1);
}

ClassTable::ClassTable() : m_log2Size(gInitialLog2Size()), m_count(0), m_map(nullptr) {}

ClassTable::~ClassTable()
{
    delete m_map;
}

ClassRec* ClassTable::Lookup(std::int32_t magic) const
{
    return m_map ? m_map->Lookup(magic) : nullptr;
}

void ClassTable::Insert(std::int32_t magic, ClassRec* cls)
{
    if (m_map == nullptr)
    {
        m_log2Size = std::max(m_log2Size, kMinimumLog2Size);
        Rehash();
        m_map->SetAt(magic, cls);
        ++m_count;
        return;
    }
    // An unchanged count after SetAt means the key was present and only its class was replaced, so
    // neither m_count nor the size changes.
    const std::int64_t before = m_map->GetCount();
    m_map->SetAt(magic, cls);
    if (m_map->GetCount() == before)
        return;
    ++m_count;
    // The product is truncated: at log2Size 4, 14 entries give 16 and stay, while the 15th gives
    // about 18 and triggers the rehash.
    const auto grown = static_cast<std::int64_t>(static_cast<double>(m_map->GetCount()) * kGrowthFactor);
    if (grown > (std::int64_t{1} << m_log2Size))
    {
        ++m_log2Size;
        Rehash();
    }
}

void ClassTable::Rehash()
{
    auto* map = new ClassRecMap(gPowerOfTwoPrime(m_log2Size));
    if (m_map != nullptr)
        m_map->ForEach([map](std::int32_t key, ClassRec* cls) { map->SetAt(key, cls); });
    // The old map can go only after its entries are copied; the classes themselves are not owned
    // and survive.
    delete m_map;
    m_map = map;
}
