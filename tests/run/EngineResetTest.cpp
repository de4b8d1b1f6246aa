// The engine reset: a run after one with many options starts from the defaults; the reset
// hooks of the other layers run in their fixed stages between the reset's own steps; every
// run draws the same random sequence; the version text is taken once.
#include "run/EngineReset.h"

#include "context/Output.h"
#include "context/ResetHooks.h"
#include "context/RunState.h"
#include "platform/Random.h"
#include "run/CommandLine.h"
#include "run/RunTestSupport.h"
#include "support/RecordingOutput.h"
#include "support/RouterScope.h"
#include "util/SystemInfo.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

TEST(EngineReset, RunAfterManyOptionsStartsFromTheDefaults)
{
    TTempWorkFolder folder;
    TRecordingOutputScope output;
    gWriteWholeFile("pre.txt", "");
    gResetEngineState();
    TArgumentVector argv = gTestArguments({
        "a.sp",    "b.sp",   "-hcSPICE", "-1",        "top",     "-2",      "sch",    "-b",      "-n",
        "-nqf",    "-mr/R/", "-mz/Z/",   "-rs/S/",    "-g",      "-x",      "-k",     "-i",      "-s",
        "rmin=1",  "-s",     "cmax=1u",  "-u/U/",     "-z/SH/",  "-w/W/",   "-df/F/", "-db/B/",  "-dr/R/",
        "-dc/C/",  "-dl/L/", "-c",       "012345678", "-dg",     "0.5",     "-dv",    "2",       "-y",
        "-%20",    "-fAFPR", "-vafpr",   "-Q",        "-o",      "out.log", "-l",     "out.lst", "-t",
        "flat.sp", "-h",     "flat2.sp", "-p",        "pre.txt", "-c9",
    });
    gParseCommandLineOptions(argv, nullptr);
    ASSERT_EQ(output.Texts(TDelivery::kError).size(), 0u);
    gMessageLimit = 1100; // as trial matching raises it
    gMessageCount = 1101;
    gRunNoteShown = true;
    gErrorCount = 2;
    ASSERT_EQ(gWarningCount, 0); // the recording double does not count
    gWarningCount = 1;
    // The end of the run closes the files and frees what the reset then only forgets.
    gCloseTestRunFiles();

    gResetEngineState();

    // The flat-netlist flags are the parser's to clear, at its start.
    EngineOptions expected;
    expected.writeFlatLayout = expected.writeFlatSchematic = true;
    EXPECT_TRUE(gEngineOptions == expected);
    EXPECT_EQ(gEngineOptions.geometricTolerance, 0.0001);
    EXPECT_EQ(gEngineOptions.valueTolerance, 0.05);
    EXPECT_EQ(gEngineOptions.granularity, 5);
    EXPECT_EQ(gVerbosity, 2);
    EXPECT_EQ(gMessageLimit, 1000);
    EXPECT_EQ(gMessageCount, 0);
    EXPECT_FALSE(gRunNoteShown);
    EXPECT_EQ(gWarningCount, 0);
    EXPECT_EQ(gErrorCount, 0);
    for (int slot = 0; slot < kRunFileCount; ++slot)
    {
        SCOPED_TRACE(slot);
        const RunFileRec& runFile = gRunFiles[slot];
        EXPECT_EQ(runFile.file, nullptr);
        EXPECT_EQ(runFile.path, slot == kRunFileLog ? "zmc.log" : "");
        EXPECT_EQ(runFile.dialect, kDialectFerrox);
        EXPECT_TRUE(runFile.cellName.empty());
    }

    // A run with no options then clears the flat-netlist flags in the parser.
    gParseCommandLineOptions(gTestArguments({"a.sp", "b.sp"}), nullptr);
    EXPECT_TRUE(gEngineOptions == EngineOptions());
}

// What each hook saw of the reset's own steps when it ran.
struct TStageSeen
{
    int stage;
    bool runFilesReset; // the layout path forgotten
    bool optionsReset;  // gVerbosity back at 2
    bool limitReset;    // gMessageLimit back at 1000
    bool countsReset;   // gWarningCount back at 0
    bool versionTaken;  // gVersionText set
};
std::vector<TStageSeen> gSeen;

template <int Stage> void gRecordStage()
{
    gSeen.push_back({Stage, gRunFiles[kRunFileLayout].path.empty(), gVerbosity == kDefaultVerbosity,
                     gMessageLimit == kDefaultMessageLimit, gWarningCount == 0, !gVersionText.empty()});
}

template <int... Stages> void gRegisterAll(std::integer_sequence<int, Stages...>, bool add)
{
    // Registered from the last stage to the first: the stage order, not the registration
    // order, decides when a hook runs.
    const TResetHook hooks[] = {&gRecordStage<Stages>...};
    for (int stage = kResetStageCount - 1; stage >= 0; --stage)
    {
        if (add)
            gRegisterResetHook(static_cast<TResetStage>(stage), hooks[stage]);
        else
            EXPECT_TRUE(gUnregisterResetHook(static_cast<TResetStage>(stage), hooks[stage]));
    }
}

TEST(EngineReset, LayerHooksRunInStageOrderBetweenTheResetsOwnSteps)
{
    const auto stages = std::make_integer_sequence<int, kResetStageCount>();
    gRegisterAll(stages, true);
    gRegisterResetHook(kResetNodeTables, &gRecordStage<kResetNodeTables>); // once only
    gRunFiles[kRunFileLayout].path = "a.sp";
    gVerbosity = 0x403;
    gMessageLimit = 5;
    gWarningCount = 3;
    gVersionText.clear();
    gSeen.clear();

    gResetEngineState();
    gRegisterAll(stages, false);
    EXPECT_FALSE(gUnregisterResetHook(kResetNodeTables, &gRecordStage<kResetNodeTables>));

    // runFilesReset, optionsReset, limitReset, countsReset, versionTaken
    const TStageSeen expected[] = {
        {kResetElementNameTables, true, false, false, false, false},
        {kResetNodeTables, true, false, false, false, false},
        {kResetEngineFlags, true, false, false, false, false},
        {kResetLayerDefaults, true, true, false, false, false},
        {kResetClassState, true, true, true, false, true},
        {kResetElementDefinitions, true, true, true, false, true},
        {kResetReaderState, true, true, true, false, true},
    };
    ASSERT_EQ(gSeen.size(), std::size(expected));
    for (std::size_t i = 0; i < gSeen.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(gSeen[i].stage, expected[i].stage);
        EXPECT_EQ(gSeen[i].runFilesReset, expected[i].runFilesReset);
        EXPECT_EQ(gSeen[i].optionsReset, expected[i].optionsReset);
        EXPECT_EQ(gSeen[i].limitReset, expected[i].limitReset);
        EXPECT_EQ(gSeen[i].countsReset, expected[i].countsReset);
        EXPECT_EQ(gSeen[i].versionTaken, expected[i].versionTaken);
    }

    // Removed hooks no longer run.
    gSeen.clear();
    gResetEngineState();
    EXPECT_TRUE(gSeen.empty());
}

TEST(EngineReset, EveryRunDrawsTheSameSequence)
{
    auto draw = []
    {
        std::vector<int> values;
        for (int i = 0; i < 6; ++i)
            values.push_back(gRand());
        return values;
    };
    gResetEngineState();
    const std::vector<int> first = draw();
    gRand();
    gResetEngineState();
    EXPECT_EQ(draw(), first);
    gSrand(4660);
    EXPECT_EQ(draw(), first);
}

TEST(EngineReset, VersionTextIsTakenOnceAndKept)
{
    const CStringW saved = gVersionText;
    gVersionText.clear();
    gResetEngineState();
    EXPECT_EQ(gVersionText, gGetVersionString());
    EXPECT_EQ(gVersionText, u"2019.2");
    gVersionText = u"kept";
    gResetEngineState();
    EXPECT_EQ(gVersionText, u"kept");
    gVersionText = saved;
}

TEST(EngineReset, PiecesLeftUnflushedDoNotReachTheNextRun)
{
    TRouterScope scope;
    gOutputMessage(kMaskRunLog, false, CStringU("stale "));
    gResetEngineState();
    gOutputMessage(kMaskRunLog, true, CStringU("fresh"));
    EXPECT_EQ(scope.console.Text(), "fresh\n");
}

} // namespace
