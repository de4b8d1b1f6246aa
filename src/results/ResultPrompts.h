// The questions, message boxes and the save dialog that the result list and the run-file
// checks show. The window application implements this interface with its toolkit's modal
// boxes; tests give scripted answers. Every call blocks until the user answered.
#pragma once

#include "strings/CStringU.h"

// The icon of a message box or question.
enum TPromptIcon : int
{
    kPromptIconNone = 0,
    kPromptIconExclamation = 1,
    kPromptIconStop = 2,
    kPromptIconQuestion = 3,
};

class IResultPrompts
{
public:
    virtual ~IResultPrompts() = default;
    // A message box with an OK button.
    virtual void ShowMessage(const CStringU& text, TPromptIcon icon) = 0;
    // A question with OK and Cancel buttons and the exclamation icon; true for OK.
    virtual bool AskOkCancel(const CStringU& text) = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(const CStringU& text, TPromptIcon icon) = 0;
    // The save dialog, opened on the proposed name with the filter ("description|patterns"
    // pairs joined by '|'); false when the user canceled, else the chosen name (which may be
    // empty) in chosen. The dialog itself must not ask about existing files: the caller does.
    virtual bool ChooseSaveFile(const CStringU& proposed, const CStringU& filter, CStringU& chosen) = 0;
};
