// The Input page's rules: the format that follows a typed netlist name, names stored relative
// to the setup folder, the proposals of the optional files, Browse, and leaving the page.
#include "setupui/InputPageRules.h"

#include "setupui/PageTestSupport.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

namespace
{

// A setup saved as /proj/a.vdb (a folder that does not exist: the rules only read names).
const CStringU kSavedSetup("/proj/a.vdb");

struct TFormatCase
{
    const char* typed;
    int before;
    int after;
};

} // namespace

TEST(InputPageRules, FormatFollowsTheTypedNetlistName)
{
    const TFormatCase cases[] = {
        {"top.v", kFormatFerrox, kFormatVerilog},   {"top.vx", kFormatVerilog, kFormatVerilog},
        {"top.VHD", kFormatHspice, kFormatVerilog}, {"top.sp", kFormatVerilog, kFormatFerrox},
        {"top.sp", kFormatHspice, kFormatHspice},   {"top.sp", kFormatPspice, kFormatPspice},
        {"chip.CDL", kFormatFerrox, kFormatCdl},    {"chip", kFormatCdl, kFormatFerrox},
        {"top.sv", kFormatHspice, kFormatHspice},   {"dir.v/top", kFormatVerilog, kFormatFerrox},
    };
    for (const TFormatCase& c : cases)
        EXPECT_EQ(gFormatForNetlistName(CStringU(c.typed), c.before), c.after)
            << c.typed << " from " << c.before;
}

TEST(InputPageRules, TypingANetlistSetsTheFormatUnlessTheTextIsTheStoredPath)
{
    TSetupFiles files;
    TInputPageValues values;
    files.schematicNetlist = CStringU("top.v");
    values.schematicFormat = files.schematicFormat = kFormatHspice;

    values.schematicNetlist = CStringU("top.v");
    EXPECT_FALSE(gOnNetlistTyped(files, values, kInputSchematicNetlist).isModified);
    EXPECT_EQ(values.schematicFormat, kFormatHspice);

    values.schematicNetlist = CStringU("top.vg");
    EXPECT_TRUE(gOnNetlistTyped(files, values, kInputSchematicNetlist).isModified);
    EXPECT_EQ(values.schematicFormat, kFormatVerilog);
    EXPECT_EQ(files.schematicFormat, kFormatVerilog);
    EXPECT_EQ(gUtf8Text(files.schematicNetlist), "top.v") << "the path is written only when it is stored";
    EXPECT_EQ(files.layoutFormat, kFormatFerrox);
}

TEST(InputPageRules, NamesAreStoredRelativeToTheSetupFolder)
{
    struct TCase
    {
        const char* document;
        const char* typed;
        const char* stored;
    } const cases[] = {
        {"/proj/a.vdb", "/proj/net/top.sp", "net/top.sp"},
        {"/proj/a.vdb", "/lib/top.sp", "/lib/top.sp"}, // shares only the root
        {"/proj/sub/a.vdb", "/proj/net/top.sp", "../net/top.sp"},
        {"", "/proj/net/top.sp", "/proj/net/top.sp"}, // an untitled setup has no folder
        {"/proj/a.vdb", "net/top.sp", "net/top.sp"},
    };
    for (const TCase& c : cases)
    {
        TSetupFiles files;
        TInputPageValues values;
        values.layoutNetlist = CStringU(c.typed);
        const TStoredName result = gStoreInputName(files, values, kInputLayoutNetlist, CStringU(c.document));
        EXPECT_TRUE(result.isModified) << c.typed;
        EXPECT_EQ(gUtf8Text(files.layoutNetlist), c.stored) << c.typed;
        EXPECT_EQ(gUtf8Text(values.layoutNetlist), c.stored) << "the layout entry shows the stored form";
        // The same name again changes nothing.
        EXPECT_FALSE(gStoreInputName(files, values, kInputLayoutNetlist, CStringU(c.document)).isModified);
    }

    // The other entries keep the text as typed until the page is shown again.
    TSetupFiles files;
    TInputPageValues values;
    values.prematchFile = CStringU("/proj/in/a.pre");
    gStoreInputName(files, values, kInputPrematchFile, kSavedSetup);
    EXPECT_EQ(gUtf8Text(files.prematchFile), "in/a.pre");
    EXPECT_EQ(gUtf8Text(values.prematchFile), "/proj/in/a.pre");
}

TEST(InputPageRules, SwitchingAnOptionalFileOnProposesTheSetupName)
{
    TSetupFiles files;
    TInputPageValues values;
    // Untitled: nothing to propose, the focus still goes to the entry.
    TPageOutcome outcome = gOnOptionalInputClicked(files, values, kInputPrematchFile, true, CStringU());
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(outcome.focusControl, kInputPrematchEdit);
    EXPECT_TRUE(values.prematchFile.IsEmpty());
    EXPECT_EQ(files.prematchEnable, 1);

    outcome = gOnOptionalInputClicked(files, values, kInputPrematchFile, true, kSavedSetup);
    EXPECT_EQ(gUtf8Text(values.prematchFile), "a.pre");
    EXPECT_EQ(gUtf8Text(files.prematchFile), "a.pre");
    outcome = gOnOptionalInputClicked(files, values, kInputElementDescFile, true, kSavedSetup);
    EXPECT_EQ(gUtf8Text(files.elementDescFile), "a.elm");
    EXPECT_EQ(files.elementDescEnable, 1);

    // A name already in the entry is kept.
    values.prematchFile = CStringU("mine.pre");
    gOnOptionalInputClicked(files, values, kInputPrematchFile, true, kSavedSetup);
    EXPECT_EQ(gUtf8Text(files.prematchFile), "mine.pre");

    // Off clears the entry and the stored path.
    outcome = gOnOptionalInputClicked(files, values, kInputPrematchFile, false, kSavedSetup);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(outcome.focusControl, 0);
    EXPECT_TRUE(values.prematchFile.IsEmpty());
    EXPECT_TRUE(files.prematchFile.IsEmpty());
    EXPECT_EQ(files.prematchEnable, 0);
}

TEST(InputPageRules, ChosenFilesAndLeavingThePage)
{
    TSetupFiles files;
    TInputPageValues values;
    // A chosen netlist goes into the entry with its format; the path is stored on leaving.
    TPageOutcome outcome =
        gOnInputFileChosen(files, values, kInputLayoutNetlist, CStringU("/proj/top.cdl"), kSavedSetup);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(outcome.focusControl, kInputLayoutNetlistEdit);
    EXPECT_EQ(gUtf8Text(values.layoutNetlist), "top.cdl");
    EXPECT_EQ(files.layoutFormat, kFormatCdl);
    EXPECT_TRUE(files.layoutNetlist.IsEmpty());
    // A chosen prematch file is stored at once.
    outcome = gOnInputFileChosen(files, values, kInputPrematchFile, CStringU("/proj/p.pre"), kSavedSetup);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(gUtf8Text(files.prematchFile), "p.pre");
    EXPECT_FALSE(gOnInputFileChosen(files, values, kInputPrematchFile, CStringU("/proj/p.pre"), kSavedSetup)
                     .isModified);

    values.layoutCell = CStringU("TOP");
    outcome = gLeaveInputPage(files, values, kSavedSetup);
    EXPECT_TRUE(outcome.isAccepted);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(gUtf8Text(files.layoutNetlist), "top.cdl");
    EXPECT_EQ(gUtf8Text(files.layoutCell), "TOP");
    EXPECT_FALSE(gLeaveInputPage(files, values, kSavedSetup).isModified);
}

TEST(InputPageRules, EditorKindsAndBrowseStarts)
{
    EXPECT_EQ(gNetlistEditorKind(CStringU("top.v")), kPageEditorPlainText);
    EXPECT_EQ(gNetlistEditorKind(CStringU("top.sp")), kPageEditorSpice);

    const TTempFolder temp("zmc-page");
    ASSERT_FALSE(temp.Path().empty());
    std::filesystem::create_directory(temp.Path() / "net");
    const CStringU folder(temp.Path().string());
    // A folder entry opens the dialog inside it; a file entry in its folder with its name.
    TBrowseStart start = gBrowseStart(folder, CStringU("net"));
    EXPECT_EQ(gUtf8Text(start.folder), (temp.Path() / "net").string());
    EXPECT_TRUE(start.fileName.IsEmpty());
    start = gBrowseStart(folder, CStringU("net/top.sp"));
    EXPECT_EQ(gUtf8Text(start.folder), (temp.Path() / "net").string());
    EXPECT_EQ(gUtf8Text(start.fileName), "top.sp");
    start = gBrowseStart(folder, CStringU());
    EXPECT_EQ(gUtf8Text(start.folder), temp.Path().string());

    const std::vector<TFileFilter> filters = gInputBrowseFilters(kInputLayoutNetlist);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(gUtf8Text(filters[0].description), "Spice & Verilog Files (*.sp*,*.cir,*.v*,*.cdl)");
    EXPECT_EQ(gUtf8Text(filters[0].patterns), "*.sp*;*.cir;*.v*;*.cdl");
}

// Typing marks the document modified only while the text differs from the record (exactly,
// letter case included); nothing reaches the record.
TEST(InputPageRules, TypedTextModifiesWhenItDiffersFromTheRecord)
{
    TSetupFiles files;
    files.layoutCell = CStringU("TOP");
    files.prematchFile = CStringU("a.pre");
    const struct
    {
        int edit;
        const char* typed;
        bool isModified;
    } cases[] = {
        {kInputLayoutCellEdit, "TOP", false},   {kInputLayoutCellEdit, "top", true},
        {kInputSchematicCellEdit, "", false},   {kInputSchematicCellEdit, "x", true},
        {kInputPrematchEdit, "a.pre", false},   {kInputPrematchEdit, "a.pre ", true},
        {kInputElementDescEdit, "e.elm", true}, {kInputSchematicNetlistEdit, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gOnInputTextTyped(files, c.edit, CStringU(c.typed)).isModified, c.isModified)
            << c.edit << " " << c.typed;
    EXPECT_EQ(gUtf8Text(files.layoutCell), "TOP");
    EXPECT_TRUE(files.elementDescFile.IsEmpty());
}
