// The one way the window application asks the user anything: message boxes, questions,
// boxes with buttons of their own, and the open and save file dialogs. Every box and file
// dialog of the program goes through the services registered here, so that window tests
// replace them with scripted fakes that record the texts and return the answers, and no test
// ever waits on a modal window.
//
// The window application registers toolkit dialogs at start-up; until then (and in every
// process that never opens a window) the console services answer: a message box writes its
// text to standard error and returns its default button, and a file dialog returns no file.
// Nothing here includes the toolkit, so the window-free rules of pages and documents ask
// their questions through it too.
#pragma once

#include "strings/CStringU.h"

#include <vector>

// Buttons and icon of a message box, combined with '|'; the values are the classic
// message-box style bits, so texts and tests read alike.
enum TBoxStyle : unsigned
{
    kBoxOk = 0x00,
    kBoxOkCancel = 0x01,
    kBoxYesNoCancel = 0x03,
    kBoxYesNo = 0x04,
    kBoxButtonMask = 0x0F,
    kBoxIconError = 0x10,
    kBoxIconQuestion = 0x20,
    kBoxIconWarning = 0x30,
    kBoxIconInformation = 0x40,
    kBoxIconMask = 0xF0,
};

// The button that closed a message box.
enum TBoxAnswer : int
{
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

// One file dialog: its title, the filter in the "description|pattern|..." form, the folder
// it starts in, the name it proposes and the extension a saved name gets when it has none.
// A save dialog starts with the filter filterIndex and hands back the one chosen in it.
struct TFileDialogRequest
{
    CStringU title;
    CStringU filter;
    CStringU folder;
    CStringU fileName;
    CStringU defaultExtension;
    int filterIndex = 1;            // the filter shown first, counted from 1; then the one chosen
    bool askBeforeReplacing = true; // the save dialog asks before an existing file is chosen
};

class TPromptService
{
public:
    virtual ~TPromptService() = default;

    // Shows a modal message box and returns the button chosen (TBoxAnswer). Closing the box
    // without a button counts as Cancel, or as No when the box has no Cancel, or as OK.
    virtual int MessageBox(const CStringU& text, const CStringU& caption, unsigned style) = 0;
    // Shows a modal box with buttons of its own, in this order, the first the default;
    // returns the index of the button chosen, -1 when the box was closed without one.
    virtual int ChooseButton(const CStringU& text, const CStringU& caption, unsigned icon,
                             const std::vector<CStringU>& buttons) = 0;
};

class TFileChooser
{
public:
    virtual ~TFileChooser() = default;

    // The open dialog for one existing file; false when the user cancelled, else path is
    // the chosen file as an absolute path.
    virtual bool ChooseOpenFile(const TFileDialogRequest& request, CStringU& path) = 0;
    // The save dialog; it asks before replacing an existing file when the request says so.
    // False when the user cancelled, else path is the chosen absolute path and the
    // request's filterIndex the filter chosen.
    virtual bool ChooseSaveFile(TFileDialogRequest& request, CStringU& path) = 0;
};

// The filter with each pattern that holds a letter followed by the same pattern matching
// either case of each ASCII letter ("*.vdb" becomes "*.vdb;*.[vV][dD][bB]"), for file dialogs
// that compare names case-sensitively (GTK's): x.VDB shows under "*.vdb" as it does on
// Windows. The original pattern stays first: the toolkit takes a save dialog's extension
// from it.
CStringU gFilterIgnoringCase(const CStringU& filter);

// The services in use: the last ones registered, or the console services.
TPromptService& gPrompts();
TFileChooser& gFileChooser();
// Register services (null: the console services) and return the ones registered before,
// null when those were the console services.
TPromptService* gSetPrompts(TPromptService* prompts);
TFileChooser* gSetFileChooser(TFileChooser* chooser);

// The application's name as the caption of its boxes, translated.
CStringU gPromptCaption();

// A message box with the application's caption.
int gMessageBox(const CStringU& text, unsigned style = kBoxOk);
// A Yes/No question with the question icon; true for Yes.
bool gAskYesNoBox(const CStringU& text);
