// The input stack and the byte source of the SPICE reader. See SpiceInput.h.
#include "netlist/SpiceInput.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/OutputServices.h"
#include "context/RunFiles.h"
#include "netlist/SpiceTokens.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{

// The reader's position for the message dispatcher: the current input and its line counter.
class TSpiceReaderPosition : public TReaderPosition
{
public:
    bool GetCurrentInput(TReaderInput& input) const override
    {
        if (gSpiceCurrentInput == nullptr)
            return false;
        input.fileName = CStringU(gSpiceCurrentInput->name);
        input.lineCounter = gSpiceCurrentInput->line;
        return true;
    }
};

const TSpiceReaderPosition gReaderPositionHook;

// A new heap byte source for the stream; size is the file's when the stream was just opened
// (and stands at its start), else -1.
BufferedReaderRec* gNewReader(std::FILE* file, const char* name, std::int64_t size = -1)
{
    auto* reader = static_cast<BufferedReaderRec*>(gMemAlloc(sizeof(BufferedReaderRec)));
    reader->ungetStack = nullptr;
    try
    {
        gReaderInit(reader, file, name, size);
    }
    catch (...)
    {
        std::free(reader);
        throw;
    }
    return reader;
}

// Releases what an input record owns (byte source and folder text); the stream is left.
void gReleaseInputParts(InputFileRec* input)
{
    BufferedReaderRec* reader = input->reader;
    input->reader = nullptr;
    delete input->folder;
    input->folder = nullptr;
    if (reader != nullptr)
        gFreeBufferedReader(reader);
}

[[noreturn]] void gFailHere(const CStringU& text)
{
    gMessage(kMsgParseErrorHere, text, CStringU(), 0);
    throw std::runtime_error(kFatalErrorText); // not reached: the dispatcher throws
}

// Opens the path to read, with its identity and size; null when it does not open or is a
// folder. A pipe or a device is an error rather than a file to read. NOTE: one open that
// cannot block (a named pipe without a writer) and one status serve every check: include
// statements may open tens of thousands of files.
std::FILE* gTryOpenInclude(const CStringU& path, TFileIdentity& identity, std::int64_t& size, int& error)
{
    TFileToRead opened = gOpenFileToRead(path.GetRaw());
    if (opened.state == TOpenToRead::kNotRegular)
        gFailHere(gFormat(gTranslateU(kTextNotRegularFile), path));
    std::FILE* file = opened.IsOpen() ? fdopen(opened.Descriptor(), "r") : nullptr;
    if (file == nullptr)
    {
        error = opened.IsOpen() ? errno : opened.error;
        return nullptr;
    }
    opened.Release();
    // NOTE: the byte source reads whole blocks itself; a buffer of the stream's own would be
    // one copy more.
    std::setvbuf(file, nullptr, _IONBF, 0);
    identity = TFileIdentity{};
    identity.exists = true;
    identity.isRegular = true;
    identity.device = opened.device;
    identity.inode = opened.inode;
    size = opened.size;
    return file;
}

// The SEARCH folders as the includes look in them (netlist/SpiceReaderState.h). A netlist may
// name thousands of folders and include thousands of files; trying every folder for every
// file asked the system that many times over.
constexpr TSearchIndex& gSearchIndex = gSpiceReader.netlist.searchIndex;

const TSearchIndex& gCurrentSearchIndex()
{
    TSearchIndex& index = gSearchIndex;
    if (index.folderCount == gSpiceSearchDirs.size())
        return index;
    index = TSearchIndex{};
    index.folderCount = gSpiceSearchDirs.size();
    std::set<std::string> seen;
    for (const CStringU& folder : gSpiceSearchDirs)
    {
        struct stat status;
        if (!seen.insert(folder.GetRaw()).second || stat(folder.GetRaw().c_str(), &status) != 0 ||
            !S_ISDIR(status.st_mode))
            continue;
        DIR* listing = opendir(folder.GetRaw().c_str());
        if (listing == nullptr)
            index.isListed = false;
        else
        {
            while (const dirent* item = readdir(listing))
                index.firstHolder.try_emplace(item->d_name, index.folders.size());
            closedir(listing);
        }
        index.folders.push_back(folder);
    }
    return index;
}

// A name whose path in a folder ends with the name as it stands: no separator, no
// environment reference, not "." or "..".
bool gIsPlainFileName(const CStringU& name)
{
    const std::string& raw = name.GetRaw();
    return !raw.empty() && raw != "." && raw != ".." && raw.find_first_of("/\\$%") == std::string::npos;
}

// Opens the name against the current folder and then each SEARCH folder; the path that
// opened is stored in path. When none opens, error holds why the current folder's did not.
std::FILE* gOpenInPlaces(const CStringU& name, CStringU& path, TFileIdentity& identity, std::int64_t& size,
                         int& error)
{
    path = gMakeAbsolutePath(gSpiceCurrentFolder, name);
    if (std::FILE* file = gTryOpenInclude(path, identity, size, error))
        return file;
    int laterError = 0;
    if (gSpiceSearchDirs.empty())
        return nullptr;
    const TSearchIndex& index = gCurrentSearchIndex();
    std::size_t first = 0;
    if (index.isListed && gIsPlainFileName(name))
    {
        const auto holder = index.firstHolder.find(name.GetRaw());
        if (holder == index.firstHolder.end())
            return nullptr;
        first = holder->second;
    }
    for (std::size_t i = first; i < index.folders.size(); ++i)
    {
        path = gMakeAbsolutePath(index.folders[i], name);
        if (std::FILE* file = gTryOpenInclude(path, identity, size, laterError))
            return file;
    }
    return nullptr;
}

// An included file that is an output of the run ends it (gRefuseInputThatIsOutput); the
// file is closed first.
void gRefuseIncludedOutput(std::FILE* file, const TFileIdentity& identity, const CStringU& path)
{
    try
    {
        gRefuseInputThatIsOutput(identity, path);
    }
    catch (...)
    {
        std::fclose(file);
        throw;
    }
}

void gSetIdentity(InputFileRec* input, const TFileIdentity& identity)
{
    input->hasIdentity = identity.exists;
    input->device = static_cast<std::uint64_t>(identity.device);
    input->inode = static_cast<std::uint64_t>(identity.inode);
}

bool gIsSameSection(const char* a, const CStringU& b)
{
    return a == nullptr ? b.IsEmpty() : CStringU(a).CompareNoCase(b) == 0;
}

// An include that would read a file (and .LIB section) being read already never ends, and
// one nested beyond the bound holds too many files open: both end the run. The file is
// closed first.
void gCheckIncludeNesting(std::FILE* file, const TFileIdentity& opened, const CStringU& path,
                          const CStringU& section)
{
    int depth = 0;
    for (const InputFileRec* input = gSpiceCurrentInput; input != nullptr; input = input->parent)
    {
        ++depth;
        if (!opened.exists || input->file == nullptr || !input->hasIdentity ||
            input->device != opened.device || input->inode != opened.inode ||
            !gIsSameSection(input->section, section))
            continue;
        std::fclose(file);
        gFailHere(section.IsEmpty() ? gFormat(gTranslateU(kTextIncludeCycle), path)
                                    : gFormat(gTranslateU(kTextIncludeCycleSection), section, path));
    }
    if (depth > kSpiceMaxIncludeDepth)
    {
        std::fclose(file);
        gFailHere(gFormat(gTranslateU(kTextIncludesTooDeep), kSpiceMaxIncludeDepth, path));
    }
}

// The files include statements opened in the running pass over a netlist.
constexpr TIncludeCount& gIncludeCount = gSpiceReader.netlist.includeCount;

// The process environment's value of the variable, or the unknown-variable text.
std::string gEnvironmentValue(const std::string& name)
{
    if (const char* value = std::getenv(name.c_str()))
        return value;
    return gFormat(gTranslateU(kTextUnknownEnvironmentVariable), name.c_str()).GetRaw();
}

bool gIsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

// ---- the input stack ----

void gSpicePushInput(const RunFileRec* runFile)
{
    gSetReaderPosition(&gReaderPositionHook);
    auto* input = gSpiceRecordNew<InputFileRec>();
    input->file = runFile->file;
    gSetIdentity(input, gStreamIdentity(runFile->file));
    input->name = gSpcStrDup(runFile->path.c_str());
    input->line = 1;
    input->folder = new CStringU(gSpiceCurrentFolder);
    try
    {
        input->reader = gNewReader(runFile->file, input->name);
    }
    catch (...)
    {
        delete input->folder;
        throw;
    }
    input->parent = gSpiceCurrentInput;
    gSpiceCurrentInput = input;
}

InputFileRec* gSpicePopInput(bool* endFlag, bool all)
{
    if (*endFlag)
        return gSpiceCurrentInput;
    if (gSpiceCurrentInput == nullptr)
    {
        *endFlag = true;
        return nullptr;
    }
    do
    {
        InputFileRec* ending = gSpiceCurrentInput;
        if (ending->parent != nullptr && ending->isReadAgain)
            gSpiceCountLinesReadAgain(std::max(0, ending->line - ending->firstLine));
        // NOTE: the byte source and folder of the ending file go in every case, the netlist
        // file's too: nothing reads an ended file again, and a pop without all (.ENDL in the
        // netlist file itself) would otherwise lose them.
        gSpiceCurrentInput = ending->parent;
        gSpiceCurrentFolder = gSpiceCurrentInput != nullptr ? *gSpiceCurrentInput->folder : CStringU();
        if (ending->parent != nullptr && ending->file != nullptr)
        {
            std::fclose(ending->file);
            ending->file = nullptr;
            ending->name = nullptr;
        }
        gReleaseInputParts(ending);
    } while (all && gSpiceCurrentInput != nullptr);
    if (gSpiceCurrentInput == nullptr)
        *endFlag = true;
    return gSpiceCurrentInput;
}

void gSpiceOpenInclude(const CStringU& name, const CStringU& section)
{
    CStringU path;
    TFileIdentity identity;
    std::int64_t size = 0;
    int error = ENOENT;
    std::FILE* file = gOpenInPlaces(name, path, identity, size, error);
    if (file == nullptr)
        gMessage(kMsgParseErrorHere,
                 gFormat(gTranslateU(kTextCantOpenFileBecause), name, CStringU(std::strerror(error))),
                 CStringU(), 0);
    gCheckIncludeNesting(file, identity, path, section);
    gRefuseIncludedOutput(file, identity, path);

    auto* input = gSpiceRecordNew<InputFileRec>();
    input->file = file;
    gSetIdentity(input, identity);
    try
    {
        input->isReadAgain = gSpiceCountIncludedFile(identity, path);
        input->name = gSpcStrDup(path.GetUtf8());
        input->section = section.IsEmpty() ? nullptr : gSpcStrDup(section.GetUtf8());
        input->line = 1;
        input->firstLine = 1;
        input->reader = gNewReader(file, input->name, size);
        gSpiceSetCurrentFolder(gGetFileDirectory(path));
        input->folder = new CStringU(gSpiceCurrentFolder);
    }
    catch (...)
    {
        if (input->reader != nullptr)
            gFreeBufferedReader(input->reader);
        std::fclose(file);
        throw;
    }
    input->parent = gSpiceCurrentInput;
    gSpiceCurrentInput = input;
}

void gSpiceStartIncludeCount()
{
    gIncludeCount = TIncludeCount{};
}

bool gSpiceCountIncludedFile(const TFileIdentity& identity, const CStringU& path)
{
    TIncludeCount& count = gIncludeCount;
    if (count.files >= kSpiceMaxIncludedFiles)
        gFailHere(gFormat(gTranslateU(kTextTooManyIncludes), std::to_string(kSpiceMaxIncludedFiles), path));
    if (count.linesReadAgain > kSpiceMaxLinesReadAgain)
        gFailHere(gFormat(gTranslateU(kTextTooMuchReadAgain), std::to_string(kSpiceMaxLinesReadAgain), path));
    ++count.files;
    if (identity.exists)
        return !count.seen.emplace(identity.device, identity.inode).second;
    return !count.seenByPath.insert(path.GetRaw()).second;
}

void gSpiceCountLinesReadAgain(std::int64_t lines)
{
    gIncludeCount.linesReadAgain += lines;
}

void gSpiceSeekInput(std::int64_t offset, std::int32_t line)
{
    InputFileRec* input = gSpiceCurrentInput;
    if (input == nullptr || input->reader == nullptr || input->file == nullptr)
        return;
    if (fseeko(input->file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return;
    input->reader->blockOffset = offset;
    input->reader->count = 0;
    gReaderRefill(input->reader, input->file);
    input->line = line;
    input->firstLine = line;
}

bool gSpiceInputOffset(std::int64_t& offset)
{
    const InputFileRec* input = gSpiceCurrentInput;
    if (input == nullptr || input->reader == nullptr || input->file == nullptr ||
        input->reader->ungetCount > 0)
        return false;
    offset = input->reader->blockOffset + input->reader->position;
    return true;
}

void gSpiceCloseAllInputs()
{
    while (InputFileRec* input = gSpiceCurrentInput)
    {
        gSpiceCurrentInput = input->parent;
        if (input->parent != nullptr && input->file != nullptr)
            std::fclose(input->file);
        input->file = nullptr;
        BufferedReaderRec* reader = input->reader;
        input->reader = nullptr;
        delete input->folder;
        input->folder = nullptr;
        if (reader != nullptr)
        {
            std::free(reader->ungetStack);
            std::free(reader);
        }
    }
    gSpiceCurrentFolder.Empty();
}

void gSpiceSetCurrentFolder(const CStringU& folder)
{
    gSpiceCurrentFolder = folder;
}

// ---- the byte source ----

int gSpiceGetCharSlow()
{
    InputFileRec* input = gSpiceCurrentInput;
    if (input == nullptr || input->reader == nullptr)
        return kSpiceEndOfInput;
    BufferedReaderRec* reader = input->reader;
    if (reader->ungetCount > 0)
        return reader->ungetStack[--reader->ungetCount];
    if (reader->position >= reader->count)
    {
        gReaderRefill(reader, input->file);
        if (reader->count == 0)
            return kSpiceEndOfInput;
    }
    int byte = reader->block[reader->position++];
    if (byte == '\r')
    {
        // A CR LF pair is one line end, as a text-mode read gives it, and a CR alone is a
        // line end too (files with the line ends of old Macintosh systems).
        if (reader->position >= reader->count)
            gReaderRefill(reader, input->file);
        if (reader->position < reader->count && reader->block[reader->position] == '\n')
            ++reader->position;
        byte = '\n';
    }
    return byte;
}

void gSpiceUngetChar(int value)
{
    if (gSpiceCurrentInput == nullptr || gSpiceCurrentInput->reader == nullptr)
        return;
    BufferedReaderRec* reader = gSpiceCurrentInput->reader;
    // NOTE: reading the same byte again from the block gives what the stack would give (a
    // CR is looked at with its follower again, which is still there).
    if (reader->ungetCount == 0 && reader->position > 0 && value >= 0 &&
        reader->block[reader->position - 1] == value)
    {
        --reader->position;
        return;
    }
    gReaderPushBack(reader, value);
}

char gSpiceControlByteText(unsigned char byte)
{
    if (byte != 0)
        return ' ';
    gSpiceStatementHasZeroByte = true;
    return '\0';
}

void gSpiceAppendLineRun(std::string& statement)
{
    const InputFileRec* input = gSpiceCurrentInput;
    if (input == nullptr || input->reader == nullptr || input->reader->ungetCount > 0)
        return;
    BufferedReaderRec* reader = input->reader;
    const unsigned char* p = reader->block + reader->position;
    const unsigned char* const end = reader->block + reader->count;
    if (statement.empty())
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
    const unsigned char* start = p;
    while (p < end)
    {
        const unsigned char byte = *p;
        if (byte >= 20 || byte == '\t')
        {
            ++p;
            continue;
        }
        if (byte == '\n' || byte == '\r')
            break;
        statement.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
        statement += gSpiceControlByteText(byte);
        start = ++p;
    }
    statement.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
    reader->position = static_cast<std::int32_t>(p - reader->block);
}

std::string_view gSpiceUnreadBlock()
{
    const InputFileRec* input = gSpiceCurrentInput;
    if (input == nullptr || input->reader == nullptr || input->reader->ungetCount > 0)
        return {};
    const BufferedReaderRec* reader = input->reader;
    if (reader->position >= reader->count)
        return {};
    return {reinterpret_cast<const char*>(reader->block + reader->position),
            static_cast<std::size_t>(reader->count - reader->position)};
}

void gReaderInit(BufferedReaderRec* reader, std::FILE* file, const char* name, std::int64_t size)
{
    reader->fileSize = 0;
    if (size >= 0)
        reader->fileSize = size;
    else
    {
        if (fseeko(file, 0, SEEK_END) == 0)
        {
            const off_t end = ftello(file);
            reader->fileSize = end > 0 ? static_cast<std::int64_t>(end) : 0;
        }
        std::rewind(file);
    }
    reader->blockOffset = 0;
    reader->count = 0;
    reader->ungetStack = static_cast<std::int32_t*>(gMemAlloc(kSpiceUngetFirstSize * sizeof(std::int32_t)));
    reader->ungetCapacity = kSpiceUngetFirstSize;
    gReaderRefill(reader, file);
    // NOTE: UTF-16 text read byte by byte is a zero byte after (or before) every ASCII
    // character; it would read as statements of single letters and end in a misleading
    // "no circuit" error. No SPICE text starts with a zero byte or these marks.
    if (gIsUtf16Start(reader->block, static_cast<std::size_t>(std::max(reader->count, 0))))
    {
        std::free(reader->ungetStack);
        reader->ungetStack = nullptr;
        gFailHere(gFormat(gTranslateU(kTextUtf16File), name != nullptr ? name : ""));
    }
    // A UTF-8 byte-order mark is no part of the text: read as bytes it would begin the first
    // statement ("\xEF\xBB\xBF* title" no comment, "\xEF\xBB\xBF.SUBCKT" no dot statement).
    if (reader->count >= 3 && std::memcmp(reader->block, "\xEF\xBB\xBF", 3) == 0)
        reader->position = 3;
}

void gReaderRefill(BufferedReaderRec* reader, std::FILE* file)
{
    reader->blockOffset += reader->count;
    reader->position = 0;
    reader->ungetCount = 0;
    // NOTE: a short block was the file's end; the stream is not asked again.
    if (std::feof(file))
    {
        reader->count = 0;
        return;
    }
    reader->count = static_cast<std::int32_t>(std::fread(reader->block, 1, sizeof reader->block, file));
}

void gReaderPushBack(BufferedReaderRec* reader, int value)
{
    if (reader->ungetCount >= reader->ungetCapacity)
    {
        std::int32_t* grown = nullptr;
        if (reader->ungetCapacity <= std::numeric_limits<std::int32_t>::max() / 2)
            grown = static_cast<std::int32_t*>(
                std::realloc(reader->ungetStack,
                             static_cast<std::size_t>(reader->ungetCapacity) * 2 * sizeof(std::int32_t)));
        if (grown == nullptr)
        {
            const int line = gSpiceCurrentInput != nullptr ? gSpiceCurrentInput->line - 1 : 0;
            const CStringU file =
                gSpiceCurrentInput != nullptr ? CStringU(gSpiceCurrentInput->name) : CStringU();
            gMessage(kMsgParseError, CStringU(kTextUngetOverflow), file, line);
        }
        reader->ungetStack = grown;
        reader->ungetCapacity *= 2;
    }
    reader->ungetStack[reader->ungetCount++] = value;
}

void gFreeBufferedReader(BufferedReaderRec* reader)
{
    std::free(reader->ungetStack);
    std::free(reader);
    // NOTE: the progress call comes last: it may stop a canceled run, and the reader must be
    // gone by then.
    gSetCurrentProgress(0);
}

int gSpiceInputPercent()
{
    const InputFileRec* input = gSpiceCurrentInput;
    if (input == nullptr || input->reader == nullptr || input->reader->fileSize <= 0 ||
        input->file == nullptr)
        return 0;
    const off_t position = ftello(input->file);
    if (position < 0)
        return 0;
    return static_cast<int>(static_cast<double>(position) / static_cast<double>(input->reader->fileSize) *
                            100.0);
}

// ---- operands ----

std::string gSpiceExpandOperandReferences(const std::string& operand)
{
    std::string text = operand;
    std::size_t from = 0;
    for (int expansions = 0; expansions < kSpiceMaxEnvironmentExpansions; ++expansions)
    {
        const std::size_t at = text.find_first_of("$%", from);
        if (at == std::string::npos)
            break;
        std::string replacement;
        std::size_t end = text.size();
        const std::size_t close = text[at] == '$' && at + 1 < text.size() && text[at + 1] == '{'
                                      ? text.find('}', at + 2)
                                      : std::string::npos;
        if (close != std::string::npos)
        {
            // ${NAME}: the braces delimit the name; what follows them stays as written.
            replacement = gEnvironmentValue(text.substr(at + 2, close - at - 2));
            end = close + 1;
        }
        else if (text[at] == '$')
        {
            std::size_t start = at + 1;
            while (start < text.size() && gIsSeparator(text[start]))
                ++start;
            std::size_t stop = start;
            while (stop < text.size() && !gIsSeparator(text[stop]))
                ++stop;
            replacement = gEnvironmentValue(text.substr(start, stop - start));
            if (stop < text.size())
            {
                // One separator survives: the one that ended the name.
                replacement += text[stop];
                end = stop + 1;
                while (end < text.size() && gIsSeparator(text[end]))
                    ++end;
            }
        }
        else
        {
            const std::size_t close = text.find('%', at + 1);
            const std::size_t stop = close == std::string::npos ? text.size() : close;
            replacement = gEnvironmentValue(text.substr(at + 1, stop - at - 1));
            if (close != std::string::npos)
            {
                end = close + 1;
                while (end < text.size() && text[end] == '%')
                    ++end;
            }
        }
        text.replace(at, end - at, replacement);
        // References inside the value are replaced too.
        from = at;
    }
    return text;
}

void gSpiceParseIncludeOperands(const std::string& statement, CStringU& name, CStringU* second,
                                CStringU* third)
{
    name.Empty();
    if (second != nullptr)
        second->Empty();
    TSpiceTokenizer keywordSplit(statement);
    std::string_view keyword;
    if (!keywordSplit.Next(kSpiceBlankTabDelimiters, keyword))
    {
        if (third != nullptr)
            third->Empty();
        return;
    }
    // The operand text: everything after the keyword, trimmed at both ends.
    std::string_view operands(statement);
    operands.remove_prefix(static_cast<std::size_t>(keyword.data() + keyword.size() - statement.data()));
    while (!operands.empty() && gSpiceIsSpace(operands.front()))
        operands.remove_prefix(1);
    while (!operands.empty() && gSpiceIsSpace(operands.back()))
        operands.remove_suffix(1);

    const char quote =
        !operands.empty() && (operands.front() == '\'' || operands.front() == '"') ? operands.front() : ' ';
    const TSpiceDelimiters quoteDelimiter(std::string_view(&quote, 1), false);
    TSpiceTokenizer operandSplit(operands);
    std::string_view fileName;
    operandSplit.Next(quoteDelimiter, fileName);
    name = CStringU(gSpiceExpandOperandReferences(std::string(fileName)).c_str());

    std::string_view token;
    operandSplit.Next(kSpiceBlankTabDelimiters, token);
    if (second != nullptr)
        *second = CStringU(std::string(token).c_str());
    operandSplit.Next(kSpiceBlankTabDelimiters, token);
    if (third != nullptr)
        *third = CStringU(std::string(token).c_str());
}
