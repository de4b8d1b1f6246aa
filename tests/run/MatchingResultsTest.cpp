// The matching-results file: the exact text of both passes for a small matched circuit, the
// body lines of other classes (sides, order, empty classes, names that look like formats),
// the window status it sets, and nothing at all without the file.
#include "run/MatchingResults.h"

#include "context/EngineUi.h"
#include "model/FlatModel.h"
#include "run/ReportTestSupport.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{

// The separator goes before every line but the first, so nothing follows the last one: {"a", "b",
// ""} gives "a\nb\n". A list has to end in an empty string for its text to end in a newline, and
// an empty list gives an empty text.
std::string gJoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

// 2019-03-04 05:06:07, local time.
std::time_t gFixedTime()
{
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so 119 and 2 are March 2019, written as 03/04/19
    // in the title line.
    local.tm_year = 119;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    // A negative value lets mktime find out whether daylight saving time applies. Turning the
    // result back into local time then gives 05:06:07 whatever the time zone of the machine.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Each test gets an empty stream as the matching-results file and a clock that stands still, so
// whole texts can be compared. The clock is exchanged while the fixture is constructed, before
// SetUp, and put back in TearDown.
class MatchingResults : public ::testing::Test
{
protected:
    TReportScope scope;
    TTempStream lst;
    // The setter returns the clock it replaces, so this one initialiser installs the fixed clock
    // and keeps the earlier one for TearDown.
    TMatchingResultsClock previousClock = gSetMatchingResultsClock(gFixedTime);

    // The writer finds its file through this table entry, which is why a test can read the output
    // from lst and can switch the output off by clearing the entry.
    void SetUp() override { gRunFiles[kRunFileMatchingResults].file = lst.File(); }
    void TearDown() override { gSetMatchingResultsClock(previousClock); }
};

// The block of one pass after its title line, for the matched inverter.
const std::vector<std::string> kInverterBlock = {
    "Perfectly matched nodes",
    "=======================",
    "",
    "File: a.sp                      <==>  b.sp                          ",
    "=======================",
    "vdd                             <==>  vdd                           ",
    "gnd                             <==>  gnd                           ",
    "in                              <==>  in                            ",
    "out                             <==>  out                           ",
    "-----------------------",
    "",
    "Other nodes",
    "=======================",
    "",
    "-----------------------",
    "",
    "-----------------------",
    "",
    "",
    "Perfectly matched elements",
    "=======================",
    "",
    "File: a.sp                      <==>  b.sp                          ",
    "=======================",
    "MN                              <==>  MN                            ",
    "MP                              <==>  MP                            ",
    "-----------------------",
    "",
    "Other elements",
    "=======================",
    "",
    "-----------------------",
    "",
    "-----------------------",
    "",
    "==============================================================================",
    "",
    "",
};

TEST_F(MatchingResults, BothPassesOfAMatchedInverter)
{
    TCircuitBuilder circuit;
    circuit.Define("|| d M_N D G S B (D=S) ;");
    circuit.Define("|| d M_P D G S B (D=S) ;");
    // Both sides use the same device and net names because the classes are paired by name below; a
    // name on one side only would stay out of the "Perfectly matched" lists.
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        circuit.Device(side, "M_N", "MN", {"out", "in", "gnd", "gnd"});
        circuit.Device(side, "M_P", "MP", {"out", "in", "vdd", "vdd"});
    }
    circuit.Build();
    gPairByName(kElementClasses);
    // The schematic member first: the layout name is still written on the left.
    gPairByName(kNodeClasses, true);

    gWriteMatchingResults(1);
    // The empty third string becomes the blank line between the titles and the block. The block
    // itself ends in two empty strings, one blank line and the final newline, so the text of the
    // second pass can follow directly.
    std::vector<std::string> pass1 = {"File is written by ZMC v2019.2 on 03/04/19 05:06:07.",
                                      "Node and elements after first round of iterations.", ""};
    pass1.insert(pass1.end(), kInverterBlock.begin(), kInverterBlock.end());
    const std::string first = gJoinLines(pass1);
    EXPECT_EQ(lst.Text(), first);

    gWriteMatchingResults(2);
    // Only the first pass writes the line with the version and the time; the second starts with
    // its own title.
    std::vector<std::string> pass2 = {
        "Node and elements after trial matching and second round of iterations.", ""};
    pass2.insert(pass2.end(), kInverterBlock.begin(), kInverterBlock.end());
    // Comparing from the start of the stream also shows that the second pass appends and leaves
    // the text of the first as it was.
    EXPECT_EQ(lst.Text(), first + gJoinLines(pass2));
}

TEST_F(MatchingResults, OtherClassesListLayoutMembersThenSchematicMembers)
{
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Define("|| d C A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"}).Device(kSideLayout, "R", "R2", {"a", "b"});
    circuit.Device(kSideLayout, "R", "R3", {"a", "b"}).Device(kSideSchematic, "R", "R1", {"a", "b"});
    // At 37 characters the name overflows the 30-character column. It is written whole, and the
    // arrow moves right instead of the name being cut.
    circuit.Device(kSideLayout, "C", "C_with_a_name_wider_than_thirty_bytes", {"a", "b"});
    // Used as a printf format, this name would make the call fetch arguments that were never
    // passed, and %n would even write through one. It has to come out as plain text.
    circuit.Device(kSideSchematic, "C", "CS%s%n", {"a", "b"});
    circuit.Build();
    const auto element = [](NetlistSide side, const char* name) { return gFindElementByName(name, side); };
    // The schematic member is put first on purpose: the side of a member, not its place in the
    // class, decides the column.
    gMoveIntoNewClass(std::vector<ElementRec*>{element(kSideSchematic, "CS%s%n"),
                                               element(kSideLayout, "C_with_a_name_wider_than_thirty_bytes")},
                      DONE);
    // The schematic R1 stands between layout members here, yet it is expected last and after a
    // tab. Three members against one cannot form a pair, so each gets a line of its own.
    gMoveIntoNewClass(std::vector<ElementRec*>{element(kSideLayout, "R1"), element(kSideSchematic, "R1"),
                                               element(kSideLayout, "R2"), element(kSideLayout, "R3")},
                      DONE | BAD);
    gAppendClass(kElementClasses, gNewClass(nullptr, 0)); // an open class without members

    gWriteMatchedPairs(kElementClasses, false, lst.File());
    gWriteMatchedPairs(kElementClasses, true, lst.File());
    EXPECT_EQ(lst.Text(), "C_with_a_name_wider_than_thirty_bytes  <==>  CS%s%n                        \n"
                          "R1                            \n"
                          "R2                            \n"
                          "R3                            \n"
                          "\tR1                            \n");
}

TEST_F(MatchingResults, TheWindowStatusFollowsThePasses)
{
    TRecordingUiScope ui;
    gRunMode = kRunModeInteractive;
    gWriteMatchingResults(1);
    // The first pass leaves the status at "Writing..." because another pass may follow; the second
    // one sets "Done".
    EXPECT_EQ(ui.Field(kFieldMatchingResultsStatus), "Writing...");
    gWriteMatchingResults(2);
    EXPECT_EQ(ui.Field(kFieldMatchingResultsStatus), "Done");

    // A command-line run writes the file in full and no status.
    ui.fieldWrites.clear();
    gRunMode = kRunModeCommandLine;
    // The stream already holds the two interactive passes, so only growth beyond this size shows
    // that the command-line run wrote something.
    const std::size_t before = lst.Text().size();
    gWriteMatchingResults(1);
    EXPECT_GT(lst.Text().size(), before);
    EXPECT_TRUE(ui.fieldWrites.empty());

    // Without the file nothing is written and no status is set.
    gRunMode = kRunModeInteractive;
    gRunFiles[kRunFileMatchingResults].file = nullptr;
    // The recorded writes were cleared before the command-line run and nothing has been added
    // since, so the list must still be empty after this call.
    gWriteMatchingResults(1);
    EXPECT_TRUE(ui.fieldWrites.empty());
}

// The formatter takes a broken-down time and a buffer, so this test needs neither the fixture's
// clock nor its stream.
TEST(MatchingResultsTime, IsWrittenAsTheCLocaleWritesIt)
{
    std::tm time{};
    time.tm_year = 100;
    time.tm_mon = 11;
    time.tm_mday = 31;
    time.tm_hour = 23;
    time.tm_min = 59;
    time.tm_sec = 58;
    char buffer[128];
    gFormatListingTime(time, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "12/31/00 23:59:58");
    // The full text has 17 characters and needs 18 bytes with its terminator. A buffer of 8 must
    // give an empty string, not a cut date such as "12/31/0".
    char small[8];
    gFormatListingTime(time, small, sizeof small);
    EXPECT_STREQ(small, "");
}

} // namespace
