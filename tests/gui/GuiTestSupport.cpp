// Scripted prompts, scripted dialogs, event draining and the window-test fixture.
#include "gui/GuiTestSupport.h"

#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/SettingsDialog.h"
#include "app/wx/WxEngineUi.h"
#include "app/wx/ZmcApp.h"
#include "ui/wx/WxText.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

// Stands in for the user in window tests: prompts and modal dialogs take their answers from queues
// filled beforehand, while helper functions send synthetic events to real windows and drain the
// event loop. Prompts and modal runner are process-wide objects, so the fixture clears their
// queues before each test and checks afterwards that nothing is left in them. An answer or script
// has to be queued before the action that opens its box, because sending a command runs the
// handler, and any modal dialog in it, before returning.
TStartUpSnapshot gStartUpSnapshot;

namespace
{

// The answer of an unscripted box: as if the user closed it.
int gClosedAnswer(unsigned style)
{
    // The mask drops the icon and other bits, so only the set of buttons picks the answer.
    switch (style & kBoxButtonMask)
    {
    case kBoxYesNo:
        return kAnswerNo;
    case kBoxOk:
        return kAnswerOk;
    default:
        return kAnswerCancel;
    }
}

// Leaves the value alone and returns false when the queue is empty. For the file dialogs, true
// with an empty optional is a scripted cancel, which is different from no script at all.
template <class T> bool gPop(std::deque<T>& queue, T& value)
{
    if (queue.empty())
        return false;
    value = std::move(queue.front());
    queue.pop_front();
    return true;
}

} // namespace

int TScriptedPrompts::MessageBox(const CStringU& text, const CStringU& caption, unsigned style)
{
    boxes.push_back(TAskedBox{text.GetRaw(), caption.GetRaw(), style});
    // The hook runs before an answer is taken, so it can still queue the answer to this very box.
    if (onBox)
        onBox(boxes.back());
    int answer = 0;
    if (!gPop(boxAnswers, answer))
    {
        ADD_FAILURE() << "unscripted message box: " << text.GetRaw();
        return gClosedAnswer(style);
    }
    return answer;
}

int TScriptedPrompts::ChooseButton(const CStringU& text, const CStringU& caption, unsigned icon,
                                   const std::vector<CStringU>&)
{
    // The icon is kept in the record's style field; the button labels are not recorded.
    boxes.push_back(TAskedBox{text.GetRaw(), caption.GetRaw(), icon});
    int answer = 0;
    if (!gPop(buttonAnswers, answer))
    {
        ADD_FAILURE() << "unscripted button box: " << text.GetRaw();
        // No button has index -1, so the caller cannot mistake this for a choice.
        return -1;
    }
    return answer;
}

bool TScriptedPrompts::ChooseOpenFile(const TFileDialogRequest& request, CStringU& path)
{
    openRequests.push_back(request);
    std::optional<std::string> answer;
    if (!gPop(openAnswers, answer))
    {
        ADD_FAILURE() << "unscripted open dialog: " << request.title.GetRaw();
        return false;
    }
    // A scripted cancel: the path stays untouched and the test does not fail.
    if (!answer)
        return false;
    path = CStringU(answer->c_str());
    return true;
}

bool TScriptedPrompts::ChooseSaveFile(TFileDialogRequest& request, CStringU& path)
{
    // Copied before the filter is changed below, so the record shows the filter the program
    // proposed.
    saveRequests.push_back(request);
    int filter = 0;
    // Filters go to save dialogs strictly in turn, even to one that is then cancelled. To change
    // the filter of the second dialog only, the first needs an entry too.
    if (gPop(saveFilterAnswers, filter))
        request.filterIndex = filter;
    std::optional<std::string> answer;
    if (!gPop(saveAnswers, answer))
    {
        ADD_FAILURE() << "unscripted save dialog: " << request.title.GetRaw();
        return false;
    }
    if (!answer)
        return false;
    path = CStringU(answer->c_str());
    return true;
}

// Assigning a fresh object also drops onBox, whose captures may refer to locals of a finished
// test.
void TScriptedPrompts::Reset()
{
    *this = TScriptedPrompts();
}

int TScriptedModalRunner::RunModal(wxDialog& dialog)
{
    shown.push_back(gFromWx(dialog.GetTitle()).GetRaw());
    TScript script;
    if (!gPop(scripts, script))
    {
        ADD_FAILURE() << "unscripted dialog: " << shown.back();
        return wxID_CANCEL;
    }
    // Fires inside the modal loop of ShowModal, after 3 * 60000 ms, that is three minutes.
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER,
                  [&dialog](wxTimerEvent&)
                  {
                      ADD_FAILURE() << "the script left the dialog open: "
                                    << gFromWx(dialog.GetTitle()).GetRaw();
                      dialog.EndModal(wxID_CANCEL);
                  });
    // NOTE: longer than the waits a script makes, so that a script that waits on a busy
    // machine is not cut short.
    watchdog.StartOnce(3 * kMostWaitMilliseconds);
    // ShowModal blocks, so the script is queued first and runs once the modal loop handles pending
    // events. It is captured by value.
    dialog.CallAfter([&dialog, script] { script(dialog); });
    // A script may open another dialog, which runs and ends inside this ShowModal; the list
    // therefore works as a stack and pop_back removes this dialog.
    running.push_back(&dialog);
    const int result = dialog.ShowModal();
    running.pop_back();
    watchdog.Stop();
    return result;
}

bool TScriptedModalRunner::IsRunning(const wxDialog* dialog) const
{
    return std::find(running.begin(), running.end(), dialog) != running.end();
}

TScriptedPrompts& gTestPrompts()
{
    static TScriptedPrompts prompts;
    return prompts;
}

TScriptedModalRunner& gTestModalRunner()
{
    static TScriptedModalRunner runner;
    return runner;
}

void gDrainEvents(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        // The limit of 50 rounds keeps a window that asks for idle time again and again from
        // holding the test here.
        for (int round = 0; round < 50; ++round)
        {
            wxEventLoopBase* loop = wxEventLoopBase::GetActive();
            if (loop)
                loop->YieldFor(wxEVT_CATEGORY_ALL);
            // ProcessIdle stands first so that idle handlers run in every round, even when events
            // are still pending.
            if (!wxTheApp->ProcessIdle() && !(loop && loop->Pending()) && !wxTheApp->HasPendingEvents())
                break;
        }
        if (milliseconds > 0)
            wxMilliSleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

void gLetTheNextRunPumpYield()
{
    // Sleeps without dispatching, so posted events stay queued for the run's own pump; the 20 ms
    // are a margin over the interval.
    std::this_thread::sleep_for(TWxEngineUi::kYieldInterval + std::chrono::milliseconds(20));
}

bool gWaitFor(const std::function<bool()>& condition, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is tested before the clock, so one that already holds needs no draining, and
    // one met during the last drain still counts.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        gDrainEvents();
        wxMilliSleep(10);
    }
    return true;
}

void gSendCommand(wxWindow* target, int commandId)
{
    wxCommandEvent event(wxEVT_MENU, commandId);
    event.SetEventObject(target);
    target->ProcessWindowEvent(event);
}

void gPressButton(wxDialog& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(button);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // Sent to the button, the command event travels up to the dialog's handlers.
    button->ProcessWindowEvent(click);
}

void TGuiTest::SetUp()
{
    gTestPrompts().Reset();
    gTestModalRunner().scripts.clear();
    gTestModalRunner().shown.clear();
    gApp().HideSplash();
    // The main frame outlives a test and is created only when there is none.
    if (!gApp().MainFrame())
        gApp().CreateMainFrame()->Show();
    gDrainEvents();
    const char* base = std::getenv("TMPDIR");
    // The process id keeps test processes running side by side apart, the test name the tests
    // within one.
    m_folder = fs::path(base && *base ? base : "/tmp") /
               ("zmc-gui-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
}

void TGuiTest::TearDown()
{
    if (TZmcDocManager* manager = gApp().DocManager())
    {
        // Unmodified documents raise no question about saving, which would be an unscripted box.
        for (wxDocument* doc : manager->DocumentsInTemplateOrder())
            doc->Modify(false);
        manager->CloseDocuments(true);
    }
    gDrainEvents();
    // These checks do not stop the function, so every leftover is reported and the folder is still
    // removed.
    EXPECT_TRUE(gTestPrompts().boxAnswers.empty()) << "unused box answers";
    EXPECT_TRUE(gTestPrompts().buttonAnswers.empty()) << "unused button answers";
    EXPECT_TRUE(gTestPrompts().openAnswers.empty()) << "unused open-dialog answers";
    EXPECT_TRUE(gTestPrompts().saveAnswers.empty()) << "unused save-dialog answers";
    EXPECT_TRUE(gTestPrompts().saveFilterAnswers.empty()) << "unused save-dialog filters";
    EXPECT_TRUE(gTestModalRunner().scripts.empty()) << "unused dialog scripts";
    std::error_code ignored;
    // The error code overload does not throw, so a failed clean-up does not fail the test.
    fs::remove_all(m_folder, ignored);
}

fs::path TGuiTest::WriteFile(const std::string& name, const std::string& text)
{
    const fs::path path = m_folder / name;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the path is returned. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<wxDocument*> TGuiTest::Documents() const
{
    TZmcDocManager* manager = gApp().DocManager();
    return manager ? manager->DocumentsInTemplateOrder() : std::vector<wxDocument*>();
}

void gRunSettingsSheet(const std::function<void(TSetupApplicationDlg&)>& script)
{
    gTestModalRunner().scripts.push_back(
        [script](wxDialog& dialog)
        {
            auto* sheet = dynamic_cast<TSetupApplicationDlg*>(&dialog);
            // With another dialog the script stops here, and the runner's watchdog ends the
            // dialog.
            ASSERT_TRUE(sheet);
            script(*sheet);
        });
    gSendCommand(gApp().MainFrame(), kCmdSetupApplication);
    gDrainEvents();
}

void gChooseLanguage(TSetupApplicationDlg& sheet, const CStringU& language)
{
    sheet.GetBookCtrl()->SetSelection(2);
    wxChoice* combo = sheet.LanguagePage()->Combo();
    const std::vector<CStringU>& languages = sheet.LanguagePage()->Choices().languages;
    const auto found = std::find(languages.begin(), languages.end(), language);
    ASSERT_NE(found, languages.end()) << language.GetRaw();
    // The position in the stored names serves as the list index, so both must keep the same order.
    combo->SetSelection(static_cast<int>(found - languages.begin()));
    // SetSelection sends no event, so the page's handler learns of the choice only through this
    // one.
    wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
    chosen.SetEventObject(combo);
    chosen.SetInt(combo->GetSelection());
    chosen.SetString(combo->GetStringSelection());
    combo->ProcessWindowEvent(chosen);
}

void gWriteInverterChain(const std::filesystem::path& folder, int stages)
{
    std::ostringstream layout;
    std::ostringstream schematic;
    layout << ".SUBCKT chain IN OUT VDD VSS\n";
    schematic
        << ".SUBCKT inv A Y VDD VSS\nMP Y A VDD VDD pmos W=2u L=0.18u\nMN Y A VSS VSS nmos W=1u L=0.18u\n"
           ".ENDS inv\n.SUBCKT chain IN OUT VDD VSS\n";
    for (int i = 0; i < stages; ++i)
    {
        // Three stages give IN, n1, n2, OUT; a single stage joins IN directly to OUT.
        const std::string in = i == 0 ? "IN" : "n" + std::to_string(i);
        const std::string out = i + 1 == stages ? "OUT" : "n" + std::to_string(i + 1);
        // Stage i takes devices 2i+1 and 2i+2, so the third stage (i = 2) has M5 and M6. The
        // output comes first here as the drain, while the instance below lists the input first,
        // following the pins A Y of inv.
        layout << "M" << 2 * i + 1 << " " << out << " " << in << " VDD VDD pmos W=2u L=0.18u\n";
        layout << "M" << 2 * i + 2 << " " << out << " " << in << " VSS VSS nmos W=1u L=0.18u\n";
        schematic << "X" << i + 1 << " " << in << " " << out << " VDD VSS inv\n";
    }
    layout << ".ENDS chain\n";
    schematic << ".ENDS chain\n";
    std::ofstream(folder / "layout.sp") << layout.str();
    std::ofstream(folder / "schematic.sp") << schematic.str();
}
