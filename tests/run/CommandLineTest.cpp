// The engine command line: every option family in the parser's fixed order with its quirks
// (prefix matching, -O and -Q by their capital, value-less options consuming the next
// argument, the dialect argument), missing and bad values, the fatal endings, the help text
// and the echo of the command line.
#include "run/CommandLine.h"
#include "run/OutputFiles.h"

#include "context/ModelList.h"
#include "context/RunState.h"
#include "model/DeviceLetters.h"
#include "run/EngineReset.h"
#include "run/RunDriver.h"
#include "run/RunTestSupport.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"
#include "support/RecordingOutput.h"
#include "support/RecordingUi.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// What one parse ended with.
struct TOutcome
{
    bool ended = false;                // a fatal error ended the run
    std::string error;                 // its text
    std::vector<std::string> warnings; // every warning, in order
};

// The arguments of a case as a trace shows them, each in brackets.
std::string gTraceOf(std::initializer_list<std::string> arguments)
{
    std::string trace;
    for (const std::string& argument : arguments)
        trace += "[" + argument + "] ";
    return trace;
}

class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override { gResetEngineState(); }
    void TearDown() override
    {
        gCloseTestRunFiles();
        gResetEngineState();
    }

    TOutcome Parse(const std::vector<std::string>& arguments, const TCommandLineSetup* setup = nullptr)
    {
        output.deliveries.clear();
        TOutcome outcome;
        try
        {
            gParseCommandLineOptions(gTestArguments(arguments), setup);
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "fatal error");
            outcome.ended = true;
        }
        const std::vector<std::string> errors = output.Texts(TDelivery::kError);
        EXPECT_LE(errors.size(), 1u);
        if (!errors.empty())
            outcome.error = errors.front();
        outcome.warnings = output.Texts(TDelivery::kWarning);
        return outcome;
    }

    TTempWorkFolder folder;
    TRecordingOutputScope output;
};

const EngineOptions& o = gEngineOptions;

std::string gPath(int slot)
{
    return gRunFiles[slot].path;
}

using TStrings = std::vector<std::string>;

// The options whose value is a model list, where ALL names every type, and the exception
// lists, where it does not.
const TStrings kModelListOptions = {"-mr", "-ml", "-mc", "-mb", "-md", "-mj", "-mm", "-ms",
                                    "-mq", "-mz", "-rs", "-r",  "-u",  "-w",  "-z"};
const TStrings kExceptionListOptions = {"-df", "-db", "-dr", "-dc", "-dl"};

bool gIsAmong(const TStrings& options, const std::string& option)
{
    return std::find(options.begin(), options.end(), option) != options.end();
}

// The warning of a list option given without its list.
std::string gMissingListWarning(const std::string& option)
{
    const char* allNamesEveryType = gIsAmong(kModelListOptions, option) ? "ALL or " : "";
    return "The " + option + " option needs a model list (" + allNamesEveryType +
           "/name/...); none given, so it does nothing.";
}

// The warning of an argument that spells an option in letters of another case.
std::string gMatchedByCaseWarning(const std::string& argument, const std::string& option)
{
    return argument + " is read as the option " + option +
           ": options are matched without regard to case, except -O and -Q";
}

TEST_F(CommandLine, OptionsInTheirFixedOrder)
{
    struct Case
    {
        std::initializer_list<std::string> arguments;
        TStrings warnings;
        const char* error; // null: the run goes on
        std::function<void()> check;
    };
    const Case cases[] = {
        {{"a.sp", "b.sp"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(gPath(kRunFileLayout), "a.sp");
             EXPECT_EQ(gPath(kRunFileSchematic), "b.sp");
             EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, kDialectFerrox);
             EXPECT_FALSE(o.optimizeNetwork);
         }},
        // -O by its capital: no output file.
        {{"a.sp", "b.sp", "-Ofile"},
         {},
         nullptr,
         []
         {
             EXPECT_TRUE(o.optimizeNetwork);
             EXPECT_EQ(gRunFiles[kRunFileOutput].file, nullptr);
             EXPECT_FALSE(std::filesystem::exists("file"));
         }},
        {{"a.sp", "b.sp", "-ofile"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(gPath(kRunFileOutput), "file");
             EXPECT_NE(gRunFiles[kRunFileOutput].file, nullptr);
             EXPECT_FALSE(o.optimizeNetwork);
         }},
        {{"a.sp", "b.sp", "-Qxyz"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(gVerbosity, kDefaultVerbosity | kVerbosityQuiet);
             EXPECT_FALSE(o.catchPermutedSeries);
         }},
        {{"a.sp", "b.sp", "-q"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(gVerbosity, kDefaultVerbosity);
             EXPECT_TRUE(o.catchPermutedSeries);
         }},
        // -help is -h with the value "elp".
        {{"a.sp", "b.sp", "-help"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(gPath(kRunFileFlatSchematic), "elp");
             EXPECT_NE(gRunFiles[kRunFileFlatSchematic].file, nullptr);
             EXPECT_TRUE(o.writeFlatSchematic);
         }},
        {{"a.sp", "b.sp", "-d"}, {}, "Ignoring unrecognized command line argument : -d", nullptr},
        {{"-fhSPICE", "a.sp", "b.sp"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, kDialectFerrox);
             EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, kDialectHspice);
         }},
        {{"-xcSPICE", "a.sp", "b.sp"},
         {"-xcSPICE is read as the dialect option -fcSPICE: the layout netlist as Ferrox, the schematic "
          "netlist as CDL"},
         nullptr,
         []
         {
             EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, kDialectFerrox);
             EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, kDialectCdl);
         }},
        {{"-cxSPICE", "a.sp", "b.sp"},
         {"-cxSPICE is read as the dialect option -ccSPICE: the layout netlist as CDL, the schematic netlist "
          "as CDL"},
         nullptr,
         []
         {
             EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, kDialectCdl);
             EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, kDialectCdl);
         }},
        {{"-PvSpIcE", "a.sp", "b.sp"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, kDialectPspice);
             EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, kDialectVerilog);
         }},
        // An argument ending in "spice" that names no file is a dialect argument ('h', 'i').
        {{"chip.spice", "a.sp", "b.sp"},
         {"chip.spice is read as the dialect option -hhSPICE: the layout netlist as HSPICE, the schematic "
          "netlist as HSPICE"},
         nullptr,
         []
         {
             EXPECT_EQ(gPath(kRunFileLayout), "a.sp");
             EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, kDialectHspice);
             EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, kDialectHspice);
         }},
        // -k consumes top.sp as its ignored value, and says so: one netlist is left.
        {{"-k", "top.sp", "sch.sp"},
         {"The -k option does not take any arguments. Will ignore: top.sp"},
         "zmc requires two SPICE input files\nThe only netlist given is sch.sp",
         []
         {
             EXPECT_TRUE(o.removeDisconnected);
             EXPECT_EQ(gPath(kRunFileLayout), "sch.sp");
         }},
        {{"a.sp", "b.sp", "-mr", "-x"},
         {"The -mr option needs a model list (ALL or /name/...); none given, so it does nothing."},
         nullptr,
         []
         {
             EXPECT_TRUE(o.mergeModels[kMergeResistors].empty());
             EXPECT_TRUE(o.optimizeNetwork);
             EXPECT_TRUE(o.removeShorted);
         }},
        // A list option without a value keeps the list it had.
        {{"a.sp", "b.sp", "-mr", "/R1/", "-mr", "-mq/Q1/", "-ms", "/M2/", "-mz/Z/"},
         {"The -mr option needs a model list (ALL or /name/...); none given, so it does nothing."},
         nullptr,
         []
         {
             EXPECT_EQ(o.mergeModels[kMergeResistors], "/R1/");
             EXPECT_EQ(o.mergeModels[kMergeBjts], "/Q1/");
             EXPECT_EQ(o.mergeModels[kMergeSeriesMosfets], "/M2/");
             EXPECT_EQ(o.mergeModels[kMergeMesfets], "/Z/");
         }},
        {{"a.sp", "b.sp", "-y"},
         {},
         nullptr,
         []
         {
             EXPECT_TRUE(o.continueOnCountMismatch);
             EXPECT_TRUE(o.trialMatchWithoutAsking);
         }},
        {{"a.sp", "b.sp", "-y12"},
         {},
         nullptr,
         []
         {
             EXPECT_TRUE(o.continueOnCountMismatch);
             EXPECT_TRUE(o.trialMatchWithoutAsking);
         }},
        {{"a.sp", "b.sp", "-y2"},
         {},
         nullptr,
         []
         {
             EXPECT_FALSE(o.continueOnCountMismatch);
             EXPECT_TRUE(o.trialMatchWithoutAsking);
         }},
        {{"a.sp", "b.sp", "-y3"},
         {"Invalid argument for -y: will ignore 3"},
         nullptr,
         [] { EXPECT_FALSE(o.continueOnCountMismatch || o.trialMatchWithoutAsking); }},
        {{"a.sp", "b.sp", "-s", "rmin=10"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(o.rMin, 10);
             EXPECT_TRUE(o.considerParams[kParamResistorR]);
             EXPECT_TRUE(o.optimizeNetwork);
         }},
        {{"a.sp", "b.sp", "-sCMAX=2p"},
         {},
         nullptr,
         []
         {
             EXPECT_DOUBLE_EQ(o.cMax, 2e-12);
             EXPECT_TRUE(o.considerParams[kParamCapacitorC]);
         }},
        {{"a.sp", "b.sp", "-s", "rmin="},
         {"Missing parametric tolerance for Rmin"},
         nullptr,
         []
         {
             EXPECT_EQ(o.rMin, -1);
             EXPECT_FALSE(o.optimizeNetwork);
         }},
        {{"a.sp", "b.sp", "-s", "foo=1"},
         {"Illegal parasitic tolerance option: foo"},
         nullptr,
         [] { EXPECT_FALSE(o.optimizeNetwork); }},
        {{"a.sp", "b.sp", "-%", "150"},
         {"Illegal granularity level 150 after -% flag. Will default to -%5"},
         nullptr,
         [] { EXPECT_EQ(o.granularity, 5); }},
        {{"a.sp", "b.sp", "-%-5"},
         {"Illegal granularity level -5 after -% flag. Will default to -%5"},
         nullptr,
         [] { EXPECT_EQ(o.granularity, 5); }},
        {{"a.sp", "b.sp", "-%1e30"},
         {"Illegal granularity level 1e30 after -% flag. Will default to -%5"},
         nullptr,
         [] { EXPECT_EQ(o.granularity, 5); }},
        {{"a.sp", "b.sp", "-%", "-5"},
         {"Missing granularity level after -%% flag. Will default to -%%5"},
         "Ignoring unrecognized command line argument : -5",
         nullptr},
        {{"a.sp", "b.sp", "-%", "20"}, {}, nullptr, [] { EXPECT_EQ(o.granularity, 20); }},
        {{"a.sp", "b.sp", "-%0"}, {}, nullptr, [] { EXPECT_EQ(o.granularity, 0); }},
        {{"a.sp", "b.sp", "-c", "18"},
         {},
         nullptr,
         []
         {
             for (int param = 0; param < kConsiderParamCount; ++param)
             {
                 const bool expected = param == kParamCapacitorC || param == kParamInductorL ||
                                       param == kParamResistorR || param == kParamSubcircuit;
                 EXPECT_EQ(o.considerParams[param], expected) << param;
             }
             EXPECT_FALSE(o.mosLengthWidthConsidered);
         }},
        {{"a.sp", "b.sp", "-c9"},
         {"Ignoring parameter consideration option 9"},
         nullptr,
         [] { EXPECT_EQ(o.considerParams, decltype(o.considerParams){}); }},
        {{"a.sp", "b.sp", "-c2x"},
         {"Ignoring parameter consideration option x"},
         nullptr,
         []
         {
             EXPECT_TRUE(o.considerParams[kParamMosLength] && o.considerParams[kParamMosWidth]);
             EXPECT_TRUE(o.mosLengthWidthConsidered);
         }},
        {{"a.sp", "b.sp", "-dv", "2", "-dg1"},
         {},
         nullptr,
         []
         {
             EXPECT_DOUBLE_EQ(o.valueTolerance, 0.02);
             EXPECT_DOUBLE_EQ(o.geometricTolerance, 0.01);
         }},
        // Empty arguments anywhere are skipped; so is one that begins with a tab.
        {{"", "a.sp", "", "b.sp", "", "\tx"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(gPath(kRunFileLayout), "a.sp");
             EXPECT_EQ(gPath(kRunFileSchematic), "b.sp");
         }},
        {{"a.sp", "b.sp", "c.sp"}, {}, "Ignoring unrecognized command line argument : c.sp", nullptr},
        {{"\"my a.sp\"", "b.sp"}, {}, nullptr, [] { EXPECT_EQ(gPath(kRunFileLayout), "my a.sp"); }},
        {{"a.sp", "b.sp", "-bx"},
         {"The -b option does not take any arguments. Will ignore: x"},
         nullptr,
         [] { EXPECT_TRUE(o.excludeBulk); }},
        {{"a.sp", "b.sp", "-i", "x.sp"},
         {"The -i option does not take any arguments. Will ignore: x.sp"},
         nullptr,
         [] { EXPECT_TRUE(o.fastIteration); }},
        {{"a.sp", "b.sp", "-n"},
         {},
         nullptr,
         []
         {
             EXPECT_TRUE(o.nonPolarResistors && o.nonPolarCapacitors && o.nonPolarInductors);
             EXPECT_FALSE(o.swappableBjts || o.swappableFets);
         }},
        {{"a.sp", "b.sp", "-nQfc"},
         {},
         nullptr,
         []
         {
             EXPECT_TRUE(o.swappableBjts && o.swappableFets && o.nonPolarCapacitors);
             EXPECT_FALSE(o.nonPolarResistors || o.nonPolarInductors);
         }},
        // Unknown letters are warned about, one by one, as unknown -c groups are.
        {{"a.sp", "b.sp", "-n", "zz"},
         {"Ignoring non-polarized device option z", "Ignoring non-polarized device option z"},
         nullptr,
         [] { EXPECT_FALSE(o.nonPolarResistors || o.nonPolarCapacitors || o.nonPolarInductors); }},
        {{"a.sp", "b.sp", "-f", "XYa"},
         {"Ignoring file verbosity option X", "Ignoring file verbosity option Y"},
         nullptr,
         [] { EXPECT_EQ(gVerbosity, kDefaultVerbosity | 0x400); }},
        {{"a.sp", "b.sp", "-fAfpr", "-vFAz"},
         {"Ignoring screen verbosity option z"},
         nullptr,
         [] { EXPECT_EQ(gVerbosity, kDefaultVerbosity | 0xf00 | 0x04 | 0x10); }},
        {{"a.sp", "b.sp", "-df", "/N/", "-dl/L/", "-db", "-dr/R/", "-dc/C/"},
         {"The -db option needs a model list (/name/...); none given, so it does nothing."},
         nullptr,
         []
         {
             EXPECT_EQ(o.polarizedFets, u"/N/");
             EXPECT_EQ(o.polarizedInductors, u"/L/");
             EXPECT_EQ(o.polarizedBjts, u"");
             EXPECT_EQ(o.polarizedResistors, u"/R/");
             EXPECT_EQ(o.polarizedCapacitors, u"/C/");
         }},
        {{"a.sp", "b.sp", "-rs", "/S/"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(o.seriesModels, "/S/");
             EXPECT_TRUE(o.seriesMerge && o.catchPermutedSeries);
             EXPECT_FALSE(o.optimizeNetwork);
         }},
        {{"a.sp", "b.sp", "-r/S/", "-g"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(o.seriesModels, "/S/");
             EXPECT_TRUE(o.seriesMerge && o.mergeSplitGates);
             EXPECT_FALSE(o.catchPermutedSeries);
         }},
        {{"a.sp", "b.sp", "-u/U/", "-w", "/W/", "-zALL"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(o.removeModels, "/U/");
             EXPECT_EQ(o.softModels, "/W/");
             EXPECT_EQ(o.shortModels, "ALL");
             EXPECT_TRUE(o.optimizeNetwork);
         }},
        {{"a.sp", "b.sp", "-1", "top", "-2cell"},
         {},
         nullptr,
         []
         {
             EXPECT_EQ(gRunFiles[kRunFileLayout].cellName, "top");
             EXPECT_EQ(gRunFiles[kRunFileSchematic].cellName, "cell");
         }},
        {{"a.sp", "b.sp", "-t", "flat.sp", "-p", "pre.txt"},
         {},
         nullptr,
         []
         {
             EXPECT_TRUE(o.writeFlatLayout);
             EXPECT_NE(gRunFiles[kRunFileFlatLayout].file, nullptr);
             EXPECT_TRUE(o.prematchGiven);
             EXPECT_NE(gRunFiles[kRunFilePrematch].file, nullptr);
         }},
        // A later -h without its file switches the flat schematic off again.
        {{"a.sp", "b.sp", "-h", "x.sp", "-h"},
         {"Missing Flatten schematic file after -h option. Will ignore -h flag"},
         nullptr,
         [] { EXPECT_FALSE(o.writeFlatSchematic); }},
        {{"a.sp", "b.sp", "-e", "missing.elm"},
         {},
         "Can't open file missing.elm: No such file or directory",
         nullptr},
        {{"-?"}, {}, "zmc requires two SPICE input files\nNo netlist is given.", nullptr},
    };

    gWriteWholeFile("pre.txt", "pairs\n");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(gTraceOf(c.arguments));
        gCloseTestRunFiles();
        gResetEngineState();

        const TOutcome outcome = Parse(c.arguments);
        EXPECT_EQ(outcome.warnings, c.warnings);
        EXPECT_EQ(outcome.ended, c.error != nullptr);
        EXPECT_EQ(outcome.error, c.error ? c.error : "");
        if (c.check)
            c.check();
    }
}

// An argument that names an existing file (as written or against the setup's folder) is a
// netlist, whatever it ends in; one that names no file keeps the dialect rule, so stored
// lines such as -TTSPICE read as before, and the missing-netlist error names it.
TEST_F(CommandLine, ArgumentNamingAFileIsANetlistWhateverItEndsIn)
{
    std::filesystem::create_directory("setup");
    for (const char* name : {"cell.spice", "layspice", "-TTSPICE", "setup/sch.SPICE"})
        gWriteWholeFile(name, "* netlist\n");
    TCommandLineSetup setup;
    setup.folder = CStringU(folder.Under("setup").c_str());
    std::filesystem::create_directories("mnt/sub");
    gWriteWholeFile("mnt/sub/cell.spice", "* netlist\n");
    const TEnvVar variable("ZMC_TEST_CELL_FOLDER", "/sub");
    struct Case
    {
        std::initializer_list<std::string> arguments;
        const char* layout;
        const char* schematic;
        int layoutDialect;
        int schematicDialect;
        const char* error; // null: the run goes on
        TStrings warnings = {};
    };
    const Case cases[] = {
        {{"cell.spice", "cell.cdl", "-fcSPICE"},
         "cell.spice",
         "cell.cdl",
         kDialectFerrox,
         kDialectCdl,
         nullptr},
        {{"./cell.spice", "layspice"}, "./cell.spice", "layspice", kDialectFerrox, kDialectFerrox, nullptr},
        // A reference is replaced as the run replaces it when it reads the netlist.
        {{"mnt${ZMC_TEST_CELL_FOLDER}/cell.spice", "layspice"},
         "mnt${ZMC_TEST_CELL_FOLDER}/cell.spice",
         "layspice",
         kDialectFerrox,
         kDialectFerrox,
         nullptr},
        {{"\"cell.spice\"", "sch.SPICE", "-HCSPICE"},
         "cell.spice",
         "sch.SPICE",
         kDialectHspice,
         kDialectCdl,
         nullptr},
        // A leading '-' is never a netlist, even when a file of that name exists.
        {{"a.sp", "b.sp", "-PTSPICE"}, "a.sp", "b.sp", kDialectPspice, kDialectFerrox, nullptr},
        {{"-TTSPICE", "a.sp", "b.sp"}, "a.sp", "b.sp", kDialectFerrox, kDialectFerrox, nullptr},
        {{"missing.spice", "cell.cdl"},
         "cell.cdl",
         "",
         kDialectFerrox,
         kDialectFerrox,
         "zmc requires two SPICE input files\nThe only netlist given is cell.cdl\nmissing.spice is taken as "
         "the "
         "dialect option -<layout_type><schematic_type>SPICE: no file of that name exists",
         {"missing.spice is read as the dialect option -ffSPICE: the layout netlist as Ferrox, the schematic "
          "netlist as Ferrox"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(gTraceOf(c.arguments));
        gCloseTestRunFiles();
        gResetEngineState();
        const TOutcome outcome = Parse(c.arguments, &setup);
        EXPECT_EQ(outcome.error, c.error != nullptr ? c.error : "");
        EXPECT_EQ(outcome.warnings, c.warnings);
        EXPECT_EQ(gPath(kRunFileLayout), c.layout);
        EXPECT_EQ(gPath(kRunFileSchematic), c.schematic);
        EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, c.layoutDialect);
        EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, c.schematicDialect);
    }
}

// An option without a value still takes the next argument that does not begin with '-' (a
// netlist, often); it says so, naming both. Glued to the option, the text is ignored
// quietly (-Qxyz), as it takes no argument away.
TEST_F(CommandLine, OptionWithoutValueNamesTheArgumentItTakes)
{
    for (const char* option : {"-?", "-k", "-K", "-O", "-Q", "-q", "-g", "-x"})
    {
        SCOPED_TRACE(option);
        gCloseTestRunFiles();
        gResetEngineState();
        const TOutcome outcome = Parse({option, "lay.sp", "a.sp", "b.sp"});
        EXPECT_EQ(outcome.error, "");
        TStrings expected{"The " + std::string(option) +
                          " option does not take any arguments. Will ignore: lay.sp"};
        if (std::string(option) == "-K")
            expected.insert(expected.begin(), gMatchedByCaseWarning("-K", "-k"));
        EXPECT_EQ(outcome.warnings, expected);
        EXPECT_EQ(gPath(kRunFileLayout), "a.sp");
    }
    gResetEngineState();
    const TOutcome outcome = Parse({"-b", "-k", "foo", "-kbar", "a.sp", "b.sp"});
    EXPECT_EQ(outcome.warnings, TStrings{"The -k option does not take any arguments. Will ignore: foo"});
    EXPECT_TRUE(o.excludeBulk && o.removeDisconnected);
}

// A list option given again adds its names to the list; ALL, given before or after, stays
// the whole list. Every name of the sum is found by the model-list test.
TEST_F(CommandLine, ListOptionGivenAgainAddsToItsList)
{
    struct Case
    {
        std::initializer_list<std::string> arguments;
        std::function<std::string()> list;
        const char* expected;
    };
    auto merge = [](MergeModelList which) { return [which] { return std::string(o.mergeModels[which]); }; };
    const Case cases[] = {
        {{"-u", "/A/", "-u", "/B/"}, [] { return std::string(o.removeModels); }, "/A//B/"},
        {{"-z/A/", "-z", "/B/"}, [] { return std::string(o.shortModels); }, "/A//B/"},
        {{"-w", "/A/", "-w/B/"}, [] { return std::string(o.softModels); }, "/A//B/"},
        {{"-r", "/A/", "-rs", "/B/"}, [] { return std::string(o.seriesModels); }, "/A//B/"},
        {{"-mr/A/", "-mr/B/"}, merge(kMergeResistors), "/A//B/"},
        {{"-ml/A/", "-ml/B/"}, merge(kMergeInductors), "/A//B/"},
        {{"-mc/A/", "-mc/B/"}, merge(kMergeCapacitors), "/A//B/"},
        {{"-mb/A/", "-mb/B/"}, merge(kMergeGaAsFets), "/A//B/"},
        {{"-md/A/", "-md/B/"}, merge(kMergeDiodes), "/A//B/"},
        {{"-mj/A/", "-mj/B/"}, merge(kMergeJfets), "/A//B/"},
        {{"-mm/A/", "-mm/B/"}, merge(kMergeMosfets), "/A//B/"},
        {{"-ms/A/", "-ms/B/"}, merge(kMergeSeriesMosfets), "/A//B/"},
        {{"-mq/A/", "-mq/B/"}, merge(kMergeBjts), "/A//B/"},
        {{"-mz/A/", "-mz/B/"}, merge(kMergeMesfets), "/A//B/"},
        // Names without slashes do not run together.
        {{"-u", "A", "-u", "B"}, [] { return std::string(o.removeModels); }, "A/B"},
        {{"-u", "ALL", "-u", "/B/"}, [] { return std::string(o.removeModels); }, "ALL"},
        {{"-u", "/B/", "-u", "all"}, [] { return std::string(o.removeModels); }, "all"},
        {{"-df", "/A/", "-df", "B", "-df"}, [] { return CStringU(o.polarizedFets).GetRaw(); }, "/A/B"},
        {{"-db", "A", "-db", "B"}, [] { return CStringU(o.polarizedBjts).GetRaw(); }, "A/B"},
        {{"-dr/A/", "-dc/C/", "-dr/B/"}, [] { return CStringU(o.polarizedResistors).GetRaw(); }, "/A//B/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(gTraceOf(c.arguments));
        gResetEngineState();
        std::vector<std::string> arguments{"a.sp", "b.sp"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        TArgumentVector argv{u"zmc64"};
        for (const std::string& argument : arguments)
            argv.push_back(CStringU(argument.c_str()).ToWide());
        output.deliveries.clear();
        EXPECT_NO_THROW(gParseCommandLineOptions(argv, nullptr));
        const std::string list = c.list();
        EXPECT_EQ(list, c.expected);
        if (list == "/A//B/")
        {
            EXPECT_TRUE(gIsModelInList("a", list) && gIsModelInList("B", list));
        }
    }
}

// The warning of a list option without its list comes from the options whose value is a
// model list and from no other, whatever follows it.
TEST_F(CommandLine, OnlyModelListOptionsAskForTheirList)
{
    for (const char16_t* name : gCommandLineOptionNames())
    {
        const std::string option = CStringU(CStringW(name)).GetRaw();
        SCOPED_TRACE(option);
        gCloseTestRunFiles();
        gResetEngineState();
        const TOutcome outcome = Parse({"a.sp", "b.sp", option, "-x"});
        const bool isList = gIsAmong(kModelListOptions, option) || gIsAmong(kExceptionListOptions, option);
        const bool asks = gIsAmong(outcome.warnings, gMissingListWarning(option));
        EXPECT_EQ(asks, isList);
        if (isList)
        {
            EXPECT_EQ(outcome.warnings, TStrings{gMissingListWarning(option)});
        }
    }
}

// Every -m list has its option, every parameter its -c group, and every device letter whose
// terminals an option makes interchangeable its -n letter and its -d list: a kind added
// without one of them could not be asked for.
TEST_F(CommandLine, EveryListAndSwitchOfTheDeviceKindsHasItsOption)
{
    std::array<bool, kMergeModelListCount> isMergeListSet{};
    std::vector<const DeviceLetterRec*> withExceptions;
    for (const char16_t* name : gCommandLineOptionNames())
    {
        const std::string option = CStringU(CStringW(name)).GetRaw();
        if (!option.starts_with("-m") && !option.starts_with("-d"))
            continue;
        gResetEngineState();
        Parse({"a.sp", "b.sp", option, "/T/"});
        for (int list = 0; list < kMergeModelListCount; ++list)
            isMergeListSet[list] = isMergeListSet[list] || !o.mergeModels[list].empty();
        for (const DeviceLetterRec& row : gDeviceLetters())
        {
            if (row.swapExceptions != nullptr && !(o.*row.swapExceptions).empty())
                withExceptions.push_back(&row);
        }
    }
    for (int list = 0; list < kMergeModelListCount; ++list)
        EXPECT_TRUE(isMergeListSet[list]) << "-m list " << list;

    gResetEngineState();
    Parse({"a.sp", "b.sp", "-n", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"});
    for (const DeviceLetterRec& row : gDeviceLetters())
    {
        if (row.swapOption != nullptr)
        {
            EXPECT_TRUE(o.*row.swapOption) << "-n for " << row.letter;
            EXPECT_NE(std::find(withExceptions.begin(), withExceptions.end(), &row), withExceptions.end())
                << "-d list of " << row.letter;
        }
    }

    gResetEngineState();
    Parse({"a.sp", "b.sp", "-c", "0123456789"});
    for (int param = 0; param < kConsiderParamCount; ++param)
        EXPECT_TRUE(o.considerParams[param]) << "-c group of parameter " << param;
    gResetEngineState();
}

// Options are matched without regard to case, so an option spelt in other letters is taken,
// and says what it was read as; only -O and -Q, told apart by their capital, say nothing. A
// dialect option that is not a dash, two dialect letters and "SPICE" says which dialects it
// was read as: a character that names no dialect, one letter alone, a letter too many, no
// dash.
TEST_F(CommandLine, ArgumentReadOtherwiseThanWrittenSaysWhatItWasReadAs)
{
    struct Case
    {
        std::vector<std::string> arguments; // after the two netlists
        TStrings warnings;
        std::function<void()> check;
    };
    auto dialects = [](int layout, int schematic)
    {
        return [layout, schematic]
        {
            EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, layout);
            EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, schematic);
        };
    };
    auto readAs = [](const std::string& argument, const std::string& option, const std::string& layout,
                     const std::string& schematic)
    {
        return argument + " is read as the dialect option " + option + ": the layout netlist as " + layout +
               ", the schematic netlist as " + schematic;
    };
    const Case cases[] = {
        // -Z is -z, and without its list it does nothing.
        {{"-Z"},
         {gMatchedByCaseWarning("-Z", "-z"), gMissingListWarning("-z")},
         []
         {
             EXPECT_TRUE(o.shortModels.empty());
             EXPECT_TRUE(o.optimizeNetwork);
         }},
        {{"-MM", "ALL"},
         {gMatchedByCaseWarning("-MM", "-mm")},
         [] { EXPECT_EQ(o.mergeModels[kMergeMosfets], "ALL"); }},
        {{"-Mm/M_n/"},
         {gMatchedByCaseWarning("-Mm/M_n/", "-mm")},
         [] { EXPECT_EQ(o.mergeModels[kMergeMosfets], "/M_n/"); }},
        {{"-DF", "/N/"}, {gMatchedByCaseWarning("-DF", "-df")}, [] { EXPECT_EQ(o.polarizedFets, u"/N/"); }},
        {{"-N", "f"}, {gMatchedByCaseWarning("-N", "-n")}, [] { EXPECT_TRUE(o.swappableFets); }},
        {{"-DV2"}, {gMatchedByCaseWarning("-DV2", "-dv")}, [] { EXPECT_DOUBLE_EQ(o.valueTolerance, 0.02); }},
        {{"-O", "-Q", "-o", "out.txt", "-q"},
         {},
         []
         {
             EXPECT_TRUE(o.optimizeNetwork && o.catchPermutedSeries);
             EXPECT_EQ(gVerbosity, kDefaultVerbosity | kVerbosityQuiet);
         }},
        // Dialect letters may be of either case.
        {{"-HcSpice"}, {}, dialects(kDialectHspice, kDialectCdl)},
        {{"-tTSPICE"}, {}, dialects(kDialectFerrox, kDialectFerrox)},
        {{"-hxSPICE"},
         {readAs("-hxSPICE", "-hhSPICE", "HSPICE", "HSPICE")},
         dialects(kDialectHspice, kDialectHspice)},
        {{"-xhSPICE"},
         {readAs("-xhSPICE", "-fhSPICE", "Ferrox", "HSPICE")},
         dialects(kDialectFerrox, kDialectHspice)},
        {{"-cSPICE"}, {readAs("-cSPICE", "-ccSPICE", "CDL", "CDL")}, dialects(kDialectCdl, kDialectCdl)},
        {{"-pcvSPICE"},
         {readAs("-pcvSPICE", "-pcSPICE", "PSpice", "CDL")},
         dialects(kDialectPspice, kDialectCdl)},
        // Without the dash the letters are still the second and third characters.
        {{"hvSPICE"},
         {readAs("hvSPICE", "-vvSPICE", "Verilog", "Verilog")},
         dialects(kDialectVerilog, kDialectVerilog)},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments{"a.sp", "b.sp"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(::testing::PrintToString(arguments));
        gCloseTestRunFiles();
        gResetEngineState();
        const TOutcome outcome = Parse(arguments);
        EXPECT_FALSE(outcome.ended) << outcome.error;
        EXPECT_EQ(outcome.warnings, c.warnings);
        c.check();
    }
}

// --help and --version, which the program answers before any run, are no unrecognised
// options in a run either: the help text, or the version line, goes into its log.
TEST_F(CommandLine, HelpAndVersionAreWrittenIntoTheLog)
{
    EXPECT_EQ(Parse({"--help", "a.sp", "b.sp"}).error, "");
    std::vector<std::string> lines = output.Texts(TDelivery::kOutput);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Usage: zmc64 <layout_netlist> <schematic_netlist> [options]");
    gResetEngineState();
    EXPECT_EQ(Parse({"a.sp", "b.sp", "--version"}).error, "");
    EXPECT_EQ(output.Texts(TDelivery::kOutput), TStrings{"zmc64 2019.2"});
    gResetEngineState();
    EXPECT_EQ(Parse({"a.sp", "b.sp", "--helps"}).error,
              "Ignoring unrecognized command line argument : --helps");
}

TEST_F(CommandLine, MissingValuesWarnAndLeaveTheDefaults)
{
    const std::pair<const char*, const char*> cases[] = {
        {"-1", "Missing cell name after -1 option. Will ignore -1 flag"},
        {"-2", "Missing cell name after -2 option. Will ignore -2 flag"},
        {"-c", "Missing group after -c option. Will default to NO groups"},
        // Unformatted texts keep their doubled percent signs.
        {"-dg", "Missing value after -dg option. Will default to -dg0.01%%"},
        {"-dv", "Missing value after -dv option. Will default to -dv5%%"},
        {"-e", "Missing element definition file after -e option. Will ignore -e flag"},
        {"-f", "Missing verbosity spec. after -f option."},
        {"-h", "Missing Flatten schematic file after -h option. Will ignore -h flag"},
        {"-l", "Missing Element list after -l option. Will ignore -l flag"},
        {"-o", "Missing output file after -o option. Will ignore -o flag"},
        {"-p", "Missing prematch file after -p option. will ignore -p flag"},
        {"-s", "Missing parasitic tolerance after -s option."},
        {"-t", "Missing Flatten layout file after -t option. Will ignore -t flag"},
        {"-v", "Missing verbosity spec. after -v option."},
        {"-%", "Missing granularity level after -%% flag. Will default to -%%5"},
    };
    for (const auto& [option, warning] : cases)
    {
        SCOPED_TRACE(option);
        gResetEngineState();
        // Followed by an option, so the option has no value.
        const TOutcome outcome = Parse({"a.sp", "b.sp", option, "-x"});
        EXPECT_FALSE(outcome.ended);
        EXPECT_EQ(outcome.warnings, TStrings{warning});
        EXPECT_DOUBLE_EQ(o.geometricTolerance, 0.0001);
        EXPECT_DOUBLE_EQ(o.valueTolerance, 0.05);
        EXPECT_EQ(o.granularity, 5);
        EXPECT_EQ(gVerbosity, kDefaultVerbosity);
        EXPECT_FALSE(o.writeFlatLayout || o.writeFlatSchematic || o.prematchGiven);
        for (const RunFileRec& runFile : gRunFiles)
            EXPECT_EQ(runFile.file, nullptr);
    }
}

// Every option that takes a number takes a finite number in its range, written whole, or
// ends the run with an error naming the option; a tolerance is in percent, its unit "%"
// allowed: "abc" is not 0, 1e999 not an infinite tolerance, "5%" is 5 percent, and a
// negative -dg or -s limit is refused. The granularity of -% only warns.
TEST_F(CommandLine, NumberValuesAreNumbersInTheirRangeOrErrors)
{
    struct Case
    {
        std::initializer_list<std::string> arguments;
        std::string error; // empty: the value is taken
        std::function<void()> check;
    };
    auto badValueTolerance = [](const std::string& value)
    {
        return "Illegal value tolerance " + value +
               " after -dv option: a tolerance is a number of percent from 0 to 100";
    };
    auto badLimit = [](const std::string& value) {
        return "Illegal parasitic tolerance " + value + " after -s option: a limit is a number of at least 0";
    };
    const Case cases[] = {
        {{"a.sp", "b.sp", "-dv", "5%"}, "", [] { EXPECT_DOUBLE_EQ(o.valueTolerance, 0.05); }},
        // The form the warning of a missing value proposes, "%%" as it is written there.
        {{"a.sp", "b.sp", "-dv5%%"}, "", [] { EXPECT_DOUBLE_EQ(o.valueTolerance, 0.05); }},
        {{"a.sp", "b.sp", "-dg0.01%"}, "", [] { EXPECT_DOUBLE_EQ(o.geometricTolerance, 0.0001); }},
        {{"a.sp", "b.sp", "-dv", "100", "-dg0"},
         "",
         []
         {
             EXPECT_DOUBLE_EQ(o.valueTolerance, 1);
             EXPECT_DOUBLE_EQ(o.geometricTolerance, 0);
         }},
        {{"a.sp", "b.sp", "-dv", " 2.5 "}, "", [] { EXPECT_DOUBLE_EQ(o.valueTolerance, 0.025); }},
        {{"a.sp", "b.sp", "-dv", "abc"}, badValueTolerance("abc"), nullptr},
        {{"a.sp", "b.sp", "-dv", "5x"}, badValueTolerance("5x"), nullptr},
        {{"a.sp", "b.sp", "-dv", "5%x"}, badValueTolerance("5%x"), nullptr},
        {{"a.sp", "b.sp", "-dv", "100.001"}, badValueTolerance("100.001"), nullptr},
        {{"a.sp", "b.sp", "-dv", "1e999"}, badValueTolerance("1e999"), nullptr},
        {{"a.sp", "b.sp", "-dv", "nan"}, badValueTolerance("nan"), nullptr},
        {{"a.sp", "b.sp", "-dv", "-50%"},
         "Illegal value tolerance -50% after -dv option: a tolerance cannot be negative",
         nullptr},
        {{"a.sp", "b.sp", "-dg", "abc"},
         "Illegal geometric tolerance abc after -dg option: a tolerance is a number of percent from 0 to 100",
         nullptr},
        {{"a.sp", "b.sp", "-dg", "1e999"},
         "Illegal geometric tolerance 1e999 after -dg option: a tolerance is a number of percent from 0 to "
         "100",
         nullptr},
        {{"a.sp", "b.sp", "-dg-50"},
         "Illegal geometric tolerance -50 after -dg option: a tolerance cannot be negative",
         nullptr},
        {{"a.sp", "b.sp", "-dg", "-50%"},
         "Illegal geometric tolerance -50% after -dg option: a tolerance cannot be negative",
         nullptr},
        {{"a.sp", "b.sp", "-s", "rmin=0", "-s", "cmax=1e300"},
         "",
         []
         {
             EXPECT_EQ(o.rMin, 0);
             EXPECT_EQ(o.cMax, 1e300);
         }},
        {{"a.sp", "b.sp", "-s", "rmin=abc"}, badLimit("rmin=abc"), nullptr},
        {{"a.sp", "b.sp", "-s", "cmax=nan"}, badLimit("cmax=nan"), nullptr},
        {{"a.sp", "b.sp", "-s", "rmax=1e999"}, badLimit("rmax=1e999"), nullptr},
        {{"a.sp", "b.sp", "-s", "cmin=-1"}, badLimit("cmin=-1"), nullptr},
        {{"a.sp", "b.sp", "-s", "rmin=10ohm"}, badLimit("rmin=10ohm"), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(gTraceOf(c.arguments));
        gCloseTestRunFiles();
        gResetEngineState();
        const TOutcome outcome = Parse(c.arguments);
        EXPECT_EQ(outcome.ended, !c.error.empty());
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.warnings, TStrings{});
        if (c.check)
            c.check();
    }
    // The granularity warns and keeps its value, as out of its range.
    for (const char* level : {"abc", "5x", "nan"})
    {
        SCOPED_TRACE(level);
        gResetEngineState();
        const TOutcome outcome = Parse({"a.sp", "b.sp", "-%", level});
        EXPECT_FALSE(outcome.ended);
        EXPECT_EQ(outcome.warnings, TStrings{"Illegal granularity level " + std::string(level) +
                                             " after -% flag. Will default to -%5"});
        EXPECT_EQ(o.granularity, 5);
    }
}

// A number takes the white space of the whole-number rule around it, a line end of a batch
// line too; a tolerance's "%" before such white space is still its unit, never the suffix
// that would make "5%" 0.05 percent.
TEST_F(CommandLine, NumbersTakeLineEndsAroundThemAsBlanks)
{
    for (const char* value : {"5\r", "5%\r", "5%\r\n", "\n5 %\t"})
    {
        SCOPED_TRACE(::testing::PrintToString(std::string(value)));
        gCloseTestRunFiles();
        gResetEngineState();
        EXPECT_FALSE(Parse({"a.sp", "b.sp", "-dv", value}).ended);
        EXPECT_DOUBLE_EQ(o.valueTolerance, 0.05);
    }
}

// The setup writes a Ferrox schematic as 'T': the schematic's letter, not the layout's.
TEST_F(CommandLine, FerroxSchematicLetterTIsNotTakenAsLayoutDialect)
{
    EXPECT_FALSE(Parse({"-HTSPICE", "a.sp", "b.sp"}).ended);
    EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, kDialectHspice);
    EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, kDialectFerrox);
}

// The setup quotes cell names; the quotes are no part of the name.
TEST_F(CommandLine, CellNamesLoseTheirQuotesLikePaths)
{
    EXPECT_FALSE(Parse({"a.sp", "b.sp", "-1", "\"top cell\"", "-2\"sch\""}).ended);
    EXPECT_EQ(gRunFiles[kRunFileLayout].cellName, "top cell");
    EXPECT_EQ(gRunFiles[kRunFileSchematic].cellName, "sch");
}

// The parasitic limits read scale suffixes: "1f" is a femtofarad, not 1 farad.
TEST_F(CommandLine, ParasiticLimitsReadScaleSuffixes)
{
    EXPECT_FALSE(Parse({"a.sp", "b.sp", "-s", "cmin=1f", "-s", "rmax=2MEG"}).ended);
    EXPECT_DOUBLE_EQ(o.cMin, 1e-15);
    EXPECT_DOUBLE_EQ(o.rMax, 2e6);
}

TEST_F(CommandLine, InputFilesAreFoundAgainstTheSetupFolder)
{
    std::filesystem::create_directory("setup");
    gWriteWholeFile("setup/defs.elm", "|| defs\n");
    gWriteWholeFile("setup/pre.txt", "pairs\n");
    TCommandLineSetup setup;
    setup.folder = CStringU(folder.Under("setup").c_str());

    EXPECT_FALSE(Parse({"a.sp", "b.sp", "-e", "defs.elm", "-p", "pre.txt"}, &setup).ended);
    // The run files keep the paths as written.
    EXPECT_EQ(gPath(kRunFileElementDefs), "defs.elm");
    ASSERT_NE(gRunFiles[kRunFileElementDefs].file, nullptr);
    char line[32] = {};
    ASSERT_NE(std::fgets(line, sizeof line, gRunFiles[kRunFileElementDefs].file), nullptr);
    EXPECT_STREQ(line, "|| defs\n");
    EXPECT_NE(gRunFiles[kRunFilePrematch].file, nullptr);

    // Without the setup the same names are not found.
    gCloseTestRunFiles();
    gResetEngineState();
    EXPECT_EQ(Parse({"a.sp", "b.sp", "-e", "defs.elm"}).error,
              "Can't open file defs.elm: No such file or directory");
}

// A folder is named as one, by the name as given ("." and "./" too).
TEST_F(CommandLine, FolderIsNotAnInputFile)
{
    std::filesystem::create_directory("defs");
    for (const char* folder : {"defs", ".", "./"})
    {
        EXPECT_EQ(Parse({"a.sp", "b.sp", "-e", folder}).error,
                  "Can't open file " + std::string(folder) + ": it is a folder");
        gCloseTestRunFiles();
        gResetEngineState();
    }
}

// An option file given twice closes the first stream at once, not when the process ends.
TEST_F(CommandLine, RepeatedFileOptionClosesTheFirstStream)
{
    auto openDescriptors = []
    { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const auto before = openDescriptors();
    EXPECT_FALSE(Parse({"a.sp", "b.sp", "-o", "one.log", "-o", "two.log", "-l", "m1", "-l", "m2"}).ended);
    EXPECT_EQ(gPath(kRunFileOutput), "two.log");
    EXPECT_EQ(gPath(kRunFileMatchingResults), "m2");
    // Outputs are opened once the arguments are parsed: only the last of each. The log takes
    // its target's place once the netlists are read.
    gCommitRunLog();
    EXPECT_FALSE(std::filesystem::exists("one.log"));
    EXPECT_TRUE(std::filesystem::exists("two.log"));
    EXPECT_EQ(openDescriptors(), before + 2);
}

// Outputs are opened only once every argument is parsed and checked: "-o l.sp" never
// replaces the layout netlist with the run log, and "-l", "-t", "-h" never empty an input.
TEST_F(CommandLine, OutputThatIsAnInputOrAnotherOutputIsRefusedBeforeAnyIsOpened)
{
    std::filesystem::create_directory("sub");
    gWriteWholeFile("l.sp", "layout\n");
    gWriteWholeFile("s.sp", "schematic\n");
    gWriteWholeFile("sub/e.elm", "|| d X a ;\n");
    std::filesystem::create_symlink("l.sp", "link.sp");
    const std::string here = folder.Path().filename().string();
    struct Case
    {
        std::initializer_list<std::string> arguments;
        const char* error; // null: accepted
    };
    const Case cases[] = {
        {{"l.sp", "s.sp", "-o", "l.sp"},
         "Output file l.sp (-o) is the same file as l.sp (layout netlist); refusing to overwrite it"},
        {{"-o", "s.sp", "l.sp", "s.sp"},
         "Output file s.sp (-o) is the same file as s.sp (schematic netlist); refusing to overwrite it"},
        {{"l.sp", "s.sp", "-l", "./s.sp"},
         "Output file ./s.sp (-l) is the same file as s.sp (schematic netlist); refusing to overwrite it"},
        {{"l.sp", "s.sp", "-t", "link.sp"},
         "Output file link.sp (-t) is the same file as l.sp (layout netlist); refusing to overwrite it"},
        {{"l.sp", "s.sp", "-h", "../" + here + "/l.sp"},
         "Output file ../{here}/l.sp (-h) is the same file as l.sp (layout netlist); refusing to overwrite "
         "it"},
        {{"l.sp", "s.sp", "-e", "sub/e.elm", "-o", "sub/../sub/e.elm"},
         "Output file sub/../sub/e.elm (-o) is the same file as sub/e.elm (-e); refusing to overwrite it"},
        // Two outputs of one file, whether it exists yet or not.
        {{"l.sp", "s.sp", "-o", "x.out", "-l", "sub/../x.out"},
         "Output file sub/../x.out (-l) is the same file as x.out (-o); refusing to overwrite it"},
        {{"l.sp", "s.sp", "-t", "sub/flat.sp", "-h", "./sub/flat.sp"},
         "Output file ./sub/flat.sp (-h) is the same file as sub/flat.sp (-t); refusing to overwrite it"},
        // A device loses nothing, and two inputs may be one file.
        {{"l.sp", "l.sp", "-t", "/dev/null", "-h", "/dev/null", "-o", "run.out"}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(gTraceOf(c.arguments));
        gCloseTestRunFiles();
        gResetEngineState();
        const TOutcome outcome = Parse(c.arguments);
        std::string expected = c.error != nullptr ? c.error : "";
        if (const std::size_t at = expected.find("{here}"); at != std::string::npos)
            expected.replace(at, 6, here);
        EXPECT_EQ(outcome.error, expected);
        if (c.error == nullptr)
            continue;
        // Nothing was opened for writing: the inputs are whole and no output was made.
        for (int slot : {kRunFileOutput, kRunFileMatchingResults, kRunFileFlatLayout, kRunFileFlatSchematic})
            EXPECT_EQ(gRunFiles[slot].file, nullptr);
        EXPECT_EQ(gReadWholeFile("l.sp"), "layout\n");
        EXPECT_EQ(gReadWholeFile("s.sp"), "schematic\n");
        EXPECT_EQ(gReadWholeFile("sub/e.elm"), "|| d X a ;\n");
        EXPECT_FALSE(std::filesystem::exists("x.out"));
        EXPECT_FALSE(std::filesystem::exists("sub/flat.sp"));
    }
}

// A pipe is read to its end by the first reading pass, and a device may never end.
TEST_F(CommandLine, InputFileThatIsAPipeOrADeviceIsRefused)
{
    EXPECT_EQ(Parse({"a.sp", "b.sp", "-e", "/dev/zero"}).error,
              "Can't read file /dev/zero: it is a pipe or a device, not a regular file");
    gCloseTestRunFiles();
    gResetEngineState();
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    // A named pipe without a writer is never opened (the open would block).
    EXPECT_EQ(Parse({"a.sp", "b.sp", "-p", "pipe"}).error,
              "Can't read file pipe: it is a pipe or a device, not a regular file");
}

// The folder that is missing is named as the cause.
TEST_F(CommandLine, OutputFileThatCannotBeCreatedEndsTheRun)
{
    EXPECT_EQ(Parse({"a.sp", "b.sp", "-o", "no/such/folder/out.log"}).error,
              "Can't open file no/such/folder/out.log: the folder no/such/folder does not exist");
}

TEST_F(CommandLine, MatchOptionTakesTheRestOrTheNextArgument)
{
    const TArgumentVector argv = gTestArguments({"-ofile", "-o", "next", "-o", "-x", "-", "-O"});
    struct Case
    {
        std::size_t index;
        const char16_t* name;
        bool matches;
        const char* value;     // the value afterwards; "old" when untouched
        std::size_t nextIndex; // the index afterwards
    };
    const Case cases[] = {
        {1, u"-o", true, "file", 1}, {1, u"-O", true, "file", 1}, // case-insensitive
        {1, u"-of", true, "ile", 1}, {2, u"-o", true, "next", 3}, // the next argument is the value
        {4, u"-o", true, "old", 4},                               // the next begins with '-': no value
        {6, u"-o", false, "old", 6},                              // shorter than the name
        {7, u"-o", true, "old", 7},                               // the last argument
        {5, u"-p", false, "old", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        std::size_t index = c.index;
        CStringU value("old");
        EXPECT_EQ(gMatchOption(argv, index, c.name, value), c.matches);
        EXPECT_EQ(value.GetRaw(), c.value);
        EXPECT_EQ(index, c.nextIndex);
    }
}

TEST_F(CommandLine, HelpTextThenTheMissingNetlistsError)
{
    EXPECT_EQ(Parse({"-?"}).error, "zmc requires two SPICE input files\nNo netlist is given.");
    const std::vector<std::string> lines = output.Texts(TDelivery::kOutput);
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Usage: zmc64 <layout_netlist> <schematic_netlist> [options]");
    EXPECT_EQ(lines[2], "Options:");
    EXPECT_EQ(lines[4], "\t-<layout_type><schematic_type>SPICE (where <type> = f(errox), h(spice), c(dl), "
                        "p(spice), v(erilog))");
    EXPECT_EQ(lines[15], "\t-x : remove shorted devices");
    EXPECT_EQ(lines[40],
              "\t-f <file  verbosity> : F = fragmented classes, A = automorph classes, P = permuted "
              "series Mosfets ,  R = optimization details");
    EXPECT_EQ(lines[42], "\t-Q : quiet mode");
    for (const TDelivery& delivery : output.deliveries)
    {
        if (delivery.what == TDelivery::kOutput)
        {
            EXPECT_EQ(delivery.mask, 2);
            EXPECT_TRUE(delivery.flush);
        }
    }
}

// Each option is taken by its own name, so no option before it in the order hides it, and
// the help lists it; only -? and -% are left out of the help.
TEST_F(CommandLine, EveryOptionIsTakenByItsNameAndListedInTheHelp)
{
    Parse({"-?"});
    const std::vector<std::string> lines = output.Texts(TDelivery::kOutput);
    std::string help;
    std::string mergeLine;
    for (const std::string& line : lines)
    {
        help += line + "\n";
        if (line.find("-m<c> ") != std::string::npos)
            mergeLine = line;
    }
    const std::string mergeLetters = mergeLine.substr(mergeLine.find("<c> = ") + 6, 8);

    TStrings unlisted;
    for (const char16_t* name : gCommandLineOptionNames())
    {
        const std::string text = CStringU(CStringW(name)).GetRaw();
        SCOPED_TRACE(text);
        const TArgumentVector argv{u"zmc64", name, u"next"};
        std::size_t index = 1;
        CStringU value;
        const char16_t* found = gFindCommandLineOption(argv, index, value);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(CStringW(found), CStringW(name));

        // The merge lists are listed together as -m<c>, each by its letter.
        bool isListed = help.find(text + " ") != std::string::npos;
        if (text.size() == 3 && text.compare(0, 2, "-m") == 0)
        {
            const char letter = text[2];
            isListed = mergeLetters.find(letter) != std::string::npos ||
                       mergeLine.find(std::string(", ") + letter + " (") != std::string::npos;
        }
        if (!isListed)
            unlisted.push_back(text);
    }
    EXPECT_EQ(unlisted, (TStrings{"-?", "--help", "--version", "-%"}));
}

TEST_F(CommandLine, EchoesTheCommandLineAndReleasesBuiltArguments)
{
    const int savedMode = gRunMode;
    for (int mode : {kRunModeCommandLine, kRunModeInteractive})
    {
        SCOPED_TRACE(mode);
        gRunMode = mode;
        gResetEngineState();
        output.deliveries.clear();
        TArgumentVector argv = gTestArguments({"a.sp", "b.sp", "-k"});
        gProcessCommandLine(argv, nullptr);

        const std::vector<TDelivery>& d = output.deliveries;
        ASSERT_EQ(d.size(), 6u);
        EXPECT_EQ(d[0].text.GetRaw(), "Command line:");
        EXPECT_TRUE(d[0].flush);
        const char* const pieces[] = {"zmc64 ", "a.sp ", "b.sp ", "-k "};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(d[1 + i].text.GetRaw(), pieces[i]);
            EXPECT_EQ(d[1 + i].mask, 2);
            EXPECT_FALSE(d[1 + i].flush);
        }
        EXPECT_EQ(d[5].text.GetRaw(), "");
        EXPECT_TRUE(d[5].flush);

        const bool kept = mode == kRunModeCommandLine;
        EXPECT_EQ(argv[1], kept ? u"a.sp" : u"");
        EXPECT_EQ(argv[0], kept ? u"zmc64" : u"");
    }
    gRunMode = savedMode;
}

TEST_F(CommandLine, OutputFileGetsItsHeaderAndTheWindowItsStatus)
{
    const int savedMode = gRunMode;
    TRecordingUiScope ui;
    TCommandLineSetup setup;
    setup.documentPath = CStringU("/work/chip.vdb");
    struct Case
    {
        int mode;
        const char* header;      // how the output file begins
        const char* fieldStatus; // the output file's status field afterwards
    };
    const Case cases[] = {
        {kRunModeInteractive, "File written by ZMC 2019.2 as a result of: \"/work/chip.vdb\" on ",
         "Writing..."},
        {kRunModeCommandLine, "File written by ZMC 2019.2 on ", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        gRunMode = c.mode;
        ui.fields.clear();
        gCloseTestRunFiles();
        gResetEngineState();
        TArgumentVector argv = gTestArguments({"a.sp", "b.sp", "-o", "run.out"});
        gProcessCommandLine(argv, &setup);
        gCommitRunLog();

        const std::string text = gReadWholeFile("run.out");
        EXPECT_EQ(text.rfind(c.header, 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
        EXPECT_EQ(ui.Field(kFieldOutputStatus), c.fieldStatus);
    }
    gRunMode = savedMode;
}

// A model-list option given without its list, at the end of the line or before another
// option, says so at the head of the run log, and the run goes on to its verdict.
TEST(CommandLineRun, ModelListOptionWithoutItsListWarnsAndTheRunGoesOn)
{
    TTempWorkFolder folder;
    gWriteWholeFile("n.sp", "* n\nr1 a b 1\nr2 b c 2\n.end\n");
    TStrings options = kModelListOptions;
    options.insert(options.end(), kExceptionListOptions.begin(), kExceptionListOptions.end());
    for (const std::string& option : options)
    {
        for (const TStrings& tail : {TStrings{option}, TStrings{option, "-x"}})
        {
            SCOPED_TRACE(::testing::PrintToString(tail));
            TRouterScope scope;
            TStrings arguments{"n.sp", "n.sp"};
            arguments.insert(arguments.end(), tail.begin(), tail.end());
            TArgumentVector argv = gTestArguments(arguments);
            const TRunOutcome outcome = gRunVerification(argv, nullptr);
            gCloseTestRunFiles();
            const std::string log = scope.console.Text();
            EXPECT_EQ(log.rfind("Warning: " + gMissingListWarning(option) + "\nCommand line:\n", 0), 0u)
                << log;
            EXPECT_TRUE(outcome.isVerdictWritten);
            EXPECT_TRUE(gContains(log, "\nCircuits are equal.\n")) << log;
            EXPECT_TRUE(gContains(log, "\n0 errors, 1 warning\n")) << log;
        }
    }
}

// Through the engine's own output services, as a command-line run shows them.
TEST(CommandLineRun, FatalEndingsAsTheConsoleShowsThem)
{
    TTempWorkFolder folder;
    struct Case
    {
        std::initializer_list<std::string> arguments;
        const char* lastLines; // the end of the console text
    };
    const Case cases[] = {
        {{"-?"},
         "\t-Q : quiet mode\nError: zmc requires two SPICE input files\n         No netlist is given.\n\n"},
        {{"a.sp", "b.sp", "-d"}, "Error: Ignoring unrecognized command line argument : -d\n\n"},
        {{"a.sp", "b.sp", "-e", "missing.elm"},
         "Error: Can't open file missing.elm: No such file or directory\n\n"},
    };
    for (const Case& c : cases)
    {
        TRouterScope scope;
        gResetEngineState();
        TArgumentVector argv = gTestArguments(c.arguments);
        EXPECT_THROW(gProcessCommandLine(argv, nullptr), std::runtime_error);
        EXPECT_EQ(gErrorCount, 1);
        const std::string console = scope.console.Text();
        const std::string expected = c.lastLines;
        ASSERT_GE(console.size(), expected.size());
        EXPECT_EQ(console.substr(console.size() - expected.size()), expected);
        if (c.arguments.size() == 1)
        {
            EXPECT_EQ(
                console.rfind("\nUsage: zmc64 <layout_netlist> <schematic_netlist> [options]\nOptions:\n", 0),
                0u);
        }
    }
}

} // namespace
