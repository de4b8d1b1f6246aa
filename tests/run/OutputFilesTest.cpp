// The output files of a command-line run, as a user meets them: an earlier run's files
// outlive a run that stops early, and an output that cannot be written fails the run.
#include "run/RunTestSupport.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

const char* const kNetlist = "* pair\nR1 a b 10\nR2 b c 20\n.end\n";

// A run that stops (here on a parse error) leaves the -l, -t and -h files of an earlier
// good run as they were, none of them emptied.
TEST(ProgramOutputs, RunThatStopsEarlyLeavesEarlierOutputsUntouched)
{
    TTempWorkFolder folder;
    gWriteWholeFile("l.sp", kNetlist);
    gWriteWholeFile("s.sp", kNetlist);
    const std::string options = "l.sp s.sp -l m.lst -t fl.sp -h fs.sp -o run.out";
    TProgramRun result = gRunProgram(options);
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string matching = gReadWholeFile("m.lst");
    const std::string flatLayout = gReadWholeFile("fl.sp");
    const std::string flatSchematic = gReadWholeFile("fs.sp");
    EXPECT_TRUE(gContains(matching, "R1")) << matching;
    EXPECT_TRUE(gContains(flatLayout, "R1 a b")) << flatLayout;
    EXPECT_TRUE(gContains(flatSchematic, "R2 b c")) << flatSchematic;

    gWriteWholeFile("s.sp", "* broken\nM1 a\n.end\n");
    result = gRunProgram(options);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(gContains(result.output, "Missing gate node on device M1")) << result.output;
    EXPECT_EQ(gReadWholeFile("m.lst"), matching);
    EXPECT_EQ(gReadWholeFile("fl.sp"), flatLayout);
    EXPECT_EQ(gReadWholeFile("fs.sp"), flatSchematic);
    // The run log is the run's own record, written to its end; no temporary is left.
    EXPECT_TRUE(gContains(gReadWholeFile("run.out"), "Missing gate node on device M1"));
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        entries += entry.path().filename().string()[0] != '.' ? 1 : 100;
    EXPECT_EQ(entries, 6u);
}

// A netlist path is read as the same text in an .INCLUDE statement is: an environment
// reference whose value is absolute stands in the path where it is written, and what comes
// before it stays. The check of the outputs knows the netlist by that path, so an output
// naming it is refused instead of replacing the netlist.
TEST(ProgramOutputs, NetlistPathIsReadAsAnIncludeReadsIt)
{
    TTempWorkFolder folder;
    const std::string project = (folder.Path() / "proj").string();
    const TEnvVar variable("ZMC_TEST_PROJECT", project.c_str());
    const std::string netlist = "mnt" + project + "/top.sp";
    std::filesystem::create_directories("proj");
    std::filesystem::create_directories(std::filesystem::path(netlist).parent_path());
    gWriteWholeFile("proj/top.sp", "* what the reference alone names\nR1 a b 99\nR2 b c 20\n.end\n");
    gWriteWholeFile(netlist, kNetlist);
    gWriteWholeFile("s.sp", "* s\n.include 'mnt${ZMC_TEST_PROJECT}/top.sp'\n");

    TProgramRun result = gRunProgram("'mnt${ZMC_TEST_PROJECT}/top.sp' s.sp -c 1");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(gContains(result.output, "\nCircuits are equal.\n")) << result.output;

    // A schematic that includes nothing, so that only the check of the outputs can see it.
    gWriteWholeFile("s.sp", kNetlist);
    result = gRunProgram("'mnt${ZMC_TEST_PROJECT}/top.sp' s.sp -o " + netlist);
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_TRUE(gContains(result.output, "refusing to overwrite it")) << result.output;
    EXPECT_EQ(gReadWholeFile(netlist), kNetlist);
}

// A write error on -t or -h ends the run with status 2 and an error, not with status 0
// and "0 errors" while the flat netlists are lost; one on -l or -o fails the run too.
TEST(ProgramOutputs, OutputsThatCannotBeWrittenEndWithStatusTwo)
{
    TTempWorkFolder folder;
    gWriteWholeFile("l.sp", kNetlist);
    gWriteWholeFile("s.sp", kNetlist);
    struct Case
    {
        const char* options;
        const char* message;
    };
    const Case cases[] = {
        {"-t /dev/full -h /dev/full", "Error: Can't write file /dev/full\n"},
        {"-l /dev/full", "Error: Can't close file /dev/full\n"},
        {"-o /dev/full", "Error: Can't close file /dev/full\n"},
    };
    for (const Case& c : cases)
    {
        const TProgramRun result = gRunProgram(std::string("l.sp s.sp ") + c.options);
        EXPECT_EQ(result.status, 2) << c.options;
        EXPECT_TRUE(gContains(result.output, c.message)) << result.output;
    }
    // A device that takes everything loses nothing.
    EXPECT_EQ(gRunProgram("l.sp s.sp -t /dev/null -h /dev/null -l /dev/null").status, 0);
}

} // namespace
