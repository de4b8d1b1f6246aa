// The current output services and reader position, the line prefixes of warnings and
// errors, and the minimal console services.
//
// The console services write each flushed run-log line once, as its UTF-8 bytes (marker
// removed) and a line feed; they keep one pending line and nothing else.
#include "context/OutputServices.h"

#include "context/ErrorReport.h"
#include "context/Output.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <cstring>
#include <ostream>
#include <stdexcept>

namespace
{

// User-visible texts.
const char16_t* const kTextWarning = u"__$$Translatable$$_Warning: ";
const char16_t* const kTextError = u"__$$Translatable$$_Error: ";
const char16_t* const kTextFlattenError = u"__$$Translatable$$_Flatten Error: ";
const char16_t* const kTextParseError = u"__$$Translatable$$_Parse Error: ";
const char16_t* const kTextExpressionParseError = u"__$$Translatable$$_Expression Parse Error: ";
const char16_t* const kTextErrorNumbered = u"__$$Translatable$$_Error ";
// Formats that are not translated.
const char* const kFormatKindNumber = "%d: ";
const char* const kFormatLineNumber = "(%d) ";

TOutputServices* gInstalledServices = nullptr;
const TReaderPosition* gRegisteredPosition = nullptr;

// The position part of a line prefix: the file name and "(%d) " with the line, or nothing.
CStringU gPositionText(const CStringU& file, int line)
{
    if (file.IsEmpty())
        return CStringU();
    return file + gFormat(kFormatLineNumber, line);
}

// Calls emit with each piece of the text between line feeds and whether it is the first.
// The last piece is no line when it is empty (the text is empty or ends with a line feed).
template <class Emit> void gForEachLine(const CStringU& text, Emit emit)
{
    const std::uint64_t length = static_cast<std::uint64_t>(text.GetByteLength());
    const char* bytes = text.GetUtf8();
    std::uint64_t start = 0;
    for (bool isFirst = true;; isFirst = false)
    {
        std::uint64_t end = start;
        while (end < length && bytes[end] != '\n')
            ++end;
        if (end == length)
        {
            if (end > start)
                emit(text.MidBytes(start, end - start), isFirst);
            return;
        }
        emit(text.MidBytes(start, end - start), isFirst);
        start = end + 1;
    }
}

} // namespace

TOutputServices& gOutputServices()
{
    return gInstalledServices ? *gInstalledServices : gEngineOutput();
}

void TOutputServices::OutputMessageItem(int mask, bool flush, const CStringU& text, TListItemPtr item)
{
    OutputMessage(mask, flush, text);
}

TOutputServices* gSetOutputServices(TOutputServices* services)
{
    TOutputServices* previous = gInstalledServices;
    gInstalledServices = services;
    return previous;
}

const TReaderPosition* gReaderPosition()
{
    return gRegisteredPosition;
}

const TReaderPosition* gSetReaderPosition(const TReaderPosition* position)
{
    const TReaderPosition* previous = gRegisteredPosition;
    gRegisteredPosition = position;
    return previous;
}

// ---- prefixes ----

CStringU gErrorKindPrefix(int kind)
{
    switch (kind)
    {
    case kErrorPlain:
        return gTranslateU(kTextError);
    case kErrorFlatten:
        return gTranslateU(kTextFlattenError);
    case kErrorParse:
        return gTranslateU(kTextParseError);
    case kErrorExpressionParse:
        return gTranslateU(kTextExpressionParseError);
    default:
        // NOTE: any other kind is valid and named by its number.
        return gTranslateU(kTextErrorNumbered) + gFormat(kFormatKindNumber, kind);
    }
}

CStringU gErrorLinePrefix(int kind, const CStringU& file, int line)
{
    return gErrorKindPrefix(kind) + gPositionText(file, line);
}

CStringU gWarningLinePrefix(const CStringU& file, int line)
{
    return gTranslateU(kTextWarning) + gPositionText(file, line);
}

// ---- console services ----

void TConsoleOutputServices::OutputMessage(int mask, bool flush, const CStringU& text)
{
    // NOTE: the default verbosity enables no category, so category texts join no pending
    // line; their flush still empties the pending run-log line, as the router's does.
    if (mask == kMaskRunLog)
        m_pendingLine += text;
    if (!flush)
        return;
    if (mask == kMaskRunLog)
    {
        m_out.write(m_pendingLine.GetUtf8(), m_pendingLine.GetByteLength());
        m_out.put('\n');
        m_out.flush();
    }
    m_pendingLine.Empty();
}

void TConsoleOutputServices::WarningAt(const CStringU& file, int line, const CStringU& text)
{
    const CStringU prefix = gWarningLinePrefix(file, line);
    gForEachLine(
        text, [&](const CStringU& piece, bool isFirst)
        { OutputMessage(kMaskRunLog, true, (isFirst ? prefix : CStringU(kContinuationIndent)) + piece); });
}

void TConsoleOutputServices::ReportError(const CStringU& file, int line, int kind, const CStringU& text)
{
    const CStringU prefix = gErrorLinePrefix(kind, file, line);
    const bool isOneLine = std::memchr(text.GetUtf8(), '\n', text.GetByteLength()) == nullptr;
    if (!file.IsEmpty() && isOneLine)
    {
        OutputMessage(kMaskRunLog, true, prefix + " " + text);
    }
    else
    {
        OutputMessage(kMaskRunLog, false, prefix);
        gForEachLine(
            text, [&](const CStringU& piece, bool isFirst)
            { OutputMessage(kMaskRunLog, true, isFirst ? piece : CStringU(kContinuationIndent) + piece); });
        OutputMessage(kMaskRunLog, true, CStringU());
    }
    throw std::runtime_error(kFatalErrorText);
}
