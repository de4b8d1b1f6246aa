// The engine configuration report: exact log lines for the default options and for a rich
// option set, the rules that hide or switch off lines, the comment form of the flattened
// netlists, and the column arithmetic of labels with wide characters.
#include "run/ConfigReport.h"

#include "context/RunState.h"
#include "run/CommandLine.h"
#include "run/EngineReset.h"
#include "run/RunTestSupport.h"
#include "support/RecordingOutput.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

using TLines = std::vector<std::string>;
using TItems = std::vector<std::pair<std::string, std::string>>;

// An ASCII label, dots up to the column, a blank and the value.
std::string gPadded(const std::string& label, std::size_t column, const std::string& value)
{
    // The guard keeps the unsigned subtraction from wrapping to a huge count when the label is
    // longer than the column. "Layout cell" has 11 characters, so column 65 gives 54 dots.
    return label + std::string(label.size() < column ? column - label.size() : 0, '.') + " " + value;
}

// Frames the items as the log does, with a blank line and the title before them and a blank line
// after. Item i therefore stands at lines[i + 2].
TLines gLogLines(const TItems& items)
{
    TLines lines{"", "Engine configuration report:"};
    for (const auto& [label, value] : items)
        lines.push_back(gPadded(label, 65, value));
    lines.push_back("");
    return lines;
}

// The items every report has, for the netlists a.sp and b.sp and the default options.
TItems gDefaultItems()
{
    // The order counts, because reports are compared line by line. Positions and size matter as
    // well: items[1] is the layout format, and the comment form is checked against 28 fixed lines,
    // so an item added here moves those indices.
    return {
        {"Layout netlist file", "a.sp"},
        {"Layout netlist file format", "Ferrox"},
        {"Layout cell", "<toplevel>"},
        {"Schematic netlist file", "b.sp"},
        {"Schematic netlist file format", "Ferrox"},
        {"Schematic cell", "<toplevel>"},
        {"Consider Bulk nodes", "TRUE"},
        {"By default, FET S/D terminals are swappable", "FALSE"},
        {"By default, BJT C/E terminals are swappable", "FALSE"},
        {"By default, Resistors are polarized elements", "TRUE"},
        {"By default, Capacitors are polarized elements", "TRUE"},
        {"By default, Inductors are polarized elements", "TRUE"},
        {"Merge series and parallel R", "OFF"},
        {"Merge series and parallel C", "OFF"},
        {"Merge series and parallel L", "OFF"},
        {"Merge parallel M", "OFF"},
        {"Merge stacked M", "OFF"},
        {"Merge parallel D", "OFF"},
        {"Merge parallel B", "OFF"},
        {"Merge parallel J", "OFF"},
        {"Merge parallel Z", "OFF"},
        {"Merge parallel Q", "OFF"},
        {"Merge series MOSFETs", "OFF"},
        {"Find series MOSFETs that differ in order or parameter value", "OFF"},
        {"Merge split-gate series MOSFETs", "OFF"},
        {"Remove shorted devices", "OFF"},
        {"Remove disconnected devices", "OFF"},
        {"Fast Iteration", "OFF"},
    };
}

// Options and run files are globals, so a test that left them changed would affect the next one.
// Hence the reset both before and after a test.
class ConfigReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gResetEngineState();
        gRunFiles[kRunFileLayout].path = "a.sp";
        gRunFiles[kRunFileSchematic].path = "b.sp";
    }
    void TearDown() override
    {
        gCloseTestRunFiles();
        gResetEngineState();
    }

    // Runs the report and returns its lines. Earlier deliveries are cleared first, so the result
    // holds this call alone. Mask and flush flag are checked on the way, which leaves the tests
    // with nothing but text to compare.
    TLines Report()
    {
        output.deliveries.clear();
        gReportEngineConfiguration();
        for (const TDelivery& delivery : output.deliveries)
        {
            // Texts selects by kind, so a delivery of another kind would be missing from the
            // returned lines without notice. This check makes it show.
            EXPECT_EQ(delivery.what, TDelivery::kOutput);
            EXPECT_EQ(delivery.mask, 2);
            EXPECT_TRUE(delivery.flush);
        }
        return output.Texts(TDelivery::kOutput);
    }

    TRecordingOutputScope output;
};

TEST_F(ConfigReport, DefaultOptions)
{
    const TLines lines = Report();
    EXPECT_EQ(lines, gLogLines(gDefaultItems()));
    // 19 characters, 46 dots.
    EXPECT_EQ(lines[2], "Layout netlist file.............................................. a.sp");
}

TEST_F(ConfigReport, RichOptionSet)
{
    TTempWorkFolder folder;
    // SetUp has already put values into the run files; the second reset lets the parser start from
    // the reset state.
    gResetEngineState();
    // Values are given in both forms, as the next argument (-mr /R/) and attached to the option
    // (-mc/C/). The cell name after -2 is blanks alone and ends up as <toplevel>, while -hcSPICE
    // gives the layout HSPICE and the schematic CDL.
    TArgumentVector argv = gTestArguments({
        "a.sp",    "b.sp",    "-hcSPICE", "-1",        "top",    "-2",        "  ",      "-b",
        "-nqf",    "-mr",     "/R/",      "-mc/C/",    "-ml/L/", "-mm/M/",    "-ms/S/",  "-md/D/",
        "-mb/B/",  "-mj/J/",  "-mz/Z/",   "-mq/Q/",    "-rs",    "/SER/",     "-g",      "-x",
        "-k",      "-i",      "-s",       "rmin=1",    "-s",     "rmax=1meg", "-s",      "cmin=1f",
        "-s",      "cmax=1u", "-u/U/",    "-z/SH/",    "-w/W/",  "-df/F/",    "-db/BJ/", "-dr/RR/",
        "-dc/CC/", "-dl/LL/", "-c",       "012345678", "-dg",    "0.5",       "-dv",     "2",
    });
    gParseCommandLineOptions(argv, nullptr);

    // After the 28 fixed items come the limits, the model lists and the thresholds, which the
    // default report lacks. Suffixes are resolved: rmax=1meg prints as 1e+06 and cmin=1f as 1e-15.
    // The list /SER/ does not appear; series merging shows as ON. The 0.5 of -dg reaches the
    // eleven length, width, area and perimeter thresholds, the 2 of -dv the other twelve.
    const TItems items = {
        {"Layout netlist file", "a.sp"},
        {"Layout netlist file format", "HSPICE"},
        {"Layout cell", "top"},
        {"Schematic netlist file", "b.sp"},
        {"Schematic netlist file format", "CDL"},
        {"Schematic cell", "<toplevel>"},
        {"Consider Bulk nodes", "FALSE"},
        {"By default, FET S/D terminals are swappable", "TRUE"},
        {"By default, BJT C/E terminals are swappable", "TRUE"},
        {"By default, Resistors are polarized elements", "TRUE"},
        {"By default, Capacitors are polarized elements", "TRUE"},
        {"By default, Inductors are polarized elements", "TRUE"},
        {"Merge series and parallel R", "/R/"},
        {"Merge series and parallel C", "/C/"},
        {"Merge series and parallel L", "/L/"},
        {"Merge parallel M", "/M/"},
        {"Merge stacked M", "/S/"},
        {"Merge parallel D", "/D/"},
        {"Merge parallel B", "/B/"},
        {"Merge parallel J", "/J/"},
        {"Merge parallel Z", "/Z/"},
        {"Merge parallel Q", "/Q/"},
        {"Merge series MOSFETs", "ON"},
        {"Find series MOSFETs that differ in order or parameter value", "ON"},
        {"Merge split-gate series MOSFETs", "ON"},
        {"Remove shorted devices", "ON"},
        {"Remove disconnected devices", "ON"},
        {"Fast Iteration", "ON"},
        {"Min resistor allowed (smaller values considered shorts)", "1"},
        {"Max resistor allowed (larger values considered opens)", "1e+06"},
        {"Min capacitor allowed (smaller values considered opens)", "1e-15"},
        {"Max capacitor allowed (larger values considered shorts)", "1e-06"},
        {"Remove device models named", "/U/"},
        {"Short out device models named", "/SH/"},
        {"Look for soft connections using models named", "/W/"},
        {"Mosfet models with non-default polarization", "/F/"},
        {"BJT models with non-default polarization", "/BJ/"},
        {"Resistor models with non-default polarization", "/RR/"},
        {"Capacitor models with non-default polarization", "/CC/"},
        {"Inductor models with non-default polarization", "/LL/"},
        {"Parameter comparison threshold for CAPACITORS", "2%"},
        {"Parameter comparison threshold for INDUCTORS", "2%"},
        {"Parameter comparison threshold for RESISTORS", "2%"},
        {"Parameter comparison threshold for MOSFET GATE LENGTHS", "0.5%"},
        {"Parameter comparison threshold for MOSFET GATE WIDTHS", "0.5%"},
        {"Parameter comparison threshold for MOSFET SOURCE AREAS", "0.5%"},
        {"Parameter comparison threshold for MOSFET DRAIN AREAS", "0.5%"},
        {"Parameter comparison threshold for MOSFET SOURCE PERIMETERS", "0.5%"},
        {"Parameter comparison threshold for MOSFET DRAIN PERIMETERS", "0.5%"},
        {"Parameter comparison threshold for GAASFET AREA", "0.5%"},
        {"Parameter comparison threshold for MESFET AREA", "0.5%"},
        {"Parameter comparison threshold for DIODE AREA", "0.5%"},
        {"Parameter comparison threshold for JFET AREA", "0.5%"},
        {"Parameter comparison threshold for BJT AREA", "0.5%"},
        {"Parameter comparison threshold for T Z0", "2%"},
        {"Parameter comparison threshold for T TD", "2%"},
        {"Parameter comparison threshold for T F", "2%"},
        {"Parameter comparison threshold for T NL", "2%"},
        {"Parameter comparison threshold for M NRD", "2%"},
        {"Parameter comparison threshold for M NRS", "2%"},
        {"Parameter comparison threshold for M NRG", "2%"},
        {"Parameter comparison threshold for M NRB", "2%"},
        {"Parameter comparison threshold for X PARAMETERS", "2%"},
    };
    EXPECT_EQ(Report(), gLogLines(items));
}

TEST_F(ConfigReport, ReductionsOffHideTheirLists)
{
    // These settings go straight into the global options, not through the parser. Although the
    // lists are filled, the merge line stays OFF and the lists for removing and shorting add no
    // line; the soft connection list is still reported.
    EngineOptions& o = gEngineOptions;
    o.mergeModels[kMergeResistors] = "/R/";
    o.removeModels = "/U/";
    o.shortModels = "/Z/";
    o.softModels = "/W/";
    o.removeShorted = o.removeDisconnected = true;
    o.catchPermutedSeries = o.mergeSplitGates = true; // without seriesMerge
    // An unset limit has to be marked by some value other than 0; a test for non-zero would lose
    // this line.
    o.rMax = 0;                                       // a limit of 0 is set
    // 7 lies outside the named dialects 0 to 4 and is reported as unknown.
    gRunFiles[kRunFileLayout].dialect = 7;
    // A name of tab and blank counts as no name, so the cell line keeps <toplevel>.
    gRunFiles[kRunFileSchematic].cellName = "\t ";

    // One fixed line changes, the layout format; the others must stay as they are by default. The
    // limit is added before the soft connection list because the report prints them in that order.
    TItems items = gDefaultItems();
    items[1].second = "unknown";
    items.push_back({"Max resistor allowed (larger values considered opens)", "0"});
    items.push_back({"Look for soft connections using models named", "/W/"});
    EXPECT_EQ(Report(), gLogLines(items));
}

TEST_F(ConfigReport, CommentFormHeadsAFlatNetlist)
{
    // One considered parameter gives one threshold line after the fixed items. Its threshold is
    // left at the default, which prints as 0.01%.
    gEngineOptions.considerParams[kParamGaAsFetArea] = true;
    gEngineOptions.seriesMerge = true;

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    gWriteEngineConfigurationComments(file);
    // C requires a positioning call between writing to a stream and reading from it; this one also
    // goes back to the first line.
    std::rewind(file);
    TLines lines;
    // fgets keeps the newline and would split a line longer than 255 characters. The expected
    // lines are far shorter, so one call gives one whole line.
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        lines.emplace_back(buffer);
    std::fclose(file);

    // Blank line and title, 28 fixed items, one threshold and the closing blank line make 32. The
    // check is fatal because index 31 is read below.
    ASSERT_EQ(lines.size(), 2u + 28u + 1u + 1u);
    EXPECT_EQ(lines[0], "\n");
    EXPECT_EQ(lines[1], "* Engine configuration report:\n");
    // 21 characters, 47 dots.
    EXPECT_EQ(lines[2], "* Layout netlist file............................................... a.sp\n");
    // Column 68 includes the two characters of the comment mark, so labels are padded to 66 here
    // against 65 in the log. The item with index 22 in the defaults stands at 24. The newline goes
    // in with the value, which gPadded appends last.
    EXPECT_EQ(lines[24], gPadded("* Merge series MOSFETs", 68, "ON\n"));
    // The comment form has its own wording: this label is shorter than in the log, and the
    // threshold label below has GaasFET where the log has GAASFET.
    EXPECT_EQ(lines[25], gPadded("* Find series MOSFETs that differ in order", 68, "OFF\n"));
    EXPECT_EQ(lines[30], gPadded("* Parameter comparison threshold for GaasFET AREA", 68, "0.01%\n"));
    EXPECT_EQ(lines[31], "\n");

    // A missing file writes nothing and does not fail.
    gWriteEngineConfigurationComments(nullptr);
    gWriteComparisonThresholds(nullptr);
}

TEST(DisplayWidth, WideCharactersCountTwoColumns)
{
    // The texts are UTF-8 bytes and the numbers are columns, so the first accented text has five
    // bytes but three columns. A hex escape takes in all hex digits that follow it: t and x may
    // come directly after one, a letter from a to f would need a split literal.
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9t\xC3\xA9", 3},        // é t é
        {"\xE6\xBC\xA2\xE5\xAD\x97", 4}, // two CJK ideographs
        {"\xE3\x80\x81", 2},             // ideographic comma U+3001
        {"\xEF\xBC\xA1", 2},             // fullwidth A U+FF21
        {"\xEF\xBD\xB1", 1},             // halfwidth katakana U+FF71
        {"\xEA\xB0\x80x", 3},            // Hangul syllable U+AC00, x
        {"\xF0\xA0\x80\x80", 2},         // U+20000 as one 4-byte sequence
        {"\xED\xA0\x80\xED\xB0\x80", 2}, // U+10000 as two surrogates
    };
    for (const auto& [text, width] : cases)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(gGetDisplayWidth(CStringU(text)), width);
    }
}

TEST(DisplayWidth, LabelsArePaddedToTheirColumn)
{
    // Ten ideographs are twenty columns: half as many characters fill the same width.
    const CStringW ideographs = gTestWide("\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2"
                                          "\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2");
    // 25 columns less 20 leave five dots; counting characters would give 15 and counting UTF-8
    // bytes none. The blank before v belongs to the value, as the padding adds no separator.
    EXPECT_EQ(gPadLabelToColumn(ideographs, 25, CStringU(" v"), u'.').GetRaw(),
              CStringU(ideographs).GetRaw() + "..... v");
    // A label wider than the column gets no fill.
    EXPECT_EQ(gPadLabelToColumn(u"a long label", 5, CStringU(" v"), u'.').GetRaw(), "a long label v");
    EXPECT_EQ(gPadLabelToColumn(u"Total", 8, CStringU("3"), u' ').GetRaw(), "Total   3");
}

TEST(NetlistFormatName, EveryDialectAndOutOfRange)
{
    // 5 and -1 lie just outside the named range 0 to 4, so both bounds are tested.
    const std::pair<int, const char*> cases[] = {{0, "Ferrox"},  {1, "HSPICE"},  {2, "PSpice"},  {3, "CDL"},
                                                 {4, "Verilog"}, {5, "unknown"}, {-1, "unknown"}};
    for (const auto& [dialect, name] : cases)
        EXPECT_EQ(gGetNetlistFormatName(dialect).GetRaw(), name) << dialect;
}

} // namespace
