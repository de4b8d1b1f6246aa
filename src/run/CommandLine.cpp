// The option parser of the engine command line and the processing around it (window
// status, output header, echo). The tests of one argument run in the fixed order of
// gParseArgument; each family of options has a small handler below.
#include "run/CommandLine.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "context/OutputRouter.h"
#include "context/RunFiles.h"
#include "context/RunState.h"
#include "platform/CodePage.h"
#include "run/OutputFiles.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/EngineeringScan.h"
#include "util/Path.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// The program name of the usage line.
const char* const kProgramName = "zmc64";
// A dialect argument is at least this long and ends in kDialectSuffix.
constexpr std::size_t kDialectArgumentMinLength = 7;
const char16_t* const kDialectSuffix = u"SPICE";

// The help text of -?, after its empty line and the usage line.
// NOTE: two lines are worded after what the parser does rather than as first written: no -d
// option exists (shorted devices are removed by -x), and -c group 5 is the transmission
// line's impedance, group 6 its delay, frequency and normalized length.
const char16_t* const kHelpLines[] = {
    u"__$$Translatable$$_Options:",
    u"__$$Translatable$$_\t-1 <layout_cellname> -2 <schematic_cellname> : (optional) cell names to compare",
    u"__$$Translatable$$_\t-<layout_type><schematic_type>SPICE "
    u"(where <type> = f(errox), h(spice), c(dl), p(spice), v(erilog))",
    u"__$$Translatable$$_Files:",
    u"__$$Translatable$$_\t-o <output file>",
    u"__$$Translatable$$_\t-l <output matching results>",
    u"__$$Translatable$$_\t-e <input element definition file>",
    u"__$$Translatable$$_\t-p <input prematch file name>",
    u"__$$Translatable$$_\t-h <output flattened schematic file>",
    u"__$$Translatable$$_\t-t <output flatten layout file name>",
    u"__$$Translatable$$_Optimize network:",
    u"__$$Translatable$$_\t-O : optimize network",
    u"__$$Translatable$$_\t-k : remove disconnected devices",
    u"__$$Translatable$$_\t-x : remove shorted devices",
    u"__$$Translatable$$_\t-u <models> : models to remove from network",
    u"__$$Translatable$$_\t-z <models> : models to short in network",
    u"__$$Translatable$$_\t-m<c> <model list> : models to merge; "
    u"<c> = rlcbdjqz (spice element), m (parallel mosfet), s (series mosfet)",
    u"__$$Translatable$$_\t-rs <models> : series-permutable mosfet models (report different permutations)",
    u"__$$Translatable$$_\t-r <models> : series-permutable mosfet models",
    u"__$$Translatable$$_\t-q : catch permuted series mosfets",
    u"__$$Translatable$$_\t-g : merge split gates",
    u"__$$Translatable$$_\t-s <name>=<value> : parasitic tolerances (<name> can be rmin, rmax, cmin or cmax)",
    u"__$$Translatable$$_\t-w <models> : soft-connection device models",
    u"__$$Translatable$$_Parameters:",
    u"__$$Translatable$$_\t-c <nnn> : Consider 1: RLC, 2: Mosfet LW, 3: Mosfet S/D area, 4: Other areas, "
    u"5: Transmission line impedance, 6: Transmission line delay, frequency and length, "
    u"7: Mosfet NRD/NRS/NRG/NRB, 8: Subckt parameters",
    u"__$$Translatable$$_\t-dg <geometric tolerance in %>",
    u"__$$Translatable$$_\t-dv <value tolerance in %>",
    u"__$$Translatable$$_Device options:",
    u"__$$Translatable$$_\t-b  : Exclude bulk terminal",
    u"__$$Translatable$$_\t-n <ccc> : if no argument, make rlc non-polarized; "
    u"if argument (rlcqf) present, make that type nonpolarized",
    u"__$$Translatable$$_\t-df <polarized classes> : polarized mosfets",
    u"__$$Translatable$$_\t-db <polarized classes> : polarized bjts",
    u"__$$Translatable$$_\t-dr <polarized classes> : polarized resistors",
    u"__$$Translatable$$_\t-dc <polarized classes> : polarized capacitors",
    u"__$$Translatable$$_\t-dl <polarized classes> : polarized inductors",
    u"__$$Translatable$$_Control options:",
    u"__$$Translatable$$_\t-i : fast iteration",
    u"__$$Translatable$$_\t-y : continue processing when automorph classes or mismatched device counts found",
    u"__$$Translatable$$_\t-f <file  verbosity> : "
    u"F = fragmented classes, A = automorph classes, P = permuted series Mosfets ,  R = optimization details",
    u"__$$Translatable$$_\t-v <screen verbosity> : "
    u"F = fragmented classes, A = automorph classes, P = permuted series Mosfets ,  R = optimization details",
    u"__$$Translatable$$_\t-Q : quiet mode",
};

// The state of one parse: the arguments, the argument being examined and its scratch value.
struct TParse
{
    TParse(const TArgumentVector& arguments, const CStringU& setupFolder)
        : argv(arguments), folder(setupFolder)
    {
    }

    const TArgumentVector& argv;
    const CStringU& folder; // the setup's folder, empty without a setup
    std::size_t index = 0;
    CStringU value;

    bool Match(const char16_t* name) { return gMatchOption(argv, index, name, value); }
    bool MatchWide(const char16_t* name, CStringW& list) { return gMatchOptionWide(argv, index, name, list); }
    bool HasValue() const { return !value.IsEmpty(); }
};

void gWarn(const char16_t* text)
{
    gWarning(gTranslateU(text));
}

void gWarnWithText(const char16_t* format, const CStringU& text)
{
    gFormatWarning(gTranslateU(format), text);
}

// A warning formatted with one character. NOTE: the character goes in as text, because the
// formatter's %c writes a single byte and would cut a character beyond ASCII.
void gWarnWithChar(const char16_t* format, char16_t ch)
{
    CStringU textFormat = gTranslateU(format);
    textFormat.Replace(CStringU("%c"), CStringU("%s"));
    gFormatWarning(textFormat, CStringU::FromCodePoint(ch));
}

char16_t gUpper(char16_t ch)
{
    return gCharUpperW(ch);
}

// Calls visit with each character of the text.
template <class Visit> void gForEachChar(const CStringU& text, Visit visit)
{
    for (TUtf8Iter it = text.Begin(); it.InRange(); it.Next())
        visit(it.Current());
}

// ---- file options ----

// The run file takes the path as written (quotes removed). A stream that an earlier copy
// of the same option left open is closed first, so that it is not lost.
CStringU gTakeRunFilePath(RunFileRec& runFile, const CStringU& value)
{
    const CStringU path = value.UnquoteCopy();
    gCloseFile(runFile);
    runFile.path = path.GetRaw();
    return path;
}

// -l, -o, -t, -h: the path as written; the file is opened once every argument is parsed
// (run/OutputFiles.h), so that no input is overwritten whatever the order of the arguments.
void gOpenOutputFile(RunFileSlot slot, const CStringU& value)
{
    gTakeRunFilePath(gRunFiles[slot], value);
}

// -e, -p: an input file, opened as written, else against the setup's folder; a pipe or a
// device is refused.
void gOpenInputFile(RunFileSlot slot, const CStringU& value, const CStringU& folder)
{
    const CStringU path = gTakeRunFilePath(gRunFiles[slot], value);
    bool isIrregular = false;
    std::FILE* file = gTryOpenFile(path, CStringU("r"), &isIrregular);
    if (isIrregular)
        gMessageNoFile(kMsgErrorNoFile, gFormat(gTranslateU(kTextNotRegularFile), path));
    if (file == nullptr)
        file = gOpenFile(gMakeAbsolutePath(folder, path), CStringU("r"));
    gRunFiles[slot].file = file;
}

// ---- option families ----

// Dialect arguments such as -fhSPICE: at least seven characters ending in SPICE in any case.
bool gIsDialectArgument(const CStringW& argument)
{
    const std::size_t suffixLength = std::char_traits<char16_t>::length(kDialectSuffix);
    if (argument.size() < kDialectArgumentMinLength)
        return false;
    const std::size_t start = argument.size() - suffixLength;
    for (std::size_t i = 0; i < suffixLength; ++i)
    {
        if (gUpper(argument[start + i]) != kDialectSuffix[i])
            return false;
    }
    return true;
}

int gLayoutDialect(char16_t letter)
{
    switch (gUpper(letter))
    {
    case u'C':
        return kDialectCdl;
    case u'H':
        return kDialectHspice;
    case u'P':
        return kDialectPspice;
    case u'V':
        return kDialectVerilog;
    default:
        return kDialectFerrox;
    }
}

int gSchematicDialect(char16_t letter, int layoutDialect)
{
    switch (gUpper(letter))
    {
    case u'C':
        return kDialectCdl;
    case u'H':
        return kDialectHspice;
    case u'P':
        return kDialectPspice;
    case u'F':
    // NOTE: 'T' stands for Ferrox as 'F' does: it is the letter the setup writes for a
    // Ferrox schematic, which would otherwise take the layout's dialect.
    case u'T':
        return kDialectFerrox;
    case u'V':
        return kDialectVerilog;
    default:
        return layoutDialect;
    }
}

void gSetDialects(const CStringW& argument)
{
    const int layout = gLayoutDialect(argument[1]);
    gRunFiles[kRunFileLayout].dialect = layout;
    gRunFiles[kRunFileSchematic].dialect = gSchematicDialect(argument[2], layout);
}

// -f and -v: the letters A, F, P, R switch on their categories.
void gAddVerbosity(const CStringU& letters, int automorph, int fragmented, int permuted, int details)
{
    gForEachChar(letters,
                 [&](char16_t ch)
                 {
                     switch (gUpper(ch))
                     {
                     case u'A':
                         gVerbosity |= automorph;
                         break;
                     case u'F':
                         gVerbosity |= fragmented;
                         break;
                     case u'P':
                         gVerbosity |= permuted;
                         break;
                     case u'R':
                         gVerbosity |= details;
                         break;
                     default:
                         break;
                     }
                 });
}

// -n: without letters R, C and L are non-polar; with letters each names its device kind.
void gSetNonPolar(const CStringU& letters)
{
    EngineOptions& o = gEngineOptions;
    if (letters.IsEmpty())
    {
        o.nonPolarResistors = o.nonPolarCapacitors = o.nonPolarInductors = true;
        return;
    }
    gForEachChar(letters,
                 [&](char16_t ch)
                 {
                     switch (gUpper(ch))
                     {
                     case u'C':
                         o.nonPolarCapacitors = true;
                         break;
                     case u'R':
                         o.nonPolarResistors = true;
                         break;
                     case u'L':
                         o.nonPolarInductors = true;
                         break;
                     case u'Q':
                         o.swappableBjts = true;
                         break;
                     case u'F':
                         o.swappableFets = true;
                         break;
                     default:
                         break;
                     }
                 });
}

// -y: without digits both answers; '1' continues on count mismatches, '2' trial-matches.
void gSetAnswers(const CStringU& digits)
{
    EngineOptions& o = gEngineOptions;
    if (digits.IsEmpty())
    {
        o.continueOnCountMismatch = o.trialMatchWithoutAsking = true;
        return;
    }
    gForEachChar(digits,
                 [&](char16_t ch)
                 {
                     if (ch == u'1')
                         o.continueOnCountMismatch = true;
                     else if (ch == u'2')
                         o.trialMatchWithoutAsking = true;
                     else
                         gWarnWithChar(u"__$$Translatable$$_Invalid argument for -y: will ignore %c", ch);
                 });
}

// -s name=number: a parasitic limit.
void gSetParasiticLimit(const CStringU& text)
{
    struct TLimit
    {
        const char* name;
        double EngineOptions::*limit;
        ConsiderParam param;
        const char16_t* missingText;
    };
    static const TLimit kLimits[] = {
        {"rmin", &EngineOptions::rMin, kParamResistorR,
         u"__$$Translatable$$_Missing parametric tolerance for Rmin"},
        {"rmax", &EngineOptions::rMax, kParamResistorR,
         u"__$$Translatable$$_Missing parametric tolerance for Rmax"},
        {"cmin", &EngineOptions::cMin, kParamCapacitorC,
         u"__$$Translatable$$_Missing parametric tolerance for Cmin"},
        {"cmax", &EngineOptions::cMax, kParamCapacitorC,
         u"__$$Translatable$$_Missing parametric tolerance for Cmax"},
    };

    TUtf8Iter cursor = text.Begin();
    const CStringU name = gUtf8NextToken(text, CStringU("="), &cursor);
    const CStringU number = gUtf8NextToken(text, CStringU("="), &cursor);
    for (const TLimit& limit : kLimits)
    {
        if (name.CompareNoCase(CStringU(limit.name)) != 0)
            continue;
        if (number.IsEmpty())
        {
            gWarn(limit.missingText);
            gEngineOptions.*limit.limit = -1;
            return;
        }
        // NOTE: read as an engineering number, as -dg and -dv are, so that "cmin=1f" is
        // 1e-15 and not 1.
        gEngineOptions.*limit.limit = gParseEngineeringNumber(number.ToWide());
        gEngineOptions.considerParams[limit.param] = true;
        gEngineOptions.optimizeNetwork = true;
        return;
    }
    gWarnWithText(u"__$$Translatable$$_Illegal parasitic tolerance option: %s", name);
}

// -%: the progress granularity, 0 to 100.
void gSetGranularity(const CStringU& text)
{
    // NOTE: the range is tested on the truncated double, so that a huge value is refused
    // rather than converted to an int it does not fit.
    const double level = std::trunc(gParseEngineeringNumber(text.ToWide()));
    if (level >= 0 && level <= 100)
        gEngineOptions.granularity = static_cast<int>(level);
    else
        gWarnWithText(u"__$$Translatable$$_Illegal granularity level %s after -%% flag. Will default to -%%5",
                      text);
}

void gWriteHelp()
{
    gOutputMessage(kMaskRunLog, true, CStringU());
    gFormatOutput(kMaskRunLog, true,
                  gTranslateU(u"__$$Translatable$$_Usage: %s <layout_netlist> <schematic_netlist> [options]"),
                  kProgramName);
    for (const char16_t* line : kHelpLines)
        gOutputMessage(kMaskRunLog, true, gTranslateU(line));
}

// An argument that no option took: a netlist path, or a fatal unrecognised option.
void gTakePositional(const CStringW& argument)
{
    RunFileRec& layout = gRunFiles[kRunFileLayout];
    RunFileRec& schematic = gRunFiles[kRunFileSchematic];
    const bool bothKnown = layout.HasPath() && schematic.HasPath();
    if ((!argument.empty() && argument[0] == u'-') || bothKnown)
    {
        if (argument.empty() || argument[0] == u'\t' || argument[0] == u'\n' || argument[0] == u'\r')
            return;
        gFormatMessage(kMsgErrorNoFile,
                       gTranslateU(u"__$$Translatable$$_Ignoring unrecognized command line argument : %s"),
                       CStringU(argument));
        return;
    }
    // An empty path (an empty argument, or only quotes) sets nothing.
    const CStringU path = CStringU(argument).Unquote();
    RunFileRec& target = layout.HasPath() ? schematic : layout;
    target.path = path.GetRaw();
}

// The model-list options (-m<c>, -r, -rs, -u, -w, -z): a value replaces the list, an option
// without one keeps the list it had.
void gSetModelList(CStringA& list, const CStringU& value)
{
    if (!value.IsEmpty())
        list = value.GetRaw();
}

// Tests 1 to 9 of the fixed order.
bool gParseFirstOptions(TParse& p)
{
    EngineOptions& o = gEngineOptions;
    const CStringW& argument = p.argv[p.index];
    if (p.Match(u"-?"))
        gWriteHelp();
    else if (gIsDialectArgument(argument))
        gSetDialects(argument);
    else if (p.Match(u"-1") || p.Match(u"-2"))
    {
        const bool isLayout = argument[1] == u'1';
        // NOTE: cell names lose their enclosing quotes as paths do; the setup writes them quoted.
        if (p.HasValue())
            gRunFiles[isLayout ? kRunFileLayout : kRunFileSchematic].cellName =
                p.value.UnquoteCopy().GetRaw();
        else if (isLayout)
            gWarn(u"__$$Translatable$$_Missing cell name after -1 option. Will ignore -1 flag");
        else
            gWarn(u"__$$Translatable$$_Missing cell name after -2 option. Will ignore -2 flag");
    }
    else if (p.Match(u"-b"))
    {
        o.excludeBulk = true;
        if (p.HasValue())
            gWarnWithText(u"__$$Translatable$$_The -b option does not take any arguments. Will ignore: %s",
                          p.value);
    }
    else if (p.Match(u"-c"))
    {
        if (p.HasValue())
            gParseConsiderOption(p.value);
        else
            gWarn(u"__$$Translatable$$_Missing group after -c option. Will default to NO groups");
    }
    else if (p.Match(u"-dg"))
    {
        if (p.HasValue())
            o.geometricTolerance = gParseEngineeringNumber(p.value.ToWide()) / 100;
        else
            gWarn(u"__$$Translatable$$_Missing value after -dg option. Will default to -dg0.01%%");
    }
    else if (p.Match(u"-dv"))
    {
        if (p.HasValue())
            o.valueTolerance = gParseEngineeringNumber(p.value.ToWide()) / 100;
        else
            gWarn(u"__$$Translatable$$_Missing value after -dv option. Will default to -dv5%%");
    }
    else if (p.MatchWide(u"-df", o.polarizedFets) || p.MatchWide(u"-db", o.polarizedBjts) ||
             p.MatchWide(u"-dr", o.polarizedResistors) || p.MatchWide(u"-dc", o.polarizedCapacitors) ||
             p.MatchWide(u"-dl", o.polarizedInductors))
    {
        // The match itself has stored the list.
    }
    else
        return false;
    return true;
}

// Tests 10 to 12.
bool gParseFileOptions(TParse& p)
{
    EngineOptions& o = gEngineOptions;
    if (p.Match(u"-e"))
    {
        if (p.HasValue())
            gOpenInputFile(kRunFileElementDefs, p.value, p.folder);
        else
            gWarn(u"__$$Translatable$$_Missing element definition file after -e option. Will ignore -e flag");
    }
    else if (p.Match(u"-f"))
    {
        if (p.HasValue())
            gAddVerbosity(p.value, kMaskFileAutomorph, kMaskFileFragmented, kMaskFileSeriesOrder,
                          kMaskFileDetails);
        else
            gWarn(u"__$$Translatable$$_Missing verbosity spec. after -f option.");
    }
    else if (p.Match(u"-h"))
    {
        o.writeFlatSchematic = p.HasValue();
        if (p.HasValue())
            gOpenOutputFile(kRunFileFlatSchematic, p.value);
        else
            gWarn(u"__$$Translatable$$_Missing Flatten schematic file after -h option. Will ignore -h flag");
    }
    else
        return false;
    return true;
}

// Tests 13 to 23.
bool gParseMiddleOptions(TParse& p)
{
    static const char16_t* const kMergeNames[kMergeModelListCount] = {u"-mr", u"-ml", u"-mc", u"-mb", u"-md",
                                                                      u"-mj", u"-mm", u"-ms", u"-mq", u"-mz"};
    EngineOptions& o = gEngineOptions;
    const CStringW& argument = p.argv[p.index];
    const bool isDashed = argument.size() >= 2 && argument[0] == u'-';
    if (p.Match(u"-i"))
    {
        o.fastIteration = true;
        if (p.HasValue())
            gWarnWithText(u"__$$Translatable$$_The -i option does not take any arguments. Will ignore: %s",
                          p.value);
        return true;
    }
    if (p.Match(u"-k"))
    {
        o.removeDisconnected = o.optimizeNetwork = true;
        return true;
    }
    if (p.Match(u"-l"))
    {
        if (p.HasValue())
            gOpenOutputFile(kRunFileMatchingResults, p.value);
        else
            gWarn(u"__$$Translatable$$_Missing Element list after -l option. Will ignore -l flag");
        return true;
    }
    for (int list = 0; list < kMergeModelListCount; ++list)
    {
        if (p.Match(kMergeNames[list]))
        {
            gSetModelList(o.mergeModels[list], p.value);
            o.optimizeNetwork = true;
            return true;
        }
    }
    if (p.Match(u"-n"))
        gSetNonPolar(p.value);
    // -O and -Q by their capital letter alone; they take a value as the other options do.
    else if (isDashed && argument[1] == u'O' && p.Match(u"-O"))
        o.optimizeNetwork = true;
    else if (p.Match(u"-o"))
    {
        if (p.HasValue())
            gOpenOutputFile(kRunFileOutput, p.value);
        else
            gWarn(u"__$$Translatable$$_Missing output file after -o option. Will ignore -o flag");
    }
    else if (p.Match(u"-p"))
    {
        if (p.HasValue())
        {
            gOpenInputFile(kRunFilePrematch, p.value, p.folder);
            o.prematchGiven = true;
        }
        else
            gWarn(u"__$$Translatable$$_Missing prematch file after -p option. will ignore -p flag");
    }
    else if (isDashed && argument[1] == u'Q' && p.Match(u"-Q"))
        gVerbosity |= kVerbosityQuiet;
    else if (p.Match(u"-q"))
        o.catchPermutedSeries = true;
    else if (p.Match(u"-g"))
        o.mergeSplitGates = true;
    else
        return false;
    return true;
}

// Tests 24 to 34.
bool gParseLastOptions(TParse& p)
{
    EngineOptions& o = gEngineOptions;
    if (p.Match(u"-rs"))
    {
        gSetModelList(o.seriesModels, p.value);
        o.seriesMerge = o.catchPermutedSeries = true;
    }
    else if (p.Match(u"-r"))
    {
        gSetModelList(o.seriesModels, p.value);
        o.seriesMerge = true;
    }
    else if (p.Match(u"-s"))
    {
        if (p.HasValue())
            gSetParasiticLimit(p.value);
        else
            gWarn(u"__$$Translatable$$_Missing parasitic tolerance after -s option.");
    }
    else if (p.Match(u"-t"))
    {
        o.writeFlatLayout = p.HasValue();
        if (p.HasValue())
            gOpenOutputFile(kRunFileFlatLayout, p.value);
        else
            gWarn(u"__$$Translatable$$_Missing Flatten layout file after -t option. Will ignore -t flag");
    }
    else if (p.Match(u"-u"))
    {
        gSetModelList(o.removeModels, p.value);
        o.optimizeNetwork = true;
    }
    else if (p.Match(u"-v"))
    {
        if (p.HasValue())
            gAddVerbosity(p.value, kMaskScreenAutomorph, kMaskScreenFragmented, kMaskScreenSeriesOrder,
                          kMaskScreenDetails);
        else
            gWarn(u"__$$Translatable$$_Missing verbosity spec. after -v option.");
    }
    else if (p.Match(u"-w"))
    {
        gSetModelList(o.softModels, p.value);
        o.optimizeNetwork = true;
    }
    else if (p.Match(u"-x"))
        o.removeShorted = o.optimizeNetwork = true;
    else if (p.Match(u"-y"))
        gSetAnswers(p.value);
    else if (p.Match(u"-z"))
    {
        gSetModelList(o.shortModels, p.value);
        o.optimizeNetwork = true;
    }
    else if (p.Match(u"-%"))
    {
        if (p.HasValue())
            gSetGranularity(p.value);
        else
            gWarn(u"__$$Translatable$$_Missing granularity level after -%% flag. Will default to -%%5");
    }
    else
        return false;
    return true;
}

// One argument, tested against the options in their fixed order; the index ends on the
// last argument the option consumed.
void gParseArgument(TParse& p)
{
    p.value.Empty();
    if (gParseFirstOptions(p) || gParseFileOptions(p) || gParseMiddleOptions(p) || gParseLastOptions(p))
        return;
    gTakePositional(p.argv[p.index]);
}

} // namespace

bool gMatchOption(const TArgumentVector& argv, std::size_t& index, const char16_t* name, CStringU& value)
{
    if (index >= argv.size() || name == nullptr)
        return false;
    const CStringW& argument = argv[index];
    const std::size_t nameLength = std::char_traits<char16_t>::length(name);
    if (argument.size() < nameLength)
        return false;
    for (std::size_t i = 0; i < nameLength; ++i)
    {
        if (gUpper(argument[i]) != gUpper(name[i]))
            return false;
    }
    if (argument.size() > nameLength)
        value = CStringU(argument.substr(nameLength));
    else if (index + 1 < argv.size() && (argv[index + 1].empty() || argv[index + 1][0] != u'-'))
        value = CStringU(argv[++index]);
    return true;
}

bool gMatchOptionWide(const TArgumentVector& argv, std::size_t& index, const char16_t* name, CStringW& list)
{
    CStringU value(list);
    if (!gMatchOption(argv, index, name, value))
        return false;
    list = value.ToWide();
    return true;
}

void gParseConsiderOption(const CStringU& value)
{
    EngineOptions& o = gEngineOptions;
    auto consider = [&o](std::initializer_list<ConsiderParam> params)
    {
        for (ConsiderParam param : params)
            o.considerParams[param] = true;
    };
    gForEachChar(value,
                 [&](char16_t ch)
                 {
                     switch (ch)
                     {
                     case u'0':
                         consider({kParamResistorR, kParamCapacitorC, kParamMosLength, kParamMosWidth});
                         o.mosLengthWidthConsidered = true;
                         break;
                     case u'1':
                         consider({kParamCapacitorC, kParamInductorL, kParamResistorR});
                         break;
                     case u'2':
                         consider({kParamMosLength, kParamMosWidth});
                         o.mosLengthWidthConsidered = true;
                         break;
                     case u'3':
                         consider({kParamMosSourceArea, kParamMosDrainArea, kParamMosSourcePerimeter,
                                   kParamMosDrainPerimeter});
                         break;
                     case u'4':
                         consider({kParamGaAsFetArea, kParamDiodeArea, kParamJfetArea, kParamBjtArea,
                                   kParamMesfetArea});
                         break;
                     case u'5':
                         consider({kParamTlineZ0});
                         break;
                     case u'6':
                         consider({kParamTlineTD, kParamTlineF, kParamTlineNL});
                         break;
                     case u'7':
                         consider({kParamMosNRD, kParamMosNRS, kParamMosNRG, kParamMosNRB});
                         break;
                     case u'8':
                         consider({kParamSubcircuit});
                         break;
                     default:
                         gWarnWithChar(u"__$$Translatable$$_Ignoring parameter consideration option %c", ch);
                         break;
                     }
                 });
}

void gParseCommandLineOptions(const TArgumentVector& argv, const TCommandLineSetup* setup)
{
    gEngineOptions.writeFlatLayout = false;
    gEngineOptions.writeFlatSchematic = false;

    const CStringU noFolder;
    TParse parse(argv, setup != nullptr ? setup->folder : noFolder);
    for (parse.index = 1; parse.index < argv.size(); ++parse.index)
        gParseArgument(parse);

    if (!gRunFiles[kRunFileLayout].HasPath() || !gRunFiles[kRunFileSchematic].HasPath())
        gMessageNoFile(kMsgErrorNoFile,
                       gTranslateU(u"__$$Translatable$$_zmc requires two SPICE input files"));
    gOpenRunOutputFiles(parse.folder);
}

void gProcessCommandLine(TArgumentVector& argv, const TCommandLineSetup* setup)
{
    gParseCommandLineOptions(argv, setup);

    if (gRunFiles[kRunFileOutput].file != nullptr)
        gSetVerificationField(gTranslateU(u"__$$Translatable$$_Writing..."), kFieldOutputStatus);
    gWriteOutputHeader(setup != nullptr ? &setup->documentPath : nullptr);

    gOutputMessage(kMaskRunLog, true, gTranslateU(u"__$$Translatable$$_Command line:"));
    for (CStringW& argument : argv)
    {
        gFormatOutput(kMaskRunLog, false, CStringU("%s "), argument);
        // Arguments built for a window or queue run belong to this run and are released
        // once echoed; a command-line run's are the process's own.
        if (gRunMode != kRunModeCommandLine)
            CStringW().swap(argument);
    }
    gOutputMessage(kMaskRunLog, true, CStringU());
}
