// The parts of a split by signature: numbered in order of first appearance, whether a look
// through few parts or the table finds them, across the change from one to the other.
#include "engine/PartsBySignature.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace
{

struct TMapTable
{
    std::map<std::int32_t, std::int32_t> parts;

    std::int32_t Find(std::int32_t signature) const
    {
        const auto found = parts.find(signature);
        return found != parts.end() ? found->second : -1;
    }
    void Insert(std::int32_t signature, std::int32_t part) { parts.emplace(signature, part); }
    void Clear() { parts.clear(); }
};

// The part number of each signature in turn, parts made as new signatures come.
std::vector<std::int32_t> gNumber(TPartsBySignature<TMapTable>& parts,
                                  const std::vector<std::int32_t>& signatures)
{
    std::vector<std::int32_t> numbers;
    for (std::int32_t signature : signatures)
    {
        std::int32_t part = parts.Find(signature);
        if (part < 0)
            part = parts.Add(signature);
        numbers.push_back(part);
    }
    return numbers;
}

TEST(PartsBySignature, NumbersByFirstAppearanceBelowAndBeyondTheTable)
{
    // Twelve signatures, each coming again after later ones: the repeats of the first ones
    // are found by the look through them and again by the table once it has taken over.
    std::vector<std::int32_t> signatures;
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 0; i < 12; ++i)
    {
        signatures.push_back(-1000 * i);
        expected.push_back(i);
        signatures.push_back(0);
        expected.push_back(0);
        signatures.push_back(-1000 * (i / 2));
        expected.push_back(i / 2);
    }
    TPartsBySignature<TMapTable> parts;
    EXPECT_EQ(gNumber(parts, signatures), expected);
}

TEST(PartsBySignature, TheTableTakesOverAfterTheFewParts)
{
    TPartsBySignature<TMapTable> parts;
    std::vector<std::int32_t> signatures;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kFewParts); ++i)
        signatures.push_back(7 * i + 1);
    gNumber(parts, signatures);
    EXPECT_EQ(parts.Find(1), 0);
    EXPECT_EQ(parts.Add(-5), static_cast<std::int32_t>(kFewParts));
    // From now on the table answers, holding every part.
    EXPECT_EQ(parts.Find(-5), static_cast<std::int32_t>(kFewParts));
    EXPECT_EQ(parts.Find(1), 0);
    EXPECT_EQ(parts.Find(2), -1);

    parts.Clear();
    EXPECT_EQ(parts.Find(1), -1);
    EXPECT_EQ(parts.Add(1), 0);
}

} // namespace
