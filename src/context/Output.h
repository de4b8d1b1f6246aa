// How engine code reports: lines for the screen and the run log, warnings, fatal errors,
// the message dispatcher that maps the readers' and the engine's message kinds onto those,
// and the bounded copies into fixed character arrays that warn when they cut.
//
// Everything here hands finished texts to the output services of context/OutputServices.h;
// what is written where (routing by mask and verbosity, colours, counters, list items) is
// theirs. What is decided here: the dispatcher's kinds and its 32768-character guard, the
// reader position of kinds 2 and 3, the guaranteed "fatal error" exception, and the copy
// rules and "String overflow" warnings of the bounded copies. Costs: one pass over the
// text for the length guard; the copies touch each byte once.
#pragma once

#include "strings/CStringU.h"

#include <cstddef>
#include <cstdint>

// Bits of the mask of an output line.
enum MessageMask : int
{
    kMaskRunLog = 0x02,            // a plain run-log line: screen and run log always
    kMaskScreenFragmented = 0x04,  // screen categories, each written when enabled
    kMaskScreenSeriesOrder = 0x08, //   permuted series MOSFETs
    kMaskScreenAutomorph = 0x10,   //   automorph classes
    kMaskScreenDetails = 0x20,     //   optimisation details
    kMaskFileFragmented = 0x100,   // run-log categories, each written when enabled
    kMaskFileSeriesOrder = 0x200,  //   permuted series MOSFETs
    kMaskFileAutomorph = 0x400,    //   automorph classes
    kMaskFileDetails = 0x800,      //   optimisation details
    kMaskScreenCategories = 0x7c,  // every screen category bit
    kMaskFileCategories = 0xf00,   // every run-log category bit
};

// The kinds of the message dispatcher gMessage.
enum MessageKind : int
{
    kMsgFlattenError = 0,    // fatal, ErrorKind 9 at the given position
    kMsgWarning = 1,         // warning at the given position
    kMsgParseErrorHere = 2,  // fatal, ErrorKind 10 at the reader's current line
    kMsgWarningHere = 3,     // warning at the reader's current line
    kMsgParseError = 4,      // fatal, ErrorKind 10 at the given position
    kMsgWarningAt = 5,       // warning at the given position
    kMsgExpressionError = 6, // fatal, ErrorKind 11 at the given position
    kMsgError = 7,           // fatal, ErrorKind 0 at the given position
    kMsgErrorNoFile = 8,     // fatal, ErrorKind 0 without position
};

// The kinds of gReportError; each has its own line prefix (gErrorKindPrefix). They are also
// the run-status codes of a run that stopped on such an error.
enum ErrorKind : int
{
    kErrorPlain = 0,           // "Error: "
    kErrorFlatten = 9,         // "Flatten Error: "
    kErrorParse = 10,          // "Parse Error: "
    kErrorExpressionParse = 11 // "Expression Parse Error: "
};

// A message longer than this many characters (GetLength) is preceded by an overflow warning.
inline constexpr std::int64_t kMessageLengthLimit = 32768;

// Whether a line of the category mask goes anywhere: some of its screen or file category
// bits are switched on in gVerbosity. A run-log line (mask 2) always does.
bool gIsCategoryWritten(int mask);

// ---- delivery ----
// One piece of a line with its MessageMask; with flush the line is written (the services'
// pending-line rule).
void gOutputMessage(int mask, bool flush, const CStringU& text);
// One whole line of the run log: the text with mask 2, flushed.
void gRunLogLine(const CStringU& text);
// A warning without position.
void gWarning(const CStringU& text);
// A warning at a file and line; an empty file name means no position.
void gWarningAt(const CStringU& file, int line, const CStringU& text);
// Reports a fatal error of ErrorKind kind through the services and never returns: throws
// std::runtime_error(kFatalErrorText), also when the services return.
[[noreturn]] void gReportError(const CStringU& file, int line, int kind, const CStringU& text);

// The line under every internal error: the program, not its input, is at fault.
inline constexpr char16_t kTextProgramFault[] =
    u"__$$Translatable$$_This is a fault of the program, not of the netlists or options it was given: "
    u"please report it.";
// Reports a state that only a fault of this program reaches (a broken invariant, a record
// out of step with the walk that made it, a value outside its enum), never one that an input
// can reach: the fatal error of ErrorKind 0 at the file and line (none for an empty file
// name) whose first line is the text, which names the internal error, and whose second is
// kTextProgramFault. Throws TInternalError (context/OutputServices.h), which the run driver
// notes in the run's outcome.
[[noreturn]] void gReportInternalError(const CStringU& file, int line, const CStringU& text);
// The same without a position.
[[noreturn]] void gReportInternalError(const CStringU& text);

// ---- the message dispatcher ----
// First, a text longer than kMessageLengthLimit characters gives the warning "String
// overflow in printf: first 100 chars = %s" with its first 100 characters; then the whole
// text is reported by its MessageKind. Kinds 2 and 3 ignore file and line and take the
// registered reader's current input (its file name, its line counter less one); with no
// reader registered, or no current input, they name no position. Returns 0 after a warning
// or an unknown kind (which delivers nothing); the error kinds throw.
int gMessage(int kind, const CStringU& text, const CStringU& file, int line);
// gMessage with an empty file name and line 0.
int gMessageNoFile(int kind, const CStringU& text);
// gMessage in this argument order.
int gMessageAt(int kind, int line, const CStringU& file, const CStringU& text);

// ---- bounded copies into fixed character arrays ----
// Copies the text's bytes (marker removed) into the buffer: at most size - 1 bytes, up to
// a zero byte of the text, and a NUL; a multi-byte character may be cut. When the text's
// byte length is at least size, warns "String overflow in printf: first 100 bytes = %s"
// with the text's first 100 bytes, extended to a whole character. Size 0 writes nothing
// (and warns).
void gStrCopyToBuffer(char* buffer, std::size_t size, const CStringU& text);
// Copies at most size - 1 bytes of the source and a NUL (nothing when size is 0) and
// returns the source's length. When that length is at least size, warns "String overflow:
// first 100 chars = %s" with the destination's first 100 bytes, extended to a whole
// character. A null source is an empty text.
std::size_t gStrCopyChecked(char* destination, const char* source, std::size_t size);
// Appends the source to the text in the destination while room for the NUL is left, then
// writes the NUL; returns the destination's length (counted up to size) plus the source's
// length. When the destination holds no NUL within size nothing is written. When the
// result is at least size, warns "String overflow: first 100 bytes = %s" with the
// destination's first 100 bytes (never read past size), extended to a whole character. A
// null source is an empty text.
std::size_t gStrCopyBytesChecked(char* destination, const char* source, std::size_t size);
// The name run control uses for gStrCopyBytesChecked.
inline std::size_t gStrAppendChecked(char* destination, const char* source, std::size_t size)
{
    return gStrCopyBytesChecked(destination, source, size);
}
