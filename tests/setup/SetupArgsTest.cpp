// The setup record's initial values and the engine argument vector built from it: the
// default vector, a fully non-default record in its exact order, and the option texts of
// the sections for their edge cases.
#include "setup/SetupArgs.h"

#include "setup/SetupBuilders.h"

#include <gtest/gtest.h>

namespace
{

using TArgs = std::vector<std::string>;

// Builds into an empty vector, so index 0 is the program name and index 1 the layout netlist. A
// failed build is reported but does not stop the test, and the comparison that follows then fails
// too.
TArgs gBuild(const TSetup& setup)
{
    std::vector<CStringW> args;
    EXPECT_TRUE(setup.BuildCommandArgs(args));
    return gArgsUtf8(args);
}

// A new record with both netlists named by absolute paths.
std::unique_ptr<TSetup> gMakeNetlistSetup()
{
    auto setup = std::make_unique<TSetup>();
    setup->files->layoutNetlist = CStringU("/d/lay.sp");
    setup->files->schematicNetlist = CStringU("/d/sch.sp");
    return setup;
}

// The vector without its first six entries (program, netlists, dialect, -n, -i of a new
// record), for cases that add one option.
TArgs gAddedOptions(const TSetup& setup)
{
    TArgs args = gBuild(setup);
    TArgs added;
    for (const std::string& arg : args)
    {
        // The entries are dropped by their text, not by position, because added options may stand
        // between them: a cell option comes after the netlists but before the dialect. An entry
        // that differs from the new record's, such as another dialect, stays in the result.
        if (arg != "zmc64" && arg != "\"/d/lay.sp\"" && arg != "\"/d/sch.sp\"" && arg != "-TTSPICE" &&
            arg != "-nqf" && arg != "-i")
            added.push_back(arg);
    }
    return added;
}

} // namespace

TEST(SetupRecord, NewRecordHasTheInitialValues)
{
    TSetup setup;
    ASSERT_TRUE(setup.HasSections());
    // Both tolerances are in percent; they appear as 5.000 in the option texts below.
    EXPECT_EQ(setup.deviceParams->valueTolerance, 5.0);
    EXPECT_EQ(setup.deviceParams->geometricTolerance, 5.0);
    EXPECT_EQ(setup.parasitics->rmin, 0.0);
    EXPECT_EQ(setup.parasitics->cmin, 0.0);
    EXPECT_EQ(setup.options->considerBulk, 1);
    EXPECT_EQ(setup.performance->iterationMode, 1);
    EXPECT_FALSE(setup.runInProgress);
    EXPECT_TRUE(setup.files->setupFolder.empty());
}

// Switches on one flag at a time and expects exactly one of the two checks to answer, so the
// groups must not overlap. The grouping matters because it decides which tolerance is written:
// lineDelay alone gives -dv, mosSquares alone gives -dg.
TEST(SetupRecord, ParameterGroupsAreElementValueOrGeometric)
{
    struct TCase
    {
        int TSetupDeviceParams::*field;
        bool isElementValue;
    };
    const TCase cases[] = {
        {&TSetupDeviceParams::elementValues, true},   {&TSetupDeviceParams::lineImpedance, true},
        {&TSetupDeviceParams::lineDelay, true},       {&TSetupDeviceParams::subcircuitParams, true},
        {&TSetupDeviceParams::mosLengthWidth, false}, {&TSetupDeviceParams::mosAreaPerimeter, false},
        {&TSetupDeviceParams::mosSquares, false},     {&TSetupDeviceParams::deviceAreas, false},
    };
    for (const TCase& c : cases)
    {
        TSetupDeviceParams params;
        // The member pointer selects the case's flag in a fresh record, so no flag of an earlier
        // case remains set.
        params.*(c.field) = 1;
        EXPECT_EQ(gAnyElementValueCheck(params) != 0, c.isElementValue);
        EXPECT_EQ(gAnyGeometricCheck(params) != 0, !c.isElementValue);
    }
}

// Even an untouched record passes options: "-nqf" has q and f for the BJT and FET swapping that is
// on from the start, and "-i" comes from iterationMode 1. Merging, limits and tolerances add
// nothing until they are enabled.
TEST(SetupArgs, NewRecordGivesNetlistsDialectSwappingAndFastIteration)
{
    EXPECT_EQ(gBuild(*gMakeNetlistSetup()),
              (TArgs{"zmc64", "\"/d/lay.sp\"", "\"/d/sch.sp\"", "-TTSPICE", "-nqf", "-i"}));
}

// Fixes both the text and the order of the 74 entries. Several groups have an order of their own
// that a tidy-up would break: the limits run rmin, rmax, cmax, cmin, the digits of "-c" have 6
// before 5, and the same four display flags read "fpar" for the screen but "afpr" for the file.
TEST(SetupArgs, FullRecordGivesEveryOptionInOrder)
{
    // iterationMode is 0 in this record, hence no "-i" in the list, and both swapping flags are 0,
    // hence "-nrcl" without q and f.
    auto setup = gMakeFullSetup();
    const TArgs expected = {
        "zmc64",
        "\"/work/lay/top.sp\"",
        "\"/work/sch/top.cdl\"",
        "-1",
        "\"TOP\"",
        "-2",
        "\"top cell\"",
        "-o",
        "\"/work/out/run.out\"",
        "-l",
        "\"/work/out/list.txt\"",
        "-p",
        "\"/work/in/pre.txt\"",
        "-e",
        "\"/work/in/elem.txt\"",
        "-t",
        "\"/work/out/lay_flat.sp\"",
        "-h",
        "\"/work/out/sch_flat.sp\"",
        "-mr",
        "/r\u03b1/rpoly/",
        "-ml",
        "ALL",
        "-mc",
        "/cmod1/cmod2/",
        "-mb",
        "ALL",
        "-md",
        "/dmod1/dmod2/",
        "-mj",
        "ALL",
        "-mm",
        "/mmod1/mmod2/",
        "-ms",
        "ALL",
        "-mq",
        "/qmod1/qmod2/",
        "-mz",
        "ALL",
        "-r",
        "/nch/pch/",
        "-q",
        "-g",
        "-x",
        "-k",
        "-srmin=0.001",
        "-srmax=1e+09",
        "-scmax=1e-15",
        "-scmin=2.5e-18",
        "-u",
        "/cpar/\u03b2/",
        "-z",
        "/rshort/",
        "-b",
        "-HCSPICE",
        "-nrcl",
        "-df",
        "/nfet/pfet/",
        "-db",
        "/npn/",
        "-dr",
        "/rpoly/",
        "-dc",
        "/cmim/",
        "-dl",
        "/lspiral/",
        "-w",
        "/nwell/pwell/",
        "-c12346578",
        "-dv2.500",
        "-dg0.125",
        "-y12",
        "-vfpar",
        "-fafpr",
    };
    EXPECT_EQ(gBuild(*setup), expected);
}

// Checks both sides of the limit: the longest vector a record can give still fits, and a vector
// that would grow too long is refused.
TEST(SetupArgs, FullestRecordStaysWithinTheVectorCapacity)
{
    auto setup = gMakeFullSetup();
    // Fast iteration adds "-i", the one entry the full record lacks. The swapping flag below only
    // lengthens the "-n" text by a letter and adds no entry.
    setup->performance->iterationMode = 1;
    setup->options->bjtSwappable = 1;
    std::vector<CStringW> args{u"start /w"};
    ASSERT_TRUE(setup->BuildCommandArgs(args));
    // 76 is the entry already in the vector, the 74 of the full record and "-i".
    EXPECT_EQ(args.size(), 76u);

    // With 30 entries already present, the 75 of this record would make 105. The build must fail
    // and leave the 30 as they were, with no options half added.
    std::vector<CStringW> full(30, u"x");
    EXPECT_FALSE(setup->BuildCommandArgs(full));
    EXPECT_EQ(full.size(), 30u);
}

// The build needs all sections. If one is missing it returns false, and the caller's vector keeps
// just the entry it came with.
TEST(SetupArgs, RecordWithoutASectionGivesNothing)
{
    TSetup setup;
    setup.performance.reset();
    std::vector<CStringW> args{u"start /w"};
    EXPECT_FALSE(setup.BuildCommandArgs(args));
    EXPECT_EQ(args.size(), 1u);
}

// Names are made absolute and normalized before they are quoted. For "../nets/./lay.sp" in
// "/w/setup", ".." leads up to "/w" and "." disappears, which gives "/w/nets/lay.sp". Without a
// setup folder a relative name stays relative.
TEST(SetupArgs, PathsAreResolvedAgainstTheSetupFolderAndQuoted)
{
    struct TCase
    {
        const char16_t* folder;
        const char* stored;
        const char* expected;
    };
    const TCase cases[] = {
        {u"/w/setup", "lay.sp", "\"/w/setup/lay.sp\""},
        {u"/w/setup", "../nets/./lay.sp", "\"/w/nets/lay.sp\""},
        {u"/w/setup", "..\\nets\\lay.sp", "\"/w/nets/lay.sp\""}, // an old setup's Windows form
        {u"/w/setup", "/abs//lay.sp", "\"/abs/lay.sp\""},
        {u"", "rel/lay.sp", "\"rel/lay.sp\""},
        {u"/w/setup", "", "\"\""}, // an empty name never becomes the folder
    };
    for (const TCase& c : cases)
    {
        TSetup setup;
        setup.files->setupFolder = c.folder;
        setup.files->layoutNetlist = CStringU(c.stored);
        // Entry 1 is the layout netlist. The schematic name stays empty in all cases, which does
        // not make the build fail.
        EXPECT_EQ(gBuild(setup)[1], c.expected) << c.stored;
    }
}

// Each separator in a list becomes one slash, and one slash is put at either end. "r1, r2" has a
// comma and a blank, hence the double slash in "/r1//r2/", and an empty list leaves the two end
// slashes. An unknown mode such as 7 behaves like kMergeNone.
TEST(SetupArgs, MergeModesAndModelLists)
{
    struct TCase
    {
        int mode;
        const char* list;
        TArgs expected;
    };
    const TCase cases[] = {
        {kMergeNone, "r1", {}},
        {kMergeAll, "r1", {"-mr", "ALL"}},
        {kMergeListed, "r1, r2", {"-mr", "/r1//r2/"}},
        {kMergeListed, "", {"-mr", "//"}},
        {kMergeListed, "a;b c", {"-mr", "/a/b/c/"}},
        {7, "r1", {}},
    };
    for (const TCase& c : cases)
    {
        auto setup = gMakeNetlistSetup();
        setup->mergeDevices->mergeMode[kMergeClassR] = c.mode;
        setup->mergeDevices->modelList[kMergeClassR] = CStringU(c.list);
        EXPECT_EQ(gAddedOptions(*setup), c.expected) << c.mode << " " << c.list;
    }
}

// A layout cell made of blanks and a tab must add neither "-1" nor an empty name, while the blank
// inside "top cell" survives because the name is one quoted entry.
TEST(SetupArgs, CellsAreQuotedUnlessBlank)
{
    auto setup = gMakeNetlistSetup();
    setup->files->layoutCell = CStringU(" \t ");
    setup->files->schematicCell = CStringU("top cell");
    EXPECT_EQ(gAddedOptions(*setup), (TArgs{"-2", "\"top cell\""}));
}

TEST(SetupArgs, SectionOptionTexts)
{
    struct TCase
    {
        const char* name;
        // A plain function pointer is enough, as the edits capture nothing.
        void (*edit)(TSetup&);
        TArgs expected;
    };
    // Each case changes a new record and lists just what that change adds. Tolerances print with
    // three decimals and only for the group in use, so squares alone bring "-dg5.000" but no
    // "-dv".
    const TCase cases[] = {
        {"diffusion squares only", [](TSetup& s) { s.deviceParams->mosSquares = 1; }, {"-c7", "-dg5.000"}},
        {"values only", [](TSetup& s) { s.deviceParams->lineDelay = 1; }, {"-c6", "-dv5.000"}},
        {"both performance flags",
         [](TSetup& s) { s.performance->detailedTrialMatching = s.performance->continueOnMismatch = 1; },
         {"-y12"}},
        {"trial matching only", [](TSetup& s) { s.performance->detailedTrialMatching = 1; }, {"-y2"}},
        {"all display flags",
         [](TSetup& s)
         {
             TSetupFiles& f = *s.files;
             f.screenFragmented = f.screenAutomorph = f.screenSeriesOrder = f.screenDetails = 1;
             f.fileFragmented = f.fileAutomorph = f.fileSeriesOrder = f.fileDetails = 1;
         },
         {"-vfpar", "-fafpr"}},
        {"screen automorph only", [](TSetup& s) { s.files->screenAutomorph = 1; }, {"-va"}},
        {"bulk off", [](TSetup& s) { s.options->considerBulk = 0; }, {"-b"}},
        {"exception list with swapping on",
         [](TSetup& s) { s.options->fetExceptions = u"nch"; },
         {"-df", "/nch/"}},
        {"soft connections without models",
         [](TSetup& s) { s.options->findSoftConnections = 1; },
         {"-w", "//"}},
        {"limits",
         [](TSetup& s)
         {
             // Only the two enabled limits may appear; rmax and cmin are off and add no entry.
             s.parasitics->rminEnable = s.parasitics->cmaxEnable = 1;
             s.parasitics->rmin = 0.001;
             s.parasitics->cmax = 1e-15;
         },
         {"-srmin=0.001", "-scmax=1e-15"}},
        {"series permutable all", [](TSetup& s) { s.mergeDevices->seriesMode = kMergeAll; }, {"-r", "ALL"}},
    };
    for (const TCase& c : cases)
    {
        auto setup = gMakeNetlistSetup();
        c.edit(*setup);
        EXPECT_EQ(gAddedOptions(*setup), c.expected) << c.name;
    }
}

// Calls the formatter directly to check its return value. With nothing non-polar and nothing
// swappable it returns false and must leave the caller's text alone. With capacitors non-polar and
// BJTs swappable the letters c and q follow "-n" in that order.
TEST(SetupArgs, PolarityAndSwappingLetters)
{
    TSetupOptions options;
    options.fetSwappable = options.bjtSwappable = 0;
    CStringW text = u"unchanged";
    EXPECT_FALSE(options.FormatNonPolarized(text));
    EXPECT_EQ(text, u"unchanged");
    options.capacitorsPolarized = 0;
    options.bjtSwappable = 1;
    ASSERT_TRUE(options.FormatNonPolarized(text));
    EXPECT_EQ(text, u"-ncq");
}

// The first letter after the dash is for the layout format and the second for the schematic.
// Values outside the known formats, here 9 and -1, fall back to T, the letter a new record gives.
TEST(SetupArgs, DialectLettersOfTheNetlistFormats)
{
    struct TCase
    {
        int layout;
        int schematic;
        const char* expected;
    };
    const TCase cases[] = {
        {kFormatHspice, kFormatCdl, "-HCSPICE"},
        {kFormatPspice, kFormatVerilog, "-PVSPICE"},
        {9, -1, "-TTSPICE"},
    };
    for (const TCase& c : cases)
    {
        auto setup = gMakeNetlistSetup();
        setup->files->layoutFormat = c.layout;
        setup->files->schematicFormat = c.schematic;
        // Without cells or run files the dialect is entry 3, right after the program and the two
        // netlists.
        EXPECT_EQ(gBuild(*setup)[3], c.expected);
    }
}
