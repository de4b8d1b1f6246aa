// What the window parts beneath the application (the setup pages, the verification window)
// need of the application: its main window and status bar, the interface font, the
// opening of a file in an editor, the setup whose Run started the last run, and the
// registration of the verification window. The application implements the interface and
// registers itself while it runs, so that no window part includes the application's
// classes; a part asks gAppServices(), which is null while no application runs (a test of
// a lone window, the command line).
#pragma once

#include "strings/CStringU.h"
#include "ui/CommandRules.h"

#include <cstdint>

class TVerificationWindow;
class wxMDIParentFrame;
class wxString;

class IAppServices
{
public:
    virtual ~IAppServices() = default;

    // ---- commands ----
    // The state of the application the command rules look at (ui/CommandTable.h), for the
    // active window.
    virtual TCommandState CommandState(int commandId) = 0;

    // ---- windows ----
    // The main window, null while there is none.
    virtual wxMDIParentFrame* MainWindow() = 0;
    // Shows the text in the status bar's line pane.
    virtual void SetLinePane(const wxString& text) = 0;
    // The average character width of the interface font in pixels, measured at start-up.
    virtual int GuiFontWidth() const = 0;
    // The verification window goes: the application forgets it when it is the one it knows.
    virtual void ForgetVerificationWindow(TVerificationWindow* window) = 0;

    // ---- documents ----
    // Opens the path in the editor of the editor kind (results/JumpTo.h) with the caret on
    // the line (counted from 1; 0 for none). A file already open is brought forward.
    virtual void OpenFileInEditor(const CStringU& path, int editorKind, std::int64_t line) = 0;

    // ---- the setup that started the last run ----
    // True while the setup view whose Run started the last run is open.
    virtual bool HasInvokingSetup() = 0;
    // True when that view's setup holds unsaved changes.
    virtual bool IsInvokingSetupModified() = 0;
    // Runs that view's setup again.
    virtual void RunInvokingSetup() = 0;
};

// The application's services, null while no application has registered them.
IAppServices* gAppServices();
// Registers the application's services (null: none).
void gSetAppServices(IAppServices* services);
