// Dot statements and includes: the two passes (warnings of pass 1 only, forward references),
// .END, .ENDS and .SUBCKT errors, .DATA, .OPTION SCALE/PARHIER/SEARCH, .SCALE, .GLOBAL,
// element lists by letter, includes relative to the including file, the SEARCH order, .LIB
// sections found and missing (also when a section includes its own file), .END inside an
// include, and CDL file names kept as written.
#include "context/Output.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"

#include "netlist/SpiceInput.h"

#include "SpiceTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using TTexts = std::vector<std::string>;

TEST(SpiceStatements, ElementListsByLetterInReverseOrderOfFirstUse)
{
    TSpiceFixture fixture;
    // R1 stands on the first line and is expected as an element, so the first line of a netlist is
    // not skipped as a title. The lower-case r2 checks that the letter's case doesn't matter: it
    // joins the list of R1 and is shown as R2.
    fixture.Write("main.sp", "R1 a b 1k\nM1 d g s b nch\nr2 a b 2k\nC1 a b 1p\n.end\n");
    fixture.Read("main.sp", kDialectHspice);
    // The letters are first used in the order R, M, C, so their lists come out as C, M, R. Within
    // one letter the order of the file is kept, which is why R1 precedes R2.
    EXPECT_EQ(TSpiceFixture::Elements(),
              (TTexts{"C1 a b value=1p", "M1 d g s b model=nch", "R1 a b value=1k", "R2 a b value=2k"}));
    // No .model nch exists here, so the mosfet gets an implicit one with a warning. The forward
    // reference test below defines its model and expects no such warning.
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Implicit mosfet .model definition nch"}));
}

TEST(SpiceStatements, UnknownStatementsAreWarnedAboutInPassOneOnly)
{
    TSpiceFixture fixture;
    // R2 lies between .DATA and .ENDDATA and must vanish without a warning of its own, while both
    // enclosing statements are reported. R3 shows that normal reading resumes after .ENDDATA.
    fixture.Write("main.sp",
                  ".TRAN 1n 10n\n.print v(a)\nR1 a b 1\nW1 a b\n.DATA x\nR2 a b 2\n.ENDDATA\nR3 a b 3\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Did not recognize and will ignore Spice statement: .TRAN",
                                          "Did not recognize and will ignore Spice statement: .print",
                                          "Did not recognize and will ignore element: W1 a b",
                                          "Did not recognize and will ignore Spice statement: .DATA",
                                          "Did not recognize and will ignore Spice statement: .ENDDATA"}));
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R1 a b value=1", "R3 a b value=3"}));
}

// A line of any other letter, in either case, is no element.
TEST(SpiceStatements, OnlyTheDeviceLettersStartElements)
{
    std::string netlist;
    TTexts warnings;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
    {
        // The twelve device letters are left out, so the loop builds fourteen lines, A1 to Y1,
        // with one expected warning for each. K alone is written in lower case, which covers the
        // claim about either case and shows that the warning repeats the line as written.
        if (std::string_view("BCDJLMQRTVXZ").find(letter) != std::string_view::npos)
            continue;
        const std::string line = std::string(1, letter == 'K' ? 'k' : letter) + "1 a b";
        netlist += line + "\n";
        warnings.push_back("Did not recognize and will ignore element: " + line);
    }
    TSpiceFixture fixture;
    // R1 after the rejected lines proves that they don't stop the reading.
    fixture.Write("main.sp", netlist + "R1 a b 1\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(fixture.Warnings(), warnings);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R1 a b value=1"}));
}

TEST(SpiceStatements, SubcircuitsMayBeUsedBeforeTheirDefinition)
{
    TSpiceFixture fixture;
    // Two things are used ahead of their definition: inv by X1, and nch by M1. Both must be known
    // by the time elements are made, or X1 would have no target and nch would bring the implicit
    // model warning.
    fixture.Write("main.sp",
                  "X1 a b inv w=2\n.subckt inv in out\nM1 out in 0 0 nch\n.ends\n.model nch nmos\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"X1 a b -> inv w=2"}));
    // The lookup ignores case, as INV finds inv. In the listing, ":p" marks a node that is a
    // formal of the subcircuit and ":g" marks the global node GROUND, to which node 0 is mapped.
    EXPECT_EQ(TSpiceFixture::Elements(gSpiceFindSubckt("INV")),
              (TTexts{"M1 out:p in:p GROUND:g GROUND:g model=nch"}));
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Node 0 aliased to GROUND"}));
}

TEST(SpiceStatements, EndStopsReadingAndAFileMayEndInsideASubcircuit)
{
    TSpiceFixture fixture;
    fixture.Write("end.sp", "R1 a b 1\n.end\nR2 a b 2\n");
    fixture.Read("end.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R1 a b value=1"}));
    fixture.Write("open.sp", "R1 a b 1\n.subckt s x\nR2 x y 2\n");
    // The same fixture reads a second netlist, and R1 is still listed once, so a reading starts
    // with fresh element lists rather than adding to those of the previous one.
    fixture.Read("open.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R1 a b value=1"}));
    EXPECT_EQ(TSpiceFixture::Elements(gSpiceFindSubckt("s")), (TTexts{"R2 x:p y value=2"}));
    // A file that simply stops inside a subcircuit gives a warning and keeps R2, whereas an
    // explicit .END at the same place is an error, as StructureErrors checks.
    EXPECT_EQ(fixture.Errors(), TTexts{});
    // The subcircuit left open is named once, at its header; a duplicate at its own.
    ASSERT_EQ(fixture.Warnings(), TTexts{"Subcircuit s is not closed: the netlist ends before its .ENDS"});
    EXPECT_EQ(fixture.output.deliveries.back().line, 2);
    EXPECT_EQ(fixture.output.deliveries.back().file.GetRaw(), "open.sp");
    // The output still holds the warning about open.sp, so the checks below look at the last
    // delivery instead of the whole list.
    fixture.Write("again.sp", ".subckt s x\nR2 x y 2\n.ends\n.subckt s x\nR3 x y 3\n");
    fixture.Read("again.sp", kDialectHspice);
    EXPECT_EQ(fixture.Warnings().back(), "Subcircuit s is not closed: the netlist ends before its .ENDS");
    EXPECT_EQ(fixture.output.deliveries.back().line, 4);
}

TEST(SpiceStatements, StructureErrors)
{
    struct TCase
    {
        const char* text;
        const char* error;
        int line;
    };
    const TCase cases[] = {
        {"R1 a b 1\n.ENDS\n", "Can not execute '.ENDS' when not in .SUBCKT", 2},
        {".SUBCKT a x\n.SUBCKT b y\n.ENDS\n", "Missing .ENDS before .SUBCKT (Nested subckts not allowed)", 2},
        {".SUBCKT a x\nR1 x y 1\n.END\n", "Missing '.ENDS' before end of file", 3},
        {".subckt\n", "Missing subcircuit name", 1},
        {".subckt s a b a\n.ends\n", "Formal node name a already in use in .SUBCKT definition", 1},
    };
    for (const TCase& c : cases)
    {
        TSpiceFixture fixture;
        fixture.Write("main.sp", c.text);
        EXPECT_THROW(fixture.Read("main.sp", kDialectHspice), std::runtime_error) << c.text;
        // An error is delivered to the output first and then ends the reading by an exception.
        // Exactly one delivery is required, which also keeps the index below in range.
        ASSERT_EQ(fixture.output.deliveries.size(), 1u) << c.text;
        const TDelivery& error = fixture.output.deliveries[0];
        EXPECT_EQ(error.text.GetRaw(), c.error);
        EXPECT_EQ(error.kind, kErrorParse);
        EXPECT_EQ(error.file.GetRaw(), "main.sp");
        EXPECT_EQ(error.line, c.line) << c.text;
    }
}

TEST(SpiceStatements, Options)
{
    struct TCase
    {
        const char* text;
        double scale;
        // The square is held in a global of its own, so it has to follow each change of the scale:
        // 1e-6 goes with 1e-12, and 3 with 9.
        double scaleSquared;
        // The mode is 0 after PARHIER=local and 1 both after PARHIER=ferrox and when no option is
        // given.
        int parHier;
        TTexts searchFolders; // relative to the netlist's folder
        TTexts warnings;
    };
    // A later option replaces an earlier one: SCALE=sc followed by SCALE=2 gives 2, and sc, which
    // is defined nowhere, is not reported. A missing value puts SCALE or PARHIER back to 1 with a
    // warning, but an illegal PARHIER keeps the mode set before, here 0. POST is passed over
    // silently, and SCALE=1m after it still counts.
    const TCase cases[] = {
        {".OPTION SCALE=1U\n", 1e-6, 1e-12, 1, {}, {}},
        {".options scale = 2\n", 2, 4, 1, {}, {}},
        // A value that is no number is evaluated, once every .PARAM has been read.
        {".OPTION SCALE='2u'\n", 2e-6, 4e-12, 1, {}, {}},
        {".OPTION SCALE=sc\n.PARAM sc=3\n", 3, 9, 1, {}, {}},
        {".OPTION SCALE=sc\n.OPTION SCALE=2\n", 2, 4, 1, {}, {}},
        {".OPTION SCALE=1um\n", 1e-6, 1e-12, 1, {}, {}},
        {".OPTION SCALE=2\n.OPTION SCALE\n", 1, 1, 1, {}, {"Missing SCALE value in .OPTION statement"}},
        {".OPTION PARHIER=local\n", 1, 1, 0, {}, {}},
        {".OPTION PARHIER=local\n.OPTION PARHIER=ferrox\n", 1, 1, 1, {}, {}},
        {".OPTION PARHIER=local\n.OPTION PARHIER=deep\n",
         1,
         1,
         0,
         {},
         {"Illegal .OPTION PARHIER=deep (local, global or ferrox expected)"}},
        {".OPTION PARHIER=local\n.OPTION PARHIER\n",
         1,
         1,
         1,
         {},
         {"Missing PARHIER value in .OPTION statement"}},
        {".OPTION SEARCH='lib;;models' PARHIER=local\n", 1, 1, 0, {"lib", "models"}, {}},
        {".OPTION SEARCH = ' lib ; x' PARHIER=local\n", 1, 1, 0, {"lib", "x"}, {}},
        {".OPTION SEARCH=lib PARHIER=local\n", 1, 1, 1, {"lib PARHIER=local"}, {}},
        {".OPTION SEARCH=a\n.OPTION SEARCH=b $ comment\n", 1, 1, 1, {"a", "b"}, {}},
        {".OPTION SEARCH\n", 1, 1, 1, {}, {"Missing SEARCH value in .OPTION statement"}},
        {".OPTION POST=2 SCALE=1m\n", 1e-3, 1e-6, 1, {}, {}},
    };
    for (const TCase& c : cases)
    {
        // The settings checked below are globals that outlive a fixture. Cases expecting the
        // default 1 come after cases that set something else, so they also check that nothing
        // carries over from one reading to the next.
        TSpiceFixture fixture;
        fixture.Write("main.sp", c.text);
        fixture.Read("main.sp", kDialectHspice);
        EXPECT_DOUBLE_EQ(gSpiceScale, c.scale) << c.text;
        EXPECT_DOUBLE_EQ(gSpiceScaleSquared, c.scaleSquared) << c.text;
        EXPECT_EQ(gParHierMode, c.parHier) << c.text;
        TTexts folders;
        // An unquoted SEARCH takes the rest of its statement, so "lib PARHIER=local" becomes one
        // folder name and the mode stays 1. Quotes end the value early: ' lib ; x' is split at the
        // semicolon, blanks are trimmed, empty entries are dropped and PARHIER is then read.
        // Repeated options append their folders in order.
        for (const CStringU& folder : gSpiceSearchDirs)
            folders.push_back(folder.GetRaw());
        TTexts expected;
        // Folders are stored with the netlist's folder in front, so "lib" is expected as the
        // fixture's folder, a slash and "lib".
        for (const std::string& folder : c.searchFolders)
            expected.push_back(fixture.dir.string() + "/" + folder);
        EXPECT_EQ(folders, expected) << c.text;
        EXPECT_EQ(fixture.Warnings(), c.warnings) << c.text;
    }
}

// A SCALE that cannot be evaluated stops the run at its statement, never scaling by 0.
TEST(SpiceStatements, ScaleThatIsNoNumberIsAnError)
{
    struct TCase
    {
        const char* text;
        const char* error; // the start of the error's text
    };
    const TCase cases[] = {
        {"R1 a b 1\n.OPTION SCALE=ABC\n", "Unknown symbolic reference ABC while resolving expr: ABC"},
        {"R1 a b 1\n.OPTION SCALE='1/0'\n", "Division by zero at position 3 while resolving expr: '1/0'"},
        {"R1 a b 1\n.OPTION SCALE=5x1\n",
         "Syntax error at position 3: unexpected '1' while resolving expr: 5x1"},
    };
    for (const TCase& c : cases)
    {
        TSpiceFixture fixture;
        fixture.Write("main.sp", c.text);
        EXPECT_THROW(fixture.Read("main.sp", kDialectHspice), std::runtime_error) << c.text;
        ASSERT_EQ(fixture.output.deliveries.size(), 1u) << c.text;
        const TDelivery& error = fixture.output.deliveries[0];
        // Searching backwards from index 0 can match only at the very start, so this tests a
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(error.text.GetRaw().rfind(c.error, 0), 0u) << error.text.GetRaw();
        EXPECT_EQ(error.file.GetRaw(), "main.sp");
        // The value is evaluated after the parameters have been read, when the reader has moved
        // past the statement, so the line of the .OPTION has to be remembered for the error.
        EXPECT_EQ(error.line, 2) << c.text;
    }
}

TEST(SpiceStatements, ScaleStatementIsCdlOnly)
{
    struct TCase
    {
        int dialect;
        const char* text;
        double scale;
        double scaleSquared;
        std::size_t warnings;
    };
    // In CDL, METER gives 1 and MICRON gives 1e-6, a bare .SCALE counts as MICRON, and the form
    // that looks like a comment, "*.SCALE", is obeyed too. METER equals the default scale, so the
    // warning count is what separates the first case from the last, where HSPICE ignores the
    // statement with one warning.
    const TCase cases[] = {
        {kDialectCdl, ".SCALE METER\n", 1, 1, 0},
        {kDialectCdl, "R1 A B 1\n*.SCALE MICRON\n", 1e-6, 1e-12, 0},
        {kDialectCdl, ".SCALE\n", 1e-6, 1e-12, 0},
        {kDialectHspice, ".SCALE METER\n", 1, 1, 1},
    };
    for (const TCase& c : cases)
    {
        TSpiceFixture fixture;
        fixture.Write("main.sp", c.text);
        fixture.Read("main.sp", c.dialect);
        EXPECT_DOUBLE_EQ(gSpiceScale, c.scale) << c.text;
        EXPECT_DOUBLE_EQ(gSpiceScaleSquared, c.scaleSquared) << c.text;
        EXPECT_EQ(fixture.Warnings().size(), c.warnings) << c.text;
    }
}

TEST(SpiceStatements, GlobalNamesNewestFirst)
{
    TSpiceFixture fixture;
    // The equals sign in the second statement acts as a separator and does not become part of the
    // name.
    fixture.Write("main.sp", ".GLOBAL vdd vss\n.global=gnd!\n");
    fixture.Read("main.sp", kDialectHspice);
    TTexts names;
    // New names go to the head of the list, also within one statement: vdd, then vss, then gnd!
    // are read, and walking the list gives them backwards.
    for (const GlobalNodeRec* global = gGlobalNodeList; global != nullptr; global = global->next)
        names.push_back(global->name);
    EXPECT_EQ(names, (TTexts{"gnd!", "vss", "vdd"}));
}

TEST(SpiceIncludes, RelativeToTheIncludingFile)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", "R1 a b 1\n.include sub/one.sp\n.INC \"two.sp\"\nR5 a b 5\n");
    // The name two.sp is used in both main.sp and sub/one.sp but must lead to different files,
    // giving R3 here and R9 from main.sp. The last line has no newline on purpose: R4 must still
    // be complete and must not run into the next statement of main.sp.
    fixture.Write("sub/one.sp", "R2 a b 2\n.include two.sp\nR4 a b 4");
    fixture.Write("sub/two.sp", "R3 a b 3\n");
    fixture.Write("two.sp", "R9 a b 9\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R1 a b value=1", "R2 a b value=2", "R3 a b value=3",
                                                 "R4 a b value=4", "R9 a b value=9", "R5 a b value=5"}));
    const std::string dir = fixture.dir.string();
    // Each include is announced once, although the netlist is read in two passes.
    EXPECT_EQ(fixture.Lines(),
              (TTexts{"Including file " + dir + "/sub/one.sp", "Including file " + dir + "/sub/two.sp",
                      "Including file " + dir + "/two.sp"}));
    // Inputs are stacked while includes are open; null shows that all of them were taken off
    // again.
    EXPECT_EQ(gSpiceCurrentInput, nullptr);
}

TEST(SpiceIncludes, CurrentFolderFirstThenSearchFoldersInOrder)
{
    TSpiceFixture fixture;
    fixture.Write("s1/x.sp", "R1 a b 1\n");
    fixture.Write("s2/x.sp", "R2 a b 2\n");
    fixture.Write("s2/y.sp", "R3 a b 3\n");
    // x.sp exists in both search folders and y.sp in the second only, so R1 checks that the first
    // folder wins and R3 that the search goes on to the next.
    fixture.Write("main.sp", ".option search='s1;s2'\n.include x.sp\n.include y.sp\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R1 a b value=1", "R3 a b value=3"}));

    // With a file of that name now beside main.sp, the same netlist must take R0 from it before
    // looking at any search folder.
    fixture.Write("x.sp", "R0 a b 0\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R0 a b value=0", "R3 a b value=3"}));
}

TEST(SpiceIncludes, SearchFolderGivenAfterTheIncludeIsTooLate)
{
    TSpiceFixture fixture;
    fixture.Write("s1/x.sp", "R1 a b 1\n");
    // The include is resolved when it is reached, with the folders known by then. This differs
    // from SCALE, whose value may use a .PARAM that follows it.
    fixture.Write("main.sp", "R0 a b 0\n.include x.sp\n.option search=s1\n");
    EXPECT_THROW(fixture.Read("main.sp", kDialectHspice), std::runtime_error);
    ASSERT_EQ(fixture.output.deliveries.size(), 1u);
    EXPECT_EQ(fixture.output.deliveries[0].text.GetRaw(), "Can't open file x.sp: No such file or directory");
    EXPECT_EQ(fixture.output.deliveries[0].line, 2);
}

TEST(SpiceIncludes, IncludeWithoutOperandNamesTheStatement)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".include\n");
    EXPECT_THROW(fixture.Read("main.sp", kDialectHspice), std::runtime_error);
    // With no file name to report, the message falls back on the word of the statement itself.
    EXPECT_EQ(fixture.Errors(), (TTexts{"Can't open file .include"}));
}

// A file that includes itself ends in an include-cycle error (not in "Can't open file" once
// no file descriptor is left); ".include /dev/zero" is refused as no regular file; a UTF-16
// file is named as such rather than read as statements of single letters.
TEST(SpiceIncludes, CyclesDevicesDepthAndUtf16EndWithAClearError)
{
    TSpiceFixture fixture;
    const std::string dir = fixture.dir.string();
    fixture.Write("self.sp", "R1 a b 1\n.include self.sp\n");
    fixture.Write("a.sp", ".include b.sp\n");
    // The leading "./" spells the name differently from the way a.sp was opened, so the cycle is
    // found only if names are brought to one form before they are compared.
    fixture.Write("b.sp", "R1 a b 1\n.inc './a.sp'\n");
    fixture.Write("lib.sp", ".LIB tt\n.lib 'lib.sp' mos\n.ENDL\n.LIB mos\n.lib 'lib.sp' tt\n.ENDL\n");
    fixture.Write("libloop.sp", ".lib 'lib.sp' tt\n");
    fixture.Write("zero.sp", "R1 a b 1\n.include /dev/zero\n");
    // This writes deep0.sp to deep64.sp, each including the next. The file after the loop,
    // deep65.sp, would be the 65th nested include and is refused. It has to exist, or the error
    // could be about a missing file instead of the depth.
    for (int i = 0; i <= kSpiceMaxIncludeDepth; ++i)
        fixture.Write("deep" + std::to_string(i) + ".sp", ".include deep" + std::to_string(i + 1) + ".sp\n");
    fixture.Write("deep" + std::to_string(kSpiceMaxIncludeDepth + 1) + ".sp", "R1 a b 1\n");
    // The length is passed explicitly because the text contains zero bytes, at the first of which
    // a plain C string would end.
    fixture.Write("wide.sp", std::string("\xff\xfe*\0 \0t\0o\0p\0\n\0", 14));
    fixture.Write("wideinc.sp", "\n.include wide.sp\n");
    // The same text without the two leading bytes of the byte order mark, so the encoding has to
    // be recognised from the content alone.
    fixture.Write("wide16.sp", std::string("*\0 \0t\0o\0p\0\n\0", 12));
    struct Case
    {
        const char* netlist;
        std::string error;
        int line; // of the statement named; 0: none
    };
    const Case cases[] = {
        {"self.sp", "Include cycle: " + dir + "/self.sp is already being read", 2},
        {"a.sp", "Include cycle: " + dir + "/a.sp is already being read", 2},
        {"libloop.sp", "Include cycle: section tt of " + dir + "/lib.sp is already being read", 5},
        {"zero.sp", "Can't read file /dev/zero: it is a pipe or a device, not a regular file", 2},
        {"deep0.sp",
         "Includes nested more than 64 deep: " + dir + "/deep" + std::to_string(kSpiceMaxIncludeDepth + 1) +
             ".sp",
         1},
        {"wide.sp", "wide.sp is UTF-16 text; netlists are read as ASCII or UTF-8", 0},
        {"wide16.sp", "wide16.sp is UTF-16 text; netlists are read as ASCII or UTF-8", 0},
        {"wideinc.sp", dir + "/wide.sp is UTF-16 text; netlists are read as ASCII or UTF-8", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.netlist);
        // All cases share one fixture, whose files are written once. Without clearing, the errors
        // of earlier cases would still be in the list compared below.
        fixture.output.deliveries.clear();
        EXPECT_THROW(fixture.Read(c.netlist, kDialectHspice), std::runtime_error);
        ASSERT_EQ(fixture.Errors(), (TTexts{c.error}));
        EXPECT_EQ(fixture.output.deliveries.back().line, c.line);
    }
}

TEST(SpiceIncludes, EndInsideAnIncludedFileEndsTheNetlist)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", "R1 a b 1\n.include e.sp\nR3 a b 3\n");
    // R9 after the .END and R3 after the include in main.sp must both be missing: .END closes the
    // including file as well as its own.
    fixture.Write("e.sp", "R2 a b 2\n.end\nR9 a b 9\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R1 a b value=1", "R2 a b value=2"}));
    EXPECT_EQ(gSpiceCurrentInput, nullptr);
}

// The CDL rewrite upper-cases whole statements; file names, and the .HDL file and module,
// are taken as the file writes them, even where a file of the upper-cased name exists.
TEST(SpiceIncludes, CdlFileNamesKeepTheirCase)
{
    TSpiceFixture fixture;
    // The two files differ only in the case of their names, and their transistor shows which one
    // was read: MP for the name as written, MN for the upper-cased one. This needs a file system
    // that distinguishes case; otherwise the second write would replace the first.
    fixture.Write("cells/Inv.cdl", ".SUBCKT inv a y\nMP y a vdd vdd pch\n.ENDS\n");
    fixture.Write("CELLS/INV.CDL", ".SUBCKT inv a y\nMN y a 0 0 nch\n.ENDS\n");
    fixture.Write("main.cdl", ".include cells/Inv.cdl\nX1 n1 n2 / inv\n");
    fixture.Read("main.cdl", kDialectCdl);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"X1 N1 N2 -> INV"}));
    // Names inside the statements are upper-cased, unlike the file names. VDD carries no mark,
    // being neither a formal of inv nor declared global.
    EXPECT_EQ(TSpiceFixture::Elements(gSpiceFindSubckt("inv")), (TTexts{"MP Y:p A:p VDD VDD model=PCH"}));

    fixture.Write("Lib/Nand.cdl", ".SUBCKT nand a y\n.ENDS\n");
    // The folder in SEARCH must keep its case as well, even when another option stands before it
    // in the statement.
    fixture.Write("search.cdl", ".OPTION scale=1 SEARCH='Lib'\n.include Nand.cdl\n");
    fixture.Read("search.cdl", kDialectCdl);
    EXPECT_NE(gSpiceFindSubckt("nand"), nullptr);

    fixture.Write("hdl/Cell.v", "module cellMod(a, y); input a; output y; endmodule\n");
    fixture.Write("hdl.cdl", ".HDL \"hdl/Cell.v\" cellMod\n");
    fixture.Read("hdl.cdl", kDialectCdl);
    // The .HDL statement makes the Verilog module available as a subcircuit that is found like any
    // other.
    EXPECT_NE(gSpiceFindSubckt("cellMod"), nullptr);

    fixture.Write("bad.cdl", ".include cells/Nope.cdl\n");
    EXPECT_THROW(fixture.Read("bad.cdl", kDialectCdl), std::runtime_error);
    // The whole list is compared without clearing it first, so this also confirms that the three
    // readings before it gave no errors.
    EXPECT_EQ(fixture.Errors(), (TTexts{"Can't open file cells/Nope.cdl: No such file or directory"}));
}

TEST(SpiceLibraries, SectionFoundByItsLabelFirstOccurrenceWins)
{
    TSpiceFixture fixture;
    // R8 and R7 lie outside any section and R9 in another one, so none of them may appear. The
    // label tt matches TT regardless of case, .ENDL may repeat the label, and the second tt
    // section with R2 is left unread.
    fixture.Write("lib.sp", "R8 a b 8\n.LIB ff\nR9 a b 9\n.ENDL\n.LIB TT\nR1 a b 1\n.ENDL tt\nR7 a b 7\n"
                            ".LIB tt\nR2 a b 2\n.ENDL\n");
    fixture.Write("main.sp", ".lib 'lib.sp' tt\nR5 a b 5\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R1 a b value=1", "R5 a b value=5"}));
    // The label is reported as the .lib statement writes it, not as the library does.
    EXPECT_EQ(fixture.Lines(),
              (TTexts{"Reading library file " + fixture.dir.string() + "/lib.sp label: tt"}));
    EXPECT_EQ(fixture.Warnings(), TTexts{});
}

TEST(SpiceLibraries, MissingLabelWarnsOnceAndTheNextStatementIsStillRead)
{
    TSpiceFixture fixture;
    fixture.Write("lib.sp", ".LIB ff\nR9 a b 9\n.ENDL\n");
    // The failed search runs to the end of lib.sp, after which reading must continue in main.sp at
    // R5. The second failing .lib is the last statement, so the end of the netlist is covered too.
    fixture.Write("main.sp", "R0 a b 0\n.lib lib.sp nope\nR5 a b 5\n.lib lib.sp gone\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R0 a b value=0", "R5 a b value=5"}));
    ASSERT_EQ(fixture.output.deliveries.size(), 4u);
    EXPECT_EQ(fixture.Warnings(),
              (TTexts{"Failed to find library label: nope", "Failed to find library label: gone"}));
    // The warnings must point at main.sp, where the label was asked for, and not at the library
    // whose end was reached.
    for (const TDelivery& delivery : fixture.output.deliveries)
        EXPECT_TRUE(delivery.what != TDelivery::kWarning || delivery.file.GetRaw() == "main.sp");
    EXPECT_EQ(gSpiceCurrentInput, nullptr);
}

TEST(SpiceLibraries, SectionThatReadsAnotherSectionOfItsOwnFile)
{
    TSpiceFixture fixture;
    // Section core comes after tt in the file, so the reader has to jump ahead, read R0 and return
    // to the middle of tt for R1. The missing label in between gives a warning without ending the
    // section.
    fixture.Write("lib.sp", ".LIB tt\n.lib 'lib.sp' core\n.lib 'lib.sp' none\nR1 a b 1\n.ENDL\n"
                            ".LIB core\nR0 a b 0\n.ENDL\n");
    fixture.Write("main.sp", ".lib lib.sp tt\nR5 a b 5\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R0 a b value=0", "R1 a b value=1", "R5 a b value=5"}));
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Failed to find library label: none"}));
}

// The element lines with the number of each source made from a .CONNECT less base.
TTexts gNumberedFrom(const TTexts& elements, int base)
{
    TTexts texts;
    for (std::string text : elements)
    {
        const std::size_t at = text.find("CONNECT");
        if (at != std::string::npos)
        {
            // The 7 is the length of "CONNECT"; the digits after it are the number. With a base of
            // 6, CONNECT30 becomes CONNECT24. Text without digits there would make std::stoi
            // throw.
            std::size_t end = at + 7;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            const int number = std::stoi(text.substr(at + 7, end - at - 7));
            text.replace(at + 7, end - at - 7, std::to_string(number - base));
        }
        texts.push_back(text);
    }
    return texts;
}

// A library's sections are found through what earlier searches of it learned: sought in any
// order, known or not, they give what a search from the library's start gives, the numbers
// of the .CONNECT statements such a search reads on its way included.
TEST(SpiceLibraries, SectionsSoughtInAnyOrderReadAsFromTheLibrarysStart)
{
    TSpiceFixture fixture;
    // The library mixes what could upset remembered positions: CR LF line ends, a comment, a blank
    // line, a continued statement, and .connect lines both between sections and inside one. The
    // second s2 holds R4, which must never be read.
    const std::string library =
        "* lib\r\n.connect c0 d0\r\n.LIB s1\r\nR1 a b 1\r\n.ENDL\r\n.connect c1 d1\r\n"
        "* note\r\n\r\n.LIB s2\r\nR2 a b 2\r\n.connect c2 d2\r\n.ENDL\r\n.LIB S3\r\nR3 a b\r\n"
        "+ 3\r\n.ENDL\r\n.connect c3 d3\r\n.LIB s2\r\nR4 a b 4\r\n.ENDL\r\n";
    // The order goes backwards, to the end for nope, and over known labels again. From the
    // library's start, s3 passes 3 .connect statements, s1 passes 1, s2 passes 2 and reads 1, and
    // nope passes 4, so one pass counts 3+1+3+4+3+3+1 = 18. In the second pass 3+1+2 more precede
    // the first C2 source, hence 24; the other follows after 1+4+3+2 more, hence 34.
    const std::vector<std::string> labels = {"s3", "s1", "s2", "nope", "s3", "s2", "s1"};
    std::string once = "R0 a b 0\n";
    std::string copies = "R0 a b 0\n";
    fixture.Write("lib.sp", library);
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        // Each copy is asked for a single label, so nothing learned for one label can help
        // another. The reading of the copies is therefore the reference for the reading of the
        // shared library.
        const std::string copy = "lib" + std::to_string(i) + ".sp";
        fixture.Write(copy, library);
        once += ".lib lib.sp " + labels[i] + "\n";
        copies += ".lib " + copy + " " + labels[i] + "\n";
    }
    fixture.Write("once.sp", once + "R9 a b 9\n");
    fixture.Write("copies.sp", copies + "R9 a b 9\n");

    // The counter keeps running from one reading to the next, so its value is taken before each of
    // them and subtracted; otherwise the two lists would differ in their numbers alone.
    int base = gSpiceConnectCount;
    fixture.Read("copies.sp", kDialectHspice);
    const TTexts fromTheStart = gNumberedFrom(TSpiceFixture::Elements(), base);
    base = gSpiceConnectCount;
    // Drops the messages of the first reading, so that the warnings compared at the end belong to
    // the shared library only.
    fixture.output.deliveries.clear();
    fixture.Read("once.sp", kDialectHspice);
    EXPECT_EQ(gNumberedFrom(TSpiceFixture::Elements(), base), fromTheStart);
    // The sources of the two readings of s2: the searches' own .CONNECT statements passed
    // before in both passes come first.
    EXPECT_EQ(fromTheStart, (TTexts{"[V]RCONNECT24_tobedeleted C2 D2 model=SHORTED_VSOURCE value=0",
                                    "[V]RCONNECT34_tobedeleted C2 D2 model=SHORTED_VSOURCE value=0",
                                    "R0 a b value=0", "R3 a b value=3", "R1 a b value=1", "R2 a b value=2",
                                    "R3 a b value=3", "R2 a b value=2", "R1 a b value=1", "R9 a b value=9"}));
    EXPECT_EQ(fixture.Warnings(),
              (TTexts{"Failed to find library label: nope",
                      "Zero volt voltage source converted to zero ohm resistor of type R_SHORTED_VSOURCE"}));
}

} // namespace
