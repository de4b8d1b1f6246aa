// What a run makes of a cell without devices, of outputs it cannot write and of a netlist
// beyond the memory there is: each ends with a message that names what is wrong, and either
// the verdict or (on the command line) exit status 2, never a lost file, a hang, an ended
// application or an exhausted heap.
#include "context/Output.h"
#include "run/RunDriver.h"
#include "run/RunTestSupport.h"
#include "support/ProgramRun.h"
#include "support/RecordingUi.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

bool gContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A cell named for the run that holds no devices is named with its netlist. Against a cell
// that holds devices, the run reports the totals and ends with "Circuits are not equal.";
// when neither cell holds any, there is nothing to compare and the run ends with an error
// that names both.
TEST(RunOutputs, EmptyCellIsNamedAndComparedAsEmpty)
{
    const std::string empty = ".subckt inv a y\n.ends\n";
    const std::string full = ".subckt inv a y\nr1 a y 1\nr2 a y 2\n.ends\n";
    struct TCase
    {
        const char* what;
        std::string layout;
        std::string schematic;
        int status;
        std::vector<std::string> lines; // lines of the output, in part
    };
    const TCase cases[] = {
        {"layout cell empty",
         empty,
         full,
         0,
         {"Warning: Cell inv in l.sp holds no devices.",
          "Total elements                       0                 2", "\nCircuits are not equal.\n"}},
        {"schematic cell empty",
         full,
         empty,
         0,
         {"Warning: Cell inv in s.sp holds no devices.",
          "Total elements                       2                 0", "\nCircuits are not equal.\n"}},
        {"both cells empty",
         empty,
         empty,
         2,
         {"Warning: Cell inv in l.sp holds no devices.", "Warning: Cell inv in s.sp holds no devices.",
          "Error: Cells inv in l.sp and inv in s.sp hold no devices: nothing to compare.\n"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempWorkFolder folder;
        gWriteWholeFile("l.sp", c.layout);
        gWriteWholeFile("s.sp", c.schematic);
        const TProgramRun result = gRunProgram("l.sp s.sp -1 inv -2 inv");
        EXPECT_EQ(result.status, c.status) << result.output;
        EXPECT_FALSE(gContains(result.output, "No relevant top-level circuitry")) << result.output;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(gContains(result.output, line)) << line << "\n" << result.output;
        EXPECT_EQ(gContains(result.output, "Circuits are"), c.status == 0) << result.output;
    }
}

} // namespace
