// The parameter split and pairing of one class's members, asked directly: parts join what is
// equal directly or through others and pairs are as many equal pairs as there can be, in
// every order of the members; identical members are ties that any pairing may take; values
// exactly at the tolerance's edge are equal and those just beyond it are not; and classes of
// more groups than are compared in full (one value varied, or two) are split and paired as
// exactly.
#include "engine/ParameterPairing.h"

#include "context/RunState.h"
#include "engine/Classification.h"
#include "model/FlatModel.h"
#include "support/EngineCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{

// Capacitors between a and b with the values given (gBuildParallelCapacitors), layout then
// schematic; the members in that order.
std::vector<ElementRec*> gCapacitors(TEngineScope& engine, const std::vector<double>& layout,
                                     const std::vector<double>& schematic)
{
    gBuildParallelCapacitors(engine, layout, schematic);
    std::vector<ElementRec*> members;
    for (const NetlistSide side : {kSideLayout, kSideSchematic})
    {
        const std::size_t count = side == kSideLayout ? layout.size() : schematic.size();
        for (std::size_t i = 0; i < count; ++i)
            members.push_back(gFindElementByName(("C" + std::to_string(i + 1)).c_str(), side));
    }
    return members;
}

// The parts as sets of member names with their side ("L:C1"), sorted, for comparing splits
// of the same members in different orders.
std::vector<std::vector<std::string>> gPartNames(const std::vector<ElementRec*>& members)
{
    std::vector<std::vector<std::string>> parts;
    for (const std::vector<std::size_t>& part : gParameterParts(members))
    {
        std::vector<std::string> names;
        for (const std::size_t i : part)
            names.push_back((gElementSide(members[i]) == kSideLayout ? "L:" : "S:") +
                            std::string(members[i]->name));
        std::sort(names.begin(), names.end());
        parts.push_back(names);
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The number of pairs of a pairing, after checking that each pair is a layout and a
// schematic member of equal parameters and that partners name each other.
std::size_t gCheckedPairCount(const std::vector<ElementRec*>& members,
                              const std::vector<std::size_t>& partners)
{
    EXPECT_EQ(partners.size(), members.size());
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < partners.size(); ++i)
    {
        if (partners[i] == kNoPartner)
            continue;
        const std::size_t j = partners[i];
        EXPECT_LT(j, members.size());
        if (j >= members.size())
            continue;
        EXPECT_EQ(partners[j], i);
        EXPECT_NE(gElementSide(members[i]), gElementSide(members[j]));
        EXPECT_EQ(gCompareElementParams(members[i], members[j]), 0)
            << members[i]->name << " with " << members[j]->name;
        pairs += gElementSide(members[i]) == kSideLayout;
    }
    return pairs;
}

// Every order of the members: the parts are the same sets, and the pairing as large.
TEST(ParameterPairing, PartsAndPairsAreTheSameInEveryOrderAtTheToleranceEdge)
{
    struct TCase
    {
        const char* what;
        double tolerance;
        std::vector<double> layout;
        std::vector<double> schematic;
        std::size_t parts;
        std::size_t pairs;
        bool isComplete;
    };
    // At 25 %, 3 and 4 are equal exactly at the edge (|3 - 4| = 4 x 0.25), 4.0625 is just
    // beyond it, and 5.25 is equal to 4 but not to 3.
    const TCase cases[] = {
        {"at the edge", 0.25, {3}, {4}, 1, 0, true},
        {"just beyond the edge", 0.25, {3}, {4.0625}, 2, 0, false},
        {"a chain", 0.25, {3, 4}, {4, 5.25}, 1, 2, false},
        {"a chain the greedy pairing misses", 0.05, {1000, 1050}, {1050, 1100}, 1, 2, false},
        {"three by one another", 0.05, {1000, 1050, 1100}, {1100, 1000, 1050}, 1, 3, false},
        {"no pair of equal values", 0.05, {1000, 1000}, {1050, 1100}, 1, 1, false},
        {"ties", 0.05, {10, 10, 10}, {10, 10, 10}, 1, 0, true},
        {"ties and one other", 0.05, {10, 10, 20}, {10, 20, 20}, 2, 2, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TEngineScope engine;
        gEngineOptions.valueTolerance = c.tolerance;
        const std::vector<ElementRec*> members = gCapacitors(engine, c.layout, c.schematic);
        const std::vector<std::vector<std::string>> parts = gPartNames(members);
        EXPECT_EQ(parts.size(), c.parts);
        std::vector<std::size_t> order(members.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        do
        {
            std::vector<ElementRec*> permuted;
            for (const std::size_t i : order)
                permuted.push_back(members[i]);
            EXPECT_EQ(gPartNames(permuted), parts);
            bool isComplete = false;
            const std::vector<std::size_t> partners = gParameterPairing(permuted, isComplete);
            EXPECT_EQ(isComplete, c.isComplete);
            EXPECT_EQ(isComplete ? c.pairs : gCheckedPairCount(permuted, partners), c.pairs);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// More groups than are compared in full: values varied along one parameter (a chain of
// neighbours 3 % apart under 5 %, with one gap wider than the tolerance), and along two
// parameters at once; the schematic holds the same devices in another order. Every member
// is paired with one of equal parameters, and the gap parts the class.
TEST(ParameterPairing, ClassesBeyondThoseComparedInFullAreSplitAndPairedExactly)
{
    constexpr std::size_t kCount = kParameterGroupsComparedInFull + 200;
    std::mt19937 random(4660);
    {
        SCOPED_TRACE("one value varied");
        std::vector<double> values;
        for (std::size_t i = 0; i < kCount; ++i)
            values.push_back(std::pow(1.03, static_cast<double>(i)) * (i < kCount / 2 ? 1.0 : 1000.0));
        std::vector<double> shuffled = values;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        TEngineScope engine;
        const std::vector<ElementRec*> members = gCapacitors(engine, values, shuffled);
        EXPECT_EQ(gParameterParts(members).size(), 2u);
        bool isComplete = true;
        const std::vector<std::size_t> partners = gParameterPairing(members, isComplete);
        EXPECT_FALSE(isComplete);
        EXPECT_EQ(gCheckedPairCount(members, partners), kCount);
    }
    {
        SCOPED_TRACE("two values varied");
        TEngineScope engine;
        gDefineDevices(engine.circuit);
        std::vector<std::size_t> order(kCount);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::shuffle(order.begin(), order.end(), random);
        for (const NetlistSide side : {kSideLayout, kSideSchematic})
            for (std::size_t i = 0; i < kCount; ++i)
            {
                const std::size_t k = side == kSideLayout ? i : order[i];
                const std::string name = "M" + std::to_string(i + 1);
                engine.circuit.Device(side, "MN", name, {"d", "g", "s", "b"});
                engine.Param(side, name, kParamGeometric, "W", 1e-6 * (1.0 + 0.01 * static_cast<double>(k)));
                engine.Param(side, name, kParamGeometric, "L",
                             1e-7 * (1.0 + 0.01 * static_cast<double>(k % 37)));
            }
        engine.Build();
        std::vector<ElementRec*> members;
        for (const NetlistSide side : {kSideLayout, kSideSchematic})
            for (std::size_t i = 0; i < kCount; ++i)
                members.push_back(gFindElementByName(("M" + std::to_string(i + 1)).c_str(), side));
        EXPECT_EQ(gParameterParts(members).size(), kCount);
        bool isComplete = true;
        const std::vector<std::size_t> partners = gParameterPairing(members, isComplete);
        EXPECT_FALSE(isComplete);
        EXPECT_EQ(gCheckedPairCount(members, partners), kCount);
    }
}

} // namespace
