// End-to-end tests of reading, flattening and writing flat netlists: the program itself runs
// on the hierarchical fixtures of each dialect under tests/data/flatten_<dialect>/ (l.*, s.*
// and the options in args) with -t and -h, and the written files must equal the goldens
// flat_l.sp and flat_s.sp beside them. The flat files then read back through the program and
// give the same element lines again, and a flat file whose names would meet once written
// still compares equal with its source. support/Golden.h says where a mismatch leaves the
// written text and how to refresh the goldens.
#include "support/Golden.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The element lines of a flat netlist (no comments, no blank lines, no .END), sorted.
std::vector<std::string> gElementLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line[0] != '*' && line != ".END")
            lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines the log must show for one side, in this order.
void gExpectSideLog(const std::string& log, const std::string& file, std::size_t& from)
{
    for (const std::string& line : {"Parsing file " + file + "...", std::string("Flattening netlist..."),
                                    std::string("Flattening netlist (second pass)...")})
    {
        const std::size_t at = log.find(line + "\n", from);
        ASSERT_NE(at, std::string::npos) << "missing \"" << line << "\" in\n" << log;
        from = at + line.size();
    }
}

class FlatNetlistGolden : public testing::TestWithParam<const char*>
{
};

TEST_P(FlatNetlistGolden, WritesTheGoldensAndReadsThemBack)
{
    const fs::path data = fs::path(ZMC_TEST_DATA_DIR) / GetParam();
    const std::string extension = fs::exists(data / "l.cdl") ? ".cdl" : ".sp";
    std::string args = gReadFile(data / "args");
    args.erase(std::remove(args.begin(), args.end(), '\n'), args.end());
    TTempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    fs::copy_file(data / ("l" + extension), temp.Path() / ("l" + extension));
    fs::copy_file(data / ("s" + extension), temp.Path() / ("s" + extension));

    const TProgramRun run = gRunProgram(
        "l" + extension + " s" + extension + " " + args + " -t flat_l.sp -h flat_s.sp", temp.Path());
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
    std::size_t from = 0;
    gExpectSideLog(run.output, "l" + extension, from);
    gExpectSideLog(run.output, "s" + extension, from);

    for (const char* name : {"flat_l.sp", "flat_s.sp"})
    {
        const std::string written = gReadFile(temp.Path() / name);
        ASSERT_FALSE(written.empty()) << name << " not written";
        EXPECT_TRUE(gMatchesGolden(written, data / name));
    }

    // The flat files are netlists of the same dialect: reading them gives the same lines.
    const TProgramRun again =
        gRunProgram("flat_l.sp flat_s.sp " + args + " -t again_l.sp -h again_s.sp", temp.Path());
    EXPECT_EQ(again.output.find("Error"), std::string::npos) << again.output;
    EXPECT_EQ(gElementLines(gReadFile(temp.Path() / "again_l.sp")),
              gElementLines(gReadFile(temp.Path() / "flat_l.sp")));
    EXPECT_EQ(gElementLines(gReadFile(temp.Path() / "again_s.sp")),
              gElementLines(gReadFile(temp.Path() / "flat_s.sp")));
}

// A flat netlist compared with the netlist it was written from is equal, also where the
// written names would meet: a net "n@X1" beside X1's local net n, a device "R1@X1" beside
// X1's R1, names whose parentheses or trailing '/' the writer drops, and HSPICE local nets
// whose names start with a digit ("5@X1" reads as node 5). None of them may join two nets or
// devices in the file.
TEST(FlatNetlistRoundTrip, WrittenFileComparesEqualWithItsSource)
{
    struct TCase
    {
        const char* what;
        std::string options;
        std::string netlist;
    };
    const std::string meeting =
        ".subckt c a b\nr1 a n 1\nr2 n b 2\n.ends\nx1 p q c\nr3 n@X1 q 5\nr4 n@X1 p 7\n"
        "r1@X1 p q 9\nr5 a(b) q 1\nr6 a@b p 2\nr7 z/ q 3\nr8 z p 4\n";
    const TCase cases[] = {
        {"names that meet once written", "", meeting},
        {"names that meet once written, HSPICE", "-hhSPICE", meeting},
        {"names that meet once written, PSpice", "-ppSPICE", meeting},
        {"names that meet once written, CDL", "-ccSPICE", meeting},
        {"numeric local nets, HSPICE", "-hhSPICE",
         ".subckt c a b\nr1 a 5 1\nr2 5 b 2\nr3 a 7 3\nr4 7 b 4\n.ends\nx1 p q c\nx2 q p c\nr5 5 q 3\nr6 7 p "
         "1\n"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempFolder temp;
        ASSERT_FALSE(temp.Path().empty());
        std::ofstream(temp.Path() / "n.sp") << "* netlist\n" << c.netlist << ".end\n";
        const TProgramRun written = gRunProgram("n.sp n.sp " + c.options + " -t flat.sp", temp.Path());
        EXPECT_NE(written.output.find("\nCircuits are equal.\n"), std::string::npos) << written.output;
        const TProgramRun again = gRunProgram("flat.sp n.sp " + c.options, temp.Path());
        EXPECT_EQ(again.output.find("Error"), std::string::npos) << again.output;
        EXPECT_NE(again.output.find("\nCircuits are equal.\n"), std::string::npos)
            << again.output << gReadFile(temp.Path() / "flat.sp");
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, FlatNetlistGolden,
                         testing::Values("flatten_ferrox", "flatten_hspice", "flatten_pspice", "flatten_cdl"),
                         [](const testing::TestParamInfo<const char*>& info)
                         {
                             std::string name = info.param;
                             name.erase(0, 8); // "flatten_"
                             return name;
                         });

} // namespace
