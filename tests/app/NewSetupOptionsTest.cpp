// A new setup in the window: File > New gives the pages the record's defaults, so that its run
// and its exported command line hold the options the user guide says a new setup starts
// with. The guide's quoted command line and its table of the differences from a bare command
// line are read from the guide itself, so that neither can drift from the code unnoticed.
#include "app/SetupDocument.h"

#include "run/EngineReset.h"
#include "run/RunTestSupport.h"
#include "setupui/SetupDocumentFakes.h"
#include "support/RecordingOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const char* const kGuidePath = ZMC_TEST_DATA_DIR "/../../docs/user-guide.md";
const char* const kTableHeading = "## The window and the command line start from different options";

std::vector<std::string> gGuideLines()
{
    std::ifstream guide(kGuidePath);
    EXPECT_TRUE(guide) << kGuidePath;
    std::vector<std::string> lines;
    for (std::string line; std::getline(guide, line);)
        lines.push_back(line);
    return lines;
}

// The command line the guide quotes for a new setup of the example (its one line that starts
// with zmc64 and a quoted path).
std::string gGuideQuotedSetupLine()
{
    for (const std::string& line : gGuideLines())
        if (line.rfind("zmc64 \"", 0) == 0)
            return line;
    ADD_FAILURE() << "the guide quotes no command line of a setup";
    return {};
}

// The options of the guide's table column "a new setup in the window": every `...` text of
// that column, split at blanks into arguments.
std::vector<std::string> gGuideTableOptions()
{
    const std::vector<std::string> lines = gGuideLines();
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != kTableHeading)
        ++at;
    EXPECT_LT(at, lines.size()) << "the guide lacks the heading: " << kTableHeading;
    while (at < lines.size() && lines[at].rfind('|', 0) != 0)
        ++at;
    std::vector<std::string> options;
    // The header row and the separator row first; the table ends at its first other line.
    for (at += 2; at < lines.size() && lines[at].rfind('|', 0) == 0; ++at)
    {
        const std::string& row = lines[at];
        const std::size_t start = row.find('|', 1);
        const std::size_t end = row.find('|', start + 1);
        EXPECT_NE(end, std::string::npos) << row;
        const std::string cell = row.substr(start + 1, end - start - 1);
        for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1))
        {
            const std::size_t close = cell.find('`', open + 1);
            std::istringstream words(cell.substr(open + 1, close - open - 1));
            for (std::string word; words >> word;)
                options.push_back(word);
            open = close;
        }
    }
    EXPECT_FALSE(options.empty()) << "the guide's table names no option";
    return options;
}

std::string gJoined(const TArgumentVector& args)
{
    std::string line;
    for (const CStringW& arg : args)
        line += (line.empty() ? "" : " ") + CStringU(arg).GetRaw();
    return line;
}

// The engine's options after parsing the arguments.
EngineOptions gParsedOptions(const TArgumentVector& args)
{
    TRecordingOutputScope output;
    gResetEngineState();
    gParseCommandLineOptions(args, nullptr);
    EXPECT_TRUE(output.Texts(TDelivery::kWarning).empty());
    EXPECT_TRUE(output.Texts(TDelivery::kError).empty());
    const EngineOptions parsed = gEngineOptions;
    gCloseTestRunFiles();
    gResetEngineState();
    return parsed;
}

// File > New on a view whose pages start with their own values, the Input page given the
// netlists and cells, and the pages copied into the record as a run or an export does.
TArgumentVector gNewSetupArgs(const std::function<void(TSetupPageValues&)>& fill)
{
    TSetupDocument document;
    TFakeSetupView view;
    document.New(&view);
    EXPECT_FALSE(document.IsModified());
    fill(view.pages);
    EXPECT_TRUE(gCheckPagesBeforeRun(view, document.Setup()));
    TArgumentVector args;
    EXPECT_TRUE(document.Setup().BuildCommandArgs(args));
    return args;
}

} // namespace

TEST(NewSetupOptions, ExportsTheCommandLineTheGuideQuotes)
{
    const std::string folder = "/home/me/zmc-example/";
    const TArgumentVector args = gNewSetupArgs(
        [&](TSetupPageValues& pages)
        {
            pages.input.layoutNetlist = CStringU(folder + "inverter_layout.sp");
            pages.input.schematicNetlist = CStringU(folder + "inverter_schematic.sp");
            pages.input.layoutCell = pages.input.schematicCell = CStringU("buf");
            pages.output.outputEnable = 1;
            pages.output.outputFile = CStringU(folder + "run.out");
        });
    EXPECT_EQ(gJoined(args), gGuideQuotedSetupLine());
}

// The guide's table, given as options to a bare command line, sets the engine exactly as a
// new setup's command line does: the table lists every difference and no other. Parameters
// are compared on both sides, so that the tolerance row counts.
TEST(NewSetupOptions, DifferFromTheCommandLineAsTheGuidesTableSays)
{
    TTempWorkFolder folder;
    const TArgumentVector setupArgs = gNewSetupArgs(
        [](TSetupPageValues& pages)
        {
            pages.input.layoutNetlist = CStringU("lay.sp");
            pages.input.schematicNetlist = CStringU("sch.sp");
            pages.deviceParams.elementValues = 1;
            pages.deviceParams.mosLengthWidth = 1;
        });
    TArgumentVector guideArgs = gTestArguments({"lay.sp", "sch.sp", "-c", "12"});
    for (const std::string& option : gGuideTableOptions())
        guideArgs.push_back(CStringU(option).ToWide());
    SCOPED_TRACE("setup: " + gJoined(setupArgs) + "\nguide: " + gJoined(guideArgs));

    EXPECT_TRUE(gParsedOptions(setupArgs) == gParsedOptions(guideArgs));
}
