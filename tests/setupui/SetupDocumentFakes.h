// Stand-ins for the windows around the setup document and its commands: prompt and
// file-chooser services that record every text and answer from a script, registered for the
// fake's lifetime, and a view that holds the pages' values and counts the leaves and showings
// of its active page. A question or dialog that a test did not script fails the test and
// answers "cancel", so nothing ever waits for a user.
#pragma once

#include "app/SetupViewLink.h"
#include "ui/Prompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TRecordingPrompts : public TPromptService, public TFileChooser
{
public:
    TRecordingPrompts() : m_previousPrompts(gSetPrompts(this)), m_previousChooser(gSetFileChooser(this)) {}
    ~TRecordingPrompts() override
    {
        gSetPrompts(m_previousPrompts);
        gSetFileChooser(m_previousChooser);
    }
    TRecordingPrompts(const TRecordingPrompts&) = delete;
    TRecordingPrompts& operator=(const TRecordingPrompts&) = delete;

    int MessageBox(const CStringU& text, const CStringU&, unsigned style) override
    {
        icons.push_back(style & kBoxIconMask);
        if ((style & kBoxButtonMask) != kBoxYesNo)
        {
            messages.push_back(text.GetUtf8());
            return kAnswerOk;
        }
        questions.push_back(text.GetUtf8());
        if (yesNo.empty())
        {
            ADD_FAILURE() << "unscripted question: " << text.GetUtf8();
            return kAnswerNo;
        }
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer ? kAnswerYes : kAnswerNo;
    }
    int ChooseButton(const CStringU& text, const CStringU& caption, unsigned icon,
                     const std::vector<CStringU>& buttons) override
    {
        std::string question = std::string(caption.GetUtf8()) + "|" + text.GetUtf8() + "|";
        for (std::size_t i = 0; i < buttons.size(); ++i)
            question += (i ? "/" : "") + std::string(buttons[i].GetUtf8());
        questions.push_back(question);
        icons.push_back(icon & kBoxIconMask);
        if (choices.empty())
        {
            ADD_FAILURE() << "unscripted choice: " << text.GetUtf8();
            return -1;
        }
        const int answer = choices.front();
        choices.pop_front();
        return answer;
    }
    bool ChooseOpenFile(const TFileDialogRequest& request, CStringU&) override
    {
        ADD_FAILURE() << "unscripted open dialog: " << request.title.GetUtf8();
        return false;
    }
    bool ChooseSaveFile(TFileDialogRequest& request, CStringU& path) override
    {
        dialogTitles.push_back(request.title.GetUtf8());
        proposed.push_back(request.folder.IsEmpty()
                               ? std::string(request.fileName.GetUtf8())
                               : std::string(request.folder.GetUtf8()) + "/" + request.fileName.GetUtf8());
        const std::string filter = request.filter.GetUtf8();
        filterCount = static_cast<std::size_t>(std::count(filter.begin(), filter.end(), '|')) / 2;
        if (files.empty())
        {
            ADD_FAILURE() << "unscripted file dialog: " << request.title.GetUtf8();
            return false;
        }
        const auto [chosen, index] = files.front();
        files.pop_front();
        if (chosen.empty())
            return false;
        request.filterIndex = index;
        path = CStringU(chosen);
        return true;
    }

    // Forgets every record and answer.
    void Reset()
    {
        messages.clear();
        questions.clear();
        icons.clear();
        dialogTitles.clear();
        proposed.clear();
        filterCount = 0;
        yesNo.clear();
        choices.clear();
        files.clear();
    }

    std::vector<std::string> messages;             // every message shown
    std::vector<std::string> questions;            // every question asked
    std::vector<unsigned> icons;                   // the icon of each box (TBoxStyle), in order
    std::vector<std::string> dialogTitles;         // every file dialog's title
    std::vector<std::string> proposed;             // the path each file dialog proposed
    std::size_t filterCount = 0;                   // the filters of the last file dialog
    std::deque<bool> yesNo;                        // answers to yes/no questions
    std::deque<int> choices;                       // answers to button boxes (index, -1 closed)
    std::deque<std::pair<std::string, int>> files; // chosen path and filter (from 1); "" cancels

private:
    TPromptService* m_previousPrompts;
    TFileChooser* m_previousChooser;
};

class TFakeSetupView : public TSetupViewLink
{
public:
    bool LeaveActivePage() override
    {
        ++leaves;
        return onLeave ? onLeave() : true;
    }
    void ShowActivePage() override { ++shows; }
    TSetupPageValues& PageValues() override { return pages; }

    TSetupPageValues pages;
    std::function<bool()> onLeave; // the active page's leave; accepted when not set
    int leaves = 0;
    int shows = 0;
};
