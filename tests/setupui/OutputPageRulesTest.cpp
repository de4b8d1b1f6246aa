// The Output page's rules: proposed names ("<setup>.out", "<setup>.lst", "_flat." and "(2)"),
// the default extension of flattened netlists, the order of the leave messages, and which
// controls are enabled.
#include "setupui/OutputPageRules.h"

#include "setupui/PageTestSupport.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The folder /proj is the base for relative names and the stem "a" is what the proposals are built
// from. Tests that pass an empty CStringU instead cover a setup that has no path yet.
const CStringU kSavedSetup("/proj/a.vdb");

// The name a row proposes when switched on with an empty entry.
std::string gProposal(TOutputFile row, const CStringU& document,
                      const std::function<void(TSetupFiles&, TOutputPageValues&)>& edit = {})
{
    // Both start fresh on each call, so the row's entry is empty and no earlier proposal can count
    // as a name already given.
    TSetupFiles files;
    TOutputPageValues values;
    // The edit has to run before the click, because the proposal is computed from the netlists and
    // entries present at that moment. The default argument is an empty std::function, which would
    // throw if it were called.
    if (edit)
        edit(files, values);
    // Switching a row on counts as a modification even when the proposed name comes out empty, as
    // it does without a setup path.
    const TPageOutcome outcome = gOnOutputFileClicked(files, values, row, true, document);
    EXPECT_TRUE(outcome.isModified);
    // The name is read from the record rather than from the page values, so this also proves that
    // the click stored the proposal. The last branch takes any row not named before it, so a new
    // row needs its own branch here.
    return gUtf8Text(files.*(row == kOutputFile         ? &TSetupFiles::outputFile
                             : row == kOutputNodeList   ? &TSetupFiles::nodeElementList
                             : row == kOutputFlatLayout ? &TSetupFiles::flatLayoutNetlist
                                                        : &TSetupFiles::flatSchematicNetlist));
}

} // namespace

TEST(OutputPageRules, ProposedNames)
{
    EXPECT_EQ(gProposal(kOutputFile, kSavedSetup), "a.out");
    EXPECT_EQ(gProposal(kOutputNodeList, kSavedSetup), "a.lst");
    EXPECT_EQ(gProposal(kOutputFile, CStringU()), "");
    // Without netlists the flattened netlists are named after the setup.
    EXPECT_EQ(gProposal(kOutputFlatLayout, kSavedSetup), "a_flat.spc");
    // The two flattened netlists differ in their fallback extension, .spc for the layout and .sp
    // for the schematic, so the names proposed from one setup do not collide.
    EXPECT_EQ(gProposal(kOutputFlatSchematic, kSavedSetup), "a_flat.sp");
    EXPECT_EQ(gProposal(kOutputFlatLayout, CStringU()), "");

    // Builds an edit for gProposal. The returned lambda captures by copy because it runs after
    // layoutIn has returned; the copied pointers stay valid since they point to string literals.
    auto layoutIn = [](const char* netlist, const char* otherFlat)
    {
        return [=](TSetupFiles& files, TOutputPageValues& values)
        {
            files.layoutNetlist = CStringU(netlist);
            // The other flattened name goes into the page values, not the record: the proposal
            // must avoid what the page currently holds.
            values.flatSchematicNetlist = CStringU(otherFlat);
        };
    };
    EXPECT_EQ(gProposal(kOutputFlatLayout, kSavedSetup, layoutIn("top.sp", "")), "top_flat.sp");
    // A netlist below the setup's folder is proposed relative to it: /proj/net/top.sp loses /proj/
    // and gains _flat before its extension.
    EXPECT_EQ(gProposal(kOutputFlatLayout, kSavedSetup, layoutIn("/proj/net/top.sp", "")), "net/top_flat.sp");
    EXPECT_EQ(gProposal(kOutputFlatLayout, kSavedSetup, layoutIn("top.sp", "top_flat.sp")), "top_flat(2).sp");
    // Without a setup path there is no folder to be relative to, so the absolute path stays, and
    // the number is still added before the extension.
    EXPECT_EQ(gProposal(kOutputFlatLayout, CStringU(), layoutIn("/chip/top.sp", "/chip/top_flat.sp")),
              "/chip/top_flat(2).sp");
    // A netlist without an extension has none to pass on, so the layout default .spc is used.
    EXPECT_EQ(gProposal(kOutputFlatLayout, kSavedSetup, layoutIn("top", "")), "top_flat.spc");

    auto schematicIn = [](TSetupFiles& files, TOutputPageValues&)
    { files.schematicNetlist = CStringU("sch.cdl"); };
    EXPECT_EQ(gProposal(kOutputFlatSchematic, kSavedSetup, schematicIn), "sch_flat.cdl");
}

TEST(OutputPageRules, FlatProposalAvoidsTheOtherFlatNetlistWrittenAnotherWay)
{
    // The other entry holds the same file as an absolute name while the proposal is built
    // relative to the setup folder: still the same file, so "(2)" is added.
    EXPECT_EQ(gProposal(kOutputFlatLayout, kSavedSetup,
                        [](TSetupFiles& files, TOutputPageValues& values)
                        {
                            files.layoutNetlist = CStringU("net/top.sp");
                            values.flatSchematicNetlist = CStringU("/proj/net/top_flat.sp");
                        }),
              "net/top_flat(2).sp");
}

TEST(OutputPageRules, SwitchingOffKeepsTheNameAndAGivenNameIsKept)
{
    TSetupFiles files;
    TOutputPageValues values;
    // The name is only on the page at first; the record is still empty. Switching the row on must
    // copy it there instead of proposing a.out.
    values.outputFile = CStringU("mine.out");
    TPageOutcome outcome = gOnOutputFileClicked(files, values, kOutputFile, true, kSavedSetup);
    EXPECT_EQ(outcome.focusControl, 0);
    EXPECT_EQ(gUtf8Text(files.outputFile), "mine.out");
    outcome = gOnOutputFileClicked(files, values, kOutputFile, false, kSavedSetup);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(outcome.focusControl, 0);
    // Only the enable is cleared. The name survives in both the record and the page, so switching
    // the row on again would find it.
    EXPECT_EQ(files.outputEnable, 0);
    EXPECT_EQ(gUtf8Text(files.outputFile), "mine.out");
    EXPECT_EQ(gUtf8Text(values.outputFile), "mine.out");
}

TEST(OutputPageRules, TypedNameModifiesOnlyWhileItDiffersFromTheRecord)
{
    TSetupFiles files;
    files.nodeElementList = CStringU("a.lst");
    EXPECT_FALSE(gOnOutputTextTyped(files, kOutputNodeList, CStringU("a.lst")).isModified);
    // The comparison is case-sensitive, so a.LST differs from the recorded a.lst.
    EXPECT_TRUE(gOnOutputTextTyped(files, kOutputNodeList, CStringU("a.LST")).isModified);
    EXPECT_TRUE(gOnOutputTextTyped(files, kOutputFlatLayout, CStringU("f")).isModified);
    // Typing only reports whether the text differs; the record keeps its old name and the empty
    // entry stays empty.
    EXPECT_EQ(gUtf8Text(files.nodeElementList), "a.lst");
    EXPECT_TRUE(files.flatLayoutNetlist.IsEmpty());
}

TEST(OutputPageRules, FlatNetlistsWithoutExtensionGetTheDefaultOne)
{
    const TTempFolder temp("zmc-page");
    ASSERT_FALSE(temp.Path().empty());
    // A real folder is needed because one case expects a name that matches an existing folder to
    // get no extension.
    std::filesystem::create_directory(temp.Path() / "out1");
    const CStringU document((temp.Path() / "a.vdb").string());
    struct TCase
    {
        TOutputFile row;
        const char* typed;
        const char* stored;
    } const cases[] = {
        {kOutputFlatLayout, "flat1", "flat1.spc"},
        {kOutputFlatSchematic, "flat1", "flat1.sp"},
        {kOutputFlatLayout, "flat1.net", "flat1.net"},
        {kOutputFlatLayout, "out1", "out1"}, // an existing folder
        {kOutputFile, "flat1", "flat1"},
        {kOutputNodeList, "flat1", "flat1"},
    };
    for (const TCase& c : cases)
    {
        TSetupFiles files;
        TOutputPageValues values;
        // All four entries hold the same text, so the row alone decides whether an extension is
        // added.
        values.flatLayoutNetlist = values.flatSchematicNetlist = values.outputFile = values.nodeElementList =
            CStringU(c.typed);
        const TStoredName result = gStoreOutputName(files, values, c.row, document);
        EXPECT_TRUE(result.isModified);
        EXPECT_EQ(gUtf8Text(result.stored), c.stored) << c.row << " " << c.typed;
    }
}

TEST(OutputPageRules, LeaveMessagesInCheckOrder)
{
    TSetupFiles files;
    TOutputPageValues values;
    // The rows are switched on in both the page and the record, while fileDetails is set on the
    // page only. Its value in the record therefore shows whether a leave copied the display
    // options.
    values.outputEnable = values.flatLayoutEnable = values.flatSchematicEnable =
        values.nodeElementListEnable = 1;
    values.fileDetails = 1;
    files.outputEnable = files.flatLayoutEnable = files.flatSchematicEnable = files.nodeElementListEnable = 1;
    struct TStep
    {
        // A null pointer marks the first step, where no name has been given yet.
        CStringU TOutputPageValues::*name; // given before the next leave
        const char* message;
        int focus;
    } const steps[] = {
        {nullptr, "Please provide flat layout file name.\n", kOutputFlatLayoutEdit},
        {&TOutputPageValues::flatLayoutNetlist, "Please provide output file name.\n", kOutputFileEdit},
        {&TOutputPageValues::outputFile, "Please provide flat schematic file name.\n",
         kOutputFlatSchematicEdit},
        {&TOutputPageValues::flatSchematicNetlist, "Please provide Node and Element list name.\n",
         kOutputNodeListEdit},
    };
    // The steps build on each other: each one fills in the name the previous message asked for, so
    // the next leave gets as far as the next missing name. Reordering the table breaks the test.
    for (const TStep& step : steps)
    {
        if (step.name)
            values.*step.name = CStringU("named");
        const TPageOutcome outcome = gLeaveOutputPage(files, values, kSavedSetup);
        EXPECT_FALSE(outcome.isAccepted);
        EXPECT_EQ(gUtf8Text(outcome.message), step.message);
        EXPECT_EQ(outcome.icon, kPageIconExclamation);
        EXPECT_EQ(outcome.focusControl, step.focus);
        EXPECT_EQ(files.fileDetails, 0) << "display options wait for a successful leave";
    }
    values.nodeElementList = CStringU("list");
    const TPageOutcome outcome = gLeaveOutputPage(files, values, kSavedSetup);
    EXPECT_TRUE(outcome.isAccepted);
    EXPECT_EQ(files.fileDetails, 1);
    // Leaving the page applies the default extension too, so "named" is recorded as named.spc.
    EXPECT_EQ(gUtf8Text(files.flatLayoutNetlist), "named.spc");
}

TEST(OutputPageRules, EnabledControls)
{
    TOutputPageValues values;
    TOutputEnables enables = gOutputPageEnables(values);
    EXPECT_FALSE(enables.overwrite);
    EXPECT_FALSE(enables.fileDisplayBoxes);
    values.nodeElementListEnable = 1;
    enables = gOutputPageEnables(values);
    // One enabled output is enough for the overwrite control, but the node list alone does not
    // enable the file display boxes; those follow once the output file is switched on below.
    EXPECT_TRUE(enables.overwrite);
    EXPECT_FALSE(enables.fileDisplayBoxes);
    EXPECT_TRUE(enables.entry[kOutputNodeList]);
    EXPECT_FALSE(enables.edit[kOutputNodeList]) << "nothing to open without a name";
    values.nodeElementList = CStringU("a.lst");
    values.outputEnable = 1;
    enables = gOutputPageEnables(values);
    EXPECT_TRUE(enables.edit[kOutputNodeList]);
    EXPECT_TRUE(enables.fileDisplayBoxes);
    // Each entry follows its own check box, so the flat layout row stays disabled while others are
    // on.
    EXPECT_FALSE(enables.entry[kOutputFlatLayout]);
}
