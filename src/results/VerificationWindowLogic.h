// The verification window's behaviour without the toolkit: what the engine writes (fields,
// bars, list lines), the start of a run, and the close that cancels a run in progress, over
// the window's model. The window class derives from TVerificationWindowLogic, adds what
// needs the toolkit (bringing itself to the front, hiding) and implements the view through
// which the logic tells it what to show.
//
// The current bar is read from the model, never from the control, so the engine's fine
// steps cost a comparison until the whole percent changes, and the control is moved only
// when its position changes. After the close nothing changes the window any more, whatever
// still reaches it.
#pragma once

#include "results/VerificationModel.h"
#include "ui/VerificationWindow.h"

#include <cstddef>

// What the toolkit side of the verification window shows when the model changed.
class IVerificationView
{
public:
    virtual ~IVerificationView() = default;
    // Sets every control of the form from its field.
    virtual void RefreshControls() = 0;
    // Repaints the form at once, so that a status shows while a long step still runs.
    virtual void RepaintNow() = 0;
    // Shows the positions of the bars.
    virtual void ShowOverallBar(int position) = 0;
    virtual void ShowCurrentBar(int percent) = 0;
    // The list grew; the line at the index (the newest) becomes the caret line, is scrolled
    // into view and shown in the status bar's line indicator.
    virtual void ShowAppendedLine(std::size_t index) = 0;
    // The list was emptied (with the selection and the caret).
    virtual void ShowListEmptied() = 0;
};

class TVerificationWindowLogic : public TVerificationWindow
{
public:
    explicit TVerificationWindowLogic(IVerificationView& view) : m_view(view) {}

    TVerificationModel& GetModel() { return m_model; }
    const TVerificationModel& GetModel() const { return m_model; }

    // ---- what the engine writes ----
    // The field's text into the model; the view repaints or refreshes as the field asks.
    void SetField(int controlId, const TUiText& text) override;
    void RefreshWindow() override;
    void SetOverallBar(int position) override;
    void SetCurrentBar(int percent) override;
    int GetCurrentBar() const override;
    // Appends the line (split when long) and shows it; -1 after the close.
    int AddListLine(const CStringW& text, TListItemPtr item) override;

    // ---- the run ----
    // The model's run start with the files section, then every control shown again.
    void StartRun(const TSetupFiles& files) override;
    // The model's refusal and end of the run, then every control shown again.
    void RefuseRun(const TUiText& reason) override;
    void EndRun(const TRunOutcome& outcome) override;

    // ---- the close ----
    // The window closes: a run in progress is canceled (it ends with status 8 at the
    // engine's next pump or progress call), and from now on nothing changes the window.
    void CloseWindow();
    bool IsClosed() const { return m_isClosed; }

private:
    IVerificationView& m_view;  // the toolkit side
    TVerificationModel m_model; // fields, bars, list, the run's files
    bool m_isClosed = false;    // the window is closing or closed
};
