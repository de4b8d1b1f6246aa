// A recording stand-in for the window services, for tests of code that writes into the
// verification window, moves its bars, adds list lines or asks questions.
//
// It behaves as an open window (SetHasWindow(false) for none) and keeps every call in
// order: field writes, bar positions, pumps, list lines with their items, the questions
// asked, which take their answers from a script (Yes when the script is empty), the
// message boxes shown, the idle calls and the wait cursor. onPump runs
// inside each pump, as a window event would (for instance a Stop command). Install it for a
// test with TRecordingUiScope:
//
//     TRecordingUiScope ui;
//     gSetVerificationField(TUiText::Verbatim(CStringU("Done")), kFieldOutputStatus);
//     EXPECT_EQ(ui.Field(kFieldOutputStatus), "Done");
#pragma once

#include "context/EngineUi.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One line of the message list, with its item.
struct TRecordedLine
{
    std::string text;  // UTF-8
    TListItemPtr item; // never null: the list owns an item per line
};

class TRecordingUi : public TEngineUi, public TRunView
{
public:
    void SetField(int controlId, const TUiText& text) override;
    void RefreshWindow() override { ++refreshes; }
    void SetOverallBar(int position) override { overallBar.push_back(position); }
    void SetQueueBar(int position) override { queueBar.push_back(position); }
    void SetCurrentBar(int percent) override;
    int GetCurrentBar() const override { return currentBarPosition; }
    bool PumpMessages() override;
    void DispatchPaintMessages() override { ++paintDispatches; }
    int AddListLine(const CStringW& text, TListItemPtr item) override;
    bool AskYesNo(const CStringW& text) override;
    void ShowMessage(const CStringW& text) override { messages.push_back(gToUtf8(text)); }
    void OnIdle(int idleCount) override { idleCalls.push_back(idleCount); }
    void ShowWaitCursor(bool isShown) override { waitCursor.push_back(isShown); }

    // The last text written to a field, UTF-8; empty when never written.
    std::string Field(int controlId) const;
    // The texts of the list lines, in order.
    std::vector<std::string> LineTexts() const;

    std::map<int, std::string> fields;                    // control id -> last text written
    std::vector<std::pair<int, std::string>> fieldWrites; // every write, in order
    int refreshes = 0;                                    // RefreshWindow calls
    std::vector<int> overallBar;                          // every overall-bar position set
    std::vector<int> queueBar;                            // every queue-bar position set
    std::vector<int> currentBar;                          // every current-bar position set
    int currentBarPosition = 0;                           // what GetCurrentBar reads
    int pumps = 0;                                        // PumpMessages calls
    int paintDispatches = 0;                              // DispatchPaintMessages calls
    std::function<void()> onPump;                         // runs inside each pump
    std::vector<TRecordedLine> lines;                     // the message list
    std::deque<bool> answers;                             // scripted answers, first first
    std::vector<std::string> questions;                   // every question asked
    std::vector<std::string> messages;                    // every message box shown
    std::vector<int> idleCalls;                           // the idle count of every OnIdle
    std::vector<bool> waitCursor;                         // every show (true) and hide (false)
};

// A TRecordingUi registered as the window services and the verification window's view for
// the scope's lifetime.
class TRecordingUiScope : public TRecordingUi
{
public:
    TRecordingUiScope() : m_guard(this), m_previousView(gSetRunView(this)) {}
    ~TRecordingUiScope() override { gSetRunView(m_previousView); }
    // With (true) or without (false) an open window: the view is registered or not.
    void SetHasWindow(bool hasWindow) { gSetRunView(hasWindow ? this : nullptr); }

private:
    TEngineUiGuard m_guard;
    TRunView* m_previousView;
};
