// Warnings and fatal errors as the engine writes them: line forms with file, line and
// continuation lines, colours, jump-to items, counters, the Result and Note fields and the
// queue run's status; warnings with an element pair; the message dispatcher on the engine's
// own services.
#include "context/ErrorReport.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "support/RecordingUi.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

// A list line as a test expects it.
struct TLine
{
    std::string text;
    std::uint32_t colour;
    // Text and colour are compared together, so one EXPECT_EQ on two vectors covers the number,
    // order, wording and colour of the lines.
    bool operator==(const TLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TLine& line)
{
    // Colours print in hexadecimal when a comparison fails. std::hex stays in force on a stream,
    // so std::dec has to put it back for the numbers that follow.
    return out << "{\"" << line.text << "\", " << std::hex << line.colour << std::dec << "}";
}

std::vector<TLine> gLines(const TRecordingUi& ui)
{
    std::vector<TLine> lines;
    // The item is read without a null check, so a recorded line must carry one; even the blank
    // closing line has an item, with the default colour.
    for (const TRecordedLine& line : ui.lines)
        lines.push_back({line.text, line.item->colour});
    return lines;
}

// Runs a call that must end the run with the fatal error.
void gExpectFatal(const std::function<void()>& call, const std::string& name)
{
    try
    {
        call();
        // This is a non-fatal failure, so a table loop that calls this helper goes on with its
        // next case.
        ADD_FAILURE() << name << ": no fatal error";
    }
    catch (const std::runtime_error& error)
    {
        // A canceled run also ends with a std::runtime_error; the text is what marks this one as
        // the fatal error.
        EXPECT_STREQ(error.what(), kFatalErrorText) << name;
    }
}

// An interactive run with the window open, the output file and the netlists of a run.
class ErrorReport : public ::testing::Test
{
protected:
    ErrorReport()
    {
        gRunMode = kRunModeInteractive;
        // path is the name as the run was given it, and resolvedPath is what a jump-to item should
        // hold once a reported name matches path.
        gRunFiles[kRunFileLayout].path = "lay/top.sp";
        gRunFiles[kRunFileLayout].resolvedPath = "/work/lay/top.sp";
        gRunFiles[kRunFileSchematic].path = "sch.sp";
        gRunFiles[kRunFileSchematic].resolvedPath = "/work/sch.sp";
    }

    TRouterScope scope;
    TRecordingUiScope ui;
};

TEST_F(ErrorReport, ErrorFormsWithPrefixPositionAndContinuationLines)
{
    constexpr std::uint32_t kRed = kListColourRed;
    constexpr std::uint32_t kNormal = kListColourDefault;
    struct Case
    {
        const char* name;
        const char* file;
        int line;
        // The kind selects the prefix. A number such as 7 that has no wording of its own appears
        // in it as "Error 7: ".
        int kind;
        const char* text;
        std::vector<TLine> lines;
        // The Result field gets the prefix and position without the message, trailing space
        // included.
        const char* result;
        const char* note; // null: the Note field is left alone
    };
    // A one-line error at a file position is the special case: two spaces before the text, no
    // closing line, and the Note left alone. With a second line, or without a file, there is one
    // space, a blank line in the default colour closes the report, and the Note takes the first
    // line. Continuation lines are indented by nine spaces, and an empty middle line is written as
    // the indent alone.
    const Case cases[] = {
        {"one line at a file",
         "top.sp",
         12,
         kErrorParse,
         "bad",
         {{"Parse Error: top.sp(12)  bad", kRed}},
         "Parse Error: top.sp(12) ",
         nullptr},
        {"two lines at a file",
         "top.sp",
         12,
         kErrorParse,
         "bad\nworse",
         {{"Parse Error: top.sp(12) bad", kRed}, {"         worse", kRed}, {"", kNormal}},
         "Parse Error: top.sp(12) ",
         "bad"},
        {"no file", "", 0, kErrorPlain, "bad", {{"Error: bad", kRed}, {"", kNormal}}, "Error: ", "bad"},
        {"numbered kind", "", 0, 7, "bad", {{"Error 7: bad", kRed}, {"", kNormal}}, "Error 7: ", "bad"},
        {"flatten kind",
         "",
         0,
         kErrorFlatten,
         "f",
         {{"Flatten Error: f", kRed}, {"", kNormal}},
         "Flatten Error: ",
         "f"},
        {"expression kind",
         "",
         0,
         kErrorExpressionParse,
         "x",
         {{"Expression Parse Error: x", kRed}, {"", kNormal}},
         "Expression Parse Error: ",
         "x"},
        {"final line feed writes no line",
         "",
         0,
         kErrorPlain,
         "bad\n",
         {{"Error: bad", kRed}, {"", kNormal}},
         "Error: ",
         "bad"},
        {"empty middle line",
         "",
         0,
         kErrorPlain,
         "a\n\nb",
         {{"Error: a", kRed}, {"         ", kRed}, {"         b", kRed}, {"", kNormal}},
         "Error: ",
         "a"},
        {"first line with a tab fills the Note up to it",
         "",
         0,
         kErrorPlain,
         "col1\tcol2",
         {{"Error: col1\tcol2", kRed}, {"", kNormal}},
         "Error: ",
         "col1"},
    };
    for (const Case& c : cases)
    {
        ui.lines.clear();
        // Fields persist between cases. Without this, a Note left by an earlier case would count
        // as written by the current one.
        ui.fields.clear();
        gErrorCount = 0;
        gExpectFatal([&] { gReportError(CStringU(c.file), c.line, c.kind, CStringU(c.text)); }, c.name);
        EXPECT_EQ(gLines(ui), c.lines) << c.name;
        EXPECT_EQ(ui.Field(kFieldResult), c.result) << c.name;
        // Looking for the key tells a field that was never written from one that was written with
        // empty text.
        EXPECT_EQ(ui.fields.count(kFieldNote) != 0, c.note != nullptr) << c.name;
        if (c.note)
        {
            EXPECT_EQ(ui.Field(kFieldNote), c.note) << c.name;
        }
        // The count goes up once per report, however many lines it wrote.
        EXPECT_EQ(gErrorCount, 1) << c.name;
    }
    EXPECT_EQ(gWarningCount, 0);
}

TEST_F(ErrorReport, CommandLineErrorsGoToTheConsoleAndFileWithoutTouchingTheWindow)
{
    gRunMode = kRunModeCommandLine;
    gExpectFatal([] { gReportError(CStringU("top.sp"), 12, kErrorParse, CStringU("bad")); }, "one line");
    gExpectFatal([] { gReportError(CStringU(), 0, kErrorPlain, CStringU("no\nfile")); }, "two lines");
    // The line forms match those of a window run: the one-line error at a position has no blank
    // line after it, while the two-line error without a file ends with one.
    const char* expected = "Parse Error: top.sp(12)  bad\nError: no\n         file\n\n";
    EXPECT_EQ(scope.output.Text(), expected);
    EXPECT_TRUE(ui.lines.empty());
    EXPECT_TRUE(ui.fieldWrites.empty());
    EXPECT_FALSE(gRunNoteShown);
    EXPECT_EQ(gErrorCount, 2);

    ui.SetHasWindow(false);
    gExpectFatal([] { gReportError(CStringU(), 0, kErrorPlain, CStringU("console")); }, "console");
    // The console holds the third error alone. The two before it were reported while a window was
    // present and went to the output file without reaching the console.
    EXPECT_EQ(scope.console.Text(), "Error: console\n\n");
}

// Every run, whatever its mode, keeps the error's kind as its status, which its outcome
// passes on.
TEST_F(ErrorReport, TheErrorKindIsTheRunStatusInEveryRunMode)
{
    for (const int mode : {kRunModeInteractive, kRunModeQueue, kRunModeCommandLine})
    {
        gRunMode = mode;
        // The status is reset for each mode, so a value left by the previous pass cannot satisfy
        // the check.
        gRunStatus = kStatusRunning;
        gExpectFatal([] { gReportError(CStringU(), 0, kErrorFlatten, CStringU("f")); }, "flatten");
        EXPECT_EQ(gRunStatus, kStatusFlattenError) << mode;
    }
}

TEST_F(ErrorReport, ErrorLineJumpsToTheFileOrTheNetlistItNames)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zmc-error-report-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string existing = (folder / "defs.elm").string();
    std::FILE* file = std::fopen(existing.c_str(), "w");
    // Stops the test here, because std::fclose must not be given a null pointer.
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    struct Case
    {
        std::string file;
        std::string layoutPath; // the layout netlist's path as written
        std::string expected;
    };
    // The order of the lookup shows in these rows. In the first, the name also equals the layout
    // path, yet the existing file wins over /work/lay/top.sp. In the second, the name exists but
    // is a folder, so the match with the layout netlist decides. "SCH.SP" finds "sch.sp" because
    // case is ignored. A name that matches nothing is kept as written.
    const Case cases[] = {
        {existing, existing, existing},                         // an existing file is itself
        {folder.string(), folder.string(), "/work/lay/top.sp"}, // a folder is not the file meant
        {"SCH.SP", "lay/top.sp", "/work/sch.sp"},
        {"missing.sp", "lay/top.sp", "missing.sp"},
    };
    for (const Case& c : cases)
    {
        ui.lines.clear();
        // The layout path changes per row, so the first two rows can offer a netlist match and an
        // existing path under the same name.
        gRunFiles[kRunFileLayout].path = c.layoutPath;
        gExpectFatal([&] { gReportError(CStringU(c.file.c_str()), 7, kErrorParse, CStringU("bad")); },
                     c.file);
        // A one-line error at a position writes exactly one line, and the item of that line is
        // read next.
        ASSERT_EQ(ui.lines.size(), 1u) << c.file;
        const TProbe& probe = ui.lines[0].item->probe;
        EXPECT_EQ(probe.target, ProbeTargetFile) << c.file;
        EXPECT_EQ(probe.context.GetRaw(), c.expected) << c.file;
        EXPECT_EQ(probe.number, 7) << c.file;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(ErrorReport, WarningFormsAreBlueWithAnItemPerLineAndCountOnce)
{
    constexpr std::uint32_t kBlue = kListColourBlue;
    struct Case
    {
        const char* name;
        const char* file;
        int line;
        const char* text;
        std::vector<TLine> lines;
    };
    // Unlike errors, warnings have one space after the position and no blank closing line.
    // Continuation lines are indented by nine spaces, the width of "Warning: ". Empty text writes
    // no line at all but is still counted as a warning.
    const Case cases[] = {
        {"two lines", "", 0, "first\nsecond", {{"Warning: first", kBlue}, {"         second", kBlue}}},
        {"at a position", "lay/top.sp", 12, "w", {{"Warning: lay/top.sp(12) w", kBlue}}},
        {"final line feed writes no line", "", 0, "w\n", {{"Warning: w", kBlue}}},
        {"empty text writes nothing", "", 0, "", {}},
        {"empty middle line",
         "",
         0,
         "a\n\nb",
         {{"Warning: a", kBlue}, {"         ", kBlue}, {"         b", kBlue}}},
    };
    for (const Case& c : cases)
    {
        ui.lines.clear();
        gWarningCount = 0;
        gWarningAt(CStringU(c.file), c.line, CStringU(c.text));
        EXPECT_EQ(gLines(ui), c.lines) << c.name;
        EXPECT_EQ(gWarningCount, 1) << c.name;
        // Continuation lines carry the same target and line number as the first, so a jump works
        // from each of them. For the empty text there are no lines and the loop does nothing.
        for (const TRecordedLine& line : ui.lines)
        {
            EXPECT_EQ(line.item->probe.target, ProbeTargetFile) << c.name;
            EXPECT_EQ(line.item->probe.number, c.line) << c.name;
        }
    }
    EXPECT_EQ(gErrorCount, 0);
    // Warnings leave the Result and Note fields alone; those belong to errors.
    EXPECT_TRUE(ui.fieldWrites.empty());
}

TEST_F(ErrorReport, WarningItemsJumpToTheNetlistTheyName)
{
    struct Case
    {
        const char* file;
        const char* expected;
    };
    // Names are matched to the netlists without regard to case, so "LAY/Top.sp" gives the layout's
    // resolved path. An empty name gives the schematic's.
    const Case cases[] = {
        {"LAY/Top.sp", "/work/lay/top.sp"},
        {"sch.sp", "/work/sch.sp"},
        {"", "/work/sch.sp"},
    };
    for (const Case& c : cases)
    {
        const TListItemPtr item = gMakeFileListItem(CStringU(c.file), 3);
        EXPECT_EQ(item->probe.target, ProbeTargetFile) << c.file;
        EXPECT_EQ(item->probe.context.GetRaw(), c.expected) << c.file;
        EXPECT_EQ(item->probe.number, 3) << c.file;
    }
}

TEST_F(ErrorReport, WarningInAnIncludedFileJumpsToThatFileNotTheSchematic)
{
    gWarningAt(CStringU("models/sub.inc"), 40, CStringU("w"));
    ASSERT_EQ(ui.lines.size(), 1u);
    // A name that matches neither netlist is kept as written. The schematic is the answer for an
    // empty name, not a fallback for an unknown one.
    EXPECT_EQ(ui.lines[0].item->probe.context.GetRaw(), "models/sub.inc");
    EXPECT_EQ(ui.lines[0].item->probe.number, 40);
}

TEST_F(ErrorReport, WarningWithItemsAttachesThePairToLinesTwoAndThree)
{
    auto makeItem = [](const char* name)
    {
        // Each call builds a new item, since a unique_ptr handed to gWarningWithItems cannot be
        // used again for the next case. The probe name serves as a tag that shows where the item
        // ended up.
        auto item = std::make_unique<CVerifListItemData>();
        item->probe.name = CStringU(name);
        return item;
    };
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
        std::vector<std::string> itemNames; // per line; "" for a default item
    };
    // Items follow the lines as written, not the pieces between line feeds. In the second row the
    // empty piece is dropped first, so "layout M1" is still the second line and gets M1.
    // gWarningAt differs here: it writes an empty middle line as a bare indent.
    const Case cases[] = {
        {"three lines",
         "Mismatch\nlayout M1\nschematic M2",
         {"Warning: Mismatch", "         layout M1", "         schematic M2"},
         {"", "M1", "M2"}},
        {"empty pieces are skipped",
         "Mismatch\n\nlayout M1\nschematic M2\n",
         {"Warning: Mismatch", "         layout M1", "         schematic M2"},
         {"", "M1", "M2"}},
        {"a fourth line carries no item",
         "h\na\nb\nc",
         {"Warning: h", "         a", "         b", "         c"},
         {"", "M1", "M2", ""}},
        {"one line leaves both items unattached", "h", {"Warning: h"}, {""}},
    };
    for (const Case& c : cases)
    {
        ui.lines.clear();
        gWarningCount = 0;
        gWarningWithItems(CStringU(c.text), makeItem("M1"), makeItem("M2"));
        EXPECT_EQ(ui.LineTexts(), c.lines) << c.name;
        // The loop below indexes both vectors by the same i, so their sizes must agree before it
        // starts.
        ASSERT_EQ(ui.lines.size(), c.itemNames.size()) << c.name;
        for (std::size_t i = 0; i < ui.lines.size(); ++i)
        {
            EXPECT_EQ(ui.lines[i].item->probe.name.GetRaw(), c.itemNames[i]) << c.name << " line " << i;
            EXPECT_EQ(ui.lines[i].item->colour, kListColourBlue) << c.name << " line " << i;
        }
        EXPECT_EQ(gWarningCount, 1) << c.name;
    }
}

TEST_F(ErrorReport, MessageKindsOnTheEngineServices)
{
    gRunMode = kRunModeCommandLine;
    ui.SetHasWindow(false);
    // No reader is reading: kinds 2 and 3 name no position.
    gMessageAt(kMsgWarningHere, 12, CStringU("top.sp"), CStringU("w"));
    gExpectFatal([] { gMessageNoFile(kMsgParseErrorHere, CStringU("e")); }, "kind 2");
    // Kind 9 delivers nothing and returns 0; the text and both counters below show no trace of it.
    EXPECT_EQ(gMessage(9, CStringU("ignored"), CStringU("top.sp"), 1), 0);
    EXPECT_EQ(scope.console.Text(), "Warning: w\nParse Error: e\n\n");
    EXPECT_EQ(gWarningCount, 1);
    EXPECT_EQ(gErrorCount, 1);

    // An over-long message is preceded by the overflow warning quoting its start.
    const std::string longText(40000, 'a');
    // 40000 characters exceed the limit of 32768. The message is still delivered whole, and the
    // overflow warning counts as well, so the warning count goes from 1 to 3.
    gMessageNoFile(kMsgWarning, CStringU(longText.c_str()));
    const std::string expected =
        "Warning: String overflow in printf: first 100 chars = " + std::string(100, 'a') +
        "\nWarning: " + longText + "\n";
    const std::string console = scope.console.Text();
    // The console still holds the earlier output, so the comparison starts at the overflow
    // warning. The earlier "Warning: w" does not match the search text.
    EXPECT_EQ(console.substr(console.find("Warning: String")), expected);
    EXPECT_EQ(gWarningCount, 3);
}

TEST(ErrorReportDefault, EngineServicesAreTheProcessDefault)
{
    // Setting null selects the default, and comparing addresses proves that this is the engine's
    // own object rather than one that behaves like it. The previous services are put back
    // afterwards for the tests that follow.
    TOutputServices* previous = gSetOutputServices(nullptr);
    EXPECT_EQ(&gOutputServices(), &gEngineOutput());
    gSetOutputServices(previous);
}

} // namespace
