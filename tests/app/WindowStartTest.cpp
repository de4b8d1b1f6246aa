// What a start that opens the window does with its arguments, and the program started for
// the window without a display.
#include "app/CommandLineStart.h"

#include "run/RunTestSupport.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace
{

TEST(WindowStart, PlanOfTheFirstArgument)
{
    const struct
    {
        std::vector<std::string> arguments;
        TStartKind kind;
        const char* file;
        TDocKind fileKind;
        bool extraIgnored;
    } cases[] = {
        {{}, kStartWindow, "", kDocSetup, false},
        {{"-L"}, kStartWindow, "", kDocSetup, false},
        {{"/EMBEDDING"}, kStartWindow, "", kDocSetup, false},
        {{"top.VDB"}, kStartSetupFile, "top.VDB", kDocSetup, false},
        {{"top.vdo", "a.sp"}, kStartSetupFile, "top.vdo", kDocSetup, true},
        {{"net.sp"}, kStartWindow, "net.sp", kDocSpice, false},
        {{"net.SPC"}, kStartWindow, "net.SPC", kDocSpice, false},
        {{"net.sp", "other.sp"}, kStartCommandLine, "", kDocSetup, false},
        {{"-lx"}, kStartCommandLine, "", kDocSetup, false},
        // A name that is not UTF-8 keeps its bytes, and with them its extension.
        {{"caf\xE9.sp"}, kStartWindow, "caf\xE9.sp", kDocSpice, false},
        {{"n\xFF\xFE.vdb"}, kStartSetupFile, "n\xFF\xFE.vdb", kDocSetup, false},
        {{"caf\xE9.sp", "b.sp"}, kStartCommandLine, "", kDocSetup, false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> words{"zmc64"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> pointers;
        for (std::string& word : words)
            pointers.push_back(word.data());
        const TArgumentVector argv = gProgramArguments(static_cast<int>(pointers.size()), pointers.data());
        const TWindowStartPlan plan = gPlanWindowStart(argv);
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(plan.kind, c.kind) << label;
        EXPECT_EQ(plan.file.GetRaw(), c.file) << label;
        if (!plan.file.IsEmpty())
        {
            EXPECT_EQ(plan.fileKind, c.fileKind) << label;
        }
        EXPECT_EQ(plan.extraArgumentsIgnored, c.extraIgnored) << label;
    }
    EXPECT_EQ(
        gExtraArgumentsMessage(CStringU("top.vdo")).GetRaw(),
        "Error processing argument list:\n\ntop.vdo\n\nHas been identified as a VDB file.\nNo additional "
        "arguments are required.\n\nSubsequent arguments will be ignored.");
}

// Without a display a window start says what it needs and ends with status 2; it never
// waits for a window.
TEST(WindowStart, WithoutADisplayTheProgramSaysSo)
{
    TTempWorkFolder folder;
    for (const char* arguments : {"", "-L", "setup.vdb", "net.sp", "caf\xE9.sp"})
    {
        const TProgramRun result = gRunProgram(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_NE(result.output.find("the window application needs a display"), std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find("zmc64 <layout_netlist> <schematic_netlist> [options]"),
                  std::string::npos);
    }
}

} // namespace
