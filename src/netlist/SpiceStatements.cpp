// The statement loop, the dot-statement interpreter and .OPTION. See SpiceStatements.h.
#include "netlist/SpiceStatements.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/OutputServices.h"
#include "context/RunState.h"
#include "model/DeviceLetters.h"
#include "netlist/SpiceElements.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceLines.h"
#include "netlist/SpiceModels.h"
#include "netlist/SpiceParams.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"
#include "netlist/SpiceTokens.h"
#include "netlist/VerilogImport.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/EngineeringScan.h"
#include "util/Path.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace
{

struct TDotKeyword
{
    std::string_view keyword;
    int code;
};

constexpr std::array<TDotKeyword, 18> kDotKeywords = {{
    {".END", kDotEnd},
    {".ENDL", kDotEndl},
    {".ENDS", kDotEnds},
    {".EOM", kDotEnds},
    {".GLOBAL", kDotGlobal},
    {".HDL", kDotHdl},
    {".INC", kDotInclude},
    {".INCLUDE", kDotInclude},
    {".LIB", kDotLib},
    {".MALIAS", kDotMalias},
    {".MODEL", kDotModel},
    {".OPTION", kDotOption},
    {".OPTIONS", kDotOption},
    {".PARAM", kDotParam},
    {".SUBCKT", kDotSubckt},
    {".MACRO", kDotSubckt},
    {".DATA", kDotIgnored},
    {".ENDDATA", kDotIgnored},
}};

// Empties the statement copy on every exit of the interpreter.
class TStatementCopyGuard
{
public:
    explicit TStatementCopyGuard(const std::string& statement) { gSpiceStatementCopy = statement; }
    ~TStatementCopyGuard() { gSpiceStatementCopy.clear(); }
    TStatementCopyGuard(const TStatementCopyGuard&) = delete;
    TStatementCopyGuard& operator=(const TStatementCopyGuard&) = delete;
};

// The current input's name and the line of the statement just read.
const char* gCurrentFileName()
{
    return gSpiceCurrentInput != nullptr ? gSpiceCurrentInput->name : nullptr;
}

int gCurrentStatementLine()
{
    return gSpiceCurrentInput != nullptr ? gSpiceCurrentInput->line - 1 : 0;
}

void gWarnHere(const CStringU& text)
{
    gMessage(kMsgWarningHere, text, CStringU(), 0);
}

[[noreturn]] void gParseErrorHere(const CStringU& text)
{
    gMessage(kMsgParseErrorHere, text, CStringU(), 0);
    throw std::runtime_error(kFatalErrorText); // not reached: the dispatcher throws
}

// .END: every input file ends. In pass 1 inside a subcircuit a fatal error.
void gExecuteEnd(int pass, bool* endFlag)
{
    if (pass == 1 && gCurrentSubckt != gRootSubckt)
    {
        const CStringU file = gCurrentFileName() != nullptr ? CStringU(gCurrentFileName()) : CStringU();
        gMessage(kMsgParseError, gTranslateU(kTextMissingEnds), file, gCurrentStatementLine());
    }
    gSpicePopInput(endFlag, true);
}

// The subcircuit still open at the end of the input: its lines and every line after its
// header up to the end became its body, which is rarely what was meant.
void gWarnUnclosedSubckt()
{
    const SubcktRec* open = gCurrentSubckt;
    if (open == nullptr || open == gRootSubckt)
        return;
    const TSpiceNetlistState& netlist = gSpiceReader.netlist;
    gMessageAt(kMsgWarning, netlist.subcktHeaderLine,
               netlist.subcktHeaderFile != nullptr ? CStringU(netlist.subcktHeaderFile) : CStringU(),
               gFormat(gTranslateU(kTextSubcktNotClosed), open->name));
}

void gExecuteEnds()
{
    if (gCurrentSubckt == gRootSubckt)
        gParseErrorHere(gTranslateU(kTextEndsOutsideSubckt));
    gSkipSubcktBody = false;
    gCurrentSubckt = gRootSubckt;
}

void gExecuteGlobal(TSpiceTokenizer& split)
{
    for (std::string_view token; split.Next(kSpiceBlankDelimiters, token);)
    {
        auto* global = gSpiceRecordNew<GlobalNodeRec>();
        global->name = gSpcStrDup(std::string(token).c_str());
        global->mark = 1;
        global->next = gGlobalNodeList;
        gGlobalNodeList = global;
    }
}

void gExecuteMalias()
{
    TSpiceTokenizer split(gSpiceStatementCopy);
    split.NextString(kSpiceOptionDelimiters);
    const std::string model = split.NextString(kSpiceOptionDelimiters);
    for (std::string_view alias; split.Next(kSpiceOptionDelimiters, alias);)
        gSpiceAddModelAlias(model, alias);
}

void gExecuteScale()
{
    TSpiceTokenizer split(gSpiceStatementCopy);
    split.NextString(kSpiceOptionDelimiters);
    std::string_view unit;
    split.Next(kSpiceOptionDelimiters, unit);
    gSpiceReader.netlist.scaleExpression.clear();
    gSpiceScale = 1e-6;
    if (gSpiceEqualsNoCase(unit, "meter"))
        gSpiceScale = gSpiceScaleSquared = 1.0;
    else
        gSpiceScaleSquared = gSpiceScale * gSpiceScale;
}

void gExecuteSubckt(TSpiceTokenizer& split, int pass)
{
    if (pass == 0 && gCurrentSubckt != gRootSubckt)
        gParseErrorHere(gTranslateU(kTextNestedSubckt));
    std::string_view name;
    split.Next(kSpiceKeywordDelimiters, name);
    gSpiceReader.netlist.subcktHeaderFile = gCurrentFileName();
    gSpiceReader.netlist.subcktHeaderLine = gCurrentStatementLine();
    gCurrentSubckt =
        gSpiceParseSubckt(name, gSpiceStatementCopy, gCurrentFileName(), gCurrentStatementLine());
}

// The value of a SEARCH option at the tokenizer's cursor: up to the next quote, leading
// quotes skipped; the scan goes on after the closing quote, or ends without one.
std::string_view gTakeSearchValue(TSpiceTokenizer& split, bool& isLast)
{
    std::string_view rest = split.Rest();
    std::size_t start = 0;
    while (start < rest.size() && (rest[start] == '\'' || rest[start] == '"'))
        ++start;
    const std::size_t close = rest.find_first_of("'\"", start);
    isLast = close == std::string_view::npos;
    const std::string_view value = rest.substr(start, isLast ? std::string_view::npos : close - start);
    split = TSpiceTokenizer(isLast ? std::string_view() : rest.substr(close + 1));
    return value;
}

// The folders of a SEARCH value, separated by ';'. asWritten is the same value as the file
// writes it, or empty. NOTE: the CDL rewrite upper-cases the whole statement, and folder
// names are case-sensitive here: the value as written is taken when it is the same text but
// for case (so a rewrite that moved the tokens can never add a folder the statement does not
// name).
void gAddSearchFolders(std::string_view value, std::string_view asWritten)
{
    if (gSpiceEqualsNoCase(value, asWritten))
        value = asWritten;
    std::size_t from = 0;
    while (from <= value.size())
    {
        std::size_t to = value.find(';', from);
        if (to == std::string_view::npos)
            to = value.size();
        if (to > from)
        {
            const std::string entry(value.substr(from, to - from));
            gSpiceSearchDirs.push_back(gMakeAbsolutePath(gSpiceCurrentFolder, CStringU(entry.c_str())));
        }
        from = to + 1;
    }
}

// A SCALE value of .OPTION: a number is the scale at once; anything else is kept, with the
// statement's position, for gSpiceEvaluateScale. NOTE: read as a number only when the
// whole value is one: a value such as 'abc' read as 0 would make every length and area 0,
// and every size "equal".
void gSetScale(std::string_view value)
{
    TSpiceNetlistState& netlist = gSpiceReader.netlist;
    const std::string text(value);
    if (const std::optional<double> number =
            gReadWholeEngineeringNumber(text.c_str(), TNumberTail::kUnitLetters))
    {
        gSpiceScale = *number;
        gSpiceScaleSquared = *number * *number;
        netlist.scaleExpression.clear();
        return;
    }
    netlist.scaleExpression = text;
    netlist.scaleFile = gCurrentFileName();
    netlist.scaleLine = gCurrentStatementLine();
}

} // namespace

void gSpiceEvaluateScale()
{
    TSpiceNetlistState& netlist = gSpiceReader.netlist;
    if (netlist.scaleExpression.empty())
        return;
    const std::string text = std::move(netlist.scaleExpression);
    netlist.scaleExpression.clear();
    const CStringU file = netlist.scaleFile != nullptr ? CStringU(netlist.scaleFile) : CStringU();
    // The top level's parameters resolve its names, whatever subcircuit held the statement.
    struct TScopeGuard
    {
        SubcktRec* saved = gEvalSubckt;
        ~TScopeGuard() { gEvalSubckt = saved; }
    } scope;
    gEvalSubckt = gRootSubckt;
    bool failed = true;
    const double value =
        gEvaluateExpression(CStringU(text.c_str()), netlist.scaleFile, netlist.scaleLine, CStringU(), failed);
    if (failed || !std::isfinite(value))
        gMessage(kMsgParseError, gFormat(gTranslateU(kTextIllegalScale), text), file, netlist.scaleLine);
    gSpiceScale = value;
    gSpiceScaleSquared = value * value;
}

void gSpiceReadStatements(int pass)
{
    if (gSpiceLineBuffer.capacity() < 32768)
        gSpiceLineBuffer.reserve(32768);
    // Pass 0 executes dot statements only; element lines are skimmed (SpiceLines.h).
    struct TSkimGuard
    {
        explicit TSkimGuard(bool skim) : previous(gSpiceDotStatementsOnly) { gSpiceDotStatementsOnly = skim; }
        ~TSkimGuard() { gSpiceDotStatementsOnly = previous; }
        bool previous;
    } skim(pass == 0);
    bool isEnd = false;
    bool isStopped = false;
    TSpiceNodeLookAhead lookAhead;
    TSpiceElementScratch scratch;
    while (!isEnd && gSpiceReadLogicalLine(gSpiceLineBuffer, &isEnd))
    {
        if (gSpiceLineBuffer[0] == '.')
        {
            // NOTE: a copy: a library section's search reads further statements, and the
            // interpreter must not see its own text change under it.
            const std::string statement = gSpiceLineBuffer;
            isStopped = gSpiceExecuteDotStatement(statement, pass, &isEnd);
            if (isStopped)
                break;
        }
        else if (pass == 1 && !gSkipSubcktBody)
        {
            lookAhead.Step(gCurrentSubckt, gSpiceUnreadBlock());
            gSpiceDispatchElement(gSpiceLineBuffer, scratch);
            ++gProgressCount;
        }
    }
    if (pass != 0)
        return;
    // NOTE: after .END inside a subcircuit, pass 1 stops with its own error.
    if (!isStopped)
        gWarnUnclosedSubckt();
    gSpiceEvaluateScale();
}

int gSpiceDotCommandCode(std::string_view keyword)
{
    if (gSpiceEqualsNoCase(keyword, ".SCALE"))
        return gSpiceDialect == kDialectCdl ? kDotScale : kDotIgnored;
    for (const TDotKeyword& entry : kDotKeywords)
        if (gSpiceEqualsNoCase(keyword, entry.keyword))
            return entry.code;
    return kDotIgnored;
}

bool gSpiceExecuteDotStatement(const std::string& statement, int pass, bool* endFlag)
{
    const TStatementCopyGuard copy(statement);
    TSpiceTokenizer split(statement);
    std::string_view keyword;
    split.Next(kSpiceKeywordDelimiters, keyword);
    // A .DATA block holds no elements: its lines are skipped up to .ENDDATA (or .ENDS).
    if (gSpiceEqualsNoCase(keyword, ".DATA"))
        gSkipSubcktBody = true;
    else if (gSpiceEqualsNoCase(keyword, ".ENDDATA"))
        gSkipSubcktBody = false;
    const int code = gSpiceDotCommandCode(keyword);
    switch (code)
    {
    case kDotScale:
        if (pass == 0)
            gExecuteScale();
        return false;
    case kDotIgnored:
        if (pass == 1)
            gWarnHere(gFormat(gTranslateU(kTextUnrecognizedStatement), std::string(keyword)));
        return false;
    case kDotEnd:
        gExecuteEnd(pass, endFlag);
        return true;
    case kDotEndl:
        gSpicePopInput(endFlag, false);
        return false;
    case kDotEnds:
        gExecuteEnds();
        return false;
    case kDotGlobal:
        if (pass == 0)
            gExecuteGlobal(split);
        return false;
    case kDotHdl:
        gReadHdlFile(statement, pass);
        return false;
    case kDotInclude:
        gSpiceExecuteInclude(statement, pass);
        return false;
    case kDotLib:
        return gSpiceExecuteLib(statement, pass, endFlag);
    case kDotMalias:
        if (pass == 0)
            gExecuteMalias();
        return false;
    case kDotModel:
        if (pass == 0)
        {
            std::string_view name;
            split.Next(kSpiceKeywordDelimiters, name);
            gSpiceDefineModel(name, gSpiceStatementCopy);
        }
        return false;
    case kDotOption:
        if (pass == 0)
            gSpiceParseOption();
        return false;
    case kDotParam:
        if (pass == 0)
            gSpiceParseParam();
        return false;
    case kDotSubckt:
        gExecuteSubckt(split, pass);
        return false;
    default:
        gReportInternalError(CStringU("Internal error: unknown statement code"));
        return true;
    }
}

void gSpiceParseOption()
{
    TSpiceTokenizer split(gSpiceStatementCopy);
    split.NextString(kSpiceOptionDelimiters);
    // The statement as the file writes it (CDL only), split in step with the statement, for
    // the case of SEARCH folders.
    const std::string asWritten = gSpiceStatementAsWritten;
    TSpiceTokenizer writtenSplit(asWritten);
    writtenSplit.NextString(kSpiceOptionDelimiters);
    for (std::string_view token; split.Next(kSpiceOptionDelimiters, token);)
    {
        std::string_view writtenToken;
        writtenSplit.Next(kSpiceOptionDelimiters, writtenToken);
        if (gSpiceEqualsNoCase(token, "scale"))
        {
            std::string_view value;
            writtenSplit.Next(kSpiceOptionDelimiters, writtenToken);
            if (!split.Next(kSpiceOptionDelimiters, value))
            {
                gWarnHere(gTranslateU(kTextMissingScale));
                gSpiceScale = gSpiceScaleSquared = 1.0;
                gSpiceReader.netlist.scaleExpression.clear();
                return;
            }
            gSetScale(value);
        }
        else if (gSpiceEqualsNoCase(token, "parhier"))
        {
            std::string_view value;
            writtenSplit.Next(kSpiceOptionDelimiters, writtenToken);
            if (!split.Next(kSpiceOptionDelimiters, value))
            {
                gWarnHere(gTranslateU(kTextMissingParhier));
                gParHierMode = 1;
                return;
            }
            if (gSpiceEqualsNoCase(value, "global") || gSpiceEqualsNoCase(value, "ferrox"))
                gParHierMode = 1;
            else if (gSpiceEqualsNoCase(value, "local"))
                gParHierMode = 0;
            else
                gWarnHere(gFormat(gTranslateU(kTextIllegalParhier), std::string(value)));
        }
        else if (gSpiceEqualsNoCase(token, "search"))
        {
            bool isLast = false;
            const std::string_view value = gTakeSearchValue(split, isLast);
            if (value.empty())
            {
                gWarnHere(gTranslateU(kTextMissingSearch));
                return;
            }
            bool isWrittenLast = false;
            gAddSearchFolders(value, gTakeSearchValue(writtenSplit, isWrittenLast));
            if (isLast)
                return;
        }
    }
}

void gSpiceDispatchElement(const std::string& statement, TSpiceElementScratch& scratch)
{
    std::string& copy = scratch.line;
    copy.assign(statement);
    TSpiceTokenizer split(copy);
    std::string_view name;
    const bool hasName = split.Next(kSpiceKeywordDelimiters, name);
    const char letter = hasName ? gAsciiToUpper(name[0]) : '\0';
    if (!hasName || !gIsElementLetter(letter))
    {
        gWarnHere(gFormat(gTranslateU(kTextUnrecognizedElement), statement));
        return;
    }
    SpiceElementRec* element =
        gSpiceParseElement(copy, letter, gCurrentFileName(), gCurrentStatementLine(), scratch.tokens);
    if (element == nullptr)
        return;
    element->next = nullptr;
    SubcktRec* subckt = gCurrentSubckt;
    ElementListRec* list = subckt->elementLists;
    while (list != nullptr && list->letter != letter)
        list = list->next;
    if (list == nullptr)
    {
        list = gSpiceRecordNew<ElementListRec>();
        list->letter = letter;
        list->head = list->tail = element;
        list->count = 1;
        list->next = subckt->elementLists;
        subckt->elementLists = list;
        return;
    }
    list->tail->next = element;
    list->tail = element;
    ++list->count;
}
