// The hash set: the worked hash values and the word and tail paths of the hash family,
// growth of the bucket array and the node pool, the bucket runs of the node list, the
// key rules of the three instances, and copying, compacting and releasing.
#include "util/HashSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace
{

using TUIntSet = THashSet<std::uint32_t>;

// Copies the keys in node list order, unsorted, so a comparison with a literal vector pins where
// each insert linked its node.
template <class K> std::vector<K> gKeysOf(const THashSet<K>& set)
{
    return std::vector<K>(set.begin(), set.end());
}

// Checks what every table operation must keep: list links, the bucket runs, the counts.
template <class K> void ExpectSound(const THashSet<K>& set)
{
    // The ASSERT checks below return from this helper only, so after a failure the calling test
    // carries on. Not usable for a set that holds NaN: Find(node->key) cannot return such a node.
    std::uint64_t count = 0;
    std::uint64_t runs = 0;
    const typename THashSet<K>::Node* prev = nullptr;
    for (auto it = set.begin(); it != set.end(); ++it)
    {
        const auto* node = it.GetNode();
        // The walk follows the forward direction, and this compares each back link with the node
        // just left. The first node must have a null prev.
        ASSERT_EQ(node->prev, prev);
        // Comparing node addresses, not just keys, also catches a duplicate key, since Find could
        // return only one of the two nodes.
        ASSERT_EQ(set.Find(node->key), node);
        // The null test must come first, as the first node has no predecessor to read a hash from.
        // Buckets in the order A, A, B count as 2 runs, while A, B, A would count 3 for 2 used
        // buckets and fail below.
        if (!prev || set.BucketOf(prev->hash) != set.BucketOf(node->hash))
            ++runs;
        prev = node;
        ++count;
    }
    EXPECT_EQ(count, set.Size());
    // One run per used bucket means the nodes of each bucket stand together.
    EXPECT_EQ(runs, set.GetUsedBucketCount());
    // Equality is allowed: 8 keys in 16 buckets pass, and a table without buckets passes as 0 <=
    // 0.
    EXPECT_LE(2 * set.Size(), set.GetBucketCount());
}

// Keys whose hashes fall into one bucket of a 16-bucket table.
std::vector<std::uint32_t> gKeysOfOneBucket(std::size_t n)
{
    std::vector<std::uint32_t> keys;
    // The mask 15 matches the table only while it has 16 buckets, so callers must insert at most 8
    // keys in total. The search starts at 0, whose own bucket is the target, so the first key
    // returned is 0.
    const std::uint64_t bucket = TUIntSet::HashOf(0) & 15;
    for (std::uint32_t k = 0; keys.size() < n; ++k)
        if ((TUIntSet::HashOf(k) & 15) == bucket)
            keys.push_back(k);
    return keys;
}

// ---- hash functions ----

TEST(HashFunctions, GiveTheWorkedValues)
{
    // With no bytes, both the word hash and the tail hash are the bare seed 654321, so this is
    // gHashStep(654321, 654321). A null string must give the same value as an empty one.
    EXPECT_EQ(gHashBytes("", 0), 1092345760u);
    EXPECT_EQ(gHashBytes("abc", 3), 136530293970124u);
    EXPECT_EQ(gHashString(std::string("abc")), 136530293970124u);
    EXPECT_EQ(gHashString("abc"), 136530293970124u);
    EXPECT_EQ(gHashString(static_cast<const char*>(nullptr)), 1092345760u);
    EXPECT_EQ(gHashStep(1, 2), 987654321u + (9u << 5));
}

TEST(HashFunctions, TakeWholeWordsFirstAndFoldTheTailIn)
{
    const std::uint64_t seed = 654321;
    const std::uint64_t step = 12435;
    // 8 bytes: the word path only; the tail hash is the bare seed.
    const char eight[] = "ABCDEFGH";
    // One word starts its hash at 1 * step + seed, and the tail hash is folded in last even when
    // there is no tail. The constant has 'A' (0x41) in its lowest byte, the little-endian reading
    // of the text.
    EXPECT_EQ(gHashBytes(eight, 8), gHashStep(gHashStep(step + seed, 0x4847464544434241u), seed));
    // 7 bytes: the tail path only, each byte sign-extended.
    const char seven[] = "\x80\x01\x02\x03\x04\x05\xFF";
    // The tail starts from its own byte count, here 7, and with no whole word the word hash stays
    // at the seed. Sign extension turns the byte 0x80 into 0xFFFFFFFFFFFFFF80, so an unsigned read
    // would change the hash.
    std::uint64_t tail = 7 * step + seed;
    for (int i = 0; i < 7; ++i)
        tail = gHashStep(
            tail, static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(seven[i]))));
    EXPECT_EQ(gHashBytes(seven, 7), gHashStep(seed, tail));
    // 9 bytes: one word and a one-byte tail.
    EXPECT_EQ(gHashBytes("ABCDEFGHz", 9),
              gHashStep(gHashStep(step + seed, 0x4847464544434241u), gHashStep(step + seed, 'z')));

    // Wide text: four units per word, tail units widened without sign.
    const char16_t units[] = u"abcd\xFFFF";
    // Five units make one word, with 'a' (0x0061) lowest, and a tail of one. The last unit must
    // enter as 0xFFFF; sign extension would make it all ones.
    EXPECT_EQ(gHashWide(units, 5),
              gHashStep(gHashStep(step + seed, 0x0064006300620061u), gHashStep(step + seed, 0xFFFF)));
    EXPECT_EQ(gHashString(std::u16string(units)), gHashWide(units, 5));
    EXPECT_EQ(gHashString(units), gHashWide(units, 5));
    EXPECT_EQ(gHashString(static_cast<const char16_t*>(nullptr)), gHashWide(u"", 0));
}

TEST(HashFunctions, HashEachElementFromTheCountSeed)
{
    // These functions have no separate word and tail hashes: one running value starts at count *
    // 12435 + 654321 and takes in the elements in order.
    const std::uint64_t seed2 = 2 * 12435 + 654321;
    const std::uint64_t words[] = {7, 1ull << 40};
    EXPECT_EQ(gHashWords(words, 2), gHashStep(gHashStep(seed2, 7), 1ull << 40));
    // Bytes are widened with their sign here as well, whereas the 16-bit unit 0x8000 in the next
    // check stays 0x8000.
    EXPECT_EQ(gHashBytesEach("\x01\x80", 2), gHashStep(gHashStep(seed2, 1), 0xFFFFFFFFFFFFFF80u));
    EXPECT_EQ(gHashUnitsEach(u"\x01\x8000", 2), gHashStep(gHashStep(seed2, 1), 0x8000));
    // A count of 0 gives the bare seed, and the pointer may then be null.
    EXPECT_EQ(gHashWords(nullptr, 0), 654321u);
}

TEST(HashFunctions, MixAndFloorLog2)
{
    EXPECT_EQ(gHashMix(0), 0u);
    EXPECT_EQ(gHashMix(256), 263u); // 256 + 8 + 0 - 1
    const std::uint64_t k = 1ull << 40;
    const std::uint64_t h = k + k / 32 + k / 16384 - k / 256;
    // The last step changes only values of 2^31 and above, which is why the check for 256 needs no
    // xor and this one uses 2^40.
    EXPECT_EQ(gHashMix(k), h ^ (h >> 31));

    // Zero has no highest set bit and gives -1, so a caller must rule it out before using the
    // result as a shift count.
    EXPECT_EQ(gFloorLog2(0), -1);
    EXPECT_EQ(gFloorLog2(1), 0);
    EXPECT_EQ(gFloorLog2(255), 7);
    EXPECT_EQ(gFloorLog2(256), 8);
    EXPECT_EQ(gFloorLog2(~0ull), 63);
}

TEST(HashFunctions, StoredFormHashOfCStringUCountsTheMarker)
{
    EXPECT_EQ(gHashCStringU(CStringU(std::string("abc"))), 136530293970124u + 1010101);
    // The literal is split because a, b and c are hex digits: written in one piece, the escape
    // would run on through them.
    const CStringU marked(std::string("\x80"
                                      "abc"));
    EXPECT_EQ(gHashCStringU(marked), gHashBytes("\x80"
                                                "abc",
                                                4) +
                                         1010101);
    // The leading 0x80 byte is hashed with the rest, so two strings that differ only in it get
    // different hashes.
    EXPECT_NE(gHashCStringU(marked), gHashCStringU(CStringU(std::string("abc"))));
    // The stored bytes end at the first zero byte.
    EXPECT_EQ(gHashCStringU(CStringU(std::string("ab\0cd", 5))), gHashBytes("ab", 2) + 1010101);
}

// ---- growth ----

TEST(HashSetGrowth, BucketsDoubleWhenHalfFull)
{
    struct Case
    {
        std::uint32_t keys;
        std::uint64_t buckets;
    };
    // The size is checked before each insert: with 8 keys in 16 buckets, 2 * 8 reaches 16, so the
    // ninth insert doubles to 32. Key 17 gives 64, key 33 gives 128, and 1000 keys pass the last
    // doubling at key 513.
    const Case cases[] = {{0, 0}, {1, 16}, {8, 16}, {9, 32}, {16, 32}, {17, 64}, {33, 128}, {1000, 2048}};
    for (const Case& c : cases)
    {
        TUIntSet set;
        for (std::uint32_t k = 0; k < c.keys; ++k)
            EXPECT_TRUE(set.Insert(k * 7919).second);
        EXPECT_EQ(set.GetBucketCount(), c.buckets) << c.keys << " keys";
        EXPECT_EQ(set.Size(), c.keys);
        ExpectSound(set);
    }
}

TEST(HashSetGrowth, TheNinthInsertGrowsEvenForAPresentKey)
{
    TUIntSet set;
    for (std::uint32_t k = 0; k < 8; ++k)
        set.Insert(k);
    ASSERT_EQ(set.GetBucketCount(), 16u);
    // The growth check runs before the key is looked up, so even an insert that adds nothing can
    // rebuild the bucket array.
    const auto [node, inserted] = set.Insert(3);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(node->key, 3u);
    EXPECT_EQ(set.Size(), 8u);
    EXPECT_EQ(set.GetBucketCount(), 32u);
    ExpectSound(set);
}

TEST(HashSetGrowth, RehashSizesTheArrayForTheCount)
{
    struct Case
    {
        std::uint64_t n;
        std::uint64_t buckets;
    };
    // Rehash does not pick the sizes that single inserts reach: six inserted keys still sit in 16
    // buckets, but Rehash(6) asks for 32. Compacting to 5 keys further down relies on 5 still
    // giving 16.
    const Case cases[] = {{1, 16}, {5, 16}, {6, 32}, {16, 32}, {32, 64}, {100, 256}};
    for (const Case& c : cases)
    {
        TUIntSet set;
        set.Insert(1);
        set.Rehash(c.n);
        EXPECT_EQ(set.GetBucketCount(), c.buckets) << c.n;
        EXPECT_NE(set.Find(1), nullptr);
    }

    // Never below the present count.
    TUIntSet set;
    for (std::uint32_t k = 0; k < 40; ++k)
        set.Insert(k);
    // The request for 1 counts as 40, the keys present. 64 buckets would be half full at 32 keys,
    // so the array stays at 128.
    set.Rehash(1);
    EXPECT_EQ(set.GetBucketCount(), 128u);
    ExpectSound(set);

    TUIntSet empty;
    empty.Rehash(0);
    EXPECT_EQ(empty.GetBucketCount(), 0u);
}

TEST(HashSetGrowth, AnImpossibleSizeFailsAndLeavesTheTableIntact)
{
    TUIntSet set;
    set.Insert(5);
    // The failure must come before the old array is given up, since the key and the 16 buckets
    // have to survive it.
    EXPECT_THROW(set.Rehash(~0ull), std::bad_alloc);
    EXPECT_THROW(set.Reserve(1ull << 62), std::bad_alloc);
    EXPECT_EQ(set.GetBucketCount(), 16u);
    EXPECT_NE(set.Find(5), nullptr);
    ExpectSound(set);
}

TEST(HashSetGrowth, ReserveMakesRoomAtOnce)
{
    TUIntSet set;
    set.Reserve(100);
    EXPECT_EQ(set.GetBucketCount(), 256u);
    // 100 nodes of 32 bytes take 3200 bytes, below the 4000-byte limit of one reserved block, so
    // one block covers them all.
    EXPECT_EQ(set.GetPool().GetTotalNodes(), 100u);
    for (std::uint32_t k = 0; k < 100; ++k)
        set.Insert(k);
    EXPECT_EQ(set.GetBucketCount(), 256u);
    EXPECT_EQ(set.GetPool().GetBlockCount(), 1u);
    ExpectSound(set);
}

// ---- the node list and the buckets ----

TEST(HashSet, NeverUsedTableAnswersWithoutBuckets)
{
    TUIntSet set;
    EXPECT_EQ(set.Find(1), nullptr);
    EXPECT_FALSE(set.Erase(1u));
    // The cast selects the overload that takes a node. It accepts null, so the result of a failed
    // Find can be passed on directly.
    set.Erase(static_cast<const TUIntSet::Node*>(nullptr));
    set.Clear();
    set.RebuildBuckets();
    EXPECT_EQ(set.GetUsedBucketCount(), 0u);
    EXPECT_EQ(set.GetBucketCount(), 0u);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_TRUE(set.begin() == set.end());
}

TEST(HashSet, InsertingAPresentKeyReturnsItsNode)
{
    TUIntSet set;
    const auto first = set.Insert(42);
    const auto second = set.Insert(42);
    EXPECT_TRUE(first.second);
    EXPECT_FALSE(second.second);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(set.Size(), 1u);
    EXPECT_EQ(set.Find(42), first.first);
}

TEST(HashSet, ANewKeyOfAUsedBucketBecomesItsSecondNode)
{
    const std::vector<std::uint32_t> k = gKeysOfOneBucket(3);
    TUIntSet set;
    for (std::uint32_t key : k)
        set.Insert(key);
    // A new key is linked right behind the first node of its bucket: k[0], k[1] becomes k[0],
    // k[2], k[1]. The bucket's first node stays the same and the bucket's nodes stay adjacent.
    EXPECT_EQ(gKeysOf(set), (std::vector<std::uint32_t>{k[0], k[2], k[1]}));
    EXPECT_EQ(set.GetUsedBucketCount(), 1u);

    // A key of another bucket goes to the head of the list.
    std::uint32_t other = 0;
    while ((TUIntSet::HashOf(other) & 15) == (TUIntSet::HashOf(k[0]) & 15))
        ++other;
    set.Insert(other);
    EXPECT_EQ(gKeysOf(set), (std::vector<std::uint32_t>{other, k[0], k[2], k[1]}));
    EXPECT_EQ(set.GetUsedBucketCount(), 2u);
    ExpectSound(set);
}

TEST(HashSet, ErasingKeepsTheOtherNodesAndTheBucketRuns)
{
    const std::vector<std::uint32_t> k = gKeysOfOneBucket(3);
    TUIntSet set;
    for (std::uint32_t key : k)
        set.Insert(key);
    // The list is now k[0], k[2], k[1], so k[2] is the node that has to take over the bucket when
    // k[0] goes.
    const auto* second = set.Find(k[2]);
    const auto* third = set.Find(k[1]);

    // Erasing the bucket's first node makes its successor the first.
    EXPECT_TRUE(set.Erase(k[0]));
    // The same addresses as before show that erasing unlinks one node without moving the others.
    EXPECT_EQ(set.Find(k[2]), second);
    EXPECT_EQ(set.Find(k[1]), third);
    EXPECT_EQ(set.GetUsedBucketCount(), 1u);
    ExpectSound(set);

    set.Erase(set.Find(k[1]));
    EXPECT_EQ(gKeysOf(set), (std::vector<std::uint32_t>{k[2]}));
    EXPECT_FALSE(set.Erase(k[1]));
    set.Erase(set.Find(k[2]));
    EXPECT_EQ(set.GetUsedBucketCount(), 0u);
    EXPECT_TRUE(set.IsEmpty());
}

TEST(HashSet, ErasingTheLastKeyReleasesThePoolButKeepsTheBuckets)
{
    TUIntSet set;
    for (std::uint32_t k = 0; k < 5; ++k)
        set.Insert(k);
    for (std::uint32_t k = 0; k < 5; ++k)
        EXPECT_TRUE(set.Erase(k));
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.GetBucketCount(), 16u);
    // The five nodes came from several blocks, all given back with the last key. Node pointers
    // held by a caller are dangling from then on.
    EXPECT_EQ(set.GetPool().GetBlockCount(), 0u);
    EXPECT_EQ(set.GetPool().GetTotalNodes(), 0u);
    set.Insert(9);
    EXPECT_NE(set.Find(9), nullptr);

    // A pool that has only ever held one node keeps it.
    TUIntSet single;
    single.Insert(1);
    single.Erase(1u);
    EXPECT_EQ(single.GetPool().GetBlockCount(), 1u);
}

TEST(HashSet, ClearKeepsBucketsAndRecyclesNodes)
{
    // 3 keys leave 16 buckets, where a quarter is 4, and 12 keys leave 32, where it is 8, so the
    // two rounds fall on either side.
    for (std::uint32_t n : {3u, 12u}) // below and above a quarter of the buckets
    {
        TUIntSet set;
        for (std::uint32_t k = 0; k < n; ++k)
            set.Insert(k);
        const std::uint64_t buckets = set.GetBucketCount();
        const std::uint64_t total = set.GetPool().GetTotalNodes();
        set.Clear();
        EXPECT_TRUE(set.IsEmpty());
        EXPECT_EQ(set.GetUsedBucketCount(), 0u);
        EXPECT_EQ(set.GetBucketCount(), buckets);
        EXPECT_TRUE(set.begin() == set.end());
        // A bucket entry left behind by Clear would lead this lookup to a freed node.
        EXPECT_EQ(set.Find(0), nullptr);
        for (std::uint32_t k = 0; k < n; ++k)
            set.Insert(k + 100);
        EXPECT_EQ(set.GetPool().GetTotalNodes(), total); // the freed nodes were reused
        ExpectSound(set);
    }
}

TEST(HashSet, InsertWithAKnownHashIntoANeverUsedTableCreatesBuckets)
{
    TUIntSet set;
    // The caller supplies the hash, which must be HashOf of the same key, or the later Find would
    // search another bucket.
    const auto [node, inserted] = set.InsertWithHash(TUIntSet::HashOf(7), 7);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(set.GetBucketCount(), 16u);
    EXPECT_EQ(set.Find(7), node);

    TUIntSet other;
    other.AddWithHash(TUIntSet::HashOf(8), 8);
    // The second call finds the key present and adds nothing, which only the size can show as no
    // result is read.
    other.AddWithHash(TUIntSet::HashOf(8), 8);
    EXPECT_EQ(other.Size(), 1u);
    EXPECT_NE(other.Find(8), nullptr);
}

TEST(HashSet, RebuildAndReleaseKeepTheTableUsable)
{
    TUIntSet set;
    for (std::uint32_t k = 0; k < 20; ++k)
        set.Insert(k);
    set.RebuildBuckets();
    ExpectSound(set);
    EXPECT_EQ(set.Size(), 20u);

    set.ReleaseAll();
    EXPECT_EQ(set.GetBucketCount(), 0u);
    EXPECT_EQ(set.GetPool().GetBlockCount(), 0u);
    EXPECT_TRUE(set.IsEmpty());
    set.Insert(3);
    EXPECT_NE(set.Find(3), nullptr);
}

// ---- the key rules of the instances ----

TEST(HashSetKeys, DoublesCompareAsDoubles)
{
    THashSet<double> set;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(set.Insert(nan).second);
    // NaN is unequal to itself, so every insert adds another node that no lookup can find. A
    // bitwise comparison would have matched the first one.
    EXPECT_TRUE(set.Insert(nan).second);
    EXPECT_EQ(set.Find(nan), nullptr);
    EXPECT_TRUE(set.Insert(0.0).second);
    // The two zeros are equal as doubles, so it is their hashes that must keep them apart. The set
    // ends with four nodes: two NaNs, 0.0 and -0.0.
    EXPECT_TRUE(set.Insert(-0.0).second);
    EXPECT_FALSE(set.Insert(0.0).second);
    EXPECT_EQ(set.Size(), 4u);
    EXPECT_TRUE(std::signbit(set.Find(-0.0)->key));
}

TEST(HashSetKeys, StringsDifferAfterAnEmbeddedZero)
{
    THashSet<std::string> set;
    // The explicit length keeps the zero and the byte after it; built from the bare literal, both
    // strings would be "ab".
    const std::string a("ab\0c", 4);
    const std::string b("ab\0d", 4);
    EXPECT_TRUE(set.Insert(a).second);
    EXPECT_TRUE(set.Insert(b).second);
    EXPECT_TRUE(set.Insert(std::string("ab")).second);
    EXPECT_FALSE(set.Insert(a).second);
    EXPECT_EQ(set.Size(), 3u);
    EXPECT_EQ(set.Find(b)->key, b);
    EXPECT_EQ(THashSet<std::string>::HashOf(a), gHashMix(gHashBytes(a.data(), 4)));
}

// ---- copies ----

TEST(HashSetCopy, CopiesAreIndependentAndMovesSwap)
{
    THashSet<std::string> set;
    for (int i = 0; i < 30; ++i)
        set.Insert("key number " + std::to_string(i));

    THashSet<std::string> copy(set);
    EXPECT_EQ(copy.Size(), 30u);
    ExpectSound(copy);
    copy.Erase(std::string("key number 3"));
    EXPECT_NE(set.Find("key number 3"), nullptr);

    copy = copy; // assigning to itself does nothing
    EXPECT_EQ(copy.Size(), 29u);

    THashSet<std::string> target;
    target.Insert("old");
    target = copy;
    EXPECT_EQ(target.Find("old"), nullptr);
    EXPECT_EQ(target.Size(), 29u);
    const THashSet<std::string> empty;
    target = empty;
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.GetBucketCount(), 64u); // an empty source only clears

    // The new set swaps with its source, so the source is left as a valid empty set and can be
    // read below.
    THashSet<std::string> moved(std::move(copy));
    EXPECT_EQ(moved.Size(), 29u);
    EXPECT_TRUE(copy.IsEmpty());
    ExpectSound(moved);
}

TEST(HashSetCopy, CompactFitsTheStorageToTheCount)
{
    TUIntSet set;
    for (std::uint32_t k = 0; k < 100; ++k)
        set.Insert(k);
    for (std::uint32_t k = 5; k < 100; ++k)
        set.Erase(k);
    EXPECT_EQ(set.GetBucketCount(), 256u);
    set.Compact();
    EXPECT_EQ(set.GetBucketCount(), 16u);
    EXPECT_EQ(set.Size(), 5u);
    // Erasing leaves the array at 256 buckets; Compact sizes both the array and the pool for the 5
    // keys left, with no spare nodes.
    EXPECT_EQ(set.GetPool().GetTotalNodes(), 5u);
    ExpectSound(set);
}

// ---- the node pool ----

TEST(NodePool, BlocksGrowByTheRule)
{
    struct Case
    {
        std::uint64_t nodeSize;
        std::vector<std::uint64_t> totals; // after each Grow
    };
    const std::vector<Case> cases = {
        {8, {5, 11, 23, 47, 95, 191, 254}}, // from 191 * 8 >= 1000 bytes on: a third
        {16, {2, 5, 11, 23, 47, 95, 126}},
        {32, {1, 3, 7, 15, 31, 63, 84, 112}},
        {3, {5}}, // raised to 8 bytes
        {1000, {1, 2, 3, 4}},
        {5000, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        TNodePool pool(c.nodeSize);
        for (std::uint64_t total : c.totals)
        {
            pool.Grow();
            EXPECT_EQ(pool.GetTotalNodes(), total) << "node size " << c.nodeSize;
        }
        EXPECT_EQ(pool.GetBlockCount(), c.totals.size());
    }

    // A third of the total, but no block over 16000 bytes.
    TNodePool pool(32);
    pool.AddBlock(3000);
    pool.Grow();
    // A third of 3000 would be 1000 nodes, but 16000 / 32 allows only 500.
    EXPECT_EQ(pool.GetTotalNodes(), 3500u);
    // The 3000 nodes of the older block were never handed out, yet they no longer count: a new
    // block replaces the one being cut, so growing early wastes its rest.
    EXPECT_EQ(pool.GetAvailableCount(), 500u);
}

TEST(NodePool, ReserveAddsOneBoundedBlock)
{
    TNodePool pool(32);
    pool.Reserve(1);
    EXPECT_EQ(pool.GetTotalNodes(), 2u); // at least two nodes
    pool.Reserve(2);
    EXPECT_EQ(pool.GetBlockCount(), 1u); // enough already
    pool.Reserve(1000);
    EXPECT_EQ(pool.GetTotalNodes(), 2u + 125u); // at most 4000 bytes
    EXPECT_EQ(pool.GetAvailableCount(), 125u);  // the rest of the older block is left
    // This count times 32 bytes does not fit in 64 bits. The call must fail without recording a
    // block.
    EXPECT_THROW(pool.AddBlock(~0ull / 16), std::bad_alloc);
    EXPECT_EQ(pool.GetBlockCount(), 2u);
}

TEST(NodePool, ReusesFreedNodesFirstAndReleasesEverything)
{
    TNodePool pool(32);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    EXPECT_NE(a, b);
    // The first Allocate grows the pool by 1 node and the second by 2, which leaves one node
    // uncut.
    EXPECT_EQ(pool.GetTotalNodes(), 3u);
    EXPECT_EQ(pool.GetAvailableCount(), 1u);
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.GetAvailableCount(), 3u);
    // Freed nodes come back last in, first out, and before the uncut one is touched.
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);

    TNodePool other(8);
    pool.Swap(other);
    EXPECT_EQ(pool.GetNodeSize(), 8u);
    EXPECT_EQ(other.GetTotalNodes(), 3u);
    // Release gives back the blocks even though a and b are still handed out, so neither may be
    // used afterwards.
    other.Release();
    EXPECT_EQ(other.GetBlockCount(), 0u);
    EXPECT_EQ(other.GetAvailableCount(), 0u);
}

TEST(NodePool, NodeSizesOfTheInstances)
{
    // 24 bytes stand before the key. A 4-byte key makes 28, padded to 32 for the 8-byte alignment
    // of the hash, the same size as with a double.
    EXPECT_EQ(THashSet<std::uint32_t>().GetPool().GetNodeSize(), 32u);
    EXPECT_EQ(THashSet<double>().GetPool().GetNodeSize(), 32u);
    EXPECT_EQ(THashSet<std::string>().GetPool().GetNodeSize(), 24u + sizeof(std::string));
}

} // namespace
