// The output router: pending pieces, routing by mask and verbosity, the screen-line limit,
// screen lines to the window list or the console stream, and the output file's header.
//
// Texts stay CStringU until they reach the screen; file writes are the UTF-8 bytes of the
// text (marker removed) followed by "\n", written with fwrite so that no text is ever read
// as a format.
#include "context/OutputRouter.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/OutputServices.h"
#include "context/RunState.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdio_ext.h>

namespace
{

// User-visible texts.
const char16_t* const kTextHeader = u"__$$Translatable$$_File written by ZMC %s on %s\n";
const char16_t* const kTextHeaderWithSetup =
    u"__$$Translatable$$_File written by ZMC %s as a result of: \"%s\" on %s\n";

// How much of the setup's document path the header names, in bytes.
constexpr std::uint64_t kHeaderPathBytes = 256;

// Pending pieces, all empty between lines.
CStringU gPendingLine;       // run-log text waiting for its flush
CStringU gPendingScreenText; // category text waiting for the screen
CStringU gPendingFileText;   // category text waiting for the output file

std::FILE* gConsoleStream = nullptr; // null: standard output
int gConsoleError = 0;               // errno of the first line the console refused; 0: none

std::FILE* gScreenStream()
{
    return gConsoleStream ? gConsoleStream : stdout;
}

std::FILE* gOutputFile()
{
    return gRunFiles[kRunFileOutput].file;
}

void gWriteBytesLine(std::FILE* stream, const char* bytes, std::size_t length)
{
    std::fwrite(bytes, 1, length, stream);
    std::fputc('\n', stream);
}

// One line to the output file, when it is open.
void gWriteFileLine(const CStringU& text)
{
    if (std::FILE* file = gOutputFile())
        gWriteBytesLine(file, text.GetUtf8(), static_cast<std::size_t>(text.GetByteLength()));
}

void gEmptyPending()
{
    gPendingLine.Empty();
    gPendingScreenText.Empty();
    gPendingFileText.Empty();
}

void gCountMessage()
{
    // NOTE: with no limit the count grows for the whole run; it stops short of overflowing.
    if (gMessageCount < INT_MAX)
        ++gMessageCount;
}

std::uint32_t gHighlightColour(int highlight)
{
    switch (highlight)
    {
    case kHighlightRed:
        return kListColourRed;
    case kHighlightBlue:
        return kListColourBlue;
    case kHighlightGreen:
        return kListColourGreen;
    case kHighlightCaution:
        return kListColourCaution;
    default:
        // NOTE: every other value, normal included, is the system's text colour.
        return kListColourDefault;
    }
}

} // namespace

void gRouteOutput(int mask, bool flush, const CStringU& text, TListItemPtr item)
{
    bool isOverLimit = false;
    if (gMessageLimit != 0)
    {
        if (gMessageCount == gMessageLimit)
        {
            gScreenWrite(kMessageLimitLine, nullptr);
            ++gMessageCount;
        }
        if (gMessageCount > gMessageLimit)
        {
            mask &= ~kMaskScreenCategories;
            isOverLimit = true;
        }
    }
    if (!isOverLimit && (mask == kMaskRunLog || (mask & gVerbosity & kMaskScreenCategories) != 0))
        gCountMessage();

    if (mask == kMaskRunLog)
    {
        gPendingLine += text;
        if (!flush)
            return;
        // NOTE: the pending line moves out before the writes, so that a write that re-enters
        // the router (a window event during the list update) cannot see it twice.
        const CStringU line = std::move(gPendingLine);
        gEmptyPending();
        gScreenWrite(line.ToWide(), std::move(item));
        gWriteFileLine(line);
        return;
    }

    const bool isScreenOn = (mask & gVerbosity & kMaskScreenCategories) != 0;
    const bool isFileOn = (mask & gVerbosity & kMaskFileCategories) != 0;
    if (isScreenOn)
        gPendingScreenText += text;
    if (isFileOn)
        gPendingFileText += text;
    if (!flush)
        return;
    const CStringU screenText = std::move(gPendingScreenText);
    const CStringU fileText = std::move(gPendingFileText);
    gEmptyPending();
    if (gRunMode != kRunModeCommandLine && isScreenOn)
        gScreenWrite(screenText.ToWide(), std::move(item));
    if (isFileOn)
        gWriteFileLine(fileText);
}

void gOutputMessageItem(const CStringU& text, int mask, bool flush, TListItemPtr item)
{
    gOutputServices().OutputMessageItem(mask, flush, text, std::move(item));
}

void gOutputMessageFwd(int mask, bool flush, const CStringU& text)
{
    gOutputMessage(mask, flush, text);
}

void gScreenWrite(const CStringW& text, TListItemPtr item)
{
    if ((gVerbosity & kVerbosityQuiet) != 0)
        return;
    if (!gHasVerificationWindow())
    {
        // NOTE: a console that refused a line (its reader gone, a full device, a closed
        // descriptor) gets no more: the run goes on to write its files.
        if (gConsoleError != 0)
            return;
        const CStringA bytes = gToUtf8(text);
        std::FILE* stream = gScreenStream();
        errno = 0;
        gWriteBytesLine(stream, bytes.data(), bytes.size());
        // Each line shows at once, as a console line would.
        if (std::fflush(stream) != 0 || std::ferror(stream) != 0)
        {
            gConsoleError = errno != 0 ? errno : EIO;
            // The bytes that could not be written are dropped, so that no later flush (the
            // one at exit) tries them again.
            __fpurge(stream);
        }
        return;
    }
    if (gRunMode == kRunModeCommandLine)
        return;
    if (!item)
        item = std::make_unique<CVerifListItemData>();
    item->colour = gHighlightColour(gMessageHighlight);
    gMessageHighlight = kHighlightNormal;
    gAddListLine(text, std::move(item));
}

CStringU gFormatAscTime(const std::tm& time)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // NOTE: a broken-down time out of range names no day or month rather than reading past
    // the tables.
    const char* day = time.tm_wday >= 0 && time.tm_wday < 7 ? kDays[time.tm_wday] : "???";
    const char* month = time.tm_mon >= 0 && time.tm_mon < 12 ? kMonths[time.tm_mon] : "???";
    return gFormat("%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", day, month, time.tm_mday, time.tm_hour, time.tm_min,
                   time.tm_sec, 1900 + time.tm_year);
}

void gWriteOutputHeader(const CStringU* setupDocumentPath)
{
    std::FILE* file = gOutputFile();
    if (file == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const CStringU timeText = gFormatAscTime(local);
    CStringU header;
    if (setupDocumentPath != nullptr && gRunMode != kRunModeCommandLine)
        header = gFormat(gTranslateU(kTextHeaderWithSetup), gVersionText,
                         gCStringULeft(*setupDocumentPath, kHeaderPathBytes), timeText);
    else
        header = gFormat(gTranslateU(kTextHeader), gVersionText, timeText);
    std::fwrite(header.GetUtf8(), 1, static_cast<std::size_t>(header.GetByteLength()), file);
}

void gNoteRunError(const CStringU& text)
{
    const bool isOnConsole =
        !gHasVerificationWindow() && (gVerbosity & kVerbosityQuiet) == 0 && gConsoleError == 0;
    gRunErrors.push_back({text, isOnConsole});
}

void gSetMessageHighlight(int colour)
{
    gMessageHighlight = colour;
}

void gSetMessageLimit(int limit)
{
    gMessageLimit = limit;
}

int gGetMessageLimit()
{
    return gMessageLimit;
}

void gResetOutputRouter()
{
    gEmptyPending();
}

std::FILE* gSetConsoleStream(std::FILE* stream)
{
    std::FILE* previous = gScreenStream();
    gConsoleStream = stream;
    gConsoleError = 0;
    return previous;
}

std::FILE* gGetConsoleStream()
{
    return gScreenStream();
}

int gConsoleWriteError()
{
    return gConsoleError;
}
