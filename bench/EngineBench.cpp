// Time per stage of the comparison engine on synthetic flat circuits made with the model
// builders: inverter chains (every internal net anonymous: one refinement step per stage)
// and arrays of independent inverters (every inverter automorphic: one forced pair each).
// Each benchmark builds the pair of circuits, then times the iteration, the classification
// and, where classes stay open, trial matching; the counters give each stage's seconds and
// the process's peak memory.
//
//     build/bench/zmc_bench --benchmark_filter=Chain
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
void gRunStages(benchmark::State& state, const std::function<void(TEngineScope&, NetlistSide, const char*)>& addSide)
{
    const bool sessions = state.range(1) != 0;
    const bool previous = gRefinementSessionsOn();
    gSetRefinementSessions(sessions);
    double build = 0, iterate = 0, classify = 0, trial = 0;
    for (auto _ : state)
    {
        TEngineScope engine(false);
        build += gSecondsOf([&] {
            gDefineDevices(engine.circuit);
            addSide(engine, kSideLayout, "L");
            addSide(engine, kSideSchematic, "S");
            engine.Build();
        });
        const double iterateStage = gSecondsOf([] {
            gBeginIteration();
            gIterateUntilStable();
        });
        const double classifyStage = gSecondsOf(gClassifyAllClasses);
        double trialStage = 0;
        if (!gClassMismatchFound && !gAllClassesPerfect(kElementClasses))
            trialStage = gSecondsOf([] {
                bool changed = false;
                gDetailedTrialMatching(changed);
            });
        iterate += iterateStage;
        classify += classifyStage;
        trial += trialStage;
        const double engineTime = iterateStage + classifyStage + trialStage;
        state.SetIterationTime(engineTime);
    }
    gSetRefinementSessions(previous);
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
    gRunStages(state, [stages](TEngineScope& engine, NetlistSide side, const char* prefix) {
        gAddInverterChain(engine, side, stages, prefix);
    });
}

void BM_InverterArray(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    gRunStages(state, [count](TEngineScope& engine, NetlistSide side, const char* prefix) {
        gAddInverterArray(engine, side, count, prefix);
    });
}

} // namespace

// Arguments: size, sessions (1) or the record walk (0).
BENCHMARK(BM_InverterChain)
    ->ArgsProduct({{1000, 10000, 100000}, {1}})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_InverterArray)
    ->ArgsProduct({{1000, 10000, 100000}, {1}})
    ->Args({1000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
