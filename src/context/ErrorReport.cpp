// Warnings and fatal errors on the output router: line forms, colours, items, counters,
// window fields and the run's status.
#include "context/ErrorReport.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/OutputRouter.h"
#include "context/RunState.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

namespace
{

// The error's prefix ("Error: file(12)") as the Result field shows it, made in the interface
// language of the moment.
TUiText gErrorPrefixText(int kind, const CStringU& file, int line)
{
    return TUiText([kind, file, line] { return gErrorLinePrefix(kind, file, line); });
}

// The pieces of a text between line feeds. The last piece is left out when it is empty (the
// text is empty or ends with a line feed); with skipEmpty every empty piece is.
std::vector<CStringU> gSplitLines(const CStringU& text, bool skipEmpty)
{
    std::vector<CStringU> pieces;
    const std::string_view bytes(text.GetUtf8(), static_cast<std::size_t>(text.GetByteLength()));
    std::size_t start = 0;
    while (start <= bytes.size())
    {
        std::size_t end = bytes.find('\n', start);
        const bool isLast = end == std::string_view::npos;
        if (isLast)
            end = bytes.size();
        const bool isEmpty = end == start;
        if (!isEmpty || !(isLast || skipEmpty))
            pieces.push_back(text.MidBytes(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool gHasLineFeed(const CStringU& text)
{
    return std::memchr(text.GetUtf8(), '\n', static_cast<std::size_t>(text.GetByteLength())) != nullptr;
}

// The name equals the path of a netlist run file as written on the command line.
bool gIsNetlistPath(const CStringU& name, int slot)
{
    const RunFileRec& runFile = gRunFiles[slot];
    return runFile.HasPath() && name.CompareNoCase(CStringU(runFile.path.c_str())) == 0;
}

CStringU gResolvedPath(int slot)
{
    return CStringU(gRunFiles[slot].resolvedPath.c_str());
}

// A file of that name exists and is neither a folder nor a device.
bool gIsExistingFile(const CStringU& name)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name.GetRaw(), error);
    if (error || !std::filesystem::exists(status))
        return false;
    return !std::filesystem::is_directory(status) && !std::filesystem::is_character_file(status) &&
           !std::filesystem::is_block_file(status);
}

TListItemPtr gMakeFileItem(const CStringU& path, int line)
{
    auto item = std::make_unique<CVerifListItemData>();
    item->probe.target = ProbeTargetFile;
    item->probe.context = path;
    item->probe.number = line;
    return item;
}

// The jump-to item of an error line: the named file when it exists, else the netlist it
// names, else the name as it stands (jumping to it then fails in the window).
TListItemPtr gMakeErrorFileItem(const CStringU& file, int line)
{
    if (gIsExistingFile(file))
        return gMakeFileItem(file, line);
    if (gIsNetlistPath(file, kRunFileLayout))
        return gMakeFileItem(gResolvedPath(kRunFileLayout), line);
    if (gIsNetlistPath(file, kRunFileSchematic))
        return gMakeFileItem(gResolvedPath(kRunFileSchematic), line);
    return gMakeFileItem(file, line);
}

// One red run-log line, flushed.
void gWriteErrorLine(const CStringU& text, TListItemPtr item)
{
    gSetMessageHighlight(kHighlightRed);
    gRouteOutput(kMaskRunLog, true, text, std::move(item));
}

} // namespace

TEngineOutput& gEngineOutput()
{
    static TEngineOutput engineOutput;
    return engineOutput;
}

void TEngineOutput::OutputMessage(int mask, bool flush, const CStringU& text)
{
    gRouteOutput(mask, flush, text, nullptr);
}

void TEngineOutput::OutputMessageItem(int mask, bool flush, const CStringU& text, TListItemPtr item)
{
    gRouteOutput(mask, flush, text, std::move(item));
}

void TEngineOutput::WarningAt(const CStringU& file, int line, const CStringU& text)
{
    const std::vector<CStringU> pieces = gSplitLines(text, false);
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        const CStringU lead = i == 0 ? gWarningLinePrefix(file, line) : CStringU(kContinuationIndent);
        gSetMessageHighlight(kHighlightBlue);
        gRouteOutput(kMaskRunLog, true, lead + pieces[i], gMakeFileListItem(file, line));
    }
    ++gWarningCount;
}

void TEngineOutput::ReportError(const CStringU& file, int line, int kind, const CStringU& text)
{
    gSetRunStatus(kind);
    const CStringU prefix = gErrorLinePrefix(kind, file, line);
    CStringU written; // the error's lines as written, joined by line feeds
    if (!file.IsEmpty() && !gHasLineFeed(text))
    {
        gSetVerificationField(gErrorPrefixText(kind, file, line), kFieldResult);
        written = prefix + " " + text;
        gWriteErrorLine(written, gMakeErrorFileItem(file, line));
    }
    else
    {
        // NOTE: the prefix begins the first line; a jump-to item would have no line of its
        // own to go with, so none is made.
        gSetMessageHighlight(kHighlightRed);
        gRouteOutput(kMaskRunLog, false, prefix, nullptr);
        gSetVerificationField(gErrorPrefixText(kind, file, line), kFieldResult);
        const std::vector<CStringU> pieces = gSplitLines(text, false);
        written = prefix;
        for (std::size_t i = 0; i < pieces.size(); ++i)
        {
            if (i == 0)
                gSetVerificationField(TUiText::Verbatim(pieces[i]), kFieldNote);
            const CStringU piece = i == 0 ? pieces[i] : CStringU(kContinuationIndent) + pieces[i];
            written += i == 0 ? piece : CStringU("\n") + piece;
            gWriteErrorLine(piece, nullptr);
        }
        gRouteOutput(kMaskRunLog, true, CStringU(), nullptr);
    }
    gNoteRunError(written);
    ++gErrorCount;
    throw std::runtime_error(kFatalErrorText);
}

void gWarningWithItems(const CStringU& text, TListItemPtr first, TListItemPtr second)
{
    const std::vector<CStringU> pieces = gSplitLines(text, true);
    const CStringU warningPrefix = gWarningLinePrefix(CStringU(), 0);
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        TListItemPtr item;
        if (i == 1)
            item = std::move(first);
        else if (i == 2)
            item = std::move(second);
        const CStringU lead = i == 0 ? warningPrefix : CStringU(kContinuationIndent);
        gSetMessageHighlight(kHighlightBlue);
        gOutputMessageItem(lead + pieces[i], kMaskRunLog, true, std::move(item));
    }
    ++gWarningCount;
}

TListItemPtr gMakeFileListItem(const CStringU& file, int line)
{
    if (gIsNetlistPath(file, kRunFileLayout))
        return gMakeFileItem(gResolvedPath(kRunFileLayout), line);
    // NOTE: a warning about a file other than the two netlists (an included file, the
    // element definitions, the prematch file) jumps to that file, not to the schematic
    // netlist at the same line number; a warning without a file still opens the schematic.
    if (file.IsEmpty() || gIsNetlistPath(file, kRunFileSchematic))
        return gMakeFileItem(gResolvedPath(kRunFileSchematic), line);
    return gMakeFileItem(file, line);
}
