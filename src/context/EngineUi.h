// What the engine reaches of a window while it runs: the verification window's status,
// Result and Note fields, its two progress bars and its message list (TRunView), the
// message pump that keeps the windows alive, the application's idle processing and the wait
// cursor, the run status for the queue, yes/no questions, and stopping a run (TEngineUi).
//
// The verification window implements TRunView and the application registers it while the
// window exists; the window layer implements TEngineUi and registers it. Until then (and
// always in a command-line run) no view is registered and a null TEngineUi answers, so every
// free function below is a cheap no-op there and nothing needs a display. The free functions
// hold the engine-side rules: the run-mode and window tests, the first-line rule of the
// fields, the fine position of the current-process bar, the fixed answers of runs that
// never ask, and the cancel rule.
//
// Cancel rule: the Stop command and gCancelRun only set gRunCanceled and the run status;
// they never throw, so no exception crosses the toolkit's event dispatch. The engine's own
// calls that yield to the window (the pump, the run-continue check and the progress calls)
// check the flag after the window has returned and throw std::runtime_error(kUserCanceledText)
// on the engine's stack, where the run driver catches it. They throw only while a run is in
// progress, and never while another exception is unwinding (a guard's destructor may report
// progress on that path).
#pragma once

#include "context/ListItem.h"
#include "strings/CStringU.h"
#include "strings/UiText.h"

// The text of the exception that stops a canceled run; only the run driver catches it.
inline constexpr const char* kUserCanceledText = "user canceled";

// Control ids of the verification window's fields that the engine writes.
enum VerificationField : int
{
    kFieldLayoutStatus = 1104,          // status column of the layout netlist row
    kFieldSchematicStatus = 1105,       // status column of the schematic netlist row
    kFieldElementDefsStatus = 1106,     // status column of the element definitions row
    kFieldPrematchStatus = 1107,        // status column of the prematch file row
    kFieldOutputStatus = 1109,          // status column of the output file row
    kFieldMatchingResultsStatus = 1112, // status column of the matching-results row
    kFieldResult = 1018,                // Result
    kFieldNote = 1020,                  // Note
};

// The largest position of the overall-process bar (the end of a run sets it).
inline constexpr int kOverallProgressEnd = 120;

// The verification window as a run writes into it, without any run-mode test: the free
// functions below make those. All calls come from the one thread that runs the engine and
// the window.
class TRunView
{
public:
    virtual ~TRunView() = default;

    // Stores the text in the field of the control and refreshes the window; an unknown
    // control changes nothing. The field keeps the text by what makes it, so that it reads
    // in the interface language of the moment whenever the window shows it again.
    virtual void SetField(int controlId, const TUiText& text) = 0;
    // Shows every control of the window again from its field.
    virtual void RefreshWindow() = 0;
    // Moves the overall-process bar (0 to kOverallProgressEnd).
    virtual void SetOverallBar(int position) = 0;
    // Moves the current-process bar (0 to 100) and reads it back.
    virtual void SetCurrentBar(int percent) = 0;
    virtual int GetCurrentBar() const = 0;
    // Appends a line to the message list, scrolls the list to it and returns its index;
    // the list owns the item from then on.
    virtual int AddListLine(const CStringW& text, TListItemPtr item) = 0;
};

// The verification window's view registered, null while there is none.
TRunView* gRunView();
// Registers the view of the verification window (null: none) and returns the one before.
TRunView* gSetRunView(TRunView* view);

// The application's operations the engine uses around the window, without any run-mode
// test.
class TEngineUi
{
public:
    virtual ~TEngineUi() = default;

    // Moves the queue status window's bar, when a queue run shows one.
    virtual void SetQueueBar(int position) = 0;
    // Dispatches every waiting window event; false when a quit request was met.
    virtual bool PumpMessages() = 0;
    // Dispatches the waiting paint events only, so the window stays drawn.
    virtual void DispatchPaintMessages() = 0;
    // Asks a yes/no question in a modal box; true for Yes.
    virtual bool AskYesNo(const CStringW& text) = 0;
    // Shows a message in a modal box with an OK button.
    virtual void ShowMessage(const CStringW& text) = 0;
    // The application's idle processing (the timing of the splash and of showing the main
    // window), run once with idle count 0 at the start of every run. Nothing without a window.
    virtual void OnIdle(int idleCount) {}
    // Shows (true) or takes away (false) the wait cursor. Nothing without a window.
    virtual void ShowWaitCursor(bool isShown) {}
};

// The window services in use: the last ones registered, or the null services (no window,
// every question answered Yes).
TEngineUi& gEngineUi();
// Registers window services (null: the null services) and returns the ones registered
// before, null when those were the null services.
TEngineUi* gSetEngineUi(TEngineUi* ui);

// Registers window services for its own lifetime and restores the previous ones on every exit.
class TEngineUiGuard
{
public:
    explicit TEngineUiGuard(TEngineUi* ui) : m_previous(gSetEngineUi(ui)) {}
    ~TEngineUiGuard() { gSetEngineUi(m_previous); }
    TEngineUiGuard(const TEngineUiGuard&) = delete;
    TEngineUiGuard& operator=(const TEngineUiGuard&) = delete;

private:
    TEngineUi* m_previous;
};

// The engine's progress count: the number of items the current-process bar's reset divides
// by. The netlist loader sets it; 0 until then.
extern int gProgressCount;

// ---- window state ----
// True while the verification window exists.
bool gHasVerificationWindow();
// True when the engine may write into the window: not a command-line run, and a window exists.
bool gCanWriteWindow();

// ---- fields ----
// The text a field shows: leading CR, LF and TAB skipped, then cut at the first CR, LF or TAB.
CStringW gFieldFirstLine(const CStringW& text);
// Stores the first line of the text in the field of the control and refreshes the window;
// writing the Note field also sets gRunNoteShown. Does nothing in a command-line run or
// without a window. The text is given by what makes it (a translatable literal, a format
// filled in by a function, or TUiText::Verbatim for a text of the run log), so that the
// field follows a later change of the interface language.
void gSetVerificationField(const TUiText& text, int controlId);
// gSetVerificationField of the status of a file whose reading begins or goes on: the field
// is noted in gReadingStatusFields until it is set again, so that a run that stops while
// the file is read can say so in it.
void gSetReadingStatus(const TUiText& text, int controlId);
// Refreshes the window when it exists and the run is not a command-line run.
void gUpdateVerificationWindow();

// ---- progress and pumping; each may throw std::runtime_error(kUserCanceledText) ----
// Sets the overall-process bar (clamped to 0..kOverallProgressEnd) and lets waiting events
// run; in a queue run it also moves the queue status window's bar, with or without a window.
void gSetOverallProgress(int position);
// Sets the current-process bar (clamped to 0..100) and lets waiting events run. A percent
// of 0 first restarts the fine position at the larger of 0.01 and the integer quotient
// 1 / gProgressCount (a count of 0 taken as 1): 1.0 for a count of 0 or 1, else 0.01.
void gSetCurrentProgress(int percent);
// Advances the fine position of the current-process bar by 1e-4 (wrapping to 0 above 100)
// and moves the bar, through gSetCurrentProgress, only when its whole-number part changes.
void gStepCurrentProgress();
// Dispatches every waiting window event; false when a quit request was met. Does nothing
// and returns true in a command-line run.
bool gPumpMessages();
// Dispatches the waiting paint events and returns true: the engine goes on.
bool gRunContinueCheck();
// Throws std::runtime_error(kUserCanceledText) when the run in progress was canceled (and
// no other exception is unwinding); otherwise does nothing.
void gThrowIfRunCanceled();

// ---- the application around a run ----
// Runs the application's idle processing once with the idle count.
void gRunAppIdle(int idleCount);

// Shows the wait cursor for its own lifetime, taken away on every exit.
class TWaitCursorGuard
{
public:
    TWaitCursorGuard();
    ~TWaitCursorGuard();
    TWaitCursorGuard(const TWaitCursorGuard&) = delete;
    TWaitCursorGuard& operator=(const TWaitCursorGuard&) = delete;
};

// ---- run status, list lines, questions, cancel ----
// Sets gRunStatus.
void gSetRunStatus(int status);
// Appends a line with its item to the window's message list and returns its index; in a
// command-line run or without a window the item is released and -1 returned.
int gAddListLine(const CStringW& text, TListItemPtr item);
// Asks a yes/no question in an interactive run; queue and command-line runs never ask and
// get fixedAnswer.
bool gAskYesNo(const CStringU& text, bool fixedAnswer);
// Shows a message box with the text and an OK button in an interactive run; queue and
// command-line runs never wait for an answer: there the text is a line of the run output.
void gShowMessage(const CStringU& text);
// Stops the run in progress: sets gRunCanceled and the run status 8 (canceled). Never
// throws; the engine's next pump, run-continue check or progress call does. Outside a run
// it does nothing.
void gCancelRun();
