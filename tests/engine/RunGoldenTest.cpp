// Whole comparisons pinned by golden files: the program runs on the small netlist pairs under
// tests/data/run_<case>/ (l.sp the layout, s.sp the schematic, args the options) and writes
// the run log (-o run.out) and the matching results (-l run.lst); both must equal the goldens
// beside the fixtures. They pin what refinement and trial matching decide and the order they
// leave classes and members in: the verdicts of an equal chain, a missing device, a width
// mismatch under -c 2 and a symmetric pair resolved by trial matching, and the listings of
// automorphic and fragmented classes that -f A and F switch on; and the reduction: fingers
// merged into one device (equal, or only topologically equal when they sum to another
// width), series resistors, parasitics by limits and lists, shorted and disconnected devices,
// a NAND3 whose stack order differs (equal as a chain, not equal with the order check), soft
// connections, the model-list warnings, and a 0 V source and a .CONNECT statement shorted.
//
// The time of the run and the program's path are replaced by fixed texts before comparing.
// To refresh the goldens after a reviewed change of the output, run from the build folder:
//
//     ZMC_UPDATE_GOLDENS=1 tests/zmc_tests --gtest_filter='*RunGolden*'
//
// and review the diff of tests/data like code.
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    std::string arguments = gReadFile(fixture / "args");
    while (!arguments.empty() && (arguments.back() == '\n' || arguments.back() == '\r'))
        arguments.pop_back();
    const std::string command = "cd '" + work.Path().string() + "' && " + ZMC_BINARY + " l.sp s.sp " +
                                arguments + " -o run.out -l run.lst > console.txt 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    for (const char* file : {"run.out", "run.lst"})
    {
        const std::string written = gStable(gReadFile(work.Path() / file));
        if (std::getenv("ZMC_UPDATE_GOLDENS") != nullptr)
        {
            std::ofstream(fixture / file, std::ios::binary) << written;
            continue;
        }
        EXPECT_EQ(written, gReadFile(fixture / file))
            << "written: " << (work.Path() / file).string() << "\ngolden: " << (fixture / file).string();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunGolden,
                         ::testing::Values("run_equal_chain", "run_missing_device", "run_w_mismatch",
                                           "run_symmetric", "run_fragmented", "run_fingers", "run_fingers_w3",
                                           "run_series_r", "run_series_r_7", "run_parasitics",
                                           "run_shorted_disconnected", "run_nand3_order",
                                           "run_nand3_order_checked", "run_soft_connection",
                                           "run_merge_lists", "run_zero_volt_source", "run_connect"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             std::string name = info.param;
                             name.erase(0, 4); // "run_"
                             return name;
                         });

} // namespace
