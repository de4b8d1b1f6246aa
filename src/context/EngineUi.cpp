// The engine-side rules of the window services: run-mode and window tests, the fields'
// first-line rule, the fine position of the current-process bar, the fixed answers of runs
// that never ask, and the cancel rule. The window itself is behind TEngineUi; the null
// services used without a window keep no state.
#include "context/EngineUi.h"

#include "context/Output.h"
#include "context/RunState.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

int gProgressCount = 0;

namespace
{

// The services of a run without a window: nothing to show, nothing to dispatch.
class TNullEngineUi : public TEngineUi
{
public:
    void SetQueueBar(int) override {}
    bool PumpMessages() override { return true; }
    void DispatchPaintMessages() override {}
    // NOTE: without a window nobody can answer; the engine's own questions go on (Yes)
    // whenever they are not asked.
    bool AskYesNo(const CStringW&) override { return true; }
    void ShowMessage(const CStringW&) override {}
};

TEngineUi* gRegisteredUi = nullptr;
TRunView* gRegisteredView = nullptr;

// The fractional position (0 to 100) of the current-process bar.
double gCurrentProgressPos = 0.0;

// One fine step of the current-process bar: 10000 steps per percent.
constexpr double kProgressStep = 0.0001;
// The smallest fine position a reset leaves.
constexpr double kProgressResetMinimum = 0.01;

TEngineUi& gNullUi()
{
    static TNullEngineUi nullUi;
    return nullUi;
}

bool gIsFieldBreak(char16_t ch)
{
    return ch == u'\r' || ch == u'\n' || ch == u'\t';
}

} // namespace

TEngineUi& gEngineUi()
{
    return gRegisteredUi ? *gRegisteredUi : gNullUi();
}

TEngineUi* gSetEngineUi(TEngineUi* ui)
{
    TEngineUi* previous = gRegisteredUi;
    gRegisteredUi = ui;
    return previous;
}

TRunView* gRunView()
{
    return gRegisteredView;
}

TRunView* gSetRunView(TRunView* view)
{
    TRunView* previous = gRegisteredView;
    gRegisteredView = view;
    return previous;
}

// ---- window state ----

bool gHasVerificationWindow()
{
    return gRegisteredView != nullptr;
}

bool gCanWriteWindow()
{
    return gRunMode != kRunModeCommandLine && gHasVerificationWindow();
}

// ---- fields ----

CStringW gFieldFirstLine(const CStringW& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), gIsFieldBreak);
    const auto last = std::find_if(first, text.end(), gIsFieldBreak);
    return CStringW(first, last);
}

void gSetVerificationField(const TUiText& text, int controlId)
{
    std::erase(gReadingStatusFields, controlId);
    if (!gCanWriteWindow())
        return;
    if (controlId == kFieldNote)
        gRunNoteShown = true;
    if (text.IsEmpty())
    {
        gRegisteredView->SetField(controlId, TUiText());
        return;
    }
    gRegisteredView->SetField(controlId,
                              TUiText([text] { return CStringU(gFieldFirstLine(text.Render().ToWide())); }));
}

void gSetReadingStatus(const TUiText& text, int controlId)
{
    gSetVerificationField(text, controlId);
    gReadingStatusFields.push_back(controlId);
}

void gUpdateVerificationWindow()
{
    if (gCanWriteWindow())
        gRegisteredView->RefreshWindow();
}

// ---- progress and pumping ----

void gThrowIfRunCanceled()
{
    // NOTE: a progress call from a destructor while another exception unwinds must not
    // throw (that would terminate the program); the run is ending anyway.
    if (gRunInProgress && gRunCanceled && std::uncaught_exceptions() == 0)
        throw std::runtime_error(kUserCanceledText);
}

void gSetOverallProgress(int position)
{
    position = std::clamp(position, 0, kOverallProgressEnd);
    if (gCanWriteWindow())
    {
        gRegisteredView->SetOverallBar(position);
        gEngineUi().PumpMessages();
    }
    // NOTE: the queue status window shows progress also when the verification window is
    // closed.
    if (gRunMode == kRunModeQueue)
        gEngineUi().SetQueueBar(position);
    gThrowIfRunCanceled();
}

void gSetCurrentProgress(int percent)
{
    if (gCanWriteWindow())
    {
        if (percent == 0)
        {
            // NOTE: the quotient is an integer one on purpose: a count of 0 or 1 restarts
            // the fine position at 1.0, any other count at 0.01.
            const int count = gProgressCount == 0 ? 1 : gProgressCount;
            gCurrentProgressPos = std::max(kProgressResetMinimum, static_cast<double>(1 / count));
        }
        gRegisteredView->SetCurrentBar(std::clamp(percent, 0, 100));
        gEngineUi().PumpMessages();
    }
    gThrowIfRunCanceled();
}

void gStepCurrentProgress()
{
    if (gCanWriteWindow())
    {
        gCurrentProgressPos += kProgressStep;
        if (gCurrentProgressPos > 100.0)
            gCurrentProgressPos = 0.0;
        const int whole = static_cast<int>(gCurrentProgressPos);
        // Steps that leave the whole percent unchanged dispatch nothing.
        if (whole != gRegisteredView->GetCurrentBar())
            gSetCurrentProgress(whole);
    }
    gThrowIfRunCanceled();
}

bool gPumpMessages()
{
    bool isQueueEmptied = true;
    if (gRunMode != kRunModeCommandLine)
        isQueueEmptied = gEngineUi().PumpMessages();
    gThrowIfRunCanceled();
    return isQueueEmptied;
}

bool gRunContinueCheck()
{
    if (gRunMode != kRunModeCommandLine)
        gEngineUi().DispatchPaintMessages();
    gThrowIfRunCanceled();
    return true;
}

// ---- the application around a run ----

void gRunAppIdle(int idleCount)
{
    gEngineUi().OnIdle(idleCount);
}

TWaitCursorGuard::TWaitCursorGuard()
{
    gEngineUi().ShowWaitCursor(true);
}

TWaitCursorGuard::~TWaitCursorGuard()
{
    gEngineUi().ShowWaitCursor(false);
}

// ---- run status, list lines, questions, cancel ----

void gSetRunStatus(int status)
{
    gRunStatus = status;
}

int gAddListLine(const CStringW& text, TListItemPtr item)
{
    if (!gCanWriteWindow())
        return -1;
    return gRegisteredView->AddListLine(text, std::move(item));
}

bool gAskYesNo(const CStringU& text, bool fixedAnswer)
{
    if (gRunMode != kRunModeInteractive)
        return fixedAnswer;
    return gEngineUi().AskYesNo(text.ToWide());
}

void gShowMessage(const CStringU& text)
{
    if (gRunMode != kRunModeInteractive)
        gOutputMessage(kMaskRunLog, true, text);
    else
        gEngineUi().ShowMessage(text.ToWide());
}

void gCancelRun()
{
    if (!gRunInProgress)
        return;
    gRunCanceled = true;
    gSetRunStatus(kStatusCanceled);
}
