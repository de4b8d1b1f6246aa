// The file-name checks of a setup: every problem code in the order the checks run, the
// partial check's omissions, and files that are the same under two spellings.
#include "setup/SetupValidation.h"

#include "setup/SetupBuilders.h"
#include "support/RecordingOutput.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

namespace
{

// A saved setup in /w with both netlists named.
TSetup& gPrepare(TSetup& setup)
{
    // Relative names resolve against this folder, so "lay.sp" stands for /w/lay.sp wherever a case
    // compares two files. No test here creates /w, so those comparisons must work without the
    // files being there.
    setup.files->setupFolder = u"/w";
    setup.files->layoutNetlist = CStringU("lay.sp");
    setup.files->schematicNetlist = CStringU("sch.sp");
    return setup;
}

// One row of the table: an edit applied to a setup fresh from gPrepare, and the codes both checks
// must then return. Since the base setup is valid, the edit alone accounts for any problem found.
struct TCase
{
    const char* name;
    std::function<void(TSetupFiles&)> edit;
    // Expected from CheckFiles(true), which returns a single code. A row with two faults therefore
    // pins down which of them is looked for first.
    unsigned full;
    // Expected from CheckFiles(false), which leaves the netlists out: the rows show it passing
    // over unresolvable names, empty or badly spelt netlists, and an output that is a netlist. It
    // still reports missing names, bad characters and clashes among the other files.
    unsigned partial;
    const char* tail = nullptr; // what follows the code's text of the full check; null: none checked
};

} // namespace

// Every problem code in the order the checks run, of the full and the partial check; a
// refusal names the field at fault and the name it holds after the code's own text, and a
// name used twice also names the field that holds it first.
TEST(SetupValidation, ProblemCodesInCheckOrderNamingTheirField)
{
    const TCase cases[] = {
        {"nothing enabled", [](TSetupFiles&) {}, kSetupValid, kSetupValid},
        {"unsaved with absolute netlists",
         [](TSetupFiles& f)
         {
             // Without a folder there is nothing to resolve relative names against, yet absolute
             // names need none, so the setup stays valid.
             f.setupFolder.clear();
             f.layoutNetlist = CStringU("/a/lay.sp");
             f.schematicNetlist = CStringU("/a/sch.sp");
         },
         kSetupValid, kSetupValid},
        {"unsaved with a relative netlist, before anything else",
         [](TSetupFiles& f)
         {
             // The layout netlist keeps its relative "lay.sp" from gPrepare. The full check stops
             // at that, while the partial check goes on to the enabled output that has no name.
             f.setupFolder.clear();
             f.schematicNetlist = CStringU("/a/sch.sp");
             f.outputEnable = 1;
         },
         kSetupUnresolvable, kSetupNameMissing},
        {"unsaved with a relative disabled output",
         [](TSetupFiles& f)
         {
             f.setupFolder.clear();
             f.layoutNetlist = CStringU("/a/lay.sp");
             f.schematicNetlist = CStringU("/a/sch.sp");
             // The output stays disabled, but the full check resolves its name all the same, so a
             // relative one is refused while the setup has no folder.
             f.outputFile = CStringU("run.out");
         },
         kSetupUnresolvable, kSetupValid, "Output file (Output page): run.out"},
        {"netlists empty, output without name",
         [](TSetupFiles& f)
         {
             // Two faults at once: the full check reports the empty netlists ahead of the nameless
             // output, which is the first fault the partial check sees.
             f.layoutNetlist.Empty();
             f.schematicNetlist.Empty();
             f.outputEnable = 1;
         },
         kSetupNetlistMissing, kSetupNameMissing},
        {"schematic empty", [](TSetupFiles& f) { f.schematicNetlist.Empty(); }, kSetupNetlistMissing,
         kSetupValid, "Schematic netlist (Input page): no name"},
        {"layout with '#'", [](TSetupFiles& f) { f.layoutNetlist = CStringU("lay#1.sp"); }, kSetupInvalidChar,
         kSetupValid, "Layout netlist (Input page): lay#1.sp"},
        {"'%' in a folder of the output",
         [](TSetupFiles& f)
         {
             f.outputEnable = 1;
             // The bad character sits in the folder part, so the row fails if just the last
             // component of the path is scanned.
             f.outputFile = CStringU("out%x/run.out");
         },
         kSetupInvalidChar, kSetupInvalidChar},
        {"output is the layout netlist",
         [](TSetupFiles& f)
         {
             f.outputEnable = 1;
             f.outputFile = CStringU("lay.sp");
         },
         kSetupOutputIsLayout, kSetupValid},
        {"output is the layout netlist, spelt otherwise",
         [](TSetupFiles& f)
         {
             f.outputEnable = 1;
             // Resolves to /w/lay.sp, the same as plain "lay.sp". The message quotes both names as
             // they were entered, not the resolved path.
             f.outputFile = CStringU("./lay.sp");
         },
         kSetupOutputIsLayout, kSetupValid,
         "Output file (Output page): ./lay.sp\nis the same file as Layout netlist (Input page): lay.sp"},
        {"output is the schematic netlist",
         [](TSetupFiles& f)
         {
             f.outputEnable = 1;
             // An absolute name against a relative one: "sch.sp" joined to /w gives this same
             // path.
             f.outputFile = CStringU("/w/sch.sp");
         },
         kSetupOutputIsSchematic, kSetupValid},
        {"output is the schematic netlist by its own name",
         [](TSetupFiles& f)
         {
             f.outputEnable = 1;
             f.outputFile = CStringU("sch.sp");
         },
         kSetupOutputIsSchematic, kSetupValid,
         "Output file (Output page): sch.sp\nis the same file as Schematic netlist (Input page): sch.sp"},
        {"a bad character in the prematch file",
         [](TSetupFiles& f)
         {
             f.prematchEnable = 1;
             f.prematchFile = CStringU("p;1.pre");
         },
         kSetupInvalidChar, kSetupInvalidChar, "Prematch file (Input page): p;1.pre"},
        {"prematch named like a disabled output",
         [](TSetupFiles& f)
         {
             // A disabled file still holds its name. outputEnable stays 0 here, yet the prematch
             // file may not take x.txt, and both checks say so.
             f.outputFile = CStringU("x.txt");
             f.prematchEnable = 1;
             f.prematchFile = CStringU("x.txt");
         },
         kSetupPrematchUsed, kSetupPrematchUsed,
         "Prematch file (Input page): x.txt\nis the same file as Output file (Output page): x.txt"},
        {"element description is the prematch file",
         [](TSetupFiles& f)
         {
             // The prematch file is named but not enabled. The finding is charged to the element
             // description, the later of the two in check order.
             f.prematchFile = CStringU("x.txt");
             f.elementDescEnable = 1;
             f.elementDescFile = CStringU("x.txt");
         },
         kSetupElementDescUsed, kSetupElementDescUsed,
         "Element description file (Input page): x.txt\nis the same file as Prematch file (Input page): "
         "x.txt"},
        {"list is the element description",
         [](TSetupFiles& f)
         {
             f.elementDescFile = CStringU("x.txt");
             f.nodeElementListEnable = 1;
             f.nodeElementList = CStringU("x.txt");
         },
         kSetupNodeListUsed, kSetupNodeListUsed,
         "Node and element list (Output page): x.txt\nis the same file as Element description file (Input "
         "page): x.txt"},
        {"flat layout is the list",
         [](TSetupFiles& f)
         {
             f.nodeElementList = CStringU("x.txt");
             f.flatLayoutEnable = 1;
             f.flatLayoutNetlist = CStringU("x.txt");
         },
         kSetupFlatLayoutUsed, kSetupFlatLayoutUsed,
         "Flattened layout netlist (Output page): x.txt\nis the same file as Node and element list (Output "
         "page): x.txt"},
        {"flat schematic named like a disabled flat layout",
         [](TSetupFiles& f)
         {
             f.flatLayoutNetlist = CStringU("flat.sp");
             f.flatSchematicEnable = 1;
             f.flatSchematicNetlist = CStringU("flat.sp");
         },
         kSetupFlatSchematicUsed, kSetupFlatSchematicUsed,
         "Flattened schematic netlist (Output page): flat.sp\nis the same file as Flattened layout netlist "
         "(Output page): flat.sp"},
        {"enabled flat schematic without name", [](TSetupFiles& f) { f.flatSchematicEnable = 1; },
         kSetupNameMissing, kSetupNameMissing, "Flattened schematic netlist (Output page): no name"},
        {"an empty disabled name matches nothing",
         [](TSetupFiles& f)
         {
             // The remaining optional names are empty and disabled. They must not be taken for
             // missing names, nor for files that clash with each other or with pre.txt.
             f.prematchEnable = 1;
             f.prematchFile = CStringU("pre.txt");
         },
         kSetupValid, kSetupValid},
    };
    for (const TCase& c : cases)
    {
        // A new setup for each row keeps one edit from leaking into the next.
        TSetup setup;
        c.edit(*gPrepare(setup).files);
        EXPECT_EQ(setup.CheckFiles(true), c.full) << c.name;
        EXPECT_EQ(setup.CheckFiles(false), c.partial) << c.name;
        if (c.tail == nullptr)
            continue;
        // The same full check again, this time through the function that also returns the field at
        // fault, which the message text needs.
        const TSetupFinding finding = gCheckSetupFiles(setup, true);
        ASSERT_NE(finding.code, kSetupValid) << c.name;
        // One blank line between the code's text and the field.
        std::string head = gSetupProblemText(finding.code).GetRaw();
        // A code's text may already end in a newline. Dropping one before adding "\n\n" leaves
        // exactly one blank line in either case.
        if (head.back() == '\n')
            head.pop_back();
        EXPECT_EQ(gSetupProblemText(finding).GetRaw(), head + "\n\n" + c.tail) << c.name;
    }
}

// The scan for bad characters and the check of a whole setup treat '/' differently: the scan stops
// at it, while a netlist path full of slashes passes CheckFiles.
TEST(SetupValidation, SlashIsASeparatorNotAnInvalidCharacter)
{
    TSetup setup;
    gPrepare(setup).files->layoutNetlist = CStringU("/home/user/nets/lay.sp");
    EXPECT_EQ(setup.CheckFiles(true), kSetupValid);
    EXPECT_EQ(gFindInvalidNameChar(CStringU("a/b")), 1);
    // The result is a byte offset: each accented letter takes two bytes and the t one, so ';' is
    // at 2 + 1 + 2 = 5, not at character 3.
    EXPECT_EQ(gFindInvalidNameChar(CStringU(u"\u00e9t\u00e9;x")), 5);
    // With nothing to find, the result is the length of the name, here 5, so callers must compare
    // it with the length rather than with -1.
    EXPECT_EQ(gFindInvalidNameChar(CStringU("plain")), 5);
}

TEST(SetupValidation, NamesDifferingOnlyInLetterCaseAreDifferentFiles)
{
    TSetup setup;
    gPrepare(setup).files->outputEnable = 1;
    // Resolves to /w/LAY.sp, which differs from /w/lay.sp because the comparison keeps letter
    // case.
    setup.files->outputFile = CStringU("LAY.sp");
    EXPECT_EQ(setup.CheckFiles(true), kSetupValid);
}

TEST(SetupValidation, OutputUnderAnotherSpellingOfAnInputIsCaught)
{
    // Each one resolves to /w/lay.sp. The last also needs backslashes read as separators: ".."
    // climbs from /w to the root, then "w" and "lay.sp" lead back down.
    const char* spellings[] = {"./lay.sp", "sub/../lay.sp", "/w//lay.sp", "..\\w\\lay.sp"};
    for (const char* spelling : spellings)
    {
        TSetup setup;
        gPrepare(setup).files->outputEnable = 1;
        setup.files->outputFile = CStringU(spelling);
        EXPECT_EQ(setup.CheckFiles(true), kSetupOutputIsLayout) << spelling;
    }
}

TEST(SetupValidation, OutputThroughALinkToAnInputIsCaught)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("zmc_validation_" + std::to_string(::getpid()));
    fs::create_directories(dir / "nets");
    // With alias pointing at nets, alias/lay.sp and nets/lay.sp are one file although no tidying
    // of the text makes them equal. Neither lay.sp is created, so the link has to be followed for
    // a file that does not exist yet.
    fs::create_directory_symlink(dir / "nets", dir / "alias");
    TSetup setup;
    setup.files->setupFolder = CStringU(dir.string()).ToWide();
    setup.files->layoutNetlist = CStringU("nets/lay.sp");
    setup.files->schematicNetlist = CStringU("nets/sch.sp");
    setup.files->outputEnable = 1;
    setup.files->outputFile = CStringU("alias/lay.sp");
    EXPECT_EQ(setup.CheckFiles(true), kSetupOutputIsLayout);
    // Reached even when the check above fails, because EXPECT_EQ lets the test run on. The link is
    // removed as a link, without following it.
    fs::remove_all(dir);
}

TEST(SetupValidation, MessagesStartWithTheHeader)
{
    // Given a bare code rather than a finding, the text names no field.
    EXPECT_EQ(gSetupProblemText(kSetupPrematchUsed).GetRaw(),
              "Invalid setup :\n\nPrematch filename is already used for something else.\n\nPlease enter new "
              "filename.");
    EXPECT_EQ(gSetupProblemText(kSetupInvalidChar).GetRaw(),
              "Invalid setup :\n\nInvalid character found in filename.\n\nPlease avoid using the following "
              "characters:\n\n\t  ' # % ; / '");
    EXPECT_EQ(gSetupProblemText(kSetupUnresolvable).GetRaw(),
              "Invalid setup :\n\nUnable to resolve path.\nPlease save vdb file.");
}

TEST(SetupValidation, ValidateShowsTheProblemInABoxOrInTheRunOutput)
{
    TSetup setup;
    // An enabled output without a name is a fault that the partial check reports too.
    gPrepare(setup).files->outputEnable = 1;
    {
        TRecordingUiScope ui;
        EXPECT_FALSE(setup.Validate(false));
        // ASSERT stops the test here if no message came, so that messages[0] below is never read
        // from an empty list.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(
            ui.messages[0],
            "Invalid setup :\n\nPlease provide a valid filename.\n\nOutput file (Output page): no name");
    }
    {
        TRecordingUiScope ui;
        TRecordingOutputScope output;
        // In a queue run the same text must go to the run output, and no box may appear.
        TRunModeScope mode(kRunModeQueue);
        EXPECT_FALSE(setup.Validate(false));
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(
            output.Texts(TDelivery::kOutput),
            std::vector<std::string>{
                "Invalid setup :\n\nPlease provide a valid filename.\n\nOutput file (Output page): no name"});
    }
    // Naming the output removes the one fault, so Validate succeeds and shows nothing.
    setup.files->outputFile = CStringU("run.out");
    TRecordingUiScope ui;
    EXPECT_TRUE(setup.Validate(true));
    EXPECT_TRUE(ui.messages.empty());
}
