// The toolkit's side of the prompt services (ui/Prompts.h): message boxes, boxes with
// buttons of their own and the file dialogs, and the one place where the program's own
// modal dialogs are run (gRunModal), so that window tests can script them as well.
#pragma once

#include "ui/Prompts.h"

class wxDialog;
class wxListBox;
class wxWindow;

// Message boxes and file dialogs of the toolkit.
class TWxPrompts : public TPromptService, public TFileChooser
{
public:
    int MessageBox(const CStringU& text, const CStringU& caption, unsigned style) override;
    int ChooseButton(const CStringU& text, const CStringU& caption, unsigned icon,
                     const std::vector<CStringU>& buttons) override;
    bool ChooseOpenFile(const TFileDialogRequest& request, CStringU& path) override;
    bool ChooseSaveFile(TFileDialogRequest& request, CStringU& path) override;
};

// How the program's own modal dialogs are run: the default shows them modally; window tests
// register a runner that scripts them.
class TModalRunner
{
public:
    virtual ~TModalRunner() = default;
    // Runs the dialog modally and returns the id it ended with.
    virtual int RunModal(wxDialog& dialog) = 0;
};

// Registers a runner (null: the default) and returns the one registered before.
TModalRunner* gSetModalRunner(TModalRunner* runner);
// Runs one of the program's dialogs modally through the registered runner, the toolkit's
// standard buttons in it labelled in the interface language (ui/wx/WindowTexts.h).
int gRunModal(wxDialog& dialog);

// Makes the list the way a dialog's choice is made: it has the keyboard from the moment the
// dialog shows (the toolkit gives it to a button as the dialog appears), and a double click
// on a line presses the dialog's OK.
void gMakeChoosingList(wxDialog& dialog, wxListBox* list);

// The window a box or dialog belongs to: the active top-level window of the application,
// else its top window; may be null.
wxWindow* gDialogParent();

// The toolkit's form of a filter "description|pattern|...|": the trailing '|' dropped and
// each pattern matching names in either letter case (gFilterIgnoringCase).
CStringU gToolkitFilter(const CStringU& filter);
