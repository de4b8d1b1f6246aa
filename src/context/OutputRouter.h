// The output router: where every line of a run goes. A line arrives in pieces with its
// MessageMask (context/Output.h); pieces wait until a flushed piece ends the line, and any
// flush empties every pending piece. By the mask and gVerbosity the finished line goes to
// the screen (the verification window's message list, or standard output without a window),
// to the output file (gRunFiles[kRunFileOutput]) or to both:
//   - mask 2 exactly is the run log: always to the screen and the file;
//   - the screen categories 0x04..0x40 and the file categories 0x100..0x800 each pass only
//     when gVerbosity enables them; in a command-line run category lines reach the file only;
//   - quiet mode (gVerbosity bit 0) silences the screen, never the file.
// The screen-line limit gMessageLimit counts run-log calls and enabled screen-category calls;
// when the count reaches the limit "........" is written once and from then on category
// lines stay off the screen. The run log and the output file are never cut.
//
// Window lines take their colour from gMessageHighlight, which each window line resets to
// normal. Writes to the output file are not checked here (its close reports a failed one);
// the first line the console refuses (standard output's reader gone, a full device, a closed
// descriptor) is its last: the run goes on without it, and gConsoleWriteError tells the
// command-line run, which then fails. Each call appends to a pending buffer and each flushed
// line is written once.
#pragma once

#include "context/ListItem.h"
#include "strings/CStringU.h"

#include <cstdio>
#include <ctime>

// The line written once when the screen-line limit is reached (not translated).
inline constexpr char16_t kMessageLimitLine[] = u"........";

// Colours of gMessageHighlight.
enum MessageHighlight : int
{
    kHighlightNormal = 0,
    kHighlightBlue = 1,
    kHighlightRed = 2,
    kHighlightGreen = 4,
    kHighlightCaution = 8, // amber: "Circuits may be equal."
};

// Routes one piece of a line; the item goes with the line's screen write and is released
// when the line reaches no window list (also when this piece is not flushed). This is the
// router itself: the engine's output services call it, engine code calls gOutputMessage or
// gOutputMessageItem.
void gRouteOutput(int mask, bool flush, const CStringU& text, TListItemPtr item);

// gOutputMessage with an item for the line's list entry, through the current output
// services; the services always take the item.
void gOutputMessageItem(const CStringU& text, int mask, bool flush, TListItemPtr item);
// A second entry of gOutputMessage with the same contract.
void gOutputMessageFwd(int mask, bool flush, const CStringU& text);

// One line to the screen: nothing in quiet mode; without a verification window the text's
// UTF-8 bytes and "\n" to the console stream, unless it refused a line before; with a
// window (not in a command-line run) a list line with the item (a default item when none is
// given) coloured by gMessageHighlight, which is then reset to normal. The item is always
// consumed.
void gScreenWrite(const CStringW& text, TListItemPtr item);

// The output file's first line, when the output file is open: "File written by ZMC <version>
// on <time>" with a blank line after it; with a setup's document path (not null) and not in
// a command-line run, the path's first 256 bytes (whole characters) are named as well.
void gWriteOutputHeader(const CStringU* setupDocumentPath);
// The C library's asctime text of a time, "Www Mmm dd hh:mm:ss yyyy\n", with English day
// and month names whatever the locale.
CStringU gFormatAscTime(const std::tm& time);

// Notes an error of the run once its lines are written (text: the lines joined by line feeds)
// in gRunErrors, with whether they reached the console: no window, not quiet, and the console
// refused no line. The end of the run passes the errors on, so that a command-line run can
// write them on standard error as well.
void gNoteRunError(const CStringU& text);

// Colour of the next screen line (MessageHighlight).
void gSetMessageHighlight(int colour);
// The screen-line limit; 0 = none.
void gSetMessageLimit(int limit);
int gGetMessageLimit();

// Empties the pending pieces of the router; part of the engine reset at the start of a run.
void gResetOutputRouter();

// The stream that screen lines go to without a window: standard output unless replaced.
// Returns the previous stream; null restores standard output. Either is a new console,
// which has refused no line yet.
std::FILE* gSetConsoleStream(std::FILE* stream);
// The stream screen lines go to without a window.
std::FILE* gGetConsoleStream();
// The error (an errno value) of the first line the console did not take, or 0 while it
// took every line written to it.
int gConsoleWriteError();
