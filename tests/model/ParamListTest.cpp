// Parameter lists: interning, copying, the tolerant comparison, the source and drain group
// in both pairings, list comparisons in each direction, and the parameter texts, including
// NRS and NRD, which live in the value list.
#include "model/ParamList.h"

#include "context/RunState.h"
#include "support/RecordingOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A parameter list built from {kind, name, value} entries, freed at the end.
struct TParams
{
    TParams(std::initializer_list<std::tuple<int, const char*, double>> entries)
    {
        for (const auto& [kind, name, value] : entries)
            gAddParameter(&list, kind, name, value);
    }
    ~TParams() { gFreeParameterList(list); }
    TParams(const TParams&) = delete;
    TParams& operator=(const TParams&) = delete;

    ParamListRec* list = nullptr;
};

constexpr int G = kParamGeometric;
constexpr int V = kParamValue;

// The default tolerances for the test, the interned names freed at its end.
class ParamListTest : public ::testing::Test
{
protected:
    void SetUp() override { gEngineOptions = EngineOptions{}; }
    void TearDown() override
    {
        gEngineOptions = EngineOptions{};
        gFreeParameterNames();
    }
};

std::pair<std::string, std::string> gDiffering(const ParamListRec* a, const ParamListRec* b)
{
    char bufferA[kDifferingParamsSize];
    char bufferB[kDifferingParamsSize];
    gFormatDifferingParameters(a, bufferA, b, bufferB);
    return {bufferA, bufferB};
}

} // namespace

TEST_F(ParamListTest, ToleranceComparison)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double a, b, tol;
        int result;
    } cases[] = {
        {0, 0, 0, 0},         {1, 1 + 1e-15, 0, 0}, {1, 2, 0, -1},    {2, 1, 0.4, 1},   {100, 104.9, 0.05, 0},
        {100, 106, 0.05, -1}, {-3, 3, 0.5, -1},     {nan, 1, 0.1, 1}, {1, nan, 0.1, 1}, {1e37, 1e37, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gCompareWithTolerance(c.a, c.b, c.tol), c.result) << c.a << " " << c.b << " " << c.tol;
}

TEST_F(ParamListTest, NamesAreInternedWithTheSpellingMetFirst)
{
    TParams a{{G, "w", 1.0}};
    TParams b{{G, "W", 2.0}, {V, "R", 3.0}};
    EXPECT_EQ(a.list->geometric->name, b.list->geometric->name);
    EXPECT_STREQ(b.list->geometric->name, "w");
    EXPECT_EQ(gFindParameter(b.list, G, "w")->value, 2.0);
    EXPECT_EQ(gFindParameter(b.list, V, "w"), nullptr);
    EXPECT_EQ(gFindParameter(nullptr, G, "w"), nullptr);
}

TEST_F(ParamListTest, CopiesKeepBothListsInOrder)
{
    TParams valueOnly{{V, "C", 1e-12}};
    valueOnly.list->geometric = nullptr;
    ParamListRec* copy = gCopyParameterLists(valueOnly.list);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->geometric, nullptr);
    ASSERT_NE(copy->values, nullptr);
    EXPECT_STREQ(copy->values->name, "C");
    EXPECT_EQ(copy->values->value, 1e-12);
    gFreeParameterList(copy);

    TParams several{{G, "L", 1}, {G, "W", 2}, {G, "L", 3}};
    copy = gCopyParameterLists(several.list);
    std::vector<std::pair<std::string, double>> listed;
    for (const ParamRec* p = copy->geometric; p != nullptr; p = p->next)
        listed.emplace_back(p->name, p->value);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, double>>{{"L", 1}, {"W", 2}, {"L", 3}}));
    EXPECT_EQ(gFindParameter(copy, G, "l")->value, 1); // the first of a name
    gRemoveParameter(copy, copy->geometric, G);
    EXPECT_EQ(gFindParameter(copy, G, "l")->value, 3);
    gFreeParameterList(copy);

    ParamListRec empty{nullptr, nullptr, 1, false};
    EXPECT_EQ(gCopyParameterLists(&empty), nullptr);
    EXPECT_EQ(gCopyParameterLists(nullptr), nullptr);
}

// Equal finished lists become one list held by both; a change makes a holder's own copy
// first; a list that would not compare equal to itself is never shared.
TEST_F(ParamListTest, EqualListsAreSharedUntilOneChanges)
{
    TParams a{{G, "W", 1e-6}, {G, "L", 2e-7}};
    TParams b{{G, "w", 1e-6}, {G, "l", 2e-7}};
    TParams longer{{G, "W", 1e-6}, {G, "L", 2e-7}, {V, "M", 1}};
    gShareParameterLists(&a.list);
    gShareParameterLists(&b.list);
    gShareParameterLists(&longer.list);
    ASSERT_EQ(a.list, b.list);
    EXPECT_EQ(a.list->holders, 2u);
    EXPECT_NE(longer.list, a.list);

    // A change to b leaves a as it was.
    gOwnParameterLists(&b.list);
    ASSERT_NE(a.list, b.list);
    gAddParameter(&b.list, V, "NRS", 1);
    EXPECT_EQ(gFindParameter(a.list, V, "NRS"), nullptr);
    EXPECT_EQ(gFindParameter(b.list, G, "W")->value, 1e-6);
    EXPECT_EQ(a.list->holders, 1u);

    // A list changed while offered is no longer found by later lists.
    gOwnParameter(&a.list, G, "W")->value = 3e-6;
    TParams c{{G, "W", 3e-6}, {G, "L", 2e-7}};
    TParams d{{G, "W", 1e-6}, {G, "L", 2e-7}};
    gShareParameterLists(&c.list);
    gShareParameterLists(&d.list);
    EXPECT_NE(c.list, a.list);
    EXPECT_NE(d.list, a.list);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double odd : {nan, std::numeric_limits<double>::infinity()})
    {
        TParams x{{V, "R", odd}};
        TParams y{{V, "R", odd}};
        gShareParameterLists(&x.list);
        gShareParameterLists(&y.list);
        EXPECT_NE(x.list, y.list) << odd;
    }
    TParams twice{{G, "L", 1}, {G, "L", 3}};
    TParams twiceToo{{G, "L", 1}, {G, "L", 3}};
    gShareParameterLists(&twice.list);
    gShareParameterLists(&twiceToo.list);
    EXPECT_NE(twice.list, twiceToo.list);
}

TEST_F(ParamListTest, SourceDrainGroupStraightAndSwapped)
{
    const struct
    {
        const char* what;
        std::vector<std::tuple<int, const char*, double>> a, b;
        int result;
    } cases[] = {
        {"straight", {{G, "AS", 1}, {G, "AD", 2}}, {{G, "AS", 1}, {G, "AD", 2}}, 0},
        {"swapped", {{G, "AS", 1}, {G, "AD", 2}}, {{G, "AS", 2}, {G, "AD", 1}}, 0},
        {"AS against AD, equal", {{G, "AS", 5}}, {{G, "AD", 5}}, 0},
        {"AS against AD, different", {{G, "AS", 5}}, {{G, "AD", 6}}, -1},
        {"A holds more of the pair", {{G, "AS", 1}, {G, "AD", 2}}, {{G, "AS", 1}}, -1},
        {"B holds more of the pair", {{G, "PS", 1}}, {{G, "PS", 1}, {G, "PD", 2}}, 1},
        {"larger area sum", {{G, "AS", 3}, {G, "AD", 3}}, {{G, "AS", 1}, {G, "AD", 2}}, 1},
        {"perimeters decide", {{G, "PS", 1}, {G, "PD", 1}}, {{G, "PS", 1}, {G, "PD", 3}}, -1},
        {"pairing must hold for all six",
         {{G, "AS", 1}, {G, "AD", 2}, {G, "PS", 3}, {G, "PD", 4}},
         {{G, "AS", 2}, {G, "AD", 1}, {G, "PS", 3}, {G, "PD", 4}},
         -1},
        {"NRS and NRD swapped with AS and AD",
         {{G, "AS", 1}, {G, "AD", 2}, {V, "NRS", 3}, {V, "NRD", 4}},
         {{G, "AS", 2}, {G, "AD", 1}, {V, "NRS", 4}, {V, "NRD", 3}},
         0},
    };
    for (const auto& c : cases)
    {
        ParamListRec* a = nullptr;
        ParamListRec* b = nullptr;
        for (const auto& [kind, name, value] : c.a)
            gAddParameter(&a, kind, name, value);
        for (const auto& [kind, name, value] : c.b)
            gAddParameter(&b, kind, name, value);
        EXPECT_EQ(gCompareSourceDrainGroup(gFindSourceDrainGroup(a), gFindSourceDrainGroup(b)), c.result)
            << c.what;
        gFreeParameterList(a);
        gFreeParameterList(b);
    }
}

TEST_F(ParamListTest, ListComparisonIsOneDirectional)
{
    TParams a{{G, "W", 1}};
    TParams b{{G, "W", 1}, {G, "L", 2}};
    EXPECT_EQ(gCompareParameterLists(a.list, b.list, G), 0);
    EXPECT_EQ(gCompareParameterLists(b.list, a.list, G), -1);
    EXPECT_EQ(gCompareParameterListsBoth(a.list, b.list, G), 1);
    EXPECT_EQ(gCompareAllParameters(a.list, b.list), 1);

    TParams r1{{V, "R", 100}};
    TParams r2{{V, "R", 104}};
    TParams r3{{V, "R", 110}};
    EXPECT_EQ(gCompareAllParameters(r1.list, r2.list), 0); // within valueTolerance 0.05
    EXPECT_EQ(gCompareAllParameters(r1.list, r3.list), -1);
    EXPECT_EQ(gCompareParameter(nullptr, r1.list->values, V), 1);
    EXPECT_EQ(gCompareParameter(r1.list->values, nullptr, V), -1);
}

// NOTE: device creation files NRD and NRS in the value list. Looking them up in the
// geometric lists, as the source and drain group once did, found nothing on either side, so
// two MOSFETs that differ only in NRD compared equal.
TEST_F(ParamListTest, NrdAndNrsAreComparedInTheValueListWhereTheyLive)
{
    TParams a{{G, "L", 1e-6}, {G, "W", 2e-6}, {V, "NRD", 1.0}, {V, "NRS", 1.0}};
    TParams b{{G, "L", 1e-6}, {G, "W", 2e-6}, {V, "NRD", 3.0}, {V, "NRS", 1.0}};
    EXPECT_NE(gCompareAllParameters(a.list, b.list), 0);
    const auto [textA, textB] = gDiffering(a.list, b.list);
    EXPECT_EQ(textA, "NRD=1.000 NRS=1.000 ");
    EXPECT_EQ(textB, "NRD=3.000 NRS=1.000 ");

    // Drawn the other way round, NRD and NRS exchange places with the areas: equal, and
    // nothing differs in the text.
    TParams c{{G, "AS", 1}, {G, "AD", 2}, {V, "NRD", 1.0}, {V, "NRS", 3.0}};
    TParams d{{G, "AS", 2}, {G, "AD", 1}, {V, "NRD", 3.0}, {V, "NRS", 1.0}};
    EXPECT_EQ(gCompareAllParameters(c.list, d.list), 0);
    EXPECT_EQ(gDiffering(c.list, d.list), (std::pair<std::string, std::string>{"", ""}));
}

TEST_F(ParamListTest, DifferingParametersShowOnlyWhatDiffers)
{
    TParams r1{{V, "R", 100}};
    TParams r2{{V, "R", 103}};
    EXPECT_EQ(gDiffering(r1.list, r2.list), (std::pair<std::string, std::string>{"", ""}));

    TParams m1{{G, "L", 1e-6}, {G, "W", 2e-6}, {G, "AS", 1e-12}, {G, "AD", 2e-12}, {V, "M", 1}};
    TParams m2{{G, "L", 1e-6}, {G, "W", 3e-6}, {G, "AS", 5e-12}, {G, "AD", 2e-12}};
    EXPECT_EQ(gDiffering(m1.list, m2.list),
              (std::pair<std::string, std::string>{"W=2.000u AS=1.000p AD=2.000p M=1.000 ",
                                                   "W=3.000u AS=5.000p AD=2.000p "}));
    // One side without parameters: the other side's are all shown.
    EXPECT_EQ(gDiffering(r1.list, nullptr), (std::pair<std::string, std::string>{"R=100.0 ", ""}));
}

// Values that differ in a digit the usual four do not show get the digits that tell them
// apart, so a mismatch never reads "W=10.65u" against "W=10.65u"; both show as many digits.
TEST_F(ParamListTest, DifferingValuesNeverShowTheSameText)
{
    TParams a{{G, "W", 10.653e-6}, {G, "L", 1e-6}};
    TParams b{{G, "W", 10.65e-6}, {G, "L", 2e-6}};
    EXPECT_EQ(gDiffering(a.list, b.list),
              (std::pair<std::string, std::string>{"W=10.653u L=1.000u ", "W=10.650u L=2.000u "}));
}

TEST_F(ParamListTest, ParameterListTextIsCutToTheBufferWithAWarning)
{
    TParams m{{G, "L", 1.5e-6}, {G, "W", 12e-6}, {V, "R", 4700}};
    char text[200] = "head:";
    gFormatParameterList(m.list, text, sizeof text);
    EXPECT_STREQ(text, "head:L=1.500u W=12.00u R=4.700k ");

    TRecordingOutputScope output;
    char small[12] = "";
    gFormatParameterList(m.list, small, sizeof small);
    EXPECT_STREQ(small, "L=1.500u W=");
    EXPECT_FALSE(output.Texts(TDelivery::kWarning).empty());

    char value[kParamItemSize];
    gFormatParameterValue(value, sizeof value, 2.2e-15);
    EXPECT_STREQ(value, "2.200f");
}
