// The settings and examples commands of the main frame.
#include "app/wx/ApplicationCommands.h"

#include "app/wx/ExamplesDialog.h"
#include "app/wx/MainFrame.h"
#include "app/wx/SettingsDialog.h"
#include "ui/CommandRules.h"

// The handlers capture nothing, so they keep no reference to the frame.
void gBindApplicationSettingsCommands(CMainFrame* frame)
{
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { gRunSetupApplication(); }, kCmdSetupApplication);
    // Both examples commands call the same function; only the flag passed tells them apart.
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { gSetupExamplesDialog(true); }, kCmdSetupExamples);
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { gSetupExamplesDialog(false); }, kCmdSetupExamplesAtStart);
}
