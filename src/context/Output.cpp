// The reporting functions: delivery through the current output services, the message
// dispatcher with its length guard and reader position, and the bounded copies with their
// "String overflow" warnings. Each overflow warning quotes at most 100 characters or bytes
// of the text, so a warning stays short however long the text it reports is.
#include "context/Output.h"

#include "context/OutputServices.h"
#include "context/RunState.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>

namespace
{

// User-visible texts, in their English form until the translation call wraps them here.
const char16_t* const kTextOverflowPrintfChars =
    u"__$$Translatable$$_String overflow in printf: first 100 chars = %s";
const char16_t* const kTextOverflowPrintfBytes =
    u"__$$Translatable$$_String overflow in printf: first 100 bytes = %s";
const char16_t* const kTextOverflowChars = u"__$$Translatable$$_String overflow: first 100 chars = %s";
const char16_t* const kTextOverflowBytes = u"__$$Translatable$$_String overflow: first 100 bytes = %s";

// How much of an over-long text an overflow warning quotes (characters or bytes).
constexpr std::uint64_t kQuoteLength = 100;

// Bytes before the first zero byte, looking at no more than max bytes.
std::size_t gBoundedLength(const char* bytes, std::size_t max)
{
    if (max == 0)
        return 0;
    const void* zero = std::memchr(bytes, 0, max);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : max;
}

// The first kQuoteLength bytes of a byte buffer, extended to the end of a character that
// straddles the cut.
CStringU gQuoteBytes(const char* bytes, std::size_t length)
{
    if (length == 0)
        return CStringU();
    return gCStringULeft(CStringU(bytes, kStrUtf8IfHigh, length), kQuoteLength);
}

// The position kinds 2 and 3 report at: the reader's current input and the line before its
// line counter, or no position when no reader is reading.
struct TMessagePosition
{
    CStringU file;
    int line = 0;
};

TMessagePosition gCurrentReaderPosition()
{
    TReaderInput input;
    const TReaderPosition* reader = gReaderPosition();
    if (reader == nullptr || !reader->GetCurrentInput(input))
        return {};
    return {input.fileName, input.lineCounter - 1};
}

} // namespace

// ---- delivery ----

void gOutputMessage(int mask, bool flush, const CStringU& text)
{
    gOutputServices().OutputMessage(mask, flush, text);
}

void gRunLogLine(const CStringU& text)
{
    gOutputMessage(kMaskRunLog, true, text);
}

bool gIsCategoryWritten(int mask)
{
    return mask == kMaskRunLog || (mask & gVerbosity & (kMaskScreenCategories | kMaskFileCategories)) != 0;
}

void gWarning(const CStringU& text)
{
    gWarningAt(CStringU(), 0, text);
}

void gWarningAt(const CStringU& file, int line, const CStringU& text)
{
    gOutputServices().WarningAt(file, line, text);
}

void gReportError(const CStringU& file, int line, int kind, const CStringU& text)
{
    gOutputServices().ReportError(file, line, kind, text);
    // NOTE: the services are bound to throw; should an implementation return, the run
    // still ends here, so no caller of an error ever sees a return.
    throw std::runtime_error(kFatalErrorText);
}

void gReportInternalError(const CStringU& file, int line, const CStringU& text)
{
    try
    {
        gReportError(file, line, kErrorPlain, text + "\n" + gTranslateU(kTextProgramFault));
    }
    catch (const std::runtime_error&)
    {
        // NOTE: the error is written and counted; only the exception that ends the run is
        // told apart.
        throw TInternalError();
    }
}

void gReportInternalError(const CStringU& text)
{
    gReportInternalError(CStringU(), 0, text);
}

// ---- the message dispatcher ----

int gMessage(int kind, const CStringU& text, const CStringU& file, int line)
{
    if (text.GetLength() > kMessageLengthLimit)
        gWarning(gFormat(gTranslateU(kTextOverflowPrintfChars), text.Mid(0, kQuoteLength)));

    switch (kind)
    {
    case kMsgFlattenError:
        gReportError(file, line, kErrorFlatten, text);
    case kMsgWarning:
    case kMsgWarningAt:
        gWarningAt(file, line, text);
        return 0;
    case kMsgParseErrorHere:
    {
        const TMessagePosition here = gCurrentReaderPosition();
        gReportError(here.file, here.line, kErrorParse, text);
    }
    case kMsgWarningHere:
    {
        const TMessagePosition here = gCurrentReaderPosition();
        gWarningAt(here.file, here.line, text);
        return 0;
    }
    case kMsgParseError:
        gReportError(file, line, kErrorParse, text);
    case kMsgExpressionError:
        gReportError(file, line, kErrorExpressionParse, text);
    case kMsgError:
        gReportError(file, line, kErrorPlain, text);
    case kMsgErrorNoFile:
        gReportError(CStringU(), 0, kErrorPlain, text);
    default:
        // NOTE: any other kind is a message nobody asked to see; it delivers nothing.
        return 0;
    }
}

int gMessageNoFile(int kind, const CStringU& text)
{
    return gMessage(kind, text, CStringU(), 0);
}

int gMessageAt(int kind, int line, const CStringU& file, const CStringU& text)
{
    return gMessage(kind, text, file, line);
}

// ---- bounded copies ----

void gStrCopyToBuffer(char* buffer, std::size_t size, const CStringU& text)
{
    assert(buffer != nullptr || size == 0);
    const std::size_t length = static_cast<std::size_t>(text.GetByteLength());
    if (size > 0)
    {
        const std::size_t n = gBoundedLength(text.GetUtf8(), std::min(length, size - 1));
        std::memcpy(buffer, text.GetUtf8(), n);
        buffer[n] = '\0';
    }
    if (length >= size)
        gWarning(gFormat(gTranslateU(kTextOverflowPrintfBytes), gCStringULeft(text, kQuoteLength)));
}

std::size_t gStrCopyChecked(char* destination, const char* source, std::size_t size)
{
    assert(destination != nullptr || size == 0);
    if (source == nullptr)
        source = "";
    const std::size_t length = std::strlen(source);
    std::size_t copied = 0;
    if (size > 0)
    {
        copied = std::min(length, size - 1);
        std::memmove(destination, source, copied);
        destination[copied] = '\0';
    }
    if (length >= size)
        gWarning(gFormat(gTranslateU(kTextOverflowChars), gQuoteBytes(destination, copied)));
    return length;
}

std::size_t gStrCopyBytesChecked(char* destination, const char* source, std::size_t size)
{
    assert(destination != nullptr || size == 0);
    if (source == nullptr)
        source = "";
    const std::size_t destinationLength = gBoundedLength(destination, size);
    const std::size_t sourceLength = std::strlen(source);
    if (destinationLength < size)
    {
        const std::size_t n = std::min(sourceLength, size - 1 - destinationLength);
        std::memmove(destination + destinationLength, source, n);
        destination[destinationLength + n] = '\0';
    }
    const std::size_t result = destinationLength + sourceLength;
    if (result >= size)
        gWarning(gFormat(gTranslateU(kTextOverflowBytes),
                         gQuoteBytes(destination, gBoundedLength(destination, size))));
    return result;
}
