// The seam between the code that reports and the services that deliver its reports.
//
// Every line, warning and fatal error of a run reaches the screen and the run log through
// one TOutputServices object: the output router and the error reporter of run control
// implement it (context/ErrorReport.h) and are the process default, tests install a
// recording double. The free functions of context/Output.h and gOutputMessageItem are the
// only callers; engine code never talks to the services directly.
//
// The seam also carries the one thing the dispatcher needs from the netlist reader: its
// current input position (TReaderPosition), registered by the reader while it reads, so
// that no include points up from here to the reader.
//
// The current services and reader position are process-wide and unguarded; all reporting
// happens on the one thread that runs the engine.
#pragma once

#include "context/ListItem.h"
#include "strings/CStringU.h"

#include <iosfwd>
#include <stdexcept>

// The text of the exception that ends a run after a fatal error; only the run driver
// catches it.
inline constexpr const char* kFatalErrorText = "fatal error";

// The exception of an internal error (gReportInternalError, context/Output.h): the fatal
// error's, told apart so that the run driver can say in the run's outcome that the error was
// a fault of the program.
class TInternalError : public std::runtime_error
{
public:
    TInternalError() : std::runtime_error(kFatalErrorText) {}
};

// The blanks in front of every further line of a multi-line warning or error.
inline constexpr const char* kContinuationIndent = "         ";

// What run control provides for reporting. Texts arrive complete and formatted.
class TOutputServices
{
public:
    virtual ~TOutputServices() = default;

    // One piece of a line with its MessageMask. Without flush the piece waits in the
    // pending line of its mask; with flush the pending line ending with this piece is
    // written, and every pending line is emptied.
    virtual void OutputMessage(int mask, bool flush, const CStringU& text) = 0;
    // The same with an item for the line's list entry; the services always take the item.
    // Services without a message list deliver the text and release the item.
    virtual void OutputMessageItem(int mask, bool flush, const CStringU& text, TListItemPtr item);
    // A warning, possibly of several lines; an empty file name means no position.
    virtual void WarningAt(const CStringU& file, int line, const CStringU& text) = 0;
    // A fatal error of ErrorKind kind. Must end by throwing (normally
    // std::runtime_error(kFatalErrorText)); gReportError throws that itself should an
    // implementation return.
    virtual void ReportError(const CStringU& file, int line, int kind, const CStringU& text) = 0;
};

// The services in use: the last ones installed, or the engine's output services.
TOutputServices& gOutputServices();
// Installs services (null: the engine's output services) and returns the ones that were
// installed before, null when those were the engine's output services.
TOutputServices* gSetOutputServices(TOutputServices* services);

// Installs services for its own lifetime and restores the previous ones on every exit.
class TOutputServicesGuard
{
public:
    explicit TOutputServicesGuard(TOutputServices* services) : m_previous(gSetOutputServices(services)) {}
    ~TOutputServicesGuard() { gSetOutputServices(m_previous); }
    TOutputServicesGuard(const TOutputServicesGuard&) = delete;
    TOutputServicesGuard& operator=(const TOutputServicesGuard&) = delete;

private:
    TOutputServices* m_previous;
};

// ---- line prefixes, shared by every implementation so each text is defined once ----
// The prefix of an ErrorKind: "Error: ", "Flatten Error: ", "Parse Error: ",
// "Expression Parse Error: ", or "Error %d: " for any other kind.
CStringU gErrorKindPrefix(int kind);
// The prefix followed, when the file name is not empty, by the file name and "(%d) " with
// the line.
CStringU gErrorLinePrefix(int kind, const CStringU& file, int line);
// "Warning: " followed by the file name and "(%d) " with the line when the file name is
// not empty.
CStringU gWarningLinePrefix(const CStringU& file, int line);

// Minimal services on a stream: run-log lines (mask 2) to the stream, category lines never,
// warnings and errors in the run log's form. Keeps the pending-line rule but no counters,
// limit or colours.
class TConsoleOutputServices : public TOutputServices
{
public:
    explicit TConsoleOutputServices(std::ostream& out) : m_out(out) {}

    void OutputMessage(int mask, bool flush, const CStringU& text) override;
    // "Warning: " and the position before the first line, nine blanks before every
    // further line; each line flushed; an empty last piece writes nothing.
    void WarningAt(const CStringU& file, int line, const CStringU& text) override;
    // One line "prefix, position, blank, text" for a one-line text with a file name;
    // otherwise the prefix begins the first line, further lines are indented and an empty
    // line follows. Throws std::runtime_error(kFatalErrorText).
    [[noreturn]] void ReportError(const CStringU& file, int line, int kind, const CStringU& text) override;

private:
    std::ostream& m_out;
    CStringU m_pendingLine; // run-log text waiting for its flush
};

// ---- the netlist reader's current position ----

// The input the reader is reading: its file name and its line counter, which stands one
// past the last line of the statement being read.
struct TReaderInput
{
    CStringU fileName;   // the file's name, read as UTF-8 when a byte is 0x80 or above
    int lineCounter = 0; // one past the statement's last line
};

// Registered by the netlist reader while it reads.
class TReaderPosition
{
public:
    virtual ~TReaderPosition() = default;
    // Fills input and returns true when a current input exists.
    virtual bool GetCurrentInput(TReaderInput& input) const = 0;
};

// The registered position, or null.
const TReaderPosition* gReaderPosition();
// Registers a position (null: none) and returns the one registered before.
const TReaderPosition* gSetReaderPosition(const TReaderPosition* position);
