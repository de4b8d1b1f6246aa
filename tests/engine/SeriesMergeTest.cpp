// Series merging: which pairs are in series, how their values combine (resistances and
// inductances added, capacitances as in series, a MOSFET's lengths added and its drain and
// source diffusions split), the refusals, and the pass's deferred deletions against the
// straightforward walk that unlinks each absorbed device and node at once.
#include "engine/SeriesMerge.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "engine/SeriesPair.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr NetlistSide L = kSideLayout;
constexpr int G = kParamGeometric;
constexpr int V = kParamValue;

// The nodes come in the definition's terminal order, which the MOSFET cases use as drain, gate,
// source, bulk. A parameter left out of the list is never given to the device, and that is how a
// case describes a missing value.
struct TDevice
{
    const char* name;
    std::vector<std::string> nodes;
    std::vector<std::pair<const char*, double>> params; // of the definition's kind
};

// Devices of one type, listed in the order the pass visits them; the switches; what is left.
struct SeriesCase
{
    const char* name;
    const char* definition;
    int kind; // of the parameters
    std::vector<TDevice> devices;
    // Each entry is an index into gEngineOptions.considerParams that the test switches on. An
    // empty list switches nothing on, as in ValueNotConsideredKept, where the pair still merges
    // but the survivor keeps its own value of 1 instead of 3.
    std::vector<int> considered;
    // Names are joined by single spaces in class order, so the text also pins which device
    // survives and the order of those that stay.
    const char* members; // the class's members afterwards
    // When this is empty the test skips the value check, and param and value below are not read.
    // Cases that merge nothing, or that only care about the join, leave it so.
    const char* survivor;
    const char* param;
    double value;
    const char* warning; // the first line of the refusal, or ""
};

// A case prints as its name, which names its test too.
void PrintTo(const SeriesCase& c, std::ostream* out)
{
    *out << c.name;
}

class SeriesPairs : public ::testing::TestWithParam<SeriesCase>
{
};

// Each case gets a fresh engine, one call of the pass, and then four checks: who is left in the
// class, the combined value, the first warning and the consistency of the model. One call must
// fold a whole chain, since ThreeResistorsAdd expects R1 to have absorbed both R2 and R3.
TEST_P(SeriesPairs, MergeOrStayByTheirJoinAndParameters)
{
    const SeriesCase& c = GetParam();
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    // NOTE: the builder puts each new device in front of its class: described last, visited first.
    for (auto it = c.devices.rbegin(); it != c.devices.rend(); ++it)
    {
        engine.circuit.Device(L, c.definition, it->name, it->nodes);
        for (const auto& [name, value] : it->params)
            engine.Param(L, it->name, c.kind, name, value);
    }
    // The taps put another pin on the outer nodes, so that these do not look like joins between
    // the devices under test. In ANodeWithAThirdPinJoinsNothing node b would otherwise carry just
    // the pins of R2 and R3, and two pins are what a series join needs; with XB it has three.
    engine.circuit.Device(L, "X_TAP", "XA", {"a"});
    engine.circuit.Device(L, "X_TAP", "XB", {"b"});
    engine.Build();
    for (int considered : c.considered)
        gEngineOptions.considerParams[static_cast<std::size_t>(considered)] = true;
    // Every kind of merging is allowed for all models, so a case that stays unmerged does so
    // because of its nodes or parameters and not because of this option.
    gEngineOptions.mergeModels.fill("ALL");
    bool changed = false;
    TReductionCounters counters;
    gMergeSeriesDevices(changed, counters);
    EXPECT_EQ(gMemberNames(gElementClassNamed(c.definition)), c.members);
    if (c.survivor[0] != 0)
    {
        EXPECT_DOUBLE_EQ(gParamOf(L, c.survivor, c.kind, c.param), c.value);
    }
    // Only the first line of the warning is compared. For a case that expects none, the empty text
    // also proves that devices which are simply not in series are passed over without a message.
    EXPECT_EQ(gFirstWarningLine(engine.Output()), c.warning);
    // An empty list means the checker found no complaint about the model, which matters after
    // merges and refusals alike, since both must leave lists and pin counts consistent.
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

// Worked values: capacitors of 2 and 2 give 2*2/(2+2) = 1, and two of 0 must give 0 although that
// formula would divide zero by zero. MOSFET lengths 1 and 1 add to 2 even though only the width is
// switched on. Widths of 2 and 2.0000001 are refused, so no tolerance applies. Two polarized
// capacitors that share their first terminals stay apart, while the C_NP pair joined the same way
// merges.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SeriesPairs,
    ::testing::Values(SeriesCase{"ThreeResistorsAdd",
                                 "R",
                                 V,
                                 {{"R1", {"a", "n1"}, {{"R", 1}}},
                                  {"R2", {"n1", "n2"}, {{"R", 2}}},
                                  {"R3", {"n2", "b"}, {{"R", 3}}}},
                                 {kParamResistorR},
                                 "R1_Merged_Elements",
                                 "R1_Merged_Elements",
                                 "R",
                                 6,
                                 ""},
                      SeriesCase{"CapacitorsInSeries",
                                 "C",
                                 V,
                                 {{"C1", {"a", "n"}, {{"C", 2}}}, {"C2", {"n", "b"}, {{"C", 2}}}},
                                 {kParamCapacitorC},
                                 "C1_Merged_Elements",
                                 "C1_Merged_Elements",
                                 "C",
                                 1,
                                 ""},
                      SeriesCase{"ZeroCapacitorsStayZero",
                                 "C",
                                 V,
                                 {{"C1", {"a", "n"}, {{"C", 0}}}, {"C2", {"n", "b"}, {{"C", 0}}}},
                                 {kParamCapacitorC},
                                 "C1_Merged_Elements",
                                 "C1_Merged_Elements",
                                 "C",
                                 0,
                                 ""},
                      SeriesCase{"InductorsAdd",
                                 "L",
                                 V,
                                 {{"L1", {"a", "n"}, {{"L", 2}}}, {"L2", {"n", "b"}, {{"L", 5}}}},
                                 {kParamInductorL},
                                 "L1_Merged_Elements",
                                 "L1_Merged_Elements",
                                 "L",
                                 7,
                                 ""},
                      SeriesCase{"ANodeWithAThirdPinJoinsNothing",
                                 "R",
                                 V,
                                 {{"R1", {"a", "n"}, {{"R", 1}}},
                                  {"R2", {"n", "b"}, {{"R", 2}}},
                                  {"R3", {"n", "b"}, {{"R", 3}}}},
                                 {kParamResistorR},
                                 "R1 R2 R3",
                                 "",
                                 "",
                                 0,
                                 ""},
                      SeriesCase{"PolarizedTailToTailStays",
                                 "C",
                                 V,
                                 {{"C1", {"n", "a"}, {}}, {"C2", {"n", "b"}, {}}},
                                 {},
                                 "C1 C2",
                                 "",
                                 "",
                                 0,
                                 ""},
                      SeriesCase{"PolarizedHeadToTailMerges",
                                 "C",
                                 V,
                                 {{"C1", {"a", "n"}, {}}, {"C2", {"n", "b"}, {}}},
                                 {},
                                 "C1_Merged_Elements",
                                 "",
                                 "",
                                 0,
                                 ""},
                      SeriesCase{"NonPolarTailToTailMerges",
                                 "C_NP",
                                 V,
                                 {{"C1", {"n", "a"}, {}}, {"C2", {"n", "b"}, {}}},
                                 {},
                                 "C1_Merged_Elements",
                                 "",
                                 "",
                                 0,
                                 ""},
                      SeriesCase{"ValueNotConsideredKept",
                                 "R",
                                 V,
                                 {{"R1", {"a", "n"}, {{"R", 1}}}, {"R2", {"n", "b"}, {{"R", 2}}}},
                                 {},
                                 "R1_Merged_Elements",
                                 "R1_Merged_Elements",
                                 "R",
                                 1,
                                 ""},
                      SeriesCase{"MissingValueRefusedNamingThePartnerFirst",
                                 "R",
                                 V,
                                 {{"R1", {"a", "n"}, {{"R", 1}}}, {"R2", {"n", "b"}, {}}},
                                 {kParamResistorR},
                                 "R1 R2",
                                 "",
                                 "",
                                 0,
                                 "Unable to merge series resistors due to missing resistance value"},
                      SeriesCase{"MosfetsOfOtherGatesStay",
                                 "M_N",
                                 G,
                                 {{"M1", {"a", "g1", "n", "vss"}, {}}, {"M2", {"n", "g2", "b", "vss"}, {}}},
                                 {},
                                 "M1 M2",
                                 "",
                                 "",
                                 0,
                                 ""},
                      SeriesCase{"MosfetLengthsAddWidthStays",
                                 "M_N",
                                 G,
                                 {{"M1", {"a", "g", "n", "vss"}, {{"W", 2}, {"L", 1}}},
                                  {"M2", {"n", "g", "b", "vss"}, {{"W", 2}, {"L", 1}}}},
                                 {kParamMosWidth},
                                 "M1_Merged_Elements",
                                 "M1_Merged_Elements",
                                 "L",
                                 2,
                                 ""},
                      SeriesCase{"MosfetWidthsMustBeExactlyEqual",
                                 "M_N",
                                 G,
                                 {{"M1", {"a", "g", "n", "vss"}, {{"W", 2}, {"L", 1}}},
                                  {"M2", {"n", "g", "b", "vss"}, {{"W", 2.0000001}, {"L", 1}}}},
                                 {kParamMosWidth},
                                 "M1 M2",
                                 "",
                                 "",
                                 0,
                                 "Unable to merge series mosfets due to mismatched gate widths"},
                      SeriesCase{"SourceToSourceSplitsTheInnerDiffusion",
                                 "M_N",
                                 G,
                                 {{"M1", {"a", "g", "n", "vss"}, {{"AS", 4}, {"AD", 1}}},
                                  {"M2", {"b", "g", "n", "vss"}, {{"AS", 6}, {"AD", 3}}}},
                                 {kParamMosSourceArea},
                                 "M1_Merged_Elements",
                                 "M1_Merged_Elements",
                                 "AS",
                                 3 + 5,
                                 ""},
                      SeriesCase{"PolarizedMosfetsJoinOnlyDrainToSource",
                                 "M_POL",
                                 G,
                                 {{"M1", {"a", "g", "n", "vss"}, {}}, {"M2", {"b", "g", "n", "vss"}, {}}},
                                 {},
                                 "M1 M2",
                                 "",
                                 "",
                                 0,
                                 ""}),
    [](const ::testing::TestParamInfo<SeriesCase>& info) { return info.param.name; });

// The shared node n is the source of both devices, so the inner areas are 4 and 6, and each end of
// the result gets half their sum, 5. The drain end keeps M1's outer 1 and becomes 6; the source
// end takes M2's outer drain area 3 and becomes 8. The total stays 4+1+6+3 = 14.
TEST(SeriesMerge, SourceToSourceKeepsTheSumOfTheFourDiffusions)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    // M2 is described first because the builder puts new devices in front; M1 is then visited
    // first and is the one that survives and gives its name.
    engine.circuit.Device(L, "M_N", "M2", {"b", "g", "n", "vss"});
    engine.circuit.Device(L, "M_N", "M1", {"a", "g", "n", "vss"});
    engine.Param(L, "M1", G, "AS", 4);
    engine.Param(L, "M1", G, "AD", 1);
    engine.Param(L, "M2", G, "AS", 6);
    engine.Param(L, "M2", G, "AD", 3);
    engine.Build();
    // Only the drain area is switched on, yet both areas are expected to be combined: a split of
    // the inner diffusion changes the two ends together.
    gEngineOptions.considerParams[kParamMosDrainArea] = true;
    gEngineOptions.mergeModels[kMergeSeriesMosfets] = "/M_N/";
    bool changed = false;
    TReductionCounters counters;
    gMergeSeriesDevices(changed, counters);
    EXPECT_DOUBLE_EQ(gParamOf(L, "M1_Merged_Elements", G, "AS"), 8);
    EXPECT_DOUBLE_EQ(gParamOf(L, "M1_Merged_Elements", G, "AD"), 6);
    // Terminal 2 is the survivor's source. It was on the shared node n and must now be on b, the
    // node of M2's drain, because M2 was joined by its source.
    EXPECT_EQ(gTerminalNode(L, "M1_Merged_Elements", 2), "b");
    EXPECT_EQ(counters.At(L, kCountMosfets), 1);
    EXPECT_EQ(counters.At(L, kCountNodes), 1);
}

// With bulks excluded (-b) the bulks are not compared, but a four-terminal MOSFET that is
// absorbed still takes its bulk pin along: no pin of a freed device stays on a node.
TEST(SeriesMerge, UnderExcludedBulksNoPinOfTheAbsorbedDeviceIsLeft)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "M_N", "M2", {"n", "g", "b", "bulk2"});
    engine.circuit.Device(L, "M_N", "M1", {"a", "g", "n", "bulk1"});
    // T1 gives each bulk node a second pin. After the merge bulk2 must be down to one pin, T1's
    // own; a count of two would mean that M2's bulk pin was left behind.
    engine.circuit.Device(L, "T", "T1", {"bulk1", "bulk2"});
    engine.Build();
    gEngineOptions.excludeBulk = true;
    gEngineOptions.mergeModels[kMergeSeriesMosfets] = "ALL";
    bool changed = false;
    TReductionCounters counters;
    gMergeSeriesDevices(changed, counters);
    EXPECT_EQ(gMemberNames(gElementClassNamed("M_N")), "M1_Merged_Elements");
    EXPECT_EQ(gFindNodeByName("bulk2", L)->pinCount, 1); // the line only
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

// The straightforward walk of one class: each absorbed device and shared node is searched for
// in its list from the head and freed at once.
ElementRec* gReferencePartner(const ElementRec* a, char letter)
{
    for (std::uint32_t t : {0u, letter == 'M' ? 2u : 1u})
    {
        NodeRec* node = a->terminals[t].node;
        // A join has exactly two pins. A third pin means that something else hangs on the node,
        // and removing the node would cut it off.
        if (node == nullptr || node->pinCount != 2)
            continue;
        for (std::int32_t i = 0; i < 2; ++i)
        {
            // One of the two pins is a's own, so the loop also asks about a paired with itself and
            // relies on gIsSeriesPair to turn that down.
            ElementRec* b = gNodePinAt(node, i)->element;
            if (gIsSeriesPair(a, b, letter, nullptr))
                return b;
        }
    }
    return nullptr;
}

// Device a keeps absorbing partners until none is left, because each merge gives it a new outer
// node that may be the next join. A chain of three therefore collapses while its first device is
// being visited.
void gReferenceSeriesInClass(ClassRec* cls, char letter, TReductionCounters& counters)
{
    for (ElementRec* a = gFirstElement(cls); a != nullptr;)
    {
        ElementRec* next = a->next;
        for (ElementRec* b = gReferencePartner(a, letter); b != nullptr; b = gReferencePartner(a, letter))
        {
            NodeRec* shared = nullptr;
            // The search only returned the partner; this second call fetches the shared node,
            // which the merge and the deletion below both need.
            if (!gIsSeriesPair(a, b, letter, &shared))
                break;
            // The successor was saved before the merging began. If b is that successor it is about
            // to be freed, so the walk has to step past it now, while b->next can still be read.
            if (b == next)
                next = b->next;
            // A refused merge ends the work on a. Neither device has been removed, so another
            // search would find the same partner again and the loop would not end.
            if (!gMergeSeriesPair(a, b, letter, shared))
                break;
            // Both records are unlinked and counted before they are freed, since the counters read
            // the side from the record itself. The node goes after the device that was absorbed
            // across it.
            gRemoveClassMember(cls, b);
            ++counters.At(gElementSide(b), gDeviceCounterIndex(letter));
            gUnregisterAndFreeElement(b);
            gRemoveClassMember(shared->cls, shared);
            ++counters.At(gNodeSide(shared), kCountNodes);
            gFreeNode(shared);
        }
        a = next;
    }
}

// Chains and stacks on a few shared nets: resistors of both polarities, capacitors and
// MOSFETs, some values missing so that merges are refused too.
void gBuildSeriesRich(TEngineScope& engine, std::uint32_t seed)
{
    std::mt19937 random(seed);
    gDefineReductionDevices(engine.circuit);
    int node = 0;
    for (int chain = 0; chain < 40; ++chain)
    {
        const char* definitions[] = {"R", "R_NP", "C", "M_N", "M_POL"};
        const char* definition = definitions[random() % 5];
        const NetlistSide side = random() % 2 == 0 ? L : kSideSchematic;
        // Chains start and end on one of three shared nets, s0 to s2, where several chains usually
        // meet. Inner nodes get a number that is never reused, so each of them joins just two
        // neighbours of one chain.
        std::string from = "s" + std::to_string(random() % 3);
        const std::string gate = "g" + std::to_string(random() % 2);
        const int length = 2 + static_cast<int>(random() % 4);
        for (int i = 0; i < length; ++i)
        {
            const std::string to =
                i + 1 == length ? "s" + std::to_string(random() % 3) : "n" + std::to_string(++node);
            const std::string name = "E" + std::to_string(chain) + "_" + std::to_string(i);
            // About a third of the devices have their ends exchanged, which makes head-to-head and
            // tail-to-tail joins. These separate the polarized definitions from the others.
            const bool isFlipped = random() % 3 == 0;
            if (definition[0] == 'M')
                engine.circuit.Device(side, definition, name,
                                      {isFlipped ? to : from, gate, isFlipped ? from : to, "bulk"});
            else
                engine.circuit.Device(side, definition, name, {isFlipped ? to : from, isFlipped ? from : to});
            // About one device in six gets no value. With the switches set below, this is what
            // provokes the refusals the test looks for.
            if (random() % 6 != 0)
                engine.Param(side, name, definition[0] == 'M' ? G : V,
                             definition[0] == 'M'   ? "L"
                             : definition[0] == 'C' ? "C"
                                                    : "R",
                             1 + random() % 3);
            from = to;
        }
    }
    engine.Build();
    for (int considered : {kParamResistorR, kParamCapacitorC, kParamMosLength})
        gEngineOptions.considerParams[static_cast<std::size_t>(considered)] = true;
    gEngineOptions.mergeModels.fill("ALL");
}

// Everything the two walks must agree on goes into one string: the classes, the node names and
// counters of each side, and the recorded output. Comparing it also covers the warnings and their
// order.
std::string gSeriesOutcome(TEngineScope& engine, const TReductionCounters& counters)
{
    std::ostringstream out;
    out << gElementClassesText(true);
    for (int side = 0; side < kSideCount; ++side)
    {
        out << gNodeNames(static_cast<NetlistSide>(side)) << "\n";
        for (int counter = 0; counter < kDeviceCounterCount; ++counter)
            out << counters.At(static_cast<NetlistSide>(side), counter) << " ";
    }
    return out.str() + gRecordedText(engine.Output());
}

TEST(SeriesMerge, DeferredDeletionsMergeAsTheStraightforwardWalkDoes)
{
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
    {
        std::string deferred;
        {
            TEngineScope engine;
            gBuildSeriesRich(engine, seed);
            TReductionCounters counters;
            // The pass is repeated until it reports no change. This ends because a circuit has a
            // finite number of devices and each merge removes one.
            for (bool changed = true; changed;)
            {
                changed = false;
                gMergeSeriesDevices(changed, counters);
            }
            EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
            deferred = gSeriesOutcome(engine, counters);
            // These two checks keep the comparison from passing emptily: every seed must produce
            // at least one merge and at least one refusal.
            EXPECT_NE(deferred.find("_Merged_Elements"), std::string::npos);
            EXPECT_NE(deferred.find("Warning: Unable to merge"), std::string::npos);
        }
        TEngineScope engine;
        gBuildSeriesRich(engine, seed);
        TReductionCounters counters;
        for (bool changed = true; changed;)
        {
            changed = false;
            for (ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
            {
                // The reference walk reports nothing itself, so a drop in the member count stands
                // for its change flag.
                const std::int32_t count = cls->memberCount;
                gReferenceSeriesInClass(cls, gClassLetter(cls), counters);
                changed = changed || cls->memberCount != count;
            }
        }
        EXPECT_EQ(deferred, gSeriesOutcome(engine, counters)) << "seed " << seed;
    }
}

} // namespace
