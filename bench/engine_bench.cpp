// Time per stage of the comparison engine on synthetic flat circuits made with the model
// builders: inverter chains (every internal net anonymous: one refinement step per stage)
// and arrays of independent inverters (every inverter automorphic: one forced pair each).
// Random logic (gates of inverters, NAND2 and NOR2 on recent nets) is the irregular case.
// Each benchmark builds the pair of circuits, then times the iteration, the classification
// and, where classes stay open, trial matching; the reported time is the sum of those, the
// counters give each stage's seconds and the process's peak memory (which includes the
// builders' own descriptions of the circuits).
//
//     build/bench/engine_bench --benchmark_filter=Chain
#include "engine/Classification.h"
#include "engine/Iteration.h"
#include "engine/RefinementSession.h"
#include "engine/TrialMatching.h"
#include "model/ClassList.h"
#include "support/EngineCircuits.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <sys/resource.h>

namespace
{

double gSecondsOf(const std::function<void()>& stage)
{
    const auto start = std::chrono::steady_clock::now();
    stage();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double gPeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Builds with addSide for each side, then runs and times the stages.
void gRunStages(benchmark::State& state,
                const std::function<void(TEngineScope&, NetlistSide, const char*)>& addSide)
{
    const TSessionModeGuard mode(static_cast<TSessionMode>(state.range(1)));
    double build = 0, iterate = 0, classify = 0, trial = 0;
    for (auto _ : state)
    {
        TEngineScope engine(false);
        build += gSecondsOf(
            [&]
            {
                gDefineDevices(engine.circuit);
                addSide(engine, kSideLayout, "L");
                addSide(engine, kSideSchematic, "S");
                engine.Build();
            });
        const double iterateStage = gSecondsOf(
            []
            {
                gBeginIteration();
                gIterateUntilStable();
            });
        const double classifyStage = gSecondsOf(gClassifyAllClasses);
        double trialStage = 0;
        if (!gClassMismatchFound && !gAllClassesPerfect(kElementClasses))
            trialStage = gSecondsOf(
                []
                {
                    bool changed = false;
                    gDetailedTrialMatching(changed);
                });
        iterate += iterateStage;
        classify += classifyStage;
        trial += trialStage;
        const double engineTime = iterateStage + classifyStage + trialStage;
        state.SetIterationTime(engineTime);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["build_s"] = build / runs;
    state.counters["iterate_s"] = iterate / runs;
    state.counters["classify_s"] = classify / runs;
    state.counters["trial_s"] = trial / runs;
    state.counters["peak_MB"] = gPeakMegabytes();
}

void BM_InverterChain(benchmark::State& state)
{
    const int stages = static_cast<int>(state.range(0));
    gRunStages(state, [stages](TEngineScope& engine, NetlistSide side, const char* prefix)
               { gAddInverterChain(engine, side, stages, prefix); });
}

void BM_InverterArray(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    gRunStages(state, [count](TEngineScope& engine, NetlistSide side, const char* prefix)
               { gAddInverterArray(engine, side, count, prefix); });
}

// A random logic circuit; both sides alike, the schematic listed in another order.
void BM_RandomLogic(benchmark::State& state)
{
    const int mosfets = static_cast<int>(state.range(0));
    const TRandomCircuit circuit = gRandomLogic(7, mosfets);
    gRunStages(state,
               [&](TEngineScope& engine, NetlistSide side, const char*)
               {
                   // Both sides at once: the pair helper lists the schematic in another order.
                   if (side == kSideLayout)
                       gAddCircuitPair(engine, circuit, 11, TFault::kNone);
               });
}

} // namespace

// Arguments: size, and when the refinement runs in a session: 0 never (the record walk),
// 1 as the engine asks (the default), 2 always.
BENCHMARK(BM_InverterChain)
    ->ArgsProduct({{1000, 10000, 100000}, {1}})
    ->ArgsProduct({{10000}, {0, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_InverterArray)
    ->ArgsProduct({{1000, 10000, 100000}, {1}})
    ->ArgsProduct({{10000}, {0, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_RandomLogic)
    ->ArgsProduct({{10000, 100000, 1000000}, {1}})
    ->ArgsProduct({{100000}, {0, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
