// The record walk's scratch is lent to one split at a time: a second lease while one is live
// is an assertion, and the series-chain order check, which classification runs inside a
// split, gives the same outcome on the record walk as in a refinement session.
#include "engine/ScratchLease.h"

#include "context/RunState.h"
#include "engine/Classification.h"
#include "engine/Iteration.h"
#include "engine/ReductionDriver.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct TProbeScratch
{
    std::vector<int> values;
};

TEST(ScratchLease, LendsTheStorageAgainAfterTheLeaseEnds)
{
    {
        TScratchLease<TProbeScratch> lease;
        EXPECT_TRUE(TScratchLease<TProbeScratch>::IsLent());
        lease->values.assign(1000, 7);
    }
    EXPECT_FALSE(TScratchLease<TProbeScratch>::IsLent());
    TScratchLease<TProbeScratch> again;
    EXPECT_GE(again->values.capacity(), 1000u); // kept for the next user
}

#ifndef NDEBUG
TEST(ScratchLeaseDeathTest, ASecondLeaseWhileOneIsLiveIsAnAssertion)
{
    EXPECT_DEATH(
        {
            TScratchLease<TProbeScratch> first;
            TScratchLease<TProbeScratch> second;
        },
        "lent while a lease");
}
#endif

// Two NAND-like stacks per side, told apart by their outputs' loads, whose gates are told
// apart by theirs; the schematic's second stack has two gates exchanged.
void gBuildStacks(TEngineScope& engine)
{
    gDefineReductionDevices(engine.circuit);
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        for (int stack = 0; stack < 2; ++stack)
        {
            const std::string p = "k" + std::to_string(stack);
            std::vector<std::string> gates = {p + "a", p + "b", p + "c"};
            if (side == kSideSchematic && stack == 1)
                std::swap(gates[0], gates[1]);
            const std::vector<std::string> nodes = {p + "out", p + "n1", p + "n2", "vss"};
            for (int i = 0; i < 3; ++i)
                engine.circuit.Device(side, "M_N", p + "M" + std::to_string(i),
                                      {nodes[i], gates[i], nodes[i + 1], "vss"});
            for (int i = 0; i < 3; ++i)
            {
                // gate i drives i + 1 loads, each to its own net
                const std::string gate = p + std::string(1, static_cast<char>('a' + i));
                for (int load = 0; load <= i; ++load)
                    engine.circuit.Device(side, "M_P", gate + "L" + std::to_string(load),
                                          {gate + "y" + std::to_string(load), gate, "vdd", "vdd"});
            }
            // The second stack's output drives one more line, so that the stacks differ.
            for (int line = 0; line <= stack; ++line)
                engine.circuit.Device(side, "T", p + "T" + std::to_string(line), {p + "out", "vdd"});
        }
    }
    engine.Build();
    gEngineOptions.seriesModels = "/M_N/";
    gEngineOptions.catchPermutedSeries = true;
}

std::string gChainFlags()
{
    std::string flags;
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        if (gIsClassSeries(cls) && cls->memberCount > 0)
            flags += std::to_string(cls->flags) + " ";
    }
    return flags + (gSwizzleFound ? "swizzled" : "in order");
}

TEST(ScratchLease, TheOrderCheckInsideASplitAgreesWithTheSession)
{
    std::string outcomes[2];
    int index = 0;
    for (TSessionMode mode : {TSessionMode::kNever, TSessionMode::kAlways})
    {
        TSessionModeGuard guard(mode);
        TEngineScope engine;
        gBuildStacks(engine);
        gMergeSeriesMosfets();
        gBeginIteration();
        gIterateUntilStable();
        gClassifyAllClasses();
        outcomes[index++] = gChainFlags() + "\n" + gEngineStateText();
    }
    EXPECT_NE(outcomes[0].find("swizzled"), std::string::npos);
    EXPECT_EQ(outcomes[0], outcomes[1]);
}

} // namespace
