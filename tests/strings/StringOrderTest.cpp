// The key order of CStringU (the order of every set and map keyed by it), its equality on
// stored forms, and the case-insensitive order of CStringIU.
#include "strings/Utf8Search.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

// Stored forms in their key order: marked, unmarked and lone-marker strings.
const std::vector<std::string> kOrderedKeys = {
    "",
    "\x80", // lone marker: stored length 1, text length 0
    "a",
    "b",
    "\x80"
    "a", // marked text of 1 byte before plain texts of 2
    "ab",
    "ba",
    "é",
    "\x80"
    "ab",
    "abc",
    "\x80"
    "abc",
    "\x80"
    "aé",
    "dcba", // the last 4 bytes as a little-endian number: 'a' is the top byte
    "abcd",
    "baaaa", // tail "aaaa" before tail "aaab", whatever the first byte
    "aaaab",
    "xabcd", // equal tails: the leading byte decides
    "yabcd",
    "aaaaaaa\x01",
    "bbcdefgg", // the last byte decides before the first
    "abcdefgh",
    "aaaaaaa\xFF", // bytes read unsigned
    "\x80"
    "abcdefgh",
    "abcdefghi", // equal last 8 bytes: memcmp of the first byte
    "bbcdefghi",
};

std::vector<CStringU> Keys()
{
    std::vector<CStringU> keys;
    for (const std::string& stored : kOrderedKeys)
        keys.emplace_back(stored);
    return keys;
}

TEST(StringOrder, SetsWalkKeysInThePinnedOrder)
{
    const std::vector<CStringU> keys = Keys();
    // Insert in reverse so that the set's order owes nothing to insertion order.
    const std::set<CStringU> ordered(keys.rbegin(), keys.rend());
    std::vector<std::string> walked;
    for (const CStringU& key : ordered)
        walked.push_back(key.Stored());
    EXPECT_EQ(walked, kOrderedKeys);
}

TEST(StringOrder, KeyOrderIsAStrictWeakOrder)
{
    const std::vector<CStringU> keys = Keys();
    for (const CStringU& a : keys)
    {
        EXPECT_FALSE(a < a) << a.Stored();
        EXPECT_EQ(a.CompareKey(a), 0);
        for (const CStringU& b : keys)
        {
            EXPECT_FALSE(a < b && b < a) << a.Stored() << " | " << b.Stored();
            const int key = a.CompareKey(b);
            EXPECT_EQ(key < 0, a < b) << a.Stored() << " | " << b.Stored();
            EXPECT_EQ(key > 0, b < a) << a.Stored() << " | " << b.Stored();
            for (const CStringU& c : keys)
            {
                const bool ordered = a < b && b < c;
                EXPECT_TRUE(!ordered || a < c) << a.Stored() << " | " << b.Stored() << " | " << c.Stored();
                const bool abIncomparable = !(a < b) && !(b < a);
                const bool bcIncomparable = !(b < c) && !(c < b);
                const bool acIncomparable = !(a < c) && !(c < a);
                EXPECT_TRUE(!(abIncomparable && bcIncomparable) || acIncomparable)
                    << a.Stored() << " | " << b.Stored() << " | " << c.Stored();
            }
        }
    }
}

TEST(StringOrder, EqualityIsOnStoredForms)
{
    const CStringU plain(std::string("abc"));
    const CStringU marked(std::string("\x80"
                                      "abc"));
    const CStringU plain4(std::string("abcd"));
    const CStringU marked3(std::string("\x80"
                                       "abc"));
    EXPECT_FALSE(plain == marked);
    EXPECT_TRUE(plain != marked);
    EXPECT_FALSE(marked3 == plain4); // equal stored lengths, only one marked
    EXPECT_TRUE(marked == marked3);

    // The hash skips the marker, so both forms land together but stay two keys.
    EXPECT_EQ(std::hash<CStringU>()(plain), std::hash<CStringU>()(marked));
    const std::unordered_set<CStringU> hashed = {plain, marked, marked3};
    EXPECT_EQ(hashed.size(), 2u);
    const std::set<CStringU> ordered = {plain, marked, marked3};
    EXPECT_EQ(ordered.size(), 2u);
}

TEST(StringOrder, CaseInsensitiveKeysFoldBothSides)
{
    const std::set<CStringIU> keys = {CStringIU("ABC"), CStringIU("abc"), CStringIU("b"),
                                      CStringIU("A"),   CStringIU("Été"), CStringIU("éTÉ")};
    std::vector<std::string> walked;
    for (const CStringIU& key : keys)
        walked.push_back(key.Stored());
    // The first key inserted stands for its folded equals.
    const std::vector<std::string> expected = {"A", "ABC", "b", "Été"};
    EXPECT_EQ(walked, expected);
}

} // namespace
