// The engine's stages in a whole run: the run driver with the default stages, the netlists
// made by the model builders in place of a reader, and small stand-ins for the class summary
// and the verdict (which belong to the reports). The run log shows the iteration, the
// parametric warnings and, for an automorphic circuit, trial matching started without a
// question in command-line and queue runs.
#include "context/EngineUi.h"
#include "context/Output.h"
#include "engine/Iteration.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "run/RunDriver.h"
#include "run/RunTestSupport.h"
#include "support/ModelBuilders.h"
#include "support/RecordingUi.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// The circuits of a run, added to a builder on both sides.
using TCircuit = std::function<void(TCircuitBuilder&)>;

// The nodes follow the terminal order D, G, S, B: the output on the drain, the input on the gate,
// source and bulk on the rail. The name is appended to the device type, so "1" gives MP1 and MN1,
// the latter being the device whose width gStagesFor can vary.
void gInverter(TCircuitBuilder& circuit, NetlistSide side, const std::string& name, const std::string& in,
               const std::string& out)
{
    circuit.Device(side, "MP", "MP" + name, {out, in, "vdd", "vdd"});
    circuit.Device(side, "MN", "MN" + name, {out, in, "vss", "vss"});
}

// Stages of this build with a builder in place of the reader and stand-ins for the reports.
TRunStages gStagesFor(const TCircuit& circuit, double schematicWidthOfMN1)
{
    // Starting from the defaults leaves the stages that are not replaced below, matching among
    // them, running the real engine.
    TRunStages stages = gDefaultRunStages();
    // The capture must be by value: the lambda is called after this function has returned, when
    // its parameters no longer exist.
    stages.loadNetlists = [=](const TCommandLineSetup*)
    {
        gCreateRootNodeClass();
        TCircuitBuilder builder;
        // D=S lets drain and source be exchanged. The terminal order here is the one gInverter
        // relies on.
        builder.Define("|| d MN D G S B (D=S) ;");
        builder.Define("|| d MP D G S B (D=S) ;");
        circuit(builder);
        builder.Build();
        // Widths can be set only after Build, since the elements are found by walking the class
        // lists; each pass handles one side and skips the other's elements.
        for (int side : {kSideLayout, kSideSchematic})
        {
            for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
            {
                for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
                {
                    if (gElementSide(e) != side)
                        continue;
                    // Only the schematic's MN1 takes the given width, so 1.5e-6 makes a single
                    // pair differ, 1.5e-6 against 1e-6, and the default of 1e-6 makes none differ.
                    const bool isMN1 = side == kSideSchematic && std::string(e->name) == "MN1";
                    gSetElementParam(kParamGeometric, e, "W", isMN1 ? schematicWidthOfMN1 : 1e-6);
                }
            }
        }
        gCollectAllTerminalNames();
        std::int32_t elements = 0;
        std::int32_t nodes = 0;
        for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
            elements += cls->memberCount;
        for (const ClassRec* cls = gNodeClasses->first; cls != nullptr; cls = cls->next)
            nodes += cls->memberCount;
        // The totals run over the members of all classes; the four inverters of gChains, for
        // example, add 16 devices over the two sides.
        gElementCount = elements;
        gNodeCount = nodes;
        gProgressCount = elements;
    };
    stages.reportClassSummary = [](bool& summaryDone, bool second)
    {
        // The result goes back through the reference: done only when element and node classes are
        // all perfect. The number in the logged text lets a test tell the summary before trial
        // matching from the one after it.
        summaryDone = gAllClassesPerfect(kElementClasses) && gAllClassesPerfect(kNodeClasses);
        gOutputMessage(kMaskRunLog, true, CStringU(second ? "summary 2" : "summary 1"));
    };
    stages.reportFinalResult = [](bool)
    {
        // A parameter mismatch counts only once every class is perfect; otherwise the verdict is
        // "not equal" whatever the widths.
        const bool equal = gAllClassesPerfect(kElementClasses) && gAllClassesPerfect(kNodeClasses);
        gOutputMessage(
            kMaskRunLog, true,
            CStringU(equal ? (gParamMismatchFound ? "only topologically equal" : "equal") : "not equal"));
    };
    return stages;
}

class EngineRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The contents do not matter, because the replaced loader builds the circuits itself.
        gWriteWholeFile(folder.Under("a.sp"), "* a\n");
        gWriteWholeFile(folder.Under("b.sp"), "* b\n");
    }

    std::string Run(const TCircuit& circuit, std::initializer_list<std::string> options, double width = 1e-6)
    {
        TArgumentVector argv = gTestArguments(options);
        gRunVerificationWith(argv, nullptr, gStagesFor(circuit, width));
        return router.console.Text();
    }

    TTempWorkFolder folder;
    TRouterScope router;
};

bool gContains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

// The links are in, n1, n2, n3, out. Each inverter has its own distance from the ends, so
// iteration alone can tell them apart.
void gChains(TCircuitBuilder& circuit)
{
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        for (int k = 1; k <= 4; ++k)
            gInverter(circuit, side, std::to_string(k), k == 1 ? "in" : "n" + std::to_string(k - 1),
                      k == 4 ? "out" : "n" + std::to_string(k));
    }
}

// The three inverters share nothing but the rails and are alike, so iteration cannot decide which
// matches which.
void gArrays(TCircuitBuilder& circuit)
{
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        for (int k = 1; k <= 3; ++k)
            gInverter(circuit, side, std::to_string(k), "a" + std::to_string(k), "y" + std::to_string(k));
    }
}

TEST_F(EngineRun, EqualChainsIterateToPerfectClasses)
{
    const std::string log = Run(gChains, {"a.sp", "b.sp"});
    EXPECT_TRUE(gContains(log, "Iterating...\n"));
    EXPECT_TRUE(gContains(log, "  5% done.\n"));
    // The two lines must be adjacent, so nothing was logged between the first summary and the
    // verdict.
    EXPECT_TRUE(gContains(log, "summary 1\nequal\n"));
    EXPECT_FALSE(gContains(log, "trial matching"));
    EXPECT_FALSE(gContains(log, "Warning"));
}

TEST_F(EngineRun, WidthMismatchIsAParametricWarning)
{
    const std::string log = Run(gChains, {"a.sp", "b.sp"}, 1.5e-6);
    EXPECT_TRUE(gContains(log, "Warning: Parametric mismatch between MN elements\n"));
    EXPECT_TRUE(gContains(log, "only topologically equal\n"));
    EXPECT_TRUE(gContains(log, "0 errors, 1 warning\n"));
}

TEST_F(EngineRun, AutomorphicArraysAreTrialMatchedWithoutAQuestionFromTheCommandLine)
{
    TRecordingUiScope ui;
    ui.SetHasWindow(false);
    // All widths are equal here, so matching by parameters cannot separate the inverters and the
    // random step has to follow.
    const std::string log = Run(gArrays, {"a.sp", "b.sp"});
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(gContains(log, "summary 1\nDoing detailed trial matching... Step 1 (Match by parameters)\n"));
    EXPECT_TRUE(gContains(log, "Doing detailed trial matching... Step 2 (Random matches)\n"));
    EXPECT_TRUE(gContains(log, "summary 2\nequal\n"));
}

TEST_F(EngineRun, QueueRunsTrialMatchWithoutAQuestionAndInteractiveRunsAsk)
{
    TRecordingUiScope ui;
    auto listed = [&ui]
    {
        std::string text;
        for (const std::string& line : ui.LineTexts())
            text += line + "\n";
        // Cleared so that the next call returns the lines of its own run only; otherwise the queue
        // run's trial matching lines would fail the interactive check below.
        ui.lines.clear();
        return text;
    };
    gRunMode = kRunModeQueue;
    Run(gArrays, {"a.sp", "b.sp"});
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(gContains(listed(), "summary 2\nequal\n"));

    gRunMode = kRunModeInteractive;
    // The answer has to be queued before the run that asks. With trial matching declined, the
    // classes stay imperfect and the verdict is "not equal".
    ui.answers.push_back(false); // no trial matching
    Run(gArrays, {"a.sp", "b.sp"});
    EXPECT_EQ(ui.questions.size(), 1u);
    const std::string log = listed();
    EXPECT_FALSE(gContains(log, "trial matching"));
    EXPECT_TRUE(gContains(log, "summary 1\nnot equal\n"));
}

} // namespace
