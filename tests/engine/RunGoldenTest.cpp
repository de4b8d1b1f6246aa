// Whole comparisons pinned by golden files: the program runs on the small netlist pairs under
// tests/data/run_<case>/ (l.sp the layout, s.sp the schematic, args the options) and writes
// the run log (-o run.out) and the matching results (-l run.lst); both must equal the goldens
// beside the fixtures. They pin what refinement and trial matching decide and the order they
// leave classes and members in: the verdicts of an equal chain, a missing device, a width
// mismatch under -c 2 and a symmetric pair resolved by trial matching, and the listings of
// automorphic and fragmented classes that -f A and F switch on; the reduction: fingers
// merged into one device (equal, or only topologically equal when they sum to another
// width), series resistors, parasitics by limits and lists, shorted and disconnected devices,
// a NAND3 whose stack order differs (equal as a chain, not equal with the order check), soft
// connections, the model-list warnings, a 0 V source and a .CONNECT statement shorted, a
// pair whose every device is removed (an error and no verdict: a fixture without a
// matching-results golden ends with status 2 and writes no matching results), the calls of a
// cell removed by -u and named in the elimination report, and the stacks of a NOR and a NAND
// drawn partly side by side, each joined into one chain under -g. A NAND3 whose stack order
// differs beside a part that falls apart names the chain in the class summary. A
// fixture with a prematch file p.pre passes it with -p in its args: the same symmetric pair
// resolved by a known pair without trial matching, every warning of unusable prematch lines,
// and the bad-class report of the fanout split (-i) on a pair that differs in one connection.
//
// The time of the run and the program's path are replaced by fixed texts before comparing.
// support/Golden.h says where a mismatch leaves the written text and how to refresh the
// goldens.
#include "support/Golden.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// The text with the lines that change from run to run made fixed: the time stamps of both
// files, the run time and the echoed command line (which names the program's path).
std::string gStable(const std::string& text)
{
    std::istringstream in(text);
    std::string stable;
    bool isCommandLine = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("File written by ZMC", 0) == 0 || line.rfind("File is written by ZMC", 0) == 0)
            line = line.substr(0, line.find(" on ")) + " on <time>";
        else if (line.rfind("Run time: ", 0) == 0)
            line = "Run time: <time>";
        else if (isCommandLine)
            line = "zmc64" + line.substr(line.find(' '));
        isCommandLine = line == "Command line:";
        stable += line + "\n";
    }
    return stable;
}

class RunGolden : public ::testing::TestWithParam<const char*>
{
};

TEST_P(RunGolden, LogAndMatchingResultsEqualTheGoldens)
{
    const fs::path fixture = fs::path(ZMC_TEST_DATA_DIR) / GetParam();
    TTempFolder work;
    ASSERT_FALSE(work.Path().empty());
    fs::copy_file(fixture / "l.sp", work.Path() / "l.sp");
    fs::copy_file(fixture / "s.sp", work.Path() / "s.sp");
    if (fs::exists(fixture / "p.pre"))
        fs::copy_file(fixture / "p.pre", work.Path() / "p.pre");
    std::string arguments = gReadFile(fixture / "args");
    while (!arguments.empty() && (arguments.back() == '\n' || arguments.back() == '\r'))
        arguments.pop_back();
    const TProgramRun run = gRunProgram("l.sp s.sp " + arguments + " -o run.out -l run.lst", work.Path());
    const bool hasVerdict = fs::exists(fixture / "run.lst");
    EXPECT_EQ(run.status, hasVerdict ? 0 : 2) << run.output;
    EXPECT_TRUE(gMatchesGolden(gStable(gReadFile(work.Path() / "run.out")), fixture / "run.out"));
    if (hasVerdict)
        EXPECT_TRUE(gMatchesGolden(gStable(gReadFile(work.Path() / "run.lst")), fixture / "run.lst"));
    else
        EXPECT_FALSE(fs::exists(work.Path() / "run.lst"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunGolden,
                         ::testing::Values("run_equal_chain", "run_missing_device", "run_w_mismatch",
                                           "run_symmetric", "run_fragmented", "run_prematch_symmetric",
                                           "run_prematch_warnings", "run_fanout_bad", "run_fingers",
                                           "run_fingers_w3", "run_series_r", "run_series_r_7",
                                           "run_parasitics", "run_shorted_disconnected", "run_nand3_order",
                                           "run_nand3_order_checked", "run_soft_connection",
                                           "run_merge_lists", "run_zero_volt_source", "run_connect",
                                           "run_all_removed", "run_nand3_order_fragmented",
                                           "run_removed_calls", "run_split_gate_stack"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             std::string name = info.param;
                             name.erase(0, 4); // "run_"
                             return name;
                         });

} // namespace
