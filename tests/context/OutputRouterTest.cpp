// The output router: where a line goes by mask, verbosity, run mode and window; pending
// pieces and flushes; the screen-line limit; colours and items of window lines; the output
// file's header.
#include "context/OutputRouter.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "support/RecordingUi.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every list line's text, one per line with a line feed, for comparing with a stream's text.
std::string gListText(const TRecordingUi& ui)
{
    // The result is "" when no line was recorded, which is also what an untouched stream gives, so
    // "" can mean "nothing shown here" in any column of a table. One empty recorded line would
    // still give "\n".
    std::string text;
    for (const std::string& line : ui.LineTexts())
        text += line + "\n";
    return text;
}

// Each row sends one line in two pieces, "a" without a flush and "b" with one, and names the whole
// text expected in each of three places. "ab\n" therefore also shows that the pieces were joined
// and that only the flush added a line feed.
TEST(OutputRouter, RoutesByMaskVerbosityRunModeAndWindow)
{
    constexpr int kQuiet = kVerbosityQuiet;
    constexpr int kDetailsBoth = kMaskRunLog | kMaskScreenDetails | kMaskFileDetails;
    struct Case
    {
        const char* name;
        int runMode;
        int verbosity;
        bool hasWindow;
        int mask;
        const char* console; // screen lines without a window
        const char* list;    // screen lines in the window's list
        const char* file;    // the output file
    };
    // Quiet takes a line off the screen and leaves the file alone. A window run puts screen lines
    // in the list; without a window they go to the console. A command-line run with a window
    // object shows the run log in neither. The details category stays off the console in a
    // command-line run even with both its bits set, but an interactive run without a window does
    // show it there.
    const Case cases[] = {
        {"run log, command line", kRunModeCommandLine, kDefaultVerbosity, false, kMaskRunLog, "ab\n", "",
         "ab\n"},
        {"run log, command line, quiet", kRunModeCommandLine, kDefaultVerbosity | kQuiet, false, kMaskRunLog,
         "", "", "ab\n"},
        {"run log, window run", kRunModeInteractive, kDefaultVerbosity, true, kMaskRunLog, "", "ab\n",
         "ab\n"},
        {"run log, window run, quiet", kRunModeInteractive, kDefaultVerbosity | kQuiet, true, kMaskRunLog, "",
         "", "ab\n"},
        {"run log, queue run without a window", kRunModeQueue, kDefaultVerbosity, false, kMaskRunLog, "ab\n",
         "", "ab\n"},
        {"run log, command line with a window object", kRunModeCommandLine, kDefaultVerbosity, true,
         kMaskRunLog, "", "", "ab\n"},
        {"details, default verbosity", kRunModeInteractive, kDefaultVerbosity, true, 0x820, "", "", ""},
        {"details, both enabled, window run", kRunModeInteractive, kDetailsBoth, true, 0x820, "", "ab\n",
         "ab\n"},
        {"details, both enabled, command line", kRunModeCommandLine, kDetailsBoth, false, 0x820, "", "",
         "ab\n"},
        {"details, screen only", kRunModeInteractive, kDefaultVerbosity | kMaskScreenDetails, true, 0x820, "",
         "ab\n", ""},
        {"details, file only", kRunModeInteractive, kDefaultVerbosity | kMaskFileDetails, true, 0x820, "", "",
         "ab\n"},
        {"details, screen enabled, no window", kRunModeInteractive, kDefaultVerbosity | kMaskScreenDetails,
         false, 0x820, "ab\n", "", ""},
        {"details, both enabled, quiet", kRunModeInteractive, kDetailsBoth | kQuiet, true, 0x820, "", "",
         "ab\n"},
        {"fragmented, only details enabled", kRunModeInteractive, kDetailsBoth, true, 0x104, "", "", ""},
        {"fragmented, file letter", kRunModeInteractive, kDefaultVerbosity | kMaskFileFragmented, true, 0x104,
         "", "", "ab\n"},
        {"perfect-class listing", kRunModeInteractive, kDetailsBoth | kMaskFileCategories, true, 0x40, "", "",
         ""},
    };
    for (const Case& c : cases)
    {
        // Both scopes are made anew for each row, because the expectations compare whole texts and
        // would otherwise include the lines of earlier rows. The row's run mode and verbosity are
        // set afterwards, so nothing the scopes set up can replace them.
        TRouterScope scope;
        TRecordingUiScope ui;
        ui.SetHasWindow(c.hasWindow);
        gRunMode = c.runMode;
        gVerbosity = c.verbosity;
        gOutputMessage(c.mask, false, CStringU("a"));
        gOutputMessage(c.mask, true, CStringU("b"));
        // All three places are checked in each row, so a line that reaches its target but also
        // turns up somewhere else fails.
        EXPECT_EQ(scope.console.Text(), c.console) << c.name;
        EXPECT_EQ(gListText(ui), c.list) << c.name;
        EXPECT_EQ(scope.output.Text(), c.file) << c.name;
    }
}

TEST(OutputRouter, AnyFlushEmptiesEveryPendingPiece)
{
    TRouterScope scope;
    // A category flush that writes nothing still drops the run-log piece waiting before it.
    gOutputMessage(kMaskRunLog, false, CStringU("lost "));
    gOutputMessage(0x820, true, CStringU("hidden"));
    gOutputMessage(kMaskRunLog, true, CStringU("kept"));
    // Category pieces wait apart from the run log, and the run log's flush drops them.
    gVerbosity = kDefaultVerbosity | kMaskFileDetails;
    gOutputMessage(0x820, false, CStringU("dropped "));
    gOutputMessage(kMaskRunLog, false, CStringU("x"));
    gOutputMessage(kMaskRunLog, true, CStringU("y"));
    gOutputMessage(0x820, true, CStringU("detail"));
    // Neither "lost " nor "dropped " may come back in front of a later line. "detail" is missing
    // from the console because only the file bit of its category is on.
    EXPECT_EQ(scope.console.Text(), "kept\nxy\n");
    EXPECT_EQ(scope.output.Text(), "kept\nxy\ndetail\n");
}

TEST(OutputRouter, WritesUtf8WithoutMarkerAndNeedsNoOutputFile)
{
    TRouterScope scope;
    gOutputMessage(kMaskRunLog, true, CStringU("a\xC3\xA9"));
    // The accented letter comes in once as UTF-8 bytes and once as a UTF-16 literal, and both must
    // leave as the bytes C3 A9. The "%s" must come out as typed, which it would not if the text
    // were used as a format string.
    gOutputMessage(kMaskRunLog, true, CStringU(u"\u00e9%s"));
    EXPECT_EQ(scope.console.Text(), "a\xC3\xA9\n\xC3\xA9%s\n");
    EXPECT_EQ(scope.output.Text(), "a\xC3\xA9\n\xC3\xA9%s\n");

    // From here on there is no file to write to, and the console must still get its copy of the
    // line.
    gRunFiles[kRunFileOutput].file = nullptr;
    gOutputMessage(kMaskRunLog, true, CStringU("still shown"));
    EXPECT_EQ(scope.console.Text(), "a\xC3\xA9\n\xC3\xA9%s\nstill shown\n");
}

// ---- the screen-line limit ----

TEST(OutputRouter, DefaultLimitCutsCategoryLinesFromTheScreenButNeverTheRunLogOrFile)
{
    TRouterScope scope;
    TRecordingUiScope ui;
    gRunMode = kRunModeInteractive;
    gVerbosity = kDefaultVerbosity | kMaskScreenDetails | kMaskFileDetails;
    // This uses up the limit exactly. The 1000 lines expected below also pin the default value,
    // and the call that brings the count up to the limit still adds its line.
    for (int i = 0; i < kDefaultMessageLimit; ++i)
        gOutputMessage(0x820, true, CStringU("d"));
    ASSERT_EQ(ui.lines.size(), 1000u);
    EXPECT_EQ(gMessageCount, 1000);

    gOutputMessage(0x820, true, CStringU("over"));
    gOutputMessage(kMaskRunLog, true, CStringU("log"));
    gOutputMessage(0x820, true, CStringU("over again"));
    const std::vector<std::string> texts = ui.LineTexts();
    // Skipping 1000 entries is valid because the size was asserted above. "over" is replaced by
    // the dots, "log" passes because the run log is not cut, and "over again" adds nothing, so the
    // dots appear once for a limit.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1000, texts.end()),
              (std::vector<std::string>{"........", "log"}));
    EXPECT_EQ(gMessageCount, 1001);
    const std::string file = scope.output.Text();
    const std::string fileTail = "d\nover\nlog\nover again\n";
    // Without this check a shorter file would make the unsigned subtraction below wrap round, and
    // substr would throw instead of the test reporting a plain failure.
    ASSERT_GE(file.size(), fileTail.size());
    EXPECT_EQ(file.substr(file.size() - fileTail.size()), fileTail);

    // Raising the limit lets category lines back on the screen until the new limit is met.
    gSetMessageLimit(gGetMessageLimit() + 100);
    // The three calls after the limit raised the count by only one, to 1001. With the limit now at
    // 1100, 99 more calls fit (1001 + 99 = 1100), and the one after them brings the dots again.
    for (int i = 0; i < 99; ++i)
        gOutputMessage(0x820, true, CStringU("more"));
    EXPECT_EQ(ui.lines.back().text, "more");
    gOutputMessage(0x820, true, CStringU("cut"));
    EXPECT_EQ(ui.lines.back().text, "........");
}

TEST(OutputRouter, LimitCountsEveryShownCallFlushedOrNot)
{
    TRouterScope scope;
    gSetMessageLimit(3);
    gOutputMessage(0x820, true, CStringU("disabled category: not counted"));
    gOutputMessage(kMaskRunLog, false, CStringU("a"));
    gOutputMessage(kMaskRunLog, false, CStringU("b"));
    gOutputMessage(kMaskRunLog, false, CStringU("c"));
    // A piece counts when it is sent, so three pieces of one unfinished line already use up the
    // limit of 3. The disabled category line before them added nothing.
    EXPECT_EQ(gMessageCount, 3);
    gOutputMessage(kMaskRunLog, true, CStringU("d"));
    // "d" arrives with the limit met. The dots come out as a line of their own ahead of the
    // finished one and do not break into the waiting pieces. The file gets no dots.
    EXPECT_EQ(scope.console.Text(), "........\nabcd\n");
    EXPECT_EQ(scope.output.Text(), "abcd\n");
}

TEST(OutputRouter, NoLimitNeverCuts)
{
    TRouterScope scope;
    TRecordingUiScope ui;
    gRunMode = kRunModeInteractive;
    gVerbosity = kDefaultVerbosity | kMaskScreenDetails;
    // Zero switches the limit off. 1500 calls go well past the default of 1000, so a default still
    // in force would show as missing lines.
    gSetMessageLimit(0);
    for (int i = 0; i < 1500; ++i)
        gOutputMessage(0x820, true, CStringU("d"));
    EXPECT_EQ(ui.lines.size(), 1500u);
    for (const TRecordedLine& line : ui.lines)
        ASSERT_EQ(line.text, "d");
}

// ---- window lines ----

TEST(OutputRouter, WindowLinesTakeTheHighlightOnceAndKeepTheirItems)
{
    TRouterScope scope;
    TRecordingUiScope ui;
    gRunMode = kRunModeInteractive;
    auto item = std::make_unique<CVerifListItemData>();
    item->probe.name = CStringU("net1");
    // The address is taken before the move, which leaves item null. It serves later to check that
    // the list line holds this very object and not a copy.
    const CVerifListItemData* given = item.get();

    gSetMessageHighlight(kHighlightGreen);
    gOutputMessageItem(CStringU("green"), kMaskRunLog, true, std::move(item));
    gOutputMessage(kMaskRunLog, true, CStringU("normal"));
    gSetMessageHighlight(kHighlightRed);
    gOutputMessage(kMaskRunLog, true, CStringU("red"));
    gSetMessageHighlight(kHighlightBlue);
    // The highlight goes to the next flushed line, not to the next call. This piece leaves it in
    // force, and the finished "piece blue" takes the colour.
    gOutputMessageItem(CStringU("piece "), kMaskRunLog, false, std::make_unique<CVerifListItemData>());
    gOutputMessage(kMaskRunLog, true, CStringU("blue"));
    gSetMessageHighlight(kHighlightCaution);
    gOutputMessage(kMaskRunLog, true, CStringU("amber"));
    // A value without a colour of its own must give the default colour, and the line must use it
    // up like the others.
    gSetMessageHighlight(3);
    gOutputMessage(kMaskRunLog, true, CStringU("other value"));

    ASSERT_EQ(ui.lines.size(), 6u);
    EXPECT_EQ(ui.lines[0].item.get(), given);
    EXPECT_EQ(ui.lines[0].item->probe.name.GetRaw(), "net1");
    // The colours stand in the order of the lines sent. The second is the default because "normal"
    // follows the green line with no new highlight set.
    const std::uint32_t colours[] = {kListColourGreen, kListColourDefault, kListColourRed,
                                     kListColourBlue,  kListColourCaution, kListColourDefault};
    for (std::size_t i = 0; i < ui.lines.size(); ++i)
    {
        // Lines sent with gOutputMessage bring no item, yet their list lines must have one, since
        // the item carries the colour. The assertion stops the test before a null item is
        // dereferenced.
        ASSERT_NE(ui.lines[i].item, nullptr) << i;
        EXPECT_EQ(ui.lines[i].item->colour, colours[i]) << ui.lines[i].text;
    }
    // The item of an unflushed piece goes with no line: the line gets a default item.
    EXPECT_EQ(ui.lines[3].text, "piece blue");
    EXPECT_EQ(ui.lines[3].item->probe.target, ProbeTargetFile);
    EXPECT_EQ(ui.lines[3].item->probe.number, 1);
    EXPECT_EQ(gMessageHighlight, kHighlightNormal);
}

TEST(OutputRouter, ItemsOfLinesThatReachNoListAreReleased)
{
    // Run under the sanitizers, a leak here fails the test run.
    TRouterScope scope;
    // The call takes the item over through the unique_ptr, so the item must be freed on paths that
    // end before the list. The calls below take three of them: a quiet run, a disabled category
    // and a command-line run.
    TRecordingUiScope ui;
    gRunMode = kRunModeInteractive;
    gVerbosity = kDefaultVerbosity | kVerbosityQuiet;
    gOutputMessageItem(CStringU("quiet"), kMaskRunLog, true, std::make_unique<CVerifListItemData>());
    gVerbosity = kDefaultVerbosity;
    gOutputMessageItem(CStringU("disabled"), 0x820, true, std::make_unique<CVerifListItemData>());
    gRunMode = kRunModeCommandLine;
    gOutputMessageItem(CStringU("command line"), kMaskRunLog, true, std::make_unique<CVerifListItemData>());
    EXPECT_TRUE(ui.lines.empty());
    EXPECT_EQ(scope.output.Text(), "quiet\ncommand line\n");
}

// ---- the output file's header ----

TEST(OutputRouter, HeaderNamesTheSetupOnlyOutsideCommandLineRuns)
{
    const CStringU setupPath("/home/u/my %s setup.zmc");
    // This path puts the 256-byte cut inside a character. The slash and 254 letters make 255
    // bytes, so the accented letter takes bytes 256 and 257. It is kept whole, so 257 bytes are
    // expected and "tail" is dropped.
    const std::string longPath = "/" + std::string(254, 'a') + "\xC3\xA9" + "tail";
    const CStringU longSetupPath(longPath.c_str());
    struct Case
    {
        const char* name;
        int runMode;
        const CStringU* setup;
        std::string expectedStart;
    };
    // The first row passes a setup path too, to show that a command-line run leaves it out. The
    // "%s" in the path must reach the file unchanged.
    const Case cases[] = {
        {"command line", kRunModeCommandLine, &setupPath, "File written by ZMC 9.9 on "},
        {"no setup", kRunModeInteractive, nullptr, "File written by ZMC 9.9 on "},
        {"setup run", kRunModeInteractive, &setupPath,
         "File written by ZMC 9.9 as a result of: \"/home/u/my %s setup.zmc\" on "},
        {"path cut at 256 bytes, whole characters", kRunModeQueue, &longSetupPath,
         "File written by ZMC 9.9 as a result of: \"" + longPath.substr(0, 257) + "\" on "},
    };
    // The asctime form: 'A' an upper-case letter, 'a' a lower-case one, '9' a digit, '_' a
    // blank or a digit (the day of the month), anything else itself.
    const std::string timeShape = "Aaa Aaa _9 99:99:99 9999\n\n";
    // The time of the run is not known beforehand, so only its form is compared. In "Thu Jan  1",
    // '_' takes the second blank and '9' takes the 1. Of the two line feeds, the first ends the
    // asctime text and the second leaves an empty line.
    const auto matchesShape = [&timeShape](const std::string& text)
    {
        if (text.size() != timeShape.size())
            return false;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const char want = timeShape[i];
            const bool ok = want == 'A'   ? (c >= 'A' && c <= 'Z')
                            : want == 'a' ? (c >= 'a' && c <= 'z')
                            : want == '9' ? (c >= '0' && c <= '9')
                            : want == '_' ? (c == ' ' || (c >= '0' && c <= '9'))
                                          : c == static_cast<unsigned char>(want);
            if (!ok)
                return false;
        }
        return true;
    };
    for (const Case& c : cases)
    {
        TRouterScope scope;
        gVersionText = u"9.9";
        gRunMode = c.runMode;
        gWriteOutputHeader(c.setup);
        const std::string header = scope.output.Text();
        // This has to be an assertion: if the header were shorter than the expected start, the
        // substr in the next check would throw.
        ASSERT_EQ(header.substr(0, c.expectedStart.size()), c.expectedStart) << c.name;
        EXPECT_TRUE(matchesShape(header.substr(c.expectedStart.size()))) << c.name << ": " << header;
        EXPECT_EQ(scope.console.Text(), "") << c.name;
    }
}

TEST(OutputRouter, HeaderWithoutOutputFileWritesNothing)
{
    TRouterScope scope;
    // A missing file must be accepted, and the header must not go to the console in its place.
    gRunFiles[kRunFileOutput].file = nullptr;
    gWriteOutputHeader(nullptr);
    EXPECT_EQ(scope.console.Text(), "");
}

TEST(OutputRouter, AscTimeTextHasFixedEnglishNames)
{
    struct Case
    {
        std::tm time;
        const char* expected;
    };
    // The braces zero all fields, but days of the month start at 1, so that one must be set. Years
    // count from 1900 (70 is 1970, 122 is 2022), months from 0 (11 is December) and weekdays from
    // Sunday as 0 (4 is Thursday).
    std::tm epoch{};
    epoch.tm_mday = 1;
    epoch.tm_year = 70;
    epoch.tm_wday = 4;
    std::tm endOfYear{};
    endOfYear.tm_sec = 59;
    endOfYear.tm_min = 59;
    endOfYear.tm_hour = 23;
    endOfYear.tm_mday = 31;
    endOfYear.tm_mon = 11;
    endOfYear.tm_year = 122;
    endOfYear.tm_wday = 6;
    std::tm outOfRange = epoch;
    outOfRange.tm_mon = 40;
    outOfRange.tm_wday = -3;
    const Case cases[] = {
        {epoch, "Thu Jan  1 00:00:00 1970\n"},
        {endOfYear, "Sat Dec 31 23:59:59 2022\n"},
        {outOfRange, "??? ???  1 00:00:00 1970\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gFormatAscTime(c.time).GetRaw(), c.expected);
}

} // namespace
