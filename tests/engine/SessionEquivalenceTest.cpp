// The refinement session against the record walk: the same circuits iterated, classified and
// trial-matched on the record walk, in a session from the start, and with the session opened
// when the steps become sparse must leave the same classes, member orders, magic numbers,
// flags, work lists, generator state and output, line for line.
#include "engine/Classification.h"
#include "engine/Iteration.h"
#include "engine/RefinementSession.h"
#include "engine/TrialMatching.h"
#include "model/ClassList.h"
#include "support/EngineCircuits.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using TBuild = std::function<void(TEngineScope&)>;

// Iterates, classifies and, when classes stay open, trial-matches; returns the state text and
// everything written.
std::string gRunEngine(TSessionMode mode, const TBuild& build, bool trialMatching)
{
    TSessionModeGuard sessionMode(mode);
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    build(engine);
    std::string text;
    try
    {
        gBeginIteration();
        gIterateUntilStable();
        gClassifyAllClasses();
        text += gEngineStateText();
        if (trialMatching && !gClassMismatchFound && !gAllClassesPerfect(kElementClasses))
        {
            bool changed = false;
            gDetailedTrialMatching(changed);
            text += "trial changed " + std::to_string(changed) + "\n" + gEngineStateText();
        }
    }
    catch (const std::runtime_error& error)
    {
        text += std::string("stopped: ") + error.what() + "\n";
    }
    return text + gRecordedText(engine.Output());
}

void gExpectSameBothWays(const TBuild& build, bool trialMatching, const std::string& what)
{
    const std::string walked = gRunEngine(TSessionMode::kNever, build, trialMatching);
    EXPECT_EQ(walked, gRunEngine(TSessionMode::kAlways, build, trialMatching)) << what;
    EXPECT_EQ(walked, gRunEngine(TSessionMode::kAsAsked, build, trialMatching)) << what;
}

TEST(SessionEquivalenceTest, InverterChainsOfEveryLength)
{
    for (int stages : {1, 2, 3, 5, 8, 13, 40})
    {
        gExpectSameBothWays(
            [stages](TEngineScope& engine)
            {
                gAddInverterChain(engine, kSideLayout, stages, "L");
                gAddInverterChain(engine, kSideSchematic, stages, "S");
                engine.Build();
            },
            true, "chain " + std::to_string(stages));
    }
}

TEST(SessionEquivalenceTest, LongChainOpensItsSessionMidwayAndAgrees)
{
    const auto build = [](TEngineScope& engine)
    {
        gAddInverterChain(engine, kSideLayout, 300, "L");
        gAddInverterChain(engine, kSideSchematic, 300, "S");
        engine.Build();
    };
    const std::string walked = gRunEngine(TSessionMode::kNever, build, false);
    const std::int64_t before = gRefinementSessionsOpened();
    EXPECT_EQ(walked, gRunEngine(TSessionMode::kAsAsked, build, false));
    // The first steps split most of what they visit; the long tail that follows does not.
    EXPECT_EQ(gRefinementSessionsOpened(), before + 1);
}

TEST(SessionEquivalenceTest, InverterArraysResolvedByTrialMatching)
{
    for (int count : {2, 3, 7, 20})
    {
        gExpectSameBothWays(
            [count](TEngineScope& engine)
            {
                gAddInverterArray(engine, kSideLayout, count, "L");
                gAddInverterArray(engine, kSideSchematic, count, "S");
                engine.Build();
            },
            true, "array " + std::to_string(count));
    }
}

TEST(SessionEquivalenceTest, RandomCircuitsWithAndWithoutFaults)
{
    const TFault faults[] = {TFault::kNone, TFault::kMissingDevice, TFault::kSwappedNets,
                             TFault::kOtherValue};
    for (std::uint32_t seed = 1; seed <= 24; ++seed)
    {
        const int devices = 4 + static_cast<int>(seed * 7 % 90);
        const int nets = 3 + static_cast<int>(seed * 5 % 40);
        for (TFault fault : faults)
        {
            gExpectSameBothWays(
                [=](TEngineScope& engine)
                { gAddCircuitPair(engine, gRandomCircuit(seed, devices, nets), seed + 100, fault); },
                true,
                "random seed " + std::to_string(seed) + " fault " + std::to_string(static_cast<int>(fault)));
        }
    }
}

TEST(SessionEquivalenceTest, RepeatedCellsWithSymmetries)
{
    const TFault faults[] = {TFault::kNone, TFault::kOtherValue, TFault::kSwappedNets};
    for (std::uint32_t seed = 1; seed <= 12; ++seed)
    {
        for (TFault fault : faults)
        {
            gExpectSameBothWays(
                [=](TEngineScope& engine)
                {
                    gAddCircuitPair(engine,
                                    gRepeatedCell(seed, 3 + static_cast<int>(seed % 4),
                                                  2 + static_cast<int>(seed % 3),
                                                  2 + static_cast<int>(seed % 6)),
                                    seed, fault);
                },
                true,
                "cells seed " + std::to_string(seed) + " fault " + std::to_string(static_cast<int>(fault)));
        }
    }
}

// A member list that does not agree with its class (here it holds a member twice within the
// class's count) leaves the session unopened, and the elements' hash fields, which hold their
// numbers while the session is built, keep their own values.
TEST(SessionEquivalenceTest, ListHoldingAMemberTwiceOpensNoSessionAndKeepsHashValues)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    gAddInverterChain(engine, kSideLayout, 3, "L");
    gAddInverterChain(engine, kSideSchematic, 3, "S");
    engine.Build();
    ClassRec* cls = gElementClasses->first;
    std::vector<ElementRec*> members;
    for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
        members.push_back(e);
    ASSERT_GE(members.size(), 2u);
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i]->hash = static_cast<std::int32_t>(1000 + i);
    // first, second, first: the count says one more member than the list holds.
    ElementRec* second = members[1];
    ElementRec* afterSecond = second->next;
    second->next = members[0];
    const std::int32_t count = cls->memberCount;
    cls->memberCount = 3;
    const bool opened = TRefinementSession::Open() != nullptr;
    second->next = afterSecond;
    cls->memberCount = count;
    EXPECT_FALSE(opened);
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(members[i]->hash, static_cast<std::int32_t>(1000 + i)) << "member " << i;
}

} // namespace
