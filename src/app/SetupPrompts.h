// The message boxes, questions and file dialogs of the setup document and its commands, as
// one small interface: the window application implements it with the program's prompt and
// file-chooser service, and tests with a scripted fake that records every text and answers
// from a script, so that no test meets a modal window.
#pragma once

#include "setupui/PageFileNames.h"
#include "strings/CStringU.h"

#include <array>
#include <vector>

// The icon of a box.
enum TPromptIcon : int
{
    kPromptNoIcon = 0,
    kPromptInformation = 1,
    kPromptExclamation = 2,
    kPromptError = 3,
};

class TSetupPrompts
{
public:
    virtual ~TSetupPrompts() = default;

    // A message with an OK button.
    virtual void ShowMessage(const CStringU& text, TPromptIcon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const CStringU& text, TPromptIcon icon) = 0;
    // A question with three buttons of their own texts under a caption; the index of the
    // button chosen, and the last one (the cancelling button) when the box is closed.
    virtual int AskChoice(const CStringU& caption, const CStringU& text,
                          const std::array<CStringU, 3>& buttons, TPromptIcon icon) = 0;
    // A dialog that chooses a file to save: title, filters, the proposed path; filterIndex
    // (from 1) is the filter shown first and receives the one chosen. The chosen path, empty
    // when the dialog was cancelled.
    virtual CStringU ChooseSaveFile(const CStringU& title, const std::vector<TFileFilter>& filters,
                                    const CStringU& proposedPath, int& filterIndex) = 0;
};
