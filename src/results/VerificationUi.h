// The window side of the services through which the engine reaches the verification window
// (context/EngineUi.h): fields, bars and list lines go into the window's model, and the
// window's view is told what to show. The application derives from TVerificationEngineUi,
// adds what belongs to it (the message pump, questions, the queue window, idle processing,
// the wait cursor) and registers it; the verification window attaches its model and view
// while it exists.
//
// The engine-side functions already skip every call in a command-line run and without a
// window; here every call also does nothing while no window is attached, so a window that
// closes in the middle of a run is never touched again. The current bar is read from the
// model, not from the control, so the engine's fine steps cost a comparison until the whole
// percent changes, and the control is moved only when its position changes.
#pragma once

#include "context/EngineUi.h"
#include "results/VerificationModel.h"

#include <cstddef>

// What the toolkit side of the verification window does when the model changed.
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
};

class TVerificationEngineUi : public TEngineUi
{
public:
    // The verification window came into being: the engine writes into its model and view
    // from now on. Both must stay alive until DetachWindow.
    void AttachWindow(TVerificationModel& model, IVerificationView& view);
    // The verification window closes: nothing is written into it any more, and a run in
    // progress is canceled (it ends with status 8 at the engine's next pump or progress call).
    void DetachWindow();
    // The attached window's model; null while none is attached.
    TVerificationModel* GetWindowModel() const { return m_model; }

    // ---- the window's part of the engine's services ----
    bool HasWindow() const override { return m_model != nullptr; }
    void SetField(int controlId, const CStringW& text) override;
    void RefreshIfAutoUpdate() override;
    void SetOverallBar(int position) override;
    void SetCurrentBar(int percent) override;
    int GetCurrentBar() const override;
    int AddListLine(const CStringW& text, TListItemPtr item) override;

private:
    TVerificationModel* m_model = nullptr; // the attached window's model
    IVerificationView* m_view = nullptr;   // the attached window's view
};
