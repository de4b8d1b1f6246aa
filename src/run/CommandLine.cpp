// The option parser of the engine command line and the processing around it (window
// status, output header, echo). One table, kOptions, lists the options in the order an
// argument is tested against them; the same table gives the help text of -?.
#include "run/CommandLine.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "context/OutputRouter.h"
#include "context/RunFiles.h"
#include "context/RunState.h"
#include "netlist/NetlistLoader.h"
#include "platform/CodePage.h"
#include "run/ConfigReport.h"
#include "run/OutputFiles.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Search.h"
#include "util/EngineeringScan.h"
#include "util/FileSystem.h"
#include "util/Path.h"
#include "util/SystemInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The program name of the usage line.
const char* const kProgramName = "zmc64";
// The largest tolerance of -dv and -dg, in percent: at 100 every two values of one sign are
// equal already.
constexpr double kMaxTolerancePercent = 100.0;
// A dialect argument is at least this long and ends in kDialectSuffix.
constexpr std::size_t kDialectArgumentMinLength = 7;
const char16_t* const kDialectSuffix = u"SPICE";
// The dialect option well formed: a dash and two letters before kDialectSuffix.
constexpr std::size_t kDialectLettersEnd = 3;
// The letter that names each dialect (NetlistDialect) in the dialect option.
const char kDialectLetters[] = "fhpcv";
static_assert(std::size(kDialectLetters) == kDialectVerilog + 2);

// ---- message texts ----

const char16_t kTextUsage[] = u"__$$Translatable$$_Usage: %s <layout_netlist> <schematic_netlist> [options]";
const char16_t kTextMissingLayoutCell[] =
    u"__$$Translatable$$_Missing cell name after -1 option. Will ignore -1 flag";
const char16_t kTextMissingSchematicCell[] =
    u"__$$Translatable$$_Missing cell name after -2 option. Will ignore -2 flag";
const char16_t kTextBulkTakesNoValue[] =
    u"__$$Translatable$$_The -b option does not take any arguments. Will ignore: %s";
const char16_t kTextMissingConsiderGroup[] =
    u"__$$Translatable$$_Missing group after -c option. Will default to NO groups";
const char16_t kTextMissingGeometricTolerance[] =
    u"__$$Translatable$$_Missing value after -dg option. Will default to -dg0.01%%";
const char16_t kTextMissingValueTolerance[] =
    u"__$$Translatable$$_Missing value after -dv option. Will default to -dv5%%";
const char16_t kTextMissingElementDefinitions[] =
    u"__$$Translatable$$_Missing element definition file after -e option. Will ignore -e flag";
const char16_t kTextMissingFileVerbosity[] = u"__$$Translatable$$_Missing verbosity spec. after -f option.";
const char16_t kTextMissingFlatSchematic[] =
    u"__$$Translatable$$_Missing Flatten schematic file after -h option. Will ignore -h flag";
const char16_t kTextFastIterationTakesNoValue[] =
    u"__$$Translatable$$_The -i option does not take any arguments. Will ignore: %s";
const char16_t kTextMissingMatchingResults[] =
    u"__$$Translatable$$_Missing Element list after -l option. Will ignore -l flag";
const char16_t kTextMissingOutput[] =
    u"__$$Translatable$$_Missing output file after -o option. Will ignore -o flag";
const char16_t kTextMissingPrematch[] =
    u"__$$Translatable$$_Missing prematch file after -p option. will ignore -p flag";
const char16_t kTextMissingParasitic[] = u"__$$Translatable$$_Missing parasitic tolerance after -s option.";
const char16_t kTextMissingFlatLayout[] =
    u"__$$Translatable$$_Missing Flatten layout file after -t option. Will ignore -t flag";
const char16_t kTextMissingScreenVerbosity[] = u"__$$Translatable$$_Missing verbosity spec. after -v option.";
const char16_t kTextMissingGranularity[] =
    u"__$$Translatable$$_Missing granularity level after -%% flag. Will default to -%%5";
const char16_t kTextBadAnswer[] = u"__$$Translatable$$_Invalid argument for -y: will ignore %c";
const char16_t kTextMissingRmin[] = u"__$$Translatable$$_Missing parametric tolerance for Rmin";
const char16_t kTextMissingRmax[] = u"__$$Translatable$$_Missing parametric tolerance for Rmax";
const char16_t kTextMissingCmin[] = u"__$$Translatable$$_Missing parametric tolerance for Cmin";
const char16_t kTextMissingCmax[] = u"__$$Translatable$$_Missing parametric tolerance for Cmax";
const char16_t kTextBadParasitic[] = u"__$$Translatable$$_Illegal parasitic tolerance option: %s";
const char16_t kTextBadGranularity[] =
    u"__$$Translatable$$_Illegal granularity level %s after -%% flag. Will default to -%%5";
const char16_t kTextUnrecognized[] = u"__$$Translatable$$_Ignoring unrecognized command line argument : %s";
const char16_t kTextNegativeValueTolerance[] =
    u"__$$Translatable$$_Illegal value tolerance %s after -dv option: a tolerance cannot be negative";
const char16_t kTextBadValueTolerance[] =
    u"__$$Translatable$$_Illegal value tolerance %s after -dv option: a tolerance is a number of percent "
    u"from 0 to 100";
const char16_t kTextNegativeGeometricTolerance[] =
    u"__$$Translatable$$_Illegal geometric tolerance %s after -dg option: a tolerance cannot be negative";
const char16_t kTextBadGeometricTolerance[] =
    u"__$$Translatable$$_Illegal geometric tolerance %s after -dg option: a tolerance is a number of percent "
    u"from 0 to 100";
const char16_t kTextBadParasiticLimit[] =
    u"__$$Translatable$$_Illegal parasitic tolerance %s after -s option: a limit is a number of at least 0";
const char16_t kTextBadConsiderGroup[] = u"__$$Translatable$$_Ignoring parameter consideration option %c";
const char16_t kTextTwoNetlists[] = u"__$$Translatable$$_zmc requires two SPICE input files";
const char16_t kTextNoNetlistGiven[] = u"__$$Translatable$$_No netlist is given.";
const char16_t kTextOneNetlistGiven[] = u"__$$Translatable$$_The only netlist given is %s";
const char16_t kTextTakenAsDialect[] =
    u"__$$Translatable$$_%s is taken as the dialect option -<layout_type><schematic_type>SPICE: no file "
    u"of that name exists";
const char16_t kTextOptionTakesNoValue[] =
    u"__$$Translatable$$_The %s option does not take any arguments. Will ignore: %s";
const char16_t kTextBadNonPolarLetter[] = u"__$$Translatable$$_Ignoring non-polarized device option %c";
const char16_t kTextBadFileVerbosity[] = u"__$$Translatable$$_Ignoring file verbosity option %c";
const char16_t kTextBadScreenVerbosity[] = u"__$$Translatable$$_Ignoring screen verbosity option %c";
const char16_t kTextMissingModelList[] = u"__$$Translatable$$_The %s option needs a model list (ALL or "
                                         u"/name/...); none given, so it does nothing.";
const char16_t kTextMissingExceptionList[] =
    u"__$$Translatable$$_The %s option needs a model list (/name/...); none given, so it does nothing.";
const char16_t kTextMatchedByCase[] = u"__$$Translatable$$_%s is read as the option %s: "
                                      u"options are matched without regard to case, except -O and -Q";
const char16_t kTextDialectAsRead[] = u"__$$Translatable$$_%s is read as the dialect option %s: "
                                      u"the layout netlist as %s, the schematic netlist as %s";
const char16_t kTextWriting[] = u"__$$Translatable$$_Writing...";
const char16_t kTextCommandLine[] = u"__$$Translatable$$_Command line:";

// The state of one parse: the arguments, the argument being examined and what its option
// matched.
struct TParse
{
    TParse(const TArgumentVector& arguments, const CStringU& setupFolder)
        : argv(arguments), folder(setupFolder)
    {
    }

    const TArgumentVector& argv;
    const CStringU& folder; // the setup's folder, empty without a setup
    std::size_t index = 0;
    CStringU value;                       // the option's value, emptied before each argument
    std::vector<CStringU> takenAsDialect; // arguments without '-' taken as the dialect option

    const CStringW& Argument() const { return argv[index]; }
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
    TOpenToRead found = TOpenToRead::kFailed;
    std::FILE* file = gTryOpenFile(path, CStringU("r"), &found);
    if (found == TOpenToRead::kNotRegular)
        gMessageNoFile(kMsgErrorNoFile, gFormat(gTranslateU(kTextNotRegularFile), path));
    if (file == nullptr)
        file = gOpenFile(gRunFilePath(folder, path), CStringU("r"));
    gRunFiles[slot].file = file;
}

// ---- numbers ----

// An option's number: the engineering number (in the user's suffix set) that makes up the
// whole text, blanks around it allowed (gReadWholeEngineeringNumberW); a value in percent may
// be followed by its unit, "%" (or "%%", as the warnings of a missing tolerance write it),
// which is taken off first. Nothing when anything else stands in the text, or when the value
// is not finite.
// NOTE: "%" is also the suffix of a hundredth: left on a tolerance in percent, "5%" would
// read as 0.05 percent.
std::optional<double> gReadOptionNumber(const CStringU& text, bool isPercent)
{
    CStringW wide = text.ToWide();
    if (isPercent)
    {
        while (!wide.empty() && gIsAsciiSpace(wide.back()))
            wide.pop_back();
        for (int unit = 0; unit < 2 && !wide.empty() && wide.back() == u'%'; ++unit)
            wide.pop_back();
    }
    return gReadWholeEngineeringNumberW(wide.c_str(), TNumberTail::kNothing);
}

// ---- what the options do ----

// Whether an argument that does not begin with '-' names an existing file, as written or
// against the setup's folder: such an argument is a netlist, whatever its name ends in.
bool gNamesExistingFile(const CStringW& argument, const CStringU& folder)
{
    if (argument.empty() || argument[0] == u'-')
        return false;
    const CStringU path = CStringU(argument).Unquote();
    if (path.IsEmpty())
        return false;
    return gFileExists(gNetlistFullPath(CStringU(), path.GetRaw())) ||
           (!folder.IsEmpty() && gFileExists(gNetlistFullPath(folder, path.GetRaw())));
}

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

// The dialect a letter of the dialect option names, in either case; nothing for any other
// character.
std::optional<int> gDialectOfLetter(char16_t letter)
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
    // Ferrox netlist, which as the schematic's would otherwise take the layout's dialect.
    case u'T':
        return kDialectFerrox;
    case u'V':
        return kDialectVerilog;
    default:
        return std::nullopt;
    }
}

// -f and -v: the letters A, F, P, R switch on their categories; any other character warns
// with badLetterText.
void gAddVerbosity(const CStringU& letters, const char16_t* badLetterText, int automorph, int fragmented,
                   int permuted, int details)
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
                         gWarnWithChar(badLetterText, ch);
                         break;
                     }
                 });
}

// -n: without letters R, C and L are non-polar; with letters each names its device kind,
// and any other character warns.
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
                         gWarnWithChar(kTextBadNonPolarLetter, ch);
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
                         gWarnWithChar(kTextBadAnswer, ch);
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
        {"rmin", &EngineOptions::rMin, kParamResistorR, kTextMissingRmin},
        {"rmax", &EngineOptions::rMax, kParamResistorR, kTextMissingRmax},
        {"cmin", &EngineOptions::cMin, kParamCapacitorC, kTextMissingCmin},
        {"cmax", &EngineOptions::cMax, kParamCapacitorC, kTextMissingCmax},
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
        // 1e-15 and not 1. A negative limit would switch the limit off without a word.
        const std::optional<double> value = gReadOptionNumber(number, false);
        if (!value || *value < 0)
        {
            gFormatMessage(kMsgErrorNoFile, gTranslateU(kTextBadParasiticLimit), text);
            return;
        }
        gEngineOptions.*limit.limit = *value;
        gEngineOptions.considerParams[limit.param] = true;
        gEngineOptions.optimizeNetwork = true;
        return;
    }
    gWarnWithText(kTextBadParasitic, name);
}

// -%: the progress granularity, 0 to 100.
void gSetGranularity(const CStringU& text)
{
    // NOTE: the range is tested on the truncated double, so that a huge value is refused
    // rather than converted to an int it does not fit. A text that is no number is refused
    // the same way, rather than set the granularity 0.
    const std::optional<double> value = gReadOptionNumber(text, false);
    const double level = value ? std::trunc(*value) : -1;
    if (level >= 0 && level <= 100)
        gEngineOptions.granularity = static_cast<int>(level);
    else
        gWarnWithText(kTextBadGranularity, text);
}

// Whether the model list is the word ALL, which names every class.
bool gIsAllModels(const std::string& list)
{
    return gUtf8CompareNoCase(CStringU::FromRaw(list).GetUtf8(), "ALL") == 0;
}

// The list with the names of value added: a list option given again adds to its list. A
// '/' goes between the two when neither supplies one, so that no two names run together.
template <class TText> void gAddToList(TText& list, const TText& value)
{
    if (value.empty())
        return;
    if (!list.empty() && list.back() != '/' && value.front() != '/')
        list += '/';
    list += value;
}

// The model-list options (-m<c>, -r, -rs, -u, -w, -z): a value adds its names to the list,
// an option without one keeps the list it had. ALL, given before or now, names every class
// and stays the whole list.
// NOTE: lists add up rather than the last one winning, so that -u /A/ -u /B/ removes both.
void gSetModelList(CStringA& list, const CStringU& value)
{
    if (value.IsEmpty() || gIsAllModels(list))
        return;
    if (gIsAllModels(value.GetRaw()))
    {
        list = value.GetRaw();
        return;
    }
    gAddToList(list, value.GetRaw());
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
        gFormatMessage(kMsgErrorNoFile, gTranslateU(kTextUnrecognized), CStringU(argument));
        return;
    }
    // An empty path (an empty argument, or only quotes) sets nothing.
    const CStringU path = CStringU(argument).Unquote();
    RunFileRec& target = layout.HasPath() ? schematic : layout;
    target.path = path.GetRaw();
}

// The error of a run without two netlists: its first line, then what the arguments gave as
// netlists and each argument that was taken as the dialect option for want of a file.
CStringU gMissingNetlistsText(const TParse& p)
{
    CStringU text = gTranslateU(kTextTwoNetlists);
    text += "\n";
    const RunFileRec& layout = gRunFiles[kRunFileLayout];
    if (layout.HasPath())
        text += gFormat(gTranslateU(kTextOneNetlistGiven), CStringU::FromRaw(layout.path));
    else
        text += gTranslateU(kTextNoNetlistGiven);
    for (const CStringU& argument : p.takenAsDialect)
        text += CStringU("\n") + gFormat(gTranslateU(kTextTakenAsDialect), argument);
    return text;
}

// ---- the options ----

// How an option's name is tested against an argument.
enum class TOptionMatch
{
    kPrefix,   // the name is a case-insensitive prefix of the argument (gMatchOption)
    kCapital,  // as kPrefix, and the argument's second character is the name's capital exactly
    kWideList, // as kPrefix, the value added to a wide list
    kDialect,  // a dialect argument such as -fhSPICE, which takes no value; not an existing file
    kExact,    // the whole argument is the name, in this case; no value
};

// The groups of the help text, in the order it lists them.
enum class THelpGroup
{
    kNone,             // not listed
    kCellsAndDialects, // cell names and netlist dialects
    kFiles,            // input and output files
    kNetworkChanges,   // what is removed, shorted or merged before the comparison
    kParameters,       // which parameters are compared, and how closely
    kDeviceTerminals,  // bulk and polarity of device terminals
    kControl,          // iteration, answers and verbosity
};

// The heading of each help group, by THelpGroup.
const char16_t* const kHelpHeadings[] = {
    nullptr,
    u"__$$Translatable$$_Options:",
    u"__$$Translatable$$_Files:",
    u"__$$Translatable$$_Optimize network:",
    u"__$$Translatable$$_Parameters:",
    u"__$$Translatable$$_Device options:",
    u"__$$Translatable$$_Control options:",
};
static_assert(std::size(kHelpHeadings) == static_cast<std::size_t>(THelpGroup::kControl) + 1);

// One option of the command line.
struct TOption
{
    const char16_t* name; // matched against the argument; the dialect option's is its help form
    TOptionMatch match = TOptionMatch::kPrefix;     // how
    void (*apply)(TParse& p) = nullptr;             // what the option does once matched; null: nothing
    const char16_t* missingValue = nullptr;         // the warning when no value comes, apply then skipped
    const char16_t* missingList = nullptr;          // the warning (%s: the name) when no model list comes
    bool EngineOptions::*offWithoutValue = nullptr; // the flag that a missing value switches off
    bool takesNegativeNumber = false;               // a next argument that is a negative number is its value
    bool takesNoValue = false;                      // a next argument taken as its value is warned about
    CStringW EngineOptions::*wideList = nullptr;    // kWideList: the list that the value adds to
    THelpGroup helpGroup = THelpGroup::kNone;       // where the help lists the option
    int helpOrder = 0;                              // the option's place in its help group
    const char16_t* help = nullptr;                 // its help line; null: listed on another's or not at all
};

void gWriteHelp(TParse& p);
void gWriteVersion(TParse& p);

// The dialect option: the layout's dialect from the argument's second character (the
// program's own for a character that names none), the schematic's from its third (the
// layout's for a character that names none); whatever else stands before "SPICE" is not
// read. An argument that is not a dash, two dialect letters and "SPICE" is warned about,
// with the dialects it was read as, so that a slip (-hxSPICE) or a netlist that is not
// there (chip.spice) does not choose a reader unseen.
void gSetDialects(TParse& p)
{
    const CStringW& argument = p.Argument();
    if (argument[0] != u'-')
        p.takenAsDialect.push_back(CStringU(argument));
    const std::optional<int> layoutLetter = gDialectOfLetter(argument[1]);
    const std::optional<int> schematicLetter = gDialectOfLetter(argument[2]);
    const int layout = layoutLetter.value_or(kDialectFerrox);
    const int schematic = schematicLetter.value_or(layout);
    gRunFiles[kRunFileLayout].dialect = layout;
    gRunFiles[kRunFileSchematic].dialect = schematic;

    const std::size_t wellFormedLength =
        kDialectLettersEnd + std::char_traits<char16_t>::length(kDialectSuffix);
    if (argument[0] == u'-' && argument.size() == wellFormedLength && layoutLetter && schematicLetter)
        return;
    const CStringU asRead =
        gFormat(CStringU("-%c%cSPICE"), kDialectLetters[layout], kDialectLetters[schematic]);
    gFormatWarning(gTranslateU(kTextDialectAsRead), CStringU(argument), asRead, gGetNetlistFormatName(layout),
                   gGetNetlistFormatName(schematic));
}

// NOTE: cell names lose their enclosing quotes as paths do; the setup writes them quoted.
void gSetLayoutCell(TParse& p)
{
    gRunFiles[kRunFileLayout].cellName = p.value.UnquoteCopy().GetRaw();
}

void gSetSchematicCell(TParse& p)
{
    gRunFiles[kRunFileSchematic].cellName = p.value.UnquoteCopy().GetRaw();
}

void gSetExcludeBulk(TParse& p)
{
    gEngineOptions.excludeBulk = true;
    if (p.HasValue())
        gWarnWithText(kTextBulkTakesNoValue, p.value);
}

// A tolerance in percent, from 0 to 100 (the range the setup's page allows), as a fraction;
// nothing, after the option's error, for any other text.
// NOTE: a negative tolerance has its own error, whether written as a separate argument
// ("-dv -50%", which the option takes as its value) or in one ("-dv-50%"). A text that is no
// number is not a tolerance of 0, and 1e999 not an infinite one, under which every value
// would be equal.
std::optional<double> gReadTolerance(const CStringU& text, const char16_t* negativeText,
                                     const char16_t* badText)
{
    const std::optional<double> percent = gReadOptionNumber(text, true);
    if (percent && *percent >= 0 && *percent <= kMaxTolerancePercent)
        return *percent / 100;
    gFormatMessage(kMsgErrorNoFile, gTranslateU(percent && *percent < 0 ? negativeText : badText), text);
    return std::nullopt;
}

void gSetGeometricTolerance(TParse& p)
{
    if (const std::optional<double> tolerance =
            gReadTolerance(p.value, kTextNegativeGeometricTolerance, kTextBadGeometricTolerance))
        gEngineOptions.geometricTolerance = *tolerance;
}

void gSetValueTolerance(TParse& p)
{
    if (const std::optional<double> tolerance =
            gReadTolerance(p.value, kTextNegativeValueTolerance, kTextBadValueTolerance))
        gEngineOptions.valueTolerance = *tolerance;
}

// Whether the argument is a negative number ("-50%", "-.5"), which an option that takes a
// number takes as its value instead of as an option.
bool gIsNegativeNumber(const CStringW& argument)
{
    return argument.size() >= 2 && argument[0] == u'-' && (gIsAsciiDigit(argument[1]) || argument[1] == u'.');
}

void gSetFileVerbosity(TParse& p)
{
    gAddVerbosity(p.value, kTextBadFileVerbosity, kMaskFileAutomorph, kMaskFileFragmented,
                  kMaskFileSeriesOrder, kMaskFileDetails);
}

void gSetScreenVerbosity(TParse& p)
{
    gAddVerbosity(p.value, kTextBadScreenVerbosity, kMaskScreenAutomorph, kMaskScreenFragmented,
                  kMaskScreenSeriesOrder, kMaskScreenDetails);
}

void gSetFlatSchematic(TParse& p)
{
    gEngineOptions.writeFlatSchematic = true;
    gOpenOutputFile(kRunFileFlatSchematic, p.value);
}

void gSetFlatLayout(TParse& p)
{
    gEngineOptions.writeFlatLayout = true;
    gOpenOutputFile(kRunFileFlatLayout, p.value);
}

void gSetFastIteration(TParse& p)
{
    gEngineOptions.fastIteration = true;
    if (p.HasValue())
        gWarnWithText(kTextFastIterationTakesNoValue, p.value);
}

void gSetPrematch(TParse& p)
{
    gOpenInputFile(kRunFilePrematch, p.value, p.folder);
    gEngineOptions.prematchGiven = true;
}

// -m<c>: one merge list, chosen by the option's letter.
template <MergeModelList kList> void gSetMergeList(TParse& p)
{
    gSetModelList(gEngineOptions.mergeModels[kList], p.value);
    gEngineOptions.optimizeNetwork = true;
}

// -u, -w, -z: a list of models to remove, soft-connect or short.
template <CStringA EngineOptions::*kList> void gSetNetworkList(TParse& p)
{
    gSetModelList(gEngineOptions.*kList, p.value);
    gEngineOptions.optimizeNetwork = true;
}

void gSetPermutableSeries(TParse& p)
{
    gSetModelList(gEngineOptions.seriesModels, p.value);
    gEngineOptions.seriesMerge = gEngineOptions.catchPermutedSeries = true;
}

void gSetSeries(TParse& p)
{
    gSetModelList(gEngineOptions.seriesModels, p.value);
    gEngineOptions.seriesMerge = true;
}

// The options in the order an argument is tested against them: the first whose name
// matches takes the argument, so a longer name stands before a shorter one that is its
// prefix (-rs before -r) and -O, -Q stand before -o, -q.
const TOption kOptions[] = {
    {.name = u"-?", .apply = gWriteHelp, .takesNoValue = true},
    // The names every command answers; the program answers them before any run
    // (app/CommandLineStart.h), a run writes them into its log.
    {.name = u"--help", .match = TOptionMatch::kExact, .apply = gWriteHelp},
    {.name = u"--version", .match = TOptionMatch::kExact, .apply = gWriteVersion},
    {.name = u"-<layout_type><schematic_type>SPICE",
     .match = TOptionMatch::kDialect,
     .apply = gSetDialects,
     .helpGroup = THelpGroup::kCellsAndDialects,
     .helpOrder = 2,
     .help = u"__$$Translatable$$_\t-<layout_type><schematic_type>SPICE "
             u"(where <type> = f(errox), h(spice), c(dl), p(spice), v(erilog))"},
    {.name = u"-1",
     .apply = gSetLayoutCell,
     .missingValue = kTextMissingLayoutCell,
     .helpGroup = THelpGroup::kCellsAndDialects,
     .helpOrder = 1,
     .help = u"__$$Translatable$$_\t-1 <layout_cellname> -2 <schematic_cellname> : (optional) cell names to "
             u"compare"},
    {.name = u"-2", .apply = gSetSchematicCell, .missingValue = kTextMissingSchematicCell},
    {.name = u"-b",
     .apply = gSetExcludeBulk,
     .helpGroup = THelpGroup::kDeviceTerminals,
     .helpOrder = 1,
     .help = u"__$$Translatable$$_\t-b  : Exclude bulk terminal"},
    {.name = u"-c",
     .apply = [](TParse& p) { gParseConsiderOption(p.value); },
     .missingValue = kTextMissingConsiderGroup,
     .helpGroup = THelpGroup::kParameters,
     .helpOrder = 1,
     .help = u"__$$Translatable$$_\t-c <nnn> : Consider 1: RLC, 2: Mosfet LW, 3: Mosfet S/D area, 4: Other "
             u"areas, "
             u"5: Transmission line impedance, 6: Transmission line delay, frequency and length, "
             u"7: Mosfet NRD/NRS/NRG/NRB, 8: Subckt parameters"},
    {.name = u"-dg",
     .apply = gSetGeometricTolerance,
     .missingValue = kTextMissingGeometricTolerance,
     .takesNegativeNumber = true,
     .helpGroup = THelpGroup::kParameters,
     .helpOrder = 2,
     .help = u"__$$Translatable$$_\t-dg <geometric tolerance in %>"},
    {.name = u"-dv",
     .apply = gSetValueTolerance,
     .missingValue = kTextMissingValueTolerance,
     .takesNegativeNumber = true,
     .helpGroup = THelpGroup::kParameters,
     .helpOrder = 3,
     .help = u"__$$Translatable$$_\t-dv <value tolerance in %>"},
    {.name = u"-df",
     .match = TOptionMatch::kWideList,
     .missingList = kTextMissingExceptionList,
     .wideList = &EngineOptions::polarizedFets,
     .helpGroup = THelpGroup::kDeviceTerminals,
     .helpOrder = 3,
     .help = u"__$$Translatable$$_\t-df <polarized classes> : polarized mosfets"},
    {.name = u"-db",
     .match = TOptionMatch::kWideList,
     .missingList = kTextMissingExceptionList,
     .wideList = &EngineOptions::polarizedBjts,
     .helpGroup = THelpGroup::kDeviceTerminals,
     .helpOrder = 4,
     .help = u"__$$Translatable$$_\t-db <polarized classes> : polarized bjts"},
    {.name = u"-dr",
     .match = TOptionMatch::kWideList,
     .missingList = kTextMissingExceptionList,
     .wideList = &EngineOptions::polarizedResistors,
     .helpGroup = THelpGroup::kDeviceTerminals,
     .helpOrder = 5,
     .help = u"__$$Translatable$$_\t-dr <polarized classes> : polarized resistors"},
    {.name = u"-dc",
     .match = TOptionMatch::kWideList,
     .missingList = kTextMissingExceptionList,
     .wideList = &EngineOptions::polarizedCapacitors,
     .helpGroup = THelpGroup::kDeviceTerminals,
     .helpOrder = 6,
     .help = u"__$$Translatable$$_\t-dc <polarized classes> : polarized capacitors"},
    {.name = u"-dl",
     .match = TOptionMatch::kWideList,
     .missingList = kTextMissingExceptionList,
     .wideList = &EngineOptions::polarizedInductors,
     .helpGroup = THelpGroup::kDeviceTerminals,
     .helpOrder = 7,
     .help = u"__$$Translatable$$_\t-dl <polarized classes> : polarized inductors"},
    {.name = u"-e",
     .apply = [](TParse& p) { gOpenInputFile(kRunFileElementDefs, p.value, p.folder); },
     .missingValue = kTextMissingElementDefinitions,
     .helpGroup = THelpGroup::kFiles,
     .helpOrder = 3,
     .help = u"__$$Translatable$$_\t-e <input element definition file>"},
    {.name = u"-f",
     .apply = gSetFileVerbosity,
     .missingValue = kTextMissingFileVerbosity,
     .helpGroup = THelpGroup::kControl,
     .helpOrder = 3,
     .help = u"__$$Translatable$$_\t-f <file  verbosity> : "
             u"F = fragmented classes, A = automorph classes, P = permuted series Mosfets ,  R = "
             u"optimization details"},
    {.name = u"-h",
     .apply = gSetFlatSchematic,
     .missingValue = kTextMissingFlatSchematic,
     .offWithoutValue = &EngineOptions::writeFlatSchematic,
     .helpGroup = THelpGroup::kFiles,
     .helpOrder = 5,
     .help = u"__$$Translatable$$_\t-h <output flattened schematic file>"},
    {.name = u"-i",
     .apply = gSetFastIteration,
     .helpGroup = THelpGroup::kControl,
     .helpOrder = 1,
     .help = u"__$$Translatable$$_\t-i : fast iteration"},
    {.name = u"-k",
     .apply = [](TParse&) { gEngineOptions.removeDisconnected = gEngineOptions.optimizeNetwork = true; },
     .takesNoValue = true,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 2,
     .help = u"__$$Translatable$$_\t-k : remove disconnected devices"},
    {.name = u"-l",
     .apply = [](TParse& p) { gOpenOutputFile(kRunFileMatchingResults, p.value); },
     .missingValue = kTextMissingMatchingResults,
     .helpGroup = THelpGroup::kFiles,
     .helpOrder = 2,
     .help = u"__$$Translatable$$_\t-l <output matching results>"},
    {.name = u"-mr",
     .apply = gSetMergeList<kMergeResistors>,
     .missingList = kTextMissingModelList,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 6,
     .help = u"__$$Translatable$$_\t-m<c> <model list> : models to merge; "
             u"<c> = rlcbdjqz (spice element), m (parallel mosfet), s (series mosfet)"},
    {.name = u"-ml", .apply = gSetMergeList<kMergeInductors>, .missingList = kTextMissingModelList},
    {.name = u"-mc", .apply = gSetMergeList<kMergeCapacitors>, .missingList = kTextMissingModelList},
    {.name = u"-mb", .apply = gSetMergeList<kMergeGaAsFets>, .missingList = kTextMissingModelList},
    {.name = u"-md", .apply = gSetMergeList<kMergeDiodes>, .missingList = kTextMissingModelList},
    {.name = u"-mj", .apply = gSetMergeList<kMergeJfets>, .missingList = kTextMissingModelList},
    {.name = u"-mm", .apply = gSetMergeList<kMergeMosfets>, .missingList = kTextMissingModelList},
    {.name = u"-ms", .apply = gSetMergeList<kMergeSeriesMosfets>, .missingList = kTextMissingModelList},
    {.name = u"-mq", .apply = gSetMergeList<kMergeBjts>, .missingList = kTextMissingModelList},
    {.name = u"-mz", .apply = gSetMergeList<kMergeMesfets>, .missingList = kTextMissingModelList},
    {.name = u"-n",
     .apply = [](TParse& p) { gSetNonPolar(p.value); },
     .helpGroup = THelpGroup::kDeviceTerminals,
     .helpOrder = 2,
     .help = u"__$$Translatable$$_\t-n <ccc> : if no argument, make rlc non-polarized; "
             u"if argument (rlcqf) present, make that type nonpolarized"},
    {.name = u"-O",
     .match = TOptionMatch::kCapital,
     .apply = [](TParse&) { gEngineOptions.optimizeNetwork = true; },
     .takesNoValue = true,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 1,
     .help = u"__$$Translatable$$_\t-O : optimize network"},
    {.name = u"-o",
     .apply = [](TParse& p) { gOpenOutputFile(kRunFileOutput, p.value); },
     .missingValue = kTextMissingOutput,
     .helpGroup = THelpGroup::kFiles,
     .helpOrder = 1,
     .help = u"__$$Translatable$$_\t-o <output file>"},
    {.name = u"-p",
     .apply = gSetPrematch,
     .missingValue = kTextMissingPrematch,
     .helpGroup = THelpGroup::kFiles,
     .helpOrder = 4,
     .help = u"__$$Translatable$$_\t-p <input prematch file name>"},
    {.name = u"-Q",
     .match = TOptionMatch::kCapital,
     .apply = [](TParse&) { gVerbosity |= kVerbosityQuiet; },
     .takesNoValue = true,
     .helpGroup = THelpGroup::kControl,
     .helpOrder = 5,
     .help = u"__$$Translatable$$_\t-Q : quiet mode"},
    {.name = u"-q",
     .apply = [](TParse&) { gEngineOptions.catchPermutedSeries = true; },
     .takesNoValue = true,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 9,
     .help = u"__$$Translatable$$_\t-q : catch permuted series mosfets"},
    {.name = u"-g",
     .apply = [](TParse&) { gEngineOptions.mergeSplitGates = true; },
     .takesNoValue = true,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 10,
     .help = u"__$$Translatable$$_\t-g : merge split gates"},
    {.name = u"-rs",
     .apply = gSetPermutableSeries,
     .missingList = kTextMissingModelList,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 7,
     .help = u"__$$Translatable$$_\t-rs <models> : series-permutable mosfet models (report different "
             u"permutations)"},
    {.name = u"-r",
     .apply = gSetSeries,
     .missingList = kTextMissingModelList,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 8,
     .help = u"__$$Translatable$$_\t-r <models> : series-permutable mosfet models"},
    {.name = u"-s",
     .apply = [](TParse& p) { gSetParasiticLimit(p.value); },
     .missingValue = kTextMissingParasitic,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 11,
     .help = u"__$$Translatable$$_\t-s <name>=<value> : parasitic tolerances (<name> can be rmin, rmax, cmin "
             u"or cmax)"},
    {.name = u"-t",
     .apply = gSetFlatLayout,
     .missingValue = kTextMissingFlatLayout,
     .offWithoutValue = &EngineOptions::writeFlatLayout,
     .helpGroup = THelpGroup::kFiles,
     .helpOrder = 6,
     .help = u"__$$Translatable$$_\t-t <output flatten layout file name>"},
    {.name = u"-u",
     .apply = gSetNetworkList<&EngineOptions::removeModels>,
     .missingList = kTextMissingModelList,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 4,
     .help = u"__$$Translatable$$_\t-u <models> : models to remove from network"},
    {.name = u"-v",
     .apply = gSetScreenVerbosity,
     .missingValue = kTextMissingScreenVerbosity,
     .helpGroup = THelpGroup::kControl,
     .helpOrder = 4,
     .help = u"__$$Translatable$$_\t-v <screen verbosity> : "
             u"F = fragmented classes, A = automorph classes, P = permuted series Mosfets ,  R = "
             u"optimization details"},
    {.name = u"-w",
     .apply = gSetNetworkList<&EngineOptions::softModels>,
     .missingList = kTextMissingModelList,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 12,
     .help = u"__$$Translatable$$_\t-w <models> : soft-connection device models"},
    // NOTE: the help line of -x was first written as "-d"; no -d option exists.
    {.name = u"-x",
     .apply = [](TParse&) { gEngineOptions.removeShorted = gEngineOptions.optimizeNetwork = true; },
     .takesNoValue = true,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 3,
     .help = u"__$$Translatable$$_\t-x : remove shorted devices"},
    {.name = u"-y",
     .apply = [](TParse& p) { gSetAnswers(p.value); },
     .helpGroup = THelpGroup::kControl,
     .helpOrder = 2,
     .help = u"__$$Translatable$$_\t-y : continue processing when automorph classes or mismatched device "
             u"counts found"},
    {.name = u"-z",
     .apply = gSetNetworkList<&EngineOptions::shortModels>,
     .missingList = kTextMissingModelList,
     .helpGroup = THelpGroup::kNetworkChanges,
     .helpOrder = 5,
     .help = u"__$$Translatable$$_\t-z <models> : models to short in network"},
    {.name = u"-%",
     .apply = [](TParse& p) { gSetGranularity(p.value); },
     .missingValue = kTextMissingGranularity},
};

// One line of the help text as it is shown.
CStringU gHelpLineText(const TCommandLineHelpLine& line)
{
    if (line.kind == TCommandLineHelpLine::kUsage)
        return gFormat(gTranslateU(line.text), kProgramName);
    return gTranslateU(line.text);
}

void gWriteHelp(TParse&)
{
    gOutputMessage(kMaskRunLog, true, CStringU());
    for (const TCommandLineHelpLine& line : gCommandLineHelp())
        gOutputMessage(kMaskRunLog, true, gHelpLineText(line));
}

void gWriteVersion(TParse&)
{
    gOutputMessage(kMaskRunLog, true, gCommandLineVersionLine());
}

// Does the argument at p.index belong to the option? On a match p.value holds its value
// and p.index is on the last argument it took.
bool gMatches(const TOption& option, TParse& p)
{
    const CStringW& argument = p.Argument();
    switch (option.match)
    {
    case TOptionMatch::kPrefix:
    case TOptionMatch::kWideList:
        return gMatchOption(p.argv, p.index, option.name, p.value);
    case TOptionMatch::kCapital:
        return argument.size() >= 2 && argument[0] == u'-' && argument[1] == option.name[1] &&
               gMatchOption(p.argv, p.index, option.name, p.value);
    case TOptionMatch::kDialect:
        // NOTE: a file such as cell.spice is a netlist, not a dialect; only an argument that
        // names no file is read by its ending.
        return gIsDialectArgument(argument) && !gNamesExistingFile(argument, p.folder);
    case TOptionMatch::kExact:
        return argument == option.name;
    }
    return false;
}

// The first option, in the table's order, that takes the argument at p.index; null when
// none does.
const TOption* gFindOption(TParse& p)
{
    for (const TOption& option : kOptions)
    {
        if (gMatches(option, p))
            return &option;
    }
    return nullptr;
}

// Whether the argument spells the option's name in letters of another case (-Z for -z):
// options are matched without regard to case, which leaves the user who meant another
// option by the capital, as -O and -Q are, unaware of what was taken.
bool gIsMatchedOnlyByCase(const TOption& option, const CStringW& argument)
{
    if (option.match != TOptionMatch::kPrefix && option.match != TOptionMatch::kWideList &&
        option.match != TOptionMatch::kCapital)
        return false;
    return argument.compare(0, std::char_traits<char16_t>::length(option.name), option.name) != 0;
}

// One argument: the option that takes it does its work, else it is a netlist path or an
// unrecognised option.
void gParseArgument(TParse& p)
{
    p.value.Empty();
    const std::size_t optionIndex = p.index;
    const TOption* option = gFindOption(p);
    if (option == nullptr)
    {
        gTakePositional(p.Argument());
        return;
    }
    if (gIsMatchedOnlyByCase(*option, p.argv[optionIndex]))
        gFormatWarning(gTranslateU(kTextMatchedByCase), CStringU(p.argv[optionIndex]),
                       CStringU(option->name));
    // NOTE: an option without a value still takes the next argument, as every option does;
    // that argument, often a netlist, is lost unless the user is told.
    if (option->takesNoValue && p.index != optionIndex && p.HasValue())
        gFormatWarning(gTranslateU(kTextOptionTakesNoValue), CStringU(p.argv[optionIndex]), p.value);
    if (option->takesNegativeNumber && !p.HasValue() && p.index + 1 < p.argv.size() &&
        gIsNegativeNumber(p.argv[p.index + 1]))
        p.value = CStringU(p.argv[++p.index]);
    if (option->missingValue != nullptr && !p.HasValue())
    {
        if (option->offWithoutValue != nullptr)
            gEngineOptions.*option->offWithoutValue = false;
        gWarn(option->missingValue);
        return;
    }
    // NOTE: a list option without its list still does what it does besides (-mm still turns
    // the reduction step on), as it always has; only the list it names is empty.
    if (option->missingList != nullptr && !p.HasValue())
        gWarnWithText(option->missingList, CStringU(option->name));
    if (option->wideList != nullptr)
        gAddToList(gEngineOptions.*option->wideList, p.value.ToWide());
    if (option->apply != nullptr)
        option->apply(p);
}

} // namespace

std::vector<const char16_t*> gCommandLineOptionNames()
{
    std::vector<const char16_t*> names;
    for (const TOption& option : kOptions)
        names.push_back(option.name);
    return names;
}

const char16_t* gFindCommandLineOption(const TArgumentVector& argv, std::size_t& index, CStringU& value)
{
    const CStringU noFolder;
    TParse parse(argv, noFolder);
    parse.index = index;
    parse.value = value;
    if (index >= argv.size())
        return nullptr;
    const TOption* option = gFindOption(parse);
    index = parse.index;
    value = parse.value;
    return option != nullptr ? option->name : nullptr;
}

std::vector<CStringU> gCommandLineNetlistPaths(const TArgumentVector& argv)
{
    std::vector<CStringU> paths;
    for (std::size_t index = 1; index < argv.size() && paths.size() < 2; ++index)
    {
        CStringU value;
        if (gFindCommandLineOption(argv, index, value) != nullptr)
            continue;
        const CStringW& argument = argv[index];
        if (argument.empty() || argument[0] == u'-')
            continue;
        const CStringU path = CStringU(argument).Unquote();
        if (!path.IsEmpty())
            paths.push_back(path);
    }
    return paths;
}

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
    auto consider = [](std::initializer_list<ConsiderParam> params)
    {
        for (ConsiderParam param : params)
            gEngineOptions.considerParams[param] = true;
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
                         gWarnWithChar(kTextBadConsiderGroup, ch);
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
        gMessageNoFile(kMsgErrorNoFile, gMissingNetlistsText(parse));
    gOpenRunOutputFiles(parse.folder);
}

void gProcessCommandLine(TArgumentVector& argv, const TCommandLineSetup* setup)
{
    gParseCommandLineOptions(argv, setup);

    if (gRunFiles[kRunFileOutput].file != nullptr)
        gSetVerificationField(kTextWriting, kFieldOutputStatus);
    gWriteOutputHeader(setup != nullptr ? &setup->documentPath : nullptr);

    gOutputMessage(kMaskRunLog, true, gTranslateU(kTextCommandLine));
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

std::vector<TCommandLineHelpLine> gCommandLineHelp()
{
    std::vector<const TOption*> listed;
    for (const TOption& option : kOptions)
    {
        if (option.help != nullptr)
            listed.push_back(&option);
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const TOption* a, const TOption* b) {
                         return a->helpGroup != b->helpGroup ? a->helpGroup < b->helpGroup
                                                             : a->helpOrder < b->helpOrder;
                     });

    std::vector<TCommandLineHelpLine> lines{{TCommandLineHelpLine::kUsage, kTextUsage}};
    THelpGroup group = THelpGroup::kNone;
    for (const TOption* option : listed)
    {
        if (option->helpGroup != group)
        {
            group = option->helpGroup;
            lines.push_back({TCommandLineHelpLine::kHeading, kHelpHeadings[static_cast<int>(group)]});
        }
        lines.push_back({TCommandLineHelpLine::kOption, option->help});
    }
    return lines;
}

CStringU gCommandLineHelpText()
{
    CStringU text;
    for (const TCommandLineHelpLine& line : gCommandLineHelp())
        text += gHelpLineText(line) + "\n";
    return text;
}

CStringU gCommandLineVersionLine()
{
    return gFormat(CStringU("%s %s"), kProgramName, gGetVersionString());
}
