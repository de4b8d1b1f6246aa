// Element definitions: the statement reader of the definitions file, the statement parser,
// the two definition maps with their cursor, terminal codes and groups, and the list of
// terminal names per code.
//
// The statement reader reads the file one character at a time into a growing string (no
// statement is cut); a statement costs one pass over its characters. The parser tokenizes
// once. Terminal names are found per code through an index beside the list, so the reports'
// lookups cost a hash probe.
#include "model/ElementDefs.h"

#include "context/FormatReport.h"
#include "context/Memory.h"
#include "context/Output.h"
#include "context/RunFiles.h"
#include "model/FlatModel.h"
#include "platform/Random.h"
#include "strings/Translate.h"
#include "strings/Utf8Iter.h"
#include "strings/Utf8Search.h"
#include "util/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

ElementDefinitionMap gElementDefinitions;
ElementDefinitionMap gCustomElementDefinitions;
TerminalNamesRec* gTerminalNamesList = nullptr;

namespace
{

constexpr const char* kReadingDefinitionsText = "Reading element definitions from file %s";

// The value of TDefinitionFileReader::pending when no byte waits.
constexpr int kNoPending = -2;

// Delimiters of the first three tokens, of the terminals and groups, and inside a group.
constexpr const char* kHeadDelimiters = " ;\t\n\r\v\f";
constexpr const char* kTerminalDelimiters = " ,;\t\r\n\f\v";
constexpr const char* kGroupDelimiters = " \t\r\n=";

// The definitions file being read.
struct TDefinitionFileReader
{
    std::FILE* file = nullptr; // the open stream; not owned (the run file owns it)
    CStringU path;             // the path as written on the command line
    int line = 1;              // the current line number
    int pending = kNoPending;  // a byte read ahead and given back, or kNoPending
};

TDefinitionFileReader gDefinitionReader;

// Forgets the file of gDefinitionReader on every exit of the reading.
class TDefinitionReaderScope
{
public:
    TDefinitionReaderScope(std::FILE* file, const CStringU& path)
    {
        gDefinitionReader.file = file;
        gDefinitionReader.path = path;
        gDefinitionReader.line = 1;
        gDefinitionReader.pending = kNoPending;
    }
    ~TDefinitionReaderScope() { gDefinitionReader.file = nullptr; }
    TDefinitionReaderScope(const TDefinitionReaderScope&) = delete;
    TDefinitionReaderScope& operator=(const TDefinitionReaderScope&) = delete;
};

// Definitions that a later gCreateElementDefinition replaced under their name; still owned.
std::vector<ElementDefRec*> gReplacedDefinitions;

// The cursor of gFirstElementDefinition and gNextElementDefinition.
ElementDefinitionMap::iterator gDefinitionCursor = gElementDefinitions.end();
bool gIsCursorSet = false;

// gTerminalNamesList by code (codes are unique on the list).
std::unordered_map<std::int32_t, TerminalNamesRec*> gTerminalNamesByCode;

std::int32_t gFreshTerminalCode()
{
    return static_cast<std::int32_t>(gRand32());
}

// The next byte of the file, each line end (LF, CR LF, or a CR alone) given as one '\n'; a
// byte given back (gGiveBack) first.
int gNextByte(std::FILE* file)
{
    if (gDefinitionReader.pending != kNoPending)
    {
        const int pending = gDefinitionReader.pending;
        gDefinitionReader.pending = kNoPending;
        return pending;
    }
    int c = std::fgetc(file);
    if (c == '\r')
    {
        const int next = std::fgetc(file);
        if (next != '\n' && next != EOF)
            std::ungetc(next, file);
        c = '\n';
    }
    return c;
}

// Gives a byte read ahead back to gNextByte; one at a time.
void gGiveBack(int c)
{
    gDefinitionReader.pending = c;
}

// Skips the rest of a comment line, its line end included.
void gSkipCommentLine(std::FILE* file)
{
    int c = 0;
    while ((c = gNextByte(file)) != EOF && c != '\n')
    {
    }
    ++gDefinitionReader.line;
}

// Skips a UTF-8 byte-order mark at the start of the file; other bytes stay to be read.
void gSkipByteOrderMark(std::FILE* file)
{
    const off_t start = ftello(file);
    unsigned char bytes[3] = {};
    if (std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes &&
        std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        return;
    if (start >= 0)
        fseeko(file, start, SEEK_SET);
}

// How gReadUpToSemicolon stopped.
enum class TStatementEnd
{
    kSemicolon, // at the ';' that ends the statement
    kCutOff,    // at the end of the file, after text that no ';' ended
    kEndOfFile, // at the end of the file, with no text read
};

// Whether the character c begins a comment: a '#', a "//", or a '*' when isLineStart (only
// blanks before it on its line or in its statement). The byte after a lone '/' is given back.
bool gIsCommentStart(std::FILE* file, int c, bool isLineStart)
{
    if (c == '/')
    {
        const int next = gNextByte(file);
        if (next == '/')
            return true;
        gGiveBack(next);
        return false;
    }
    return c == '#' || (c == '*' && isLineStart);
}

// Reads into statement the text up to and with the next ';', comments and control
// characters as blanks, counting the lines read.
TStatementEnd gReadUpToSemicolon(std::FILE* file, std::string& statement)
{
    statement.clear();
    bool hasText = false;
    bool hasWord = false; // text other than blanks
    // Only blanks since the start of the line or of the statement: a '*' here begins a
    // comment line.
    bool isLineStart = true;
    int c = 0;
    while ((c = gNextByte(file)) != EOF)
    {
        if (c == '\n')
        {
            ++gDefinitionReader.line;
            statement += ' ';
            isLineStart = true;
            continue;
        }
        if (c < 32 || c == ' ')
        {
            // NOTE: a blank is text (a statement of blanks cut off by the end of the file
            // is an error), the other control characters are not.
            statement += ' ';
            hasText = hasText || c == ' ';
            continue;
        }
        const bool wasLineStart = isLineStart;
        isLineStart = false;
        if (gIsCommentStart(file, c, wasLineStart))
        {
            // NOTE: blanks before a comment are no statement: "; # note" at the end of the
            // file ends it.
            hasText = hasWord;
            gSkipCommentLine(file);
            statement += ' ';
            isLineStart = true;
            continue;
        }
        if (c == ';')
        {
            statement += ';';
            return TStatementEnd::kSemicolon;
        }
        statement += static_cast<char>(c);
        hasText = hasWord = true;
    }
    return hasText ? TStatementEnd::kCutOff : TStatementEnd::kEndOfFile;
}

// Whether the statement's first characters other than blanks are "||".
bool gStartsWithBars(const std::string& statement)
{
    std::size_t first = 0;
    while (first < statement.size() && static_cast<unsigned char>(statement[first]) <= ' ')
        ++first;
    return first + 1 < statement.size() && statement[first] == '|' && statement[first + 1] == '|';
}

// Reads one statement; false at the end of the file without text. Comments: from '#' or
// "//" to the line's end, and from a '*' that is the first character of a line or of a
// statement (blanks aside) to the line's end. With onlyBars, statements that do not begin
// with "||" are passed over.
// NOTE: a "//" or '*' comment read as text made the statement after it begin with the
// comment rather than "||", and that definition was dropped without a word.
bool gReadStatement(std::string& statement, bool onlyBars)
{
    std::FILE* file = gDefinitionReader.file;
    if (file == nullptr)
        return false;
    for (;;)
    {
        const TStatementEnd end = gReadUpToSemicolon(file, statement);
        if (end != TStatementEnd::kSemicolon)
        {
            if (end == TStatementEnd::kCutOff)
                gReportError(gDefinitionReader.path, gDefinitionReader.line, kErrorPlain,
                             gTranslateU(kMissingSemicolonText));
            return false;
        }
        if (!onlyBars || gStartsWithBars(statement))
            return true;
    }
}

void gFreeDefinition(ElementDefRec* def)
{
    gReleaseSharedName(def->name);
    for (TerminalDefRec* terminal = def->firstTerminal; terminal != nullptr;)
    {
        TerminalDefRec* following = terminal->next;
        std::free(terminal->name);
        std::free(terminal);
        terminal = following;
    }
    std::free(def);
}

// Whether one of the "/"-separated parts of names equals name (ASCII case ignored).
bool gNamesHold(const char* names, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (const char* part = names;;)
    {
        const char* slash = std::strchr(part, '/');
        const std::size_t partLength = slash ? static_cast<std::size_t>(slash - part) : std::strlen(part);
        if (partLength == length)
        {
            std::string piece(part, partLength);
            if (gStricmp(piece.c_str(), name) == 0)
                return true;
        }
        if (slash == nullptr)
            return false;
        part = slash + 1;
    }
}

} // namespace

void gReadElementDefinitions(RunFileRec& runFile)
{
    if (runFile.file == nullptr)
        return;
    gFormatOutput(kMaskRunLog, true, kReadingDefinitionsText, runFile.path);
    // NOTE: UTF-16 text read byte by byte would be statements broken by zero bytes.
    if (gStreamIsUtf16(runFile.file))
        gMessageNoFile(kMsgErrorNoFile, gFormat(gTranslateU(kTextUtf16Definitions), runFile.path));
    {
        TDefinitionReaderScope reader(runFile.file, CStringU(runFile.path.c_str()));
        gSkipByteOrderMark(runFile.file);
        std::string statement;
        while (gReadDefinitionStatement(statement))
        {
            gParseElementDefinition(CStringU(statement.c_str(), kStrUtf8IfHigh, statement.size()), true);
        }
    }
    // NOTE: closing clears the run file's stream, which keeps the second netlist's load from
    // reading the file again.
    gCloseFile(runFile);
}

bool gReadDefinitionStatement(std::string& statement)
{
    return gReadStatement(statement, true);
}

bool gReadDefinitionStatementAny(std::string& statement)
{
    return gReadStatement(statement, false);
}

ElementDefRec* gParseElementDefinition(const CStringU& statement, bool custom)
{
    const TCharSet headDelimiters{CStringU(kHeadDelimiters)};
    TUtf8Iter cursor = gBegin(&statement);
    gUtf8Tokenize(statement, headDelimiters, &cursor); // the bars, checked by the file reader
    const CStringU keyword = gUtf8Tokenize(statement, headDelimiters, &cursor);
    if (gUtf8CompareNoCase(keyword.GetUtf8(), "d") != 0)
        return nullptr;
    const CStringU name = gUtf8Tokenize(statement, headDelimiters, &cursor);
    if (ElementDefRec* existing = gFindElementDefinition(name))
    {
        gFormatWarning(gTranslateU(kMultipleDefinitionsText), name);
        return existing;
    }
    ElementDefRec* def = gCreateElementDefinition(name.GetUtf8(), custom);

    const TCharSet terminalDelimiters{CStringU(kTerminalDelimiters)};
    bool inGroups = false;
    for (;;)
    {
        CStringU token = gUtf8Tokenize(statement, terminalDelimiters, &cursor);
        if (token.IsEmpty())
            break;
        if (!inGroups && token.FirstChar() == u'(')
            inGroups = true;
        if (inGroups)
        {
            token.Replace(u'(', u' ');
            token.Replace(u')', u' ');
            token.TrimInPlace();
            gApplyTerminalGroup(def, token);
        }
        else
        {
            gAddTerminal(def, token.GetUtf8());
        }
    }
    return def;
}

ElementDefRec* gCreateElementDefinition(const char* name, bool custom)
{
    auto* def = static_cast<ElementDefRec*>(gMemAlloc(sizeof(ElementDefRec)));
    *def = ElementDefRec{gNewSharedName(name, 1), nullptr, nullptr, 0, 0};
    const CStringIU key(CStringU(name ? name : ""));
    ElementDefRec*& filed = gElementDefinitions[key];
    if (filed != nullptr)
        gReplacedDefinitions.push_back(filed);
    filed = def;
    if (custom)
        gCustomElementDefinitions[key] = def;
    return def;
}

ElementDefRec* gFindElementDefinition(const CStringU& name)
{
    const auto found = gElementDefinitions.find(CStringIU(name));
    return found == gElementDefinitions.end() ? nullptr : found->second;
}

void gAddTerminal(ElementDefRec* def, const char* name)
{
    auto* terminal = static_cast<TerminalDefRec*>(gMemAlloc(sizeof(TerminalDefRec)));
    *terminal = TerminalDefRec{nullptr, gStrDup(name), gFreshTerminalCode()};
    if (def->lastTerminal != nullptr)
        def->lastTerminal->next = terminal;
    else
        def->firstTerminal = terminal;
    def->lastTerminal = terminal;
    ++def->terminalCount;
}

void gApplyTerminalGroup(ElementDefRec* def, const CStringU& group)
{
    // NOTE: the code is drawn before the group is read, so a group naming no terminal still
    // consumes its two draws and later codes stay where they were.
    const std::int32_t code = gFreshTerminalCode();
    const TCharSet delimiters{CStringU(kGroupDelimiters)};
    TUtf8Iter cursor = gBegin(&group);
    for (;;)
    {
        const CStringU token = gUtf8Tokenize(group, delimiters, &cursor);
        if (token.IsEmpty())
            break;
        for (TerminalDefRec* terminal = def->firstTerminal; terminal != nullptr; terminal = terminal->next)
        {
            if (gUtf8CompareNoCase(terminal->name, token.GetUtf8()) == 0)
                terminal->code = code;
        }
    }
}

TerminalDefRec* gGetTerminalDef(const ElementDefRec* def, std::int64_t index)
{
    if (def == nullptr || index < 0)
        return nullptr;
    TerminalDefRec* terminal = def->firstTerminal;
    for (; terminal != nullptr && index > 0; --index)
        terminal = terminal->next;
    return terminal;
}

std::int32_t gGetTerminalCode(const ElementDefRec* def, std::int64_t index)
{
    const TerminalDefRec* terminal = gGetTerminalDef(def, index);
    return terminal ? terminal->code : -1;
}

bool gHaveElementDefinitions()
{
    return !gElementDefinitions.empty();
}

bool gHaveCustomDefinitions()
{
    return !gCustomElementDefinitions.empty();
}

bool gIsCustomDefinition(const CStringU& name)
{
    return gCustomElementDefinitions.count(CStringIU(name)) != 0;
}

ElementDefRec* gFirstElementDefinition()
{
    gDefinitionCursor = gElementDefinitions.begin();
    gIsCursorSet = true;
    return gDefinitionCursor == gElementDefinitions.end() ? nullptr : gDefinitionCursor->second;
}

ElementDefRec* gNextElementDefinition()
{
    if (!gIsCursorSet || gDefinitionCursor == gElementDefinitions.end())
        return nullptr;
    ++gDefinitionCursor;
    return gDefinitionCursor == gElementDefinitions.end() ? nullptr : gDefinitionCursor->second;
}

void gResetDefinitionInstanceCounts()
{
    for (auto& [name, def] : gElementDefinitions)
        def->instanceCount = 0;
}

void gCollectTerminalNames(const ElementDefRec* def)
{
    for (const TerminalDefRec* terminal = def->firstTerminal; terminal != nullptr; terminal = terminal->next)
    {
        TerminalNamesRec* record = gFindTerminalNamesRec(terminal->code);
        if (record == nullptr)
        {
            record = static_cast<TerminalNamesRec*>(gMemAlloc(sizeof(TerminalNamesRec)));
            *record = TerminalNamesRec{gTerminalNamesList, gStrDup(terminal->name), terminal->code};
            gTerminalNamesList = record;
            gTerminalNamesByCode[terminal->code] = record;
            continue;
        }
        if (gNamesHold(record->names, terminal->name))
            continue;
        const std::size_t oldLength = std::strlen(record->names);
        const std::size_t addedLength = std::strlen(terminal->name);
        if (oldLength + addedLength + 3 > kTerminalNamesLimit)
            gMessageNoFile(kMsgErrorNoFile, gTranslateU(kDeviceNameOverflowText));
        auto* joined = static_cast<char*>(gMemAlloc(oldLength + addedLength + 2));
        std::memcpy(joined, record->names, oldLength);
        joined[oldLength] = '/';
        std::memcpy(joined + oldLength + 1, terminal->name, addedLength + 1);
        std::free(record->names);
        record->names = joined;
    }
}

void gCollectAllTerminalNames()
{
    if (gTerminalNamesList != nullptr)
        return;
    for (const auto& [name, def] : gElementDefinitions)
        gCollectTerminalNames(def);
}

TerminalNamesRec* gFindTerminalNamesRec(std::int32_t code)
{
    const auto found = gTerminalNamesByCode.find(code);
    return found == gTerminalNamesByCode.end() ? nullptr : found->second;
}

const char* gFindTerminalNames(std::int32_t code)
{
    const TerminalNamesRec* record = gFindTerminalNamesRec(code);
    return record ? record->names : nullptr;
}

void gFreeTerminalNames()
{
    for (TerminalNamesRec* record = gTerminalNamesList; record != nullptr;)
    {
        TerminalNamesRec* following = record->next;
        std::free(record->names);
        std::free(record);
        record = following;
    }
    gTerminalNamesList = nullptr;
    gTerminalNamesByCode.clear();
}

void gClearElementDefinitionMaps()
{
    gElementDefinitions.clear();
    gCustomElementDefinitions.clear();
    gReplacedDefinitions.clear();
    gTerminalNamesList = nullptr;
    gTerminalNamesByCode.clear();
    gDefinitionCursor = gElementDefinitions.end();
    gIsCursorSet = false;
}

void gFreeElementDefinitions()
{
    for (auto& [name, def] : gElementDefinitions)
        gFreeDefinition(def);
    for (ElementDefRec* def : gReplacedDefinitions)
        gFreeDefinition(def);
    gReplacedDefinitions.clear();
    gElementDefinitions.clear();
    gCustomElementDefinitions.clear();
    gDefinitionCursor = gElementDefinitions.end();
    gIsCursorSet = false;
}

void gResetElementDefinitionState()
{
    gFreeElementDefinitions();
    gFreeTerminalNames();
    gClearElementDefinitionMaps();
}
