// Scripted stand-ins for the prompt services and the clipboard, for the message list and the
// run-file checks: they record what was shown and asked, and answer from a script.
#pragma once

#include "ui/Prompts.h"
#include "util/Clipboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

// The prompt and file-chooser services for the scope's lifetime: every message box and
// question is recorded; questions take their answers from the script (a question without a
// scripted answer fails the test and gets Cancel or No); the save dialog gives the scripted
// name, or cancels when none is scripted.
class TFakePrompts : public TPromptService, public TFileChooser
{
public:
    TFakePrompts() : m_previousPrompts(gSetPrompts(this)), m_previousChooser(gSetFileChooser(this)) {}
    ~TFakePrompts() override
    {
        gSetPrompts(m_previousPrompts);
        gSetFileChooser(m_previousChooser);
    }
    TFakePrompts(const TFakePrompts&) = delete;
    TFakePrompts& operator=(const TFakePrompts&) = delete;

    int MessageBox(const CStringU& text, const CStringU&, unsigned style) override
    {
        const unsigned buttons = style & kBoxButtonMask;
        if (buttons == kBoxOk)
        {
            messages.push_back(text.GetRaw());
            styles.push_back(style);
            return kAnswerOk;
        }
        questions.push_back(text.GetRaw());
        bool answer = false;
        if (answers.empty())
            ADD_FAILURE() << "unscripted question: " << text.GetRaw();
        else
        {
            answer = answers.front();
            answers.pop_front();
        }
        if (buttons == kBoxOkCancel)
            return answer ? kAnswerOk : kAnswerCancel;
        return answer ? kAnswerYes : kAnswerNo;
    }
    int ChooseButton(const CStringU& text, const CStringU&, unsigned, const std::vector<CStringU>&) override
    {
        ADD_FAILURE() << "unscripted button box: " << text.GetRaw();
        return -1;
    }
    bool ChooseOpenFile(const TFileDialogRequest&, CStringU&) override
    {
        ADD_FAILURE() << "unscripted open dialog";
        return false;
    }
    bool ChooseSaveFile(TFileDialogRequest& request, CStringU& path) override
    {
        saveRequests.push_back(request);
        if (chosenNames.empty())
            return false;
        path = CStringU(chosenNames.front().c_str());
        chosenNames.pop_front();
        return true;
    }

    std::vector<std::string> messages;            // every box with an OK button only, UTF-8
    std::vector<unsigned> styles;                 // the style of each of those
    std::vector<std::string> questions;           // every other box, UTF-8
    std::deque<bool> answers;                     // scripted answers (OK or Yes), first first
    std::vector<TFileDialogRequest> saveRequests; // every save dialog
    std::deque<std::string> chosenNames;          // scripted names the save dialogs give

private:
    TPromptService* m_previousPrompts;
    TFileChooser* m_previousChooser;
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
