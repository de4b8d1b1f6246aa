// Stand-ins for the windows around the setup document and its commands: prompts that record
// every text and answer from a script, and a view that holds the pages' values and counts
// the leaves and showings of its active page. A question or dialog that a test did not
// script fails the test and answers "cancel", so nothing ever waits for a user.
#pragma once

#include "app/SetupPrompts.h"
#include "app/SetupViewLink.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TScriptedPrompts : public TSetupPrompts
{
public:
    void ShowMessage(const CStringU& text, TPromptIcon icon) override
    {
        messages.push_back(text.GetUtf8());
        icons.push_back(icon);
    }
    bool AskYesNo(const CStringU& text, TPromptIcon icon) override
    {
        questions.push_back(text.GetUtf8());
        icons.push_back(icon);
        if (yesNo.empty())
        {
            ADD_FAILURE() << "unscripted question: " << text.GetUtf8();
            return false;
        }
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    int AskChoice(const CStringU& caption, const CStringU& text, const std::array<CStringU, 3>& buttons,
                  TPromptIcon icon) override
    {
        questions.push_back(std::string(caption.GetUtf8()) + "|" + text.GetUtf8() + "|" +
                            buttons[0].GetUtf8() + "/" + buttons[1].GetUtf8() + "/" + buttons[2].GetUtf8());
        icons.push_back(icon);
        if (choices.empty())
        {
            ADD_FAILURE() << "unscripted choice: " << text.GetUtf8();
            return 2;
        }
        const int answer = choices.front();
        choices.pop_front();
        return answer;
    }
    CStringU ChooseSaveFile(const CStringU& title, const std::vector<TFileFilter>& filters,
                            const CStringU& proposedPath, int& filterIndex) override
    {
        dialogTitles.push_back(title.GetUtf8());
        proposed.push_back(proposedPath.GetUtf8());
        filterCount = filters.size();
        if (files.empty())
        {
            ADD_FAILURE() << "unscripted file dialog: " << title.GetUtf8();
            return CStringU();
        }
        const auto [path, index] = files.front();
        files.pop_front();
        filterIndex = index;
        return CStringU(path);
    }

    std::vector<std::string> messages;             // every message shown
    std::vector<std::string> questions;            // every question asked
    std::vector<TPromptIcon> icons;                // the icon of each box, in order
    std::vector<std::string> dialogTitles;         // every file dialog's title
    std::vector<std::string> proposed;             // the path each file dialog proposed
    std::size_t filterCount = 0;                   // the filters of the last file dialog
    std::deque<bool> yesNo;                        // answers to yes/no questions
    std::deque<int> choices;                       // answers to three-button questions
    std::deque<std::pair<std::string, int>> files; // chosen path and filter; "" cancels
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
