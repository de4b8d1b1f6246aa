// The prematch file: the tokens of a line, the normal form of node names, the state a forced
// pair leaves, the order of the checks, a line longer than any read buffer, and the same
// outcome on the record walk and in a refinement session. The warnings' exact texts are
// pinned by the run_prematch golden.
#include "engine/PrematchFile.h"

#include "context/Output.h"
#include "engine/Classification.h"
#include "engine/Iteration.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "support/EngineCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kDetails = kMaskScreenDetails | kMaskFileDetails;

// Reads the text as the prematch file "p.pre".
void gReadPrematchText(const std::string& text)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.get()), text.size());
    std::rewind(file.get());
    RunFileRec prematch;
    prematch.file = file.get();
    prematch.path = "p.pre";
    gReadPrematchFile(prematch);
}

std::vector<std::string> gMatchedLines(TEngineScope& engine)
{
    std::vector<std::string> matched;
    for (const std::string& line : gRecordedLines(engine.Output(), kDetails))
    {
        if (line.rfind("Matched ", 0) == 0)
            matched.push_back(line);
    }
    return matched;
}

// Two inverters side by side on each netlist, with the same names on both.
void gBuildInverterPair(TEngineScope& engine)
{
    gDefineDevices(engine.circuit);
    gAddInverterArray(engine, kSideLayout, 2, "I");
    gAddInverterArray(engine, kSideSchematic, 2, "I");
    engine.Build();
}

struct TLineCase
{
    std::string line;
    bool isPair;
    const char* layout;
    const char* schematic;
};

TEST(PrematchTest, LinesGiveTheirFirstTwoTokens)
{
    const TLineCase cases[] = {
        {"VDD VDD", true, "VDD", "VDD"},
        {"out=OUT", true, "out", "OUT"},
        {"X1/M3,M3", true, "X1/M3", "M3"},
        {"GND", true, "GND", "GND"},             // one token pairs it with itself
        {"a b c d", true, "a", "b"},             // further tokens are ignored
        {" \t,= a ,=\t b =,\r", true, "a", "b"}, // runs of any separators
        {"\x01"
         "a\x1f"
         "b",
         true, "a", "b"},                 // every control byte separates
        {"# VDD VDD", false, "", ""},     // a comment
        {" # VDD VDD", true, "#", "VDD"}, // '#' only comments at the start
        {"VDD#1 x", true, "VDD#1", "x"},
        {"", false, "", ""},
        {" \t=,\r", false, "", ""},                 // no tokens
        {std::string("a\0b c", 5), true, "a", "a"}, // a zero byte ends the text
        {"caf\xc3\xa9 n\xc3\xa9t", true, "caf\xc3\xa9", "n\xc3\xa9t"},
    };
    for (const TLineCase& c : cases)
    {
        TPrematchNames names;
        ASSERT_EQ(gSplitPrematchLine(c.line, names), c.isPair) << c.line;
        if (!c.isPair)
            continue;
        EXPECT_EQ(names.layout, c.layout) << c.line;
        EXPECT_EQ(names.schematic, c.schematic) << c.line;
    }
}

TEST(PrematchTest, NodeNamesAreNormalised)
{
    const std::pair<const char*, const char*> cases[] = {
        {"GND", "GROUND"},
        {"gnd!", "GROUND"},
        {"Ground", "GROUND"},
        {"GNDX", "GNDX"},
        {"0", "GROUND"},
        {"0.4", "GROUND"},
        {"01", "1"},
        {"2k", "2000"},
        {"1meg", "1000000"},
        {"7_x", "7_x"}, // more than a number: a name of its own, never node 7
        {"12.9", "12"},
        {"VDD", "VDD"},
        {"", ""},
        {"99999999999", "99999999999"}, // beyond 32 bits: as written
        {"2147483647", "2147483647"},
    };
    for (const auto& [given, normal] : cases)
        EXPECT_EQ(gNormalizeNodeName(given), normal) << given;
}

TEST(PrematchTest, ForcedPairIsMatchedAtTheTailAndQueuesItsNeighbours)
{
    TEngineScope engine;
    gBuildInverterPair(engine);
    ClassRec* root = gNodeClasses->first;
    const std::int32_t rootCount = root->memberCount;
    gReadPrematchText("Ia1 Ia1\nMPI2 MPI2\n");

    EXPECT_EQ(gMatchedLines(engine),
              (std::vector<std::string>{"Matched Nodes Ia1 and Ia1", "Matched Elements MPI2 and MPI2"}));
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskRunLog),
              (std::vector<std::string>{"Processing file p.pre of matched elements/nodes"}));
    // The pair stands at the tail of its list, DONE, the schematic member first.
    ClassRec* nodePair = gNodeClasses->last;
    EXPECT_EQ(nodePair->flags & ~HOT, DONE);
    ASSERT_EQ(nodePair->memberCount, 2);
    EXPECT_EQ(gNodeSide(gFirstNode(nodePair)), kSideSchematic);
    EXPECT_EQ(gElementClasses->last->flags & ~HOT, DONE);
    // The class the pair left keeps its flags: it is not classified again.
    EXPECT_EQ(gNodeClasses->first, root);
    EXPECT_EQ(root->memberCount, rootCount - 2);
    EXPECT_EQ(root->flags & ~HOT, 0);
    // Both pairs' neighbours wait on the work lists: the element pair's node classes, the
    // node pair's element classes (which include the element pair).
    std::vector<ClassRec*> queued;
    for (WorkListRec* entry = gElementWorkList; entry != nullptr; entry = entry->next)
        queued.push_back(entry->cls);
    EXPECT_NE(std::find(queued.begin(), queued.end(), gFindClassByName("MN", gElementClasses)), queued.end());
    EXPECT_NE(gNodeWorkList, nullptr);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});

    gBeginIteration();
    gIterateUntilStable();
    gClassifyAllClasses();
    EXPECT_TRUE(gAllClassesPerfect(kElementClasses));
    EXPECT_TRUE(gAllClassesPerfect(kNodeClasses));
}

// A line ends at LF, at CR LF, or at a CR alone (old Macintosh files): each gives the same
// two pairs.
TEST(PrematchTest, LinesEndAtLineFeedsCarriageReturnsOrBoth)
{
    for (const char* text :
         {"Ia1 Ia1\nMPI2 MPI2\n", "Ia1 Ia1\r\nMPI2 MPI2\r\n", "Ia1 Ia1\rMPI2 MPI2\r", "Ia1 Ia1\rMPI2 MPI2"})
    {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        TEngineScope engine;
        gBuildInverterPair(engine);
        gReadPrematchText(text);
        EXPECT_EQ(gMatchedLines(engine),
                  (std::vector<std::string>{"Matched Nodes Ia1 and Ia1", "Matched Elements MPI2 and MPI2"}));
    }
}

TEST(PrematchTest, FragmentedClassIsReportedAsFragmentedNotAsMatched)
{
    TEngineScope engine;
    gBuildInverterPair(engine);
    // A given-up class is DONE and BAD at once.
    ClassRec* root = gNodeClasses->first;
    gGiveUpClass(root);
    gReadPrematchText("Ia1 Ia1\n");
    EXPECT_EQ(
        engine.Output().Texts(TDelivery::kWarning),
        (std::vector<std::string>{"Ignoring match attempt between Ia1 and Ia1\ndue to fragmentation."}));
    EXPECT_TRUE(gMatchedLines(engine).empty());
}

TEST(PrematchTest, PrematchLineLongerThanTheReadBufferIsReadWhole)
{
    TEngineScope engine;
    gBuildInverterPair(engine);
    // The second name starts far beyond byte 1022, and a name crosses that byte: read in
    // pieces, the line would pair Ia1 with itself and Ia2 with itself, and cut the long name.
    const std::string longName(1500, 'x');
    gReadPrematchText("Ia1" + std::string(1100, ' ') + "Ia2\n" + std::string(1020, ' ') + longName +
                      " Ia1\n");
    EXPECT_EQ(gMatchedLines(engine), (std::vector<std::string>{"Matched Nodes Ia1 and Ia2"}));
    const std::vector<std::string> warnings = engine.Output().Texts(TDelivery::kWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Ignoring match attempt between " + longName +
                               " and Ia1.\nDid not recognize name " + longName +
                               " as an element or node\nin file layout.sp.");
}

// Reads a file of many pairs on an array of inverters, inside a refinement session or on the
// records, then iterates and classifies in the given mode; returns the state and everything
// written.
std::string gPrematchAndIterate(bool isPrematchInSession, TSessionMode iterationMode)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    gAddInverterArray(engine, kSideLayout, 60, "A");
    gAddInverterArray(engine, kSideSchematic, 60, "A");
    engine.Build();
    std::string text;
    for (int k = 1; k <= 60; k += 3)
    {
        text += "Aa" + std::to_string(k) + " Aa" + std::to_string(k) + "\n";
        text += "MNA" + std::to_string(k + 1) + " MNA" + std::to_string(k + 1) + "\n";
        text += "Aa" + std::to_string(k) + " Ay" + std::to_string(k + 2) + "\n"; // topologically different
        text += "MNA" + std::to_string(k + 1) + " MNA" + std::to_string(k + 1) + "\n"; // already matched
        text += "Ay" + std::to_string(61 - k) + "\n";
    }
    if (isPrematchInSession)
    {
        TRefinementScope session(TRefinementScope::kNow);
        gReadPrematchText(text);
    }
    else
        gReadPrematchText(text);
    // Every queued class stands once on the work lists, and is HOT.
    std::vector<ClassRec*> queued;
    for (WorkListRec* list : {gNodeWorkList, gElementWorkList})
    {
        for (WorkListRec* entry = list; entry != nullptr; entry = entry->next)
        {
            EXPECT_TRUE(gIsClassHot(entry->cls));
            EXPECT_EQ(std::find(queued.begin(), queued.end(), entry->cls), queued.end());
            queued.push_back(entry->cls);
        }
    }
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
    std::string state = gEngineStateText();
    TSessionModeGuard sessionMode(iterationMode);
    gBeginIteration();
    gIterateUntilStable();
    gClassifyAllClasses();
    return state + gEngineStateText() + gRecordedText(engine.Output());
}

// NOTE: node and element pairs in turn: a sweep after each forced pair would clear HOT on
// the classes still queued, which the next pair of the other kind would queue again.
TEST(PrematchTest, MixedPairsQueueEachClassOnceAndAgreeWithAndWithoutASession)
{
    const std::string walked = gPrematchAndIterate(false, TSessionMode::kNever);
    EXPECT_EQ(walked, gPrematchAndIterate(true, TSessionMode::kNever));
    EXPECT_EQ(walked, gPrematchAndIterate(false, TSessionMode::kAlways));
    EXPECT_EQ(walked, gPrematchAndIterate(false, TSessionMode::kAsAsked));
}

} // namespace
