// Scripted stand-ins for the prompts and the clipboard of the message list and the run-file
// checks: they record what was shown and asked, and answer from a script.
#pragma once

#include "results/ResultPrompts.h"
#include "util/Clipboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

// Records every message and question; questions take their answers from the script (a
// question without a scripted answer fails the test and gets No); the save dialog gives
// the scripted name, or cancels when none is scripted.
class TFakePrompts : public IResultPrompts
{
public:
    void ShowMessage(const CStringU& text, TPromptIcon icon) override
    {
        messages.push_back(text.GetRaw());
        icons.push_back(icon);
    }
    bool AskOkCancel(const CStringU& text) override { return Answer(text); }
    bool AskYesNo(const CStringU& text, TPromptIcon) override { return Answer(text); }
    bool ChooseSaveFile(const CStringU& proposed, const CStringU& filter, CStringU& chosen) override
    {
        proposals.push_back(proposed.GetRaw());
        if (chosenNames.empty())
            return false;
        chosen = CStringU(chosenNames.front());
        chosenNames.pop_front();
        return true;
    }

    std::vector<std::string> messages;   // every message box, UTF-8
    std::vector<TPromptIcon> icons;      // the icon of each message box
    std::vector<std::string> questions;  // every question, UTF-8
    std::deque<bool> answers;            // scripted answers, first first
    std::vector<std::string> proposals;  // the name each save dialog opened on
    std::deque<std::string> chosenNames; // scripted names the save dialogs give

private:
    bool Answer(const CStringU& text)
    {
        questions.push_back(text.GetRaw());
        if (answers.empty())
        {
            ADD_FAILURE() << "unscripted question: " << text.GetRaw();
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A clipboard in memory that can refuse to open or to take text.
class TFakeClipboard : public IClipboard
{
public:
    bool Open() override
    {
        isOpen = opens;
        return opens;
    }
    void Empty() override
    {
        hasText = false;
        text.clear();
    }
    bool SetUnicodeText(const CStringW& newText) override
    {
        if (!takesText)
            return false;
        text = newText;
        hasText = true;
        return true;
    }
    bool SetAnsiText(const CStringA&) override { return false; }
    bool GetUnicodeText(CStringW& out) override
    {
        out = text;
        return hasText;
    }
    void Close() override
    {
        EXPECT_TRUE(isOpen);
        isOpen = false;
    }

    bool opens = true;     // Open succeeds
    bool takesText = true; // SetUnicodeText succeeds
    bool hasText = false;  // the clipboard holds Unicode text
    bool isOpen = false;   // between Open and Close
    CStringW text;         // the Unicode text held
};
