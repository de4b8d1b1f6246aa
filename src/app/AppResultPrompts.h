// The questions of the result list and of the run-file checks (results/ResultPrompts.h),
// asked through the application's one prompt and file-chooser service (app/Prompts.h), so
// that window tests script them like every other box.
#pragma once

#include "results/ResultPrompts.h"

class TAppResultPrompts : public IResultPrompts
{
public:
    void ShowMessage(const CStringU& text, TPromptIcon icon) override;
    bool AskOkCancel(const CStringU& text) override;
    bool AskYesNo(const CStringU& text, TPromptIcon icon) override;
    // The save dialog without its own question about an existing file: the caller asks.
    bool ChooseSaveFile(const CStringU& proposed, const CStringU& filter, CStringU& chosen) override;
};
