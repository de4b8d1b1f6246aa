// The hash functions, the node pool and the table operations of THashSet, instantiated
// for its three key types. See HashSet.h for the layout and the costs.
#include "util/HashSet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace
{

constexpr std::uint64_t kHashSeed = 654321;
constexpr std::uint64_t kHashSeedStep = 12435;
constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

// Every block starts with one word that links it to the block allocated before it.
constexpr std::uint64_t kBlockHeader = sizeof(void*);

// The cast goes through signed char, so the result is the same whether plain char is signed or
// not: 0x41 stays 0x41, while 0xE9 becomes 0xFFFFFFFFFFFFFFE9. Zero extension instead would change
// the hash of text holding bytes from 0x80 up.
std::uint64_t gSignExtended(unsigned char byte)
{
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(byte)));
}

// The links lie in raw pool memory that holds other objects at other times, so they are copied
// with memcpy instead of being read through a typed pointer.
void* gReadLink(const void* at)
{
    void* link;
    std::memcpy(&link, at, sizeof link);
    return link;
}

void gWriteLink(void* at, void* link)
{
    std::memcpy(at, &link, sizeof link);
}

// Declared without a body, so a key type that has no specialization below does not compile.
template <class K> struct THashTraits;

template <> struct THashTraits<std::uint32_t>
{
    static std::uint64_t Hash(std::uint32_t key) { return gHashMix(key); }
    static bool Equal(std::uint32_t a, std::uint32_t b) { return a == b; }
};

template <> struct THashTraits<double>
{
    static std::uint64_t Hash(double key) { return gHashMix(std::bit_cast<std::uint64_t>(key)); }
    // NOTE: compared as doubles after the hashes matched: +0.0 and -0.0 hash apart and so
    // stay two keys, and a NaN never equals anything, so each NaN inserted is a new key.
    static bool Equal(double a, double b) { return a == b; }
};

template <> struct THashTraits<std::string>
{
    // The hash takes the whole size, not the text up to a zero byte, which agrees with Equal:
    // strings with embedded zeros are told apart by both.
    static std::uint64_t Hash(const std::string& key) { return gHashMix(gHashBytes(key.data(), key.size())); }
    static bool Equal(const std::string& a, const std::string& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
    }
};

// The bucket count for n keys (n > 0): 2^(floor(log2(n*3/2 + 7)) + 1), computed without
// overflow. A count whose array could not be addressed fails as the allocator would.
std::uint64_t gBucketCountFor(std::uint64_t n, std::uint64_t entrySize)
{
    const std::uint64_t half = n / 2; // n*3/2 == n + n/2 in integers
    // Rearranged so that the test itself cannot wrap: past it, n + half + 7 fits in 64 bits.
    if (n > kMax64 - half - 7)
        throw std::bad_alloc();
    // For n = 1 the sum is 8, so bits is 4 and the table gets 16 buckets; n = 16 gives 31 and 32
    // buckets; n = 17 gives 32 and already 64 buckets. The count is a power of two, as masking a
    // hash with count - 1 requires.
    const int bits = gFloorLog2(n + half + 7) + 1;
    if (bits >= 63 || (std::uint64_t{1} << bits) > kMax64 / entrySize)
        throw std::bad_alloc();
    return std::uint64_t{1} << bits;
}

} // namespace

// ---- hash functions ----

std::uint64_t gHashStep(std::uint64_t h, std::uint64_t x)
{
    // The left shift moves x up by 7 bits in all and drops its top 7; the term x >> 25 brings
    // those back in at the low end, so they still count. All sums wrap modulo 2^64.
    return (h >> 13) + 987654321 + ((h + 4 * x) << 5) + (x >> 25);
}

// Hashes whole 8-byte words into h and the 0 to 7 bytes left over into t, then folds t into h.
// Each part is seeded with its own length: for n = 11, h starts at 12435 + 654321 = 666756 and t
// at 3 * 12435 + 654321 = 691626. The last fold happens even without a rest, so empty input has a
// well-defined hash too and data is not read.
std::uint64_t gHashBytes(const void* data, std::uint64_t n)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const std::uint64_t words = n / 8;
    std::uint64_t h = words * kHashSeedStep + kHashSeed;
    for (std::uint64_t w = 0; w < words; ++w, bytes += 8)
    {
        // The word is put together with the first byte lowest, so the value does not depend on the
        // machine's byte order or on the alignment of data.
        std::uint64_t x = 0;
        for (int b = 0; b < 8; ++b)
            x |= std::uint64_t{bytes[b]} << (8 * b);
        h = gHashStep(h, x);
    }
    const std::uint64_t rest = n % 8;
    std::uint64_t t = rest * kHashSeedStep + kHashSeed;
    for (std::uint64_t b = 0; b < rest; ++b)
        t = gHashStep(t, gSignExtended(bytes[b]));
    return gHashStep(h, t);
}

// The scheme of gHashBytes with four 16-bit units to a word. The rest is folded unit by unit, not
// byte by byte, so the two functions can differ over the same memory when n is not a multiple of
// 4.
std::uint64_t gHashWide(const char16_t* units, std::uint64_t n)
{
    const std::uint64_t words = n / 4;
    std::uint64_t h = words * kHashSeedStep + kHashSeed;
    for (std::uint64_t w = 0; w < words; ++w, units += 4)
    {
        std::uint64_t x = 0;
        for (int u = 0; u < 4; ++u)
            x |= std::uint64_t{units[u]} << (16 * u);
        h = gHashStep(h, x);
    }
    const std::uint64_t rest = n % 4;
    std::uint64_t t = rest * kHashSeedStep + kHashSeed;
    for (std::uint64_t u = 0; u < rest; ++u)
        t = gHashStep(t, units[u]);
    return gHashStep(h, t);
}

std::uint64_t gHashWords(const std::uint64_t* words, std::uint64_t n)
{
    std::uint64_t h = n * kHashSeedStep + kHashSeed;
    for (std::uint64_t i = 0; i < n; ++i)
        h = gHashStep(h, words[i]);
    return h;
}

// One step for each byte, with the full length in the seed. The result is not interchangeable with
// gHashBytes, which packs eight bytes into a step.
std::uint64_t gHashBytesEach(const void* data, std::uint64_t n)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t h = n * kHashSeedStep + kHashSeed;
    for (std::uint64_t i = 0; i < n; ++i)
        h = gHashStep(h, gSignExtended(bytes[i]));
    return h;
}

std::uint64_t gHashUnitsEach(const char16_t* units, std::uint64_t n)
{
    std::uint64_t h = n * kHashSeedStep + kHashSeed;
    for (std::uint64_t i = 0; i < n; ++i)
        h = gHashStep(h, units[i]);
    return h;
}

// Unsigned arithmetic that wraps; the final shift folds high bits into the low ones, which the
// tables mask out as the bucket. Keys below 32 hash to themselves, and 256 gives 256 + 8 + 0 - 1 =
// 263.
std::uint64_t gHashMix(std::uint64_t k)
{
    const std::uint64_t h = k + k / 32 + k / 16384 - k / 256;
    return h ^ (h >> 31);
}

int gFloorLog2(std::uint64_t x)
{
    return x == 0 ? -1 : 63 - std::countl_zero(x);
}

std::uint64_t gHashString(const std::string& text)
{
    return gHashBytes(text.data(), text.size());
}

std::uint64_t gHashString(const std::u16string& text)
{
    return gHashWide(text.data(), text.size());
}

// A null pointer hashes as the empty text. The length ends at the first zero byte, so a
// std::string with an embedded zero hashes differently from its c_str().
std::uint64_t gHashString(const char* text)
{
    return text ? gHashBytes(text, std::strlen(text)) : gHashBytes("", 0);
}

std::uint64_t gHashString(const char16_t* text)
{
    if (!text)
        return gHashWide(u"", 0);
    return gHashWide(text, std::char_traits<char16_t>::length(text));
}

// The added constant sets this hash apart from gHashString of the same bytes, so a hash from one
// must not be used to look up an entry filed under the other.
std::uint64_t gHashCStringU(const CStringU& text)
{
    return gHashBytes(text.GetBytes(), std::strlen(text.GetBytes())) + 1010101;
}

// ---- TNodePool ----

TNodePool::TNodePool(std::uint64_t nodeSize) : m_nodeSize(std::max<std::uint64_t>(nodeSize, 8)) {}

TNodePool::~TNodePool()
{
    Release();
}

// How many nodes the next block gets. With 32-byte nodes the total runs 1, 3, 7, 15, 31, 63,
// roughly doubling while it takes less than 1000 bytes; after that a block adds a third of the
// total (63 / 3 = 21), up to 16000 bytes or 500 nodes. The result is at least 1, which Allocate
// relies on after Grow.
std::uint64_t TNodePool::GrowthCount() const
{
    const std::uint64_t s = m_nodeSize;
    const std::uint64_t t = m_totalNodes;
    if (t == 0)
        return s < 20 ? 40 / s : 1;
    // The products s*t below are tested by division so that no size overflows.
    if (t <= 999 / s) // s*t < 1000
        return t + 1;
    std::uint64_t n = std::max<std::uint64_t>(t / 3, 1);
    if (n > 16000 / s) // s*n > 16000
        n = std::max<std::uint64_t>(16000 / s, 1);
    return n;
}

// Returns raw memory: the node freed last if there is one, else the next unused piece of the
// newest block. The caller constructs the object in it.
void* TNodePool::Allocate()
{
    if (m_freeList)
    {
        void* node = m_freeList;
        m_freeList = gReadLink(node);
        return node;
    }
    if (m_freshCount == 0)
        Grow();
    void* node = m_nextFresh;
    m_nextFresh += m_nodeSize;
    --m_freshCount;
    return node;
}

// The link overwrites the node's first bytes, so the object must have been destroyed before. The
// constructor's minimum node size of 8 leaves room for it.
void TNodePool::Free(void* node)
{
    gWriteLink(node, m_freeList);
    m_freeList = node;
}

// Compares n with all nodes ever allocated, used ones included. One call adds at most about 4000
// bytes, so this is a head start and no guarantee: with 32-byte nodes, Reserve(1000) on an empty
// pool adds 125, and Allocate grows the pool for the others.
void TNodePool::Reserve(std::uint64_t n)
{
    if (m_totalNodes >= n)
        return;
    std::uint64_t d = std::max<std::uint64_t>(n - m_totalNodes, 2);
    if (d > 4000 / m_nodeSize) // s*d > 4000
        d = std::max<std::uint64_t>(4000 / m_nodeSize, 1);
    AddBlock(d);
}

void TNodePool::Grow()
{
    AddBlock(GrowthCount());
}

void TNodePool::AddBlock(std::uint64_t n)
{
    if (n > (kMax64 - kBlockHeader) / m_nodeSize)
        throw std::bad_alloc();
    // The members change only after this allocation has succeeded, so a throw leaves the pool as
    // it was.
    char* block = static_cast<char*>(::operator new(kBlockHeader + m_nodeSize * n));
    gWriteLink(block, m_blocks);
    m_blocks = block;
    m_nextFresh = block + kBlockHeader;
    m_freshCount = n;
    m_totalNodes += n;
}

// Frees the blocks without running any destructor; the owner must have destroyed the objects in
// them first. The pool can be used again afterwards, and a second call does nothing.
void TNodePool::Release()
{
    while (m_blocks)
    {
        void* before = gReadLink(m_blocks);
        ::operator delete(m_blocks);
        m_blocks = before;
    }
    m_freeList = nullptr;
    m_totalNodes = 0;
    m_nextFresh = nullptr;
    m_freshCount = 0;
}

void TNodePool::Swap(TNodePool& other) noexcept
{
    std::swap(m_freeList, other.m_freeList);
    // The node size travels with the blocks, since the free list and the fresh range are cut to
    // it.
    std::swap(m_nodeSize, other.m_nodeSize);
    std::swap(m_totalNodes, other.m_totalNodes);
    std::swap(m_blocks, other.m_blocks);
    std::swap(m_nextFresh, other.m_nextFresh);
    std::swap(m_freshCount, other.m_freshCount);
}

std::uint64_t TNodePool::GetBlockCount() const
{
    std::uint64_t n = 0;
    for (void* block = m_blocks; block; block = gReadLink(block))
        ++n;
    return n;
}

// Walks the whole free list, so the cost grows with the number of freed nodes.
std::uint64_t TNodePool::GetAvailableCount() const
{
    std::uint64_t n = m_freshCount;
    for (void* node = m_freeList; node; node = gReadLink(node))
        ++n;
    return n;
}

// ---- THashSet ----

template <class K> THashSet<K>::THashSet() : m_pool(sizeof(Node))
{
    // Nodes follow an 8-byte block header back to back, so they need no more alignment.
    static_assert(alignof(Node) <= kBlockHeader && sizeof(Node) % alignof(Node) == 0);
}

// Delegating to the default constructor makes the object complete before the copy begins, so if
// copying a key throws, the destructor runs and frees what was copied so far.
template <class K> THashSet<K>::THashSet(const THashSet& other) : THashSet()
{
    *this = other;
}

template <class K> THashSet<K>& THashSet<K>::operator=(const THashSet& other)
{
    // Without this test Clear would empty the source as well.
    if (&other == this)
        return *this;
    Clear();
    if (other.m_count == 0)
        return *this;
    const std::uint64_t n = std::max(other.m_count, m_count);
    m_pool.Reserve(n);
    // Clear kept the old bucket array; this replaces it when its size does not suit n, which can
    // also make it smaller.
    Rehash(n);
    // NOTE: linked without a search (the source's keys are unique); counted one by one so
    // that the table stays sound when copying a key throws.
    for (const Node* node = other.m_head; node; node = node->next)
    {
        Link(NewNode(node->hash, node->key));
        ++m_count;
    }
    return *this;
}

template <class K> THashSet<K>::THashSet(THashSet&& other) noexcept : THashSet()
{
    Swap(other);
}

// The old contents pass to other and live until it is cleared or destroyed.
template <class K> THashSet<K>& THashSet<K>::operator=(THashSet&& other) noexcept
{
    Swap(other);
    return *this;
}

template <class K> THashSet<K>::~THashSet()
{
    FreeAll();
}

template <class K> void THashSet<K>::Swap(THashSet& other) noexcept
{
    std::swap(m_buckets, other.m_buckets);
    std::swap(m_head, other.m_head);
    std::swap(m_mask, other.m_mask);
    std::swap(m_count, other.m_count);
    m_pool.Swap(other.m_pool);
    std::swap(m_usedBuckets, other.m_usedBuckets);
}

template <class K> std::uint64_t THashSet<K>::HashOf(const K& key)
{
    return THashTraits<K>::Hash(key);
}

// Keeps the keys at about half the buckets or fewer. With 16 buckets (mask 15) the ninth insert
// finds 2 * 8 >= 15 and asks for Rehash(16), which gives 32 buckets.
template <class K> std::pair<const typename THashSet<K>::Node*, bool> THashSet<K>::Insert(const K& key)
{
    // NOTE: the growth check comes before the search, so inserting a present key can
    // still grow the table.
    if (2 * m_count >= m_mask)
        Rehash(m_mask + 1);
    return InsertWithHash(HashOf(key), key);
}

// The hash must be the one HashOf gives for the key if Find is to reach the entry later. Apart
// from creating the first bucket array, this does not grow the table, so many additions this way
// lengthen the runs that Search walks unless Reserve made room.
template <class K>
std::pair<const typename THashSet<K>::Node*, bool> THashSet<K>::InsertWithHash(std::uint64_t hash,
                                                                               const K& key)
{
    // Without the growth check a first insert would find no bucket array to link into.
    if (!m_buckets)
        Rehash(1);
    if (Node* found = Search(hash, key))
        return {found, false};
    // The only step after the search that can throw; nothing is linked or counted yet, so a
    // failure leaves the keys as they were.
    Node* node = NewNode(hash, key);
    Link(node);
    ++m_count;
    return {node, true};
}

template <class K> void THashSet<K>::AddWithHash(std::uint64_t hash, const K& key)
{
    InsertWithHash(hash, key);
}

template <class K> const typename THashSet<K>::Node* THashSet<K>::Find(const K& key) const
{
    // Also guards Search, which reads m_buckets without a test and would fail on a table that has
    // no array yet.
    if (m_count == 0)
        return nullptr;
    return Search(HashOf(key), key);
}

// All nodes form one list in which the nodes of a bucket stand next to each other, and
// m_buckets[i] points to the first of them. The walk therefore ends at the first node of another
// bucket.
template <class K> typename THashSet<K>::Node* THashSet<K>::Search(std::uint64_t hash, const K& key) const
{
    const std::uint64_t i = hash & m_mask;
    for (Node* node = m_buckets[i]; node && (node->hash & m_mask) == i; node = node->next)
        if (node->hash == hash && THashTraits<K>::Equal(node->key, key))
            return node;
    return nullptr;
}

// Inserts behind the bucket's first node, or at the head of the list for an empty bucket. Either
// way no other bucket's run is split, which Search and Erase depend on. The count is left to the
// caller, because RebuildBuckets relinks nodes already counted.
template <class K> void THashSet<K>::Link(Node* node)
{
    const std::uint64_t i = node->hash & m_mask;
    Node* first = m_buckets[i];
    if (first)
    {
        // The bucket's first node stays first; the newest node becomes the second.
        node->prev = first;
        node->next = first->next;
        if (first->next)
            first->next->prev = node;
        first->next = node;
        return;
    }
    node->prev = nullptr;
    node->next = m_head;
    if (m_head)
        m_head->prev = node;
    m_head = node;
    m_buckets[i] = node;
    ++m_usedBuckets;
}

template <class K> typename THashSet<K>::Node* THashSet<K>::NewNode(std::uint64_t hash, const K& key)
{
    void* memory = m_pool.Allocate();
    try
    {
        return new (memory) Node{hash, nullptr, nullptr, key};
    }
    catch (...)
    {
        m_pool.Free(memory);
        throw;
    }
}

// Free writes its link over the start of the node, so hash, next and prev must be read before this
// call.
template <class K> void THashSet<K>::DeleteNode(Node* node)
{
    node->~Node();
    m_pool.Free(node);
}

// The node must belong to this table. Its neighbours are joined first, then the bucket is repaired
// from the node's own links, which stay readable until DeleteNode.
template <class K> void THashSet<K>::Erase(const Node* constNode)
{
    if (!constNode)
        return;
    // The table owns its nodes; callers only ever hold them read-only.
    Node* node = const_cast<Node*>(constNode);
    if (node->prev)
        node->prev->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    const std::uint64_t i = node->hash & m_mask;
    if (m_buckets[i] == node)
    {
        // The erased node was the first of its bucket: its successor takes over if it falls in the
        // same bucket, else the bucket is now empty.
        if (node->next && (node->next->hash & m_mask) == i)
            m_buckets[i] = node->next;
        else
        {
            m_buckets[i] = nullptr;
            --m_usedBuckets;
        }
    }
    DeleteNode(node);
    --m_count;
    // The last node is already destroyed, so the pool's blocks can go; the bucket array stays,
    // with every entry null.
    if (m_count == 0 && m_pool.GetTotalNodes() > 1)
        m_pool.Release();
}

template <class K> bool THashSet<K>::Erase(const K& key)
{
    const Node* node = Find(key);
    if (!node)
        return false;
    Erase(node);
    return true;
}

// Empties the table but keeps the bucket array and the pool's memory for reuse. The buckets are
// reset first, since the short way reads the hashes of nodes that the loop below destroys.
template <class K> void THashSet<K>::Clear()
{
    if (m_buckets)
    {
        // A full sweep is cheaper than visiting the listed nodes once they are many.
        if (m_count > m_mask / 4)
            std::fill(m_buckets, m_buckets + m_mask + 1, nullptr);
        else
            for (const Node* node = m_head; node; node = node->next)
                m_buckets[node->hash & m_mask] = nullptr;
    }
    for (Node* node = m_head; node;)
    {
        Node* next = node->next;
        DeleteNode(node);
        node = next;
    }
    m_head = nullptr;
    m_count = 0;
    m_usedBuckets = 0;
}

// Destroys the keys without handing nodes back one by one, as Release drops all blocks at once.
// The members are left pointing at freed memory, so only the destructor may stop here; ReleaseAll
// goes on to ForgetStorage.
template <class K> void THashSet<K>::FreeAll()
{
    for (Node* node = m_head; node;)
    {
        Node* next = node->next;
        node->~Node();
        node = next;
    }
    m_pool.Release();
    delete[] m_buckets;
}

template <class K> void THashSet<K>::ReleaseAll()
{
    FreeAll();
    ForgetStorage();
}

template <class K> void THashSet<K>::ForgetStorage()
{
    m_buckets = nullptr;
    m_head = nullptr;
    m_mask = 0;
    m_count = 0;
    m_usedBuckets = 0;
}

// Relinks every node under the current mask from its stored hash, without hashing a key or moving
// a node. Pointers to nodes stay valid, but the order of the list can change.
template <class K> void THashSet<K>::RebuildBuckets()
{
    if (!m_buckets)
        return;
    std::fill(m_buckets, m_buckets + m_mask + 1, nullptr);
    m_usedBuckets = 0;
    Node* node = m_head;
    m_head = nullptr;
    while (node)
    {
        // Saved first, because Link overwrites node->next.
        Node* next = node->next;
        Link(node);
        node = next;
    }
}

template <class K> void THashSet<K>::Reserve(std::uint64_t n)
{
    const std::uint64_t m = std::max(n, m_count);
    m_pool.Reserve(m);
    Rehash(m);
}

// Sizes the bucket array for n keys, never for fewer than are present; it can shrink the array as
// well as grow it.
template <class K> void THashSet<K>::Rehash(std::uint64_t n)
{
    n = std::max(n, m_count);
    if (n == 0)
    {
        Clear();
        return;
    }
    const std::uint64_t bucketCount = gBucketCountFor(n, sizeof(Node*));
    if (m_buckets && bucketCount == m_mask + 1)
        return;
    // NOTE: the new array is allocated before the old one is freed, so a failed
    // allocation leaves the table as it was.
    Node** buckets = new Node*[bucketCount]();
    delete[] m_buckets;
    m_buckets = buckets;
    m_mask = bucketCount - 1;
    RebuildBuckets();
}

// The copy is sized for the present keys, and the old storage is freed with fresh. Pointers to
// nodes obtained earlier become invalid; if the copy throws, the table is unchanged.
template <class K> void THashSet<K>::Compact()
{
    THashSet fresh(*this);
    Swap(fresh);
}

// The member definitions are in this source file, so a further key type needs both a THashTraits
// specialization above and a line here.
template class THashSet<std::uint32_t>;
template class THashSet<double>;
template class THashSet<std::string>;
