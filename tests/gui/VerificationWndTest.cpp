// Window tests of the verification window: what a run shows in it, the list's commands
// (Save, Copy, Cut, Paste, Clear), closing it during a run, the jump from a warning line to
// its file, and the checks of a run's files as the window's runs meet them.
#include "results/wx/VerificationWnd.h"
#include "app/QueueStore.h"
#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/QueueStatusDialog.h"
#include "app/wx/SettingsDialog.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"
#include "app/wx/ZmcDocument.h"
#include "context/EngineUi.h"
#include "context/RunState.h"
#include "gui/GuiTestSupport.h"
#include "gui/ScreenPopups.h"
#include "gui/SetupViewTestSupport.h"
#include "results/wx/FormControls.h"
#include "results/wx/ListWindow.h"
#include "results/wx/WxClipboard.h"
#include "setup/Setup.h"
#include "setupui/wx/InputPage.h"
#include "setupui/wx/OutputPage.h"
#include "ui/CommandRules.h"
#include "ui/wx/WxText.h"

#include <wx/mdi.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// The same buffer with a gate wired to the wrong net and a spare device.
const char kFaultyLayout[] = "* faulty buffer layout\n"
                             ".SUBCKT buf IN OUT VDD VSS\n"
                             "M1 OUT n3 VDD VDD pmos W=2u L=0.18u\n"
                             "M2 n3 IN VSS VSS nmos W=1u L=0.18u\n"
                             "M3 OUT IN VSS VSS nmos W=1u L=0.18u\n"
                             "M4 VDD IN n3 VDD pmos W=2u L=0.18u\n"
                             "M5 OUT n3 VSS VSS nmos W=1u L=0.18u\n"
                             ".ENDS buf\n";

// Many independent inverters on both sides, the layout's in the opposite order: a run long
// enough to be closed in.
void gWriteInverterRows(const fs::path& layout, const fs::path& schematic, int count)
{
    std::ostringstream l;
    std::ostringstream s;
    l << ".SUBCKT rows VDD VSS\n";
    s << ".SUBCKT rows VDD VSS\n";
    for (int i = 0; i < count; ++i)
    {
        const int k = count - 1 - i;
        l << "MP" << k << " y" << k << " a" << k << " VDD VDD pmos W=2u L=0.18u\n";
        l << "MN" << k << " y" << k << " a" << k << " VSS VSS nmos W=1u L=0.18u\n";
        s << "MA" << i << " y" << i << " a" << i << " VSS VSS nmos W=1u L=0.18u\n";
        s << "MB" << i << " y" << i << " a" << i << " VDD VDD pmos W=2u L=0.18u\n";
    }
    l << ".ENDS rows\n";
    s << ".ENDS rows\n";
    std::ofstream(layout) << l.str();
    std::ofstream(schematic) << s.str();
}

// The application's window services, with a step of the test's own in every pump the engine
// asks for, until the step says it is done: what a user does in a window while a run goes
// on reaches the run there, at a point of the run's own rather than of a timer's.
class TStepInPumpUi : public TEngineUi
{
public:
    TStepInPumpUi(TEngineUi& services, std::function<bool()> step)
        : m_services(services), m_step(std::move(step))
    {
    }
    void SetQueueBar(int position) override { m_services.SetQueueBar(position); }
    bool PumpMessages() override
    {
        const bool isEmptied = m_services.PumpMessages();
        if (m_step && m_step())
            m_step = nullptr;
        return isEmptied;
    }
    void DispatchPaintMessages() override { m_services.DispatchPaintMessages(); }
    bool AskYesNo(const CStringW& text) override { return m_services.AskYesNo(text); }
    void ShowMessage(const CStringW& text) override { m_services.ShowMessage(text); }
    void OnIdle(int idleCount) override { m_services.OnIdle(idleCount); }
    void ShowWaitCursor(bool isShown) override { m_services.ShowWaitCursor(isShown); }

private:
    TEngineUi& m_services;
    std::function<bool()> m_step;
};

std::string gReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class VerificationWnd : public TGuiTest
{
protected:
    void SetUp() override
    {
        TGuiTest::SetUp();
        WriteFile("layout.sp", kBufferLayoutNetlist);
        WriteFile("schematic.sp", kBufferSchematicNetlist);
        WriteFile("faulty.sp", kFaultyLayout);
        m_setup = MakeSetup("layout.sp", "schematic.sp", "buf");
        // Runs from the window prepare it only while one of the application's own windows
        // is the active one, as after a click on the setup view's Run.
        Frame()->Raise();
        Frame()->SetFocus();
        gWaitFor([] { return wxWindow::FindFocus() != nullptr; });
        ASSERT_NE(gApp().ShowVerificationWindow(), nullptr);
        gDrainEvents();
    }
    void TearDown() override
    {
        gRunMode = kRunModeInteractive;
        if (CVerificationWnd* window = Window())
            window->Frame()->Close();
        gDrainEvents();
        TGuiTest::TearDown();
    }

    static CMainFrame* Frame() { return gApp().MainFrame(); }
    static CVerificationWnd* Window() { return dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow()); }
    static CListWindow* List() { return Window()->List(); }
    static const TResultList& Lines() { return Window()->GetModel().GetList(); }

    std::unique_ptr<TSetup> MakeSetup(const char* layout, const char* schematic, const char* cell)
    {
        auto setup = std::make_unique<TSetup>();
        TSetupFiles& files = *setup->files;
        files.setupFolder = CStringU(Folder().string().c_str()).ToWide();
        files.layoutNetlist = CStringU(layout);
        files.schematicNetlist = CStringU(schematic);
        files.layoutCell = CStringU(cell);
        files.schematicCell = CStringU(cell);
        files.outputEnable = 1;
        files.outputFile = CStringU("run.out");
        files.overwrite = 1;
        return setup;
    }

    // Runs the setup and waits until the list shows every line the run wrote.
    void Run(TSetup& setup)
    {
        ASSERT_TRUE(gApp().StartVerification(&setup));
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(gWaitFor([] { return List()->GetCount() == Lines().GetCount(); }));
    }

    // The index of the first line with the text; the line count when there is none.
    // The first line that names a file line past the first (a warning on a device); the
    // line count when there is none.
    static std::size_t FirstFileWarningLine()
    {
        for (std::size_t i = 0; i < Lines().GetCount(); ++i)
            if (const CVerifListItemData* item = Lines().GetItem(i);
                item && item->probe.target == ProbeTargetFile && item->probe.number > 1)
                return i;
        return Lines().GetCount();
    }
    static std::size_t FindLine(const std::string& text)
    {
        for (std::size_t i = 0; i < Lines().GetCount(); ++i)
            if (Lines().GetText(i).GetRaw() == text)
                return i;
        return Lines().GetCount();
    }

    // The lines, as the engine writes them, after the list was emptied.
    static void ShowLines(std::initializer_list<const char16_t*> texts)
    {
        Window()->GetModel().GetList().Clear();
        List()->NoteReset();
        for (const char16_t* text : texts)
            Window()->AddListLine(CStringW(text), nullptr);
        gWaitFor([] { return List()->GetCount() == Lines().GetCount(); });
    }

    static std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < Lines().GetCount(); ++i)
            texts.push_back(Lines().GetText(i).GetRaw());
        return texts;
    }

    // Clicks a line with the mouse, with Shift or Ctrl held when asked.
    static void ClickLine(std::size_t index, int modifier = 0, bool isDouble = false)
    {
        List()->EnsureVisible(index, false);
        gDrainEvents();
        const wxRect rect = List()->LineRect(index);
        wxUIActionSimulator input;
        input.MouseMove(List()->ClientToScreen(wxPoint(rect.x + 30, rect.y + rect.height / 2)));
        gDrainEvents(50);
        if (modifier)
            input.KeyDown(modifier);
        if (isDouble)
            input.MouseDblClick();
        else
            input.MouseClick();
        if (modifier)
            input.KeyUp(modifier);
        gDrainEvents(100);
    }

    std::unique_ptr<TSetup> m_setup;
};

// A run of an equal pair fills the form: the files, their status, Result and Note, both bars
// at their end, and a green verdict line at the end of the list, which is in view.
TEST_F(VerificationWnd, AnEqualRunFillsTheFormAndEndsWithAGreenVerdict)
{
    Run(*m_setup);
    CVerificationWnd* window = Window();
    EXPECT_EQ(window->GetShownText(kFieldResult), "Circuits are equal.");
    EXPECT_EQ(window->GetShownText(kFieldLayoutRow), "layout.sp");
    EXPECT_EQ(window->GetShownText(kFieldPrematchRow), "-");
    EXPECT_FALSE(window->GetShownText(kFieldLayoutStatus).empty());
    EXPECT_EQ(window->GetShownOverallBar(), kOverallProgressEnd);
    EXPECT_EQ(window->GetShownCurrentBar(), kCurrentProgressEnd);

    const std::size_t verdict = FindLine("Circuits are equal.");
    ASSERT_LT(verdict, Lines().GetCount());
    EXPECT_EQ(Lines().GetColour(verdict), std::optional<TRgb>(0x00A000));
    for (std::size_t i = 0; i < Lines().GetCount(); ++i)
        EXPECT_NE(Lines().GetColour(i), std::optional<TRgb>(0xFF0000)) << Lines().GetText(i).GetRaw();
    // The newest line is the caret line and in view; the status bar tells its number.
    const std::size_t last = Lines().GetCount() - 1;
    EXPECT_EQ(List()->GetCaret(), std::optional<std::size_t>(last));
    EXPECT_LE(List()->GetFirstVisibleLine(), verdict);
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(1), gToWx(gLineIndicatorText(last)));

    // A second run reuses the window and starts it afresh.
    const std::size_t lines = Lines().GetCount();
    Run(*m_setup);
    EXPECT_EQ(Lines().GetCount(), lines);
}

// The verification window's View menu shows the main window's bars as they are, as an
// editor's does: both items enabled, each checked while its bar shows.
TEST_F(VerificationWnd, ViewMenuChecksTheBars)
{
    Run(*m_setup);
    wxMenuBar* bar = Window()->Frame()->GetMenuBar();
    ASSERT_TRUE(bar);
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsChecked(kCmdToggleToolbar));
    EXPECT_TRUE(bar->IsChecked(kCmdToggleStatusBar));
    gSendCommand(Frame(), kCmdToggleStatusBar);
    gDrainEvents();
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsChecked(kCmdToggleToolbar));
    EXPECT_FALSE(bar->IsChecked(kCmdToggleStatusBar));
    gSendCommand(Frame(), kCmdToggleStatusBar);
    gDrainEvents();
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsChecked(kCmdToggleStatusBar));
}

// The status bar's line pane belongs to the active frame: the list's line while the
// verification window is active, nothing once a setup's tab is, the list's line again on
// coming back.
TEST_F(VerificationWnd, TheLinePaneFollowsTheActiveTab)
{
    Run(*m_setup);
    Window()->BringToFront();
    ASSERT_TRUE(gWaitFor([] { return Frame()->GetActiveChild() == Window()->Frame(); }));
    const wxString line = gToWx(gLineIndicatorText(Lines().GetCount() - 1));
    EXPECT_TRUE(gWaitFor([&] { return Frame()->GetStatusBar()->GetStatusText(1) == line; }));

    wxDocument* setup = gApp().DocManager()->NewDocument(kDocSetup);
    ASSERT_TRUE(setup);
    auto* setupFrame = dynamic_cast<wxMDIChildFrame*>(setup->GetFirstView()->GetFrame());
    ASSERT_TRUE(setupFrame);
    setupFrame->Activate();
    ASSERT_TRUE(gWaitFor([&] { return Frame()->GetActiveChild() == setupFrame; }));
    gDrainEvents(50);
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(1), "");

    Window()->BringToFront();
    EXPECT_TRUE(gWaitFor([&] { return Frame()->GetStatusBar()->GetStatusText(1) == line; }));
}

// In a main window of 1024 by 720 pixels, after two runs, the form shows whole from its
// first file row down, without scrolling, and the list takes the rest.
TEST_F(VerificationWnd, TheWholeFormShowsAtTheDefaultSizeAfterTwoRuns)
{
    const wxRect placed = Frame()->GetRect();
    Frame()->SetSize(0, 0, 1024, 720);
    gDrainEvents(100);
    Run(*m_setup);
    Window()->BringToFront();
    Run(*m_setup);
    Window()->BringToFront();
    gDrainEvents(200);
    EXPECT_EQ(Window()->GetViewStart(), wxPoint(0, 0));
    EXPECT_LE(Window()->GetVirtualSize().y, Window()->GetClientSize().y);
    const wxRect client(Window()->GetClientSize());
    const wxRect list = List()->GetRect();
    EXPECT_TRUE(client.Contains(list)) << list.y << "+" << list.height << " in " << client.height;
    EXPECT_GE(list.height, List()->GetMinSize().y);
    Frame()->SetSize(placed);
    gDrainEvents(100);
}

// A run of a mismatching pair shows its verdict in red and its warnings in blue.
TEST_F(VerificationWnd, AMismatchingRunShowsRedAndBlueLines)
{
    auto setup = MakeSetup("faulty.sp", "schematic.sp", "buf");
    gTestPrompts().boxAnswers.push_back(kAnswerYes); // go on although the counts differ
    Run(*setup);
    EXPECT_EQ(Window()->GetShownText(kFieldResult), "Circuits are not equal.");
    const std::size_t verdict = FindLine("Circuits are not equal.");
    ASSERT_LT(verdict, Lines().GetCount());
    EXPECT_EQ(Lines().GetColour(verdict), std::optional<TRgb>(0xFF0000));
    std::size_t blue = 0;
    for (std::size_t i = 0; i < Lines().GetCount(); ++i)
        blue += Lines().GetColour(i) == std::optional<TRgb>(0x0000FF);
    EXPECT_GE(blue, 2u);
}

// The pixels of the screen under a window's rectangle (client coordinates of the window).
std::vector<std::uint32_t> gPixelsOf(wxWindow* window, const wxRect& rect)
{
    const wxPoint at = window->ClientToScreen(rect.GetPosition());
    return gScreenPixels(TScreenRect{at.x, at.y, rect.width, rect.height});
}

// True when a pixel is within a small distance of the colour (0xRRGGBB), as the stems of a
// text drawn in that colour are.
bool gHasColour(const std::vector<std::uint32_t>& pixels, std::uint32_t colour)
{
    const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    return std::any_of(pixels.begin(), pixels.end(),
                       [&](std::uint32_t p)
                       {
                           int distance = 0;
                           for (int shift : {0, 8, 16})
                               distance += std::abs(channel(p, shift) - channel(colour, shift));
                           return distance <= 24;
                       });
}

// A ring of three equal resistors whose automorphism the user does not have resolved (No to
// the trial-matching question) may be equal: its verdict line is drawn in amber, apart from
// the red of "not equal" and of the errors.
TEST_F(VerificationWnd, AnUndecidedVerdictIsDrawnInAmberNotInRed)
{
    const char ring[] = "* ring\nR1 a b 1k\nR2 b c 1k\nR3 c a 1k\n";
    WriteFile("ring_l.sp", ring);
    WriteFile("ring_s.sp", ring);
    auto setup = MakeSetup("ring_l.sp", "ring_s.sp", "");
    gTestPrompts().boxAnswers.push_back(kAnswerNo);
    Run(*setup);
    ASSERT_EQ(Window()->GetShownText(kFieldResult), "Circuits may be equal.");
    const std::size_t verdict = FindLine("Circuits may be equal.");
    ASSERT_LT(verdict, Lines().GetCount());
    EXPECT_EQ(Lines().GetColour(verdict), std::optional<TRgb>(0xC86400));
    List()->EnsureVisible(verdict, false);
    gDrainEvents(300);
    const std::vector<std::uint32_t> pixels = gPixelsOf(List(), List()->LineRect(verdict));
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(gHasColour(pixels, 0xC86400));
    EXPECT_FALSE(gHasColour(pixels, 0xFF0000));
}

// A language chosen while the verification window is behind another tab: the form and its
// fields keep the colour they had (no field stands out as a bar), and show their texts.
TEST_F(VerificationWnd, AHiddenSwitchOfTheLanguageKeepsTheFieldsLookingAsBefore)
{
    Run(*m_setup);
    TFieldText* field = Window()->FieldControl(kFieldPrematchRow);
    ASSERT_NE(field, nullptr);
    // A column of the field's right end, where no text is, and of the form beside the field.
    const auto sample = [field]
    {
        gDrainEvents(300);
        const wxRect column(field->GetSize().x - 4, 0, 1, field->GetSize().y);
        const std::vector<std::uint32_t> inside = gPixelsOf(field, column);
        const std::vector<std::uint32_t> beside =
            gPixelsOf(field, wxRect(column.x, field->GetSize().y + 2, 1, 1));
        return std::pair{inside.empty() ? 0u : inside[inside.size() / 2], beside.empty() ? 1u : beside[0]};
    };
    const auto before = sample();
    EXPECT_EQ(before.first, before.second);

    auto* other = gApp().DocManager()->NewDocument(kDocText);
    ASSERT_NE(other, nullptr);
    gDrainEvents(200);
    ASSERT_TRUE(gApplyUiLanguage(CStringU("German")));
    ASSERT_TRUE(gApplyUiLanguage(CStringU("English")));
    other->Modify(false);
    other->DeleteAllViews();
    Window()->Frame()->Activate();
    gDrainEvents(300);
    const auto after = sample();
    EXPECT_EQ(after.first, after.second);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Window()->GetShownText(kFieldResult), "Circuits are equal.");
}

// Save proposes the run's output file by its real path, also after the setup is gone, and
// writes the lines as UTF-8, each ended by one line feed, an empty last line included; the
// next Save to that name writes without asking.
TEST_F(VerificationWnd, SaveWritesTheLinesAsUtf8WithOneLineFeedEach)
{
    Run(*m_setup);
    m_setup.reset();
    ShowLines({u"Warning: \u00b5m \u2126 \u65e5\u672c", u"\U0001F600 wide", u""});
    const fs::path saved = Folder() / "run.out";
    gTestPrompts().saveAnswers.push_back(saved.string());
    gSendCommand(Frame(), wxID_SAVE);
    ASSERT_EQ(gTestPrompts().saveRequests.size(), 1u);
    EXPECT_EQ(gTestPrompts().saveRequests[0].folder.GetRaw(), Folder().string());
    EXPECT_EQ(gTestPrompts().saveRequests[0].fileName.GetRaw(), "run.out");
    EXPECT_EQ(gReadFile(saved), "Warning: \xc2\xb5m \xe2\x84\xa6 \xe6\x97\xa5\xe6\x9c\xac\n"
                                "\xf0\x9f\x98\x80 wide\n"
                                "\n");

    ShowLines({u"again"});
    gSendCommand(Frame(), wxID_SAVE);
    EXPECT_EQ(gTestPrompts().saveRequests.size(), 1u);
    EXPECT_EQ(gReadFile(saved), "again\n");
}

// Two lines selected with the mouse, copied and pasted after the caret line come in after it
// and are the selection; Clear of the last lines selects the new last line; Cut removes what
// it copied; a paste into an emptied list lands at its end.
TEST_F(VerificationWnd, CopyPasteCutAndClearFollowTheSelectionAndTheCaret)
{
    ShowLines({u"a", u"b", u"c", u"d", u"e"});
    ClickLine(1);
    ClickLine(2, WXK_SHIFT);
    EXPECT_EQ(List()->GetSelectedLines(), (std::vector<std::size_t>{1, 2}));
    gSendCommand(Frame(), wxID_COPY);
    CStringW clipboardText;
    TWxClipboard clipboard;
    ASSERT_TRUE(clipboard.Open());
    EXPECT_TRUE(clipboard.GetUnicodeText(clipboardText));
    clipboard.Close();
    EXPECT_EQ(clipboardText, u"b\r\nc\r\n");

    ClickLine(3);
    gSendCommand(Frame(), wxID_PASTE);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c", "d", "b", "c", "e"}));
    EXPECT_EQ(List()->GetSelectedLines(), (std::vector<std::size_t>{4, 5}));
    EXPECT_EQ(List()->GetCount(), 7u);

    // Clear of the two last lines: the line before them is selected and is the caret line.
    List()->DeselectAll();
    List()->SelectLines(5, 2, true);
    gSendCommand(Frame(), wxID_CLEAR);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c", "d", "b"}));
    EXPECT_EQ(List()->GetSelectedLines(), (std::vector<std::size_t>{4}));
    EXPECT_EQ(List()->GetCaret(), std::optional<std::size_t>(4));

    // Cut puts the line on the clipboard and removes it.
    ClickLine(0);
    gSendCommand(Frame(), wxID_CUT);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "c", "d", "b"}));
    EXPECT_EQ(List()->GetSelectedCount(), 0u);

    // Everything cleared, then a paste: the list holds the pasted line, selected.
    gSendCommand(Frame(), wxID_SELECTALL);
    gSendCommand(Frame(), wxID_CLEAR);
    EXPECT_EQ(Lines().GetCount(), 0u);
    gSendCommand(Frame(), wxID_PASTE);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(List()->GetSelectedLines(), (std::vector<std::size_t>{0}));
}

// Closing the window during a run cancels the run: it ends with status 8, and nothing the
// engine or anyone else writes reaches the window after the close. The window is closed in
// the first pump after the run has moved the current bar.
TEST_F(VerificationWnd, ClosingDuringARunCancelsItAndLaterCallsDoNothing)
{
    gWriteInverterRows(Folder() / "rows_l.sp", Folder() / "rows_s.sp", 20000);
    auto setup = MakeSetup("rows_l.sp", "rows_s.sp", "rows");
    bool wasClosed = false;
    int afterClose = 0;
    TStepInPumpUi ui(gEngineUi(),
                     [&]
                     {
                         CVerificationWnd* window = Window();
                         if (!gRunInProgress || !window || window->GetModel().GetCurrentPosition() == 0)
                             return false;
                         wasClosed = true;
                         const std::size_t linesAtClose = window->GetModel().GetList().GetCount();
                         const int barAtClose = window->GetModel().GetCurrentPosition();
                         window->Frame()->Close();
                         // The window still exists until the toolkit deletes it; nothing changes it.
                         afterClose = window->AddListLine(CStringW(u"late"), nullptr);
                         window->SetField(kFieldResult, u"late");
                         window->SetCurrentBar((barAtClose + 50) % 100);
                         EXPECT_EQ(window->GetModel().GetList().GetCount(), linesAtClose);
                         EXPECT_NE(window->GetModel().GetField(kFieldResult), CStringW(u"late"));
                         EXPECT_EQ(window->GetModel().GetCurrentPosition(), barAtClose);
                         EXPECT_EQ(gApp().VerificationWindow(), nullptr);
                         return true;
                     });
    TRunOutcome outcome;
    {
        const TEngineUiGuard services(&ui);
        ASSERT_TRUE(gApp().StartVerification(setup.get(), &outcome));
    }
    ASSERT_TRUE(wasClosed);
    EXPECT_EQ(afterClose, -1);
    EXPECT_EQ(outcome.status, kStatusCanceled);
    EXPECT_FALSE(gRunInProgress);
    const std::string log = gReadFile(Folder() / "run.out");
    EXPECT_NE(log.find("canceled"), std::string::npos) << log;
    EXPECT_EQ(log.find("Circuits are"), std::string::npos);
    EXPECT_EQ(gApp().VerificationWindow(), nullptr);
    // The next run opens a new window.
    gDrainEvents();
    ASSERT_NE(gApp().ShowVerificationWindow(), nullptr);
    Run(*m_setup);
    EXPECT_LT(FindLine("Circuits are equal."), Lines().GetCount());
}

// A double click on a warning line that carries a file item opens that file at that line;
// a second one brings the same document forward.
TEST_F(VerificationWnd, DoubleClickOnAWarningOpensItsFileAtItsLine)
{
    Run(*m_setup);
    const std::size_t warning = FirstFileWarningLine();
    ASSERT_LT(warning, Lines().GetCount());
    const TProbe probe = Lines().GetItem(warning)->probe;
    EXPECT_EQ(gDocumentIdentity(probe.context),
              gDocumentIdentity(CStringU((Folder() / "layout.sp").string().c_str())));

    ClickLine(warning, 0, true);
    ASSERT_TRUE(gWaitFor([&] { return Documents().size() == 1; }));
    auto* doc = dynamic_cast<TTextDocument*>(Documents()[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Kind(), kDocSpice);
    EXPECT_EQ(doc->PathName(), gDocumentIdentity(probe.context));
    wxStyledTextCtrl* text = doc->TextCtrl();
    EXPECT_EQ(text->GetCurrentLine(), probe.number - 1);

    text->GotoLine(0);
    Window()->BringToFront();
    // Longer than a double click lasts, so the next click starts a new one.
    gDrainEvents(600);
    ClickLine(warning, 0, true);
    gDrainEvents(100);
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_EQ(text->GetCurrentLine(), probe.number - 1);
}

// The keyboard alone: Tab from the strip of tabs reaches the list, the arrow keys move its
// caret line, and Enter on a warning line opens its file at its line as a double click does.
TEST_F(VerificationWnd, TheListTakesTheKeyboardAndEnterJumpsLikeADoubleClick)
{
    Run(*m_setup);
    const std::size_t warning = FirstFileWarningLine();
    ASSERT_LT(warning, Lines().GetCount());
    const TProbe probe = Lines().GetItem(warning)->probe;

    Window()->BringToFront();
    wxWindow* strip = Frame()->GetClientWindow();
    strip->SetFocus();
    ASSERT_TRUE(gWaitFor([&] { return wxWindow::FindFocus() == strip; }));
    wxUIActionSimulator input;
    input.Char(WXK_TAB);
    ASSERT_TRUE(gWaitFor([] { return wxWindow::FindFocus() == List(); }));
    input.Char(WXK_HOME);
    ASSERT_TRUE(gWaitFor([] { return List()->GetCaret() == std::size_t(0); }));
    for (std::size_t i = 0; i < warning; ++i)
        input.Char(WXK_DOWN);
    ASSERT_TRUE(gWaitFor([&] { return List()->GetCaret() == warning; })) << List()->GetCaret().value_or(0);
    EXPECT_EQ(List()->GetSelectedLines(), std::vector<std::size_t>{warning});
    EXPECT_TRUE(Documents().empty());

    input.Char(WXK_RETURN);
    ASSERT_TRUE(gWaitFor([&] { return Documents().size() == 1; }));
    auto* doc = dynamic_cast<TTextDocument*>(Documents()[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->PathName(), gDocumentIdentity(probe.context));
    EXPECT_EQ(doc->TextCtrl()->GetCurrentLine(), probe.number - 1);
}

// With overwrite off, a run from the window asks once for each output that exists; a
// refused one starts nothing and changes no file, and the window shows that it did not
// start. Queue and command-line runs never ask, and a command-line run leaves the window
// alone.
TEST_F(VerificationWnd, ExistingOutputsAreAskedForOnlyInAWindowRun)
{
    Run(*m_setup);
    const std::size_t lines = Lines().GetCount();
    TSetupFiles& files = *m_setup->files;
    files.overwrite = 0;
    files.nodeElementListEnable = 1;
    files.nodeElementList = CStringU("run.lst");
    WriteFile("run.out", "an earlier log\n");
    WriteFile("run.lst", "an earlier list\n");
    gTestPrompts().boxAnswers = {kAnswerOk, kAnswerCancel};
    EXPECT_FALSE(gApp().StartVerification(m_setup.get()));
    ASSERT_EQ(gTestPrompts().boxes.size(), 2u);
    EXPECT_NE(gTestPrompts().boxes[0].text.find("run.out"), std::string::npos);
    EXPECT_NE(gTestPrompts().boxes[1].text.find("run.lst"), std::string::npos);
    EXPECT_EQ(gReadFile(Folder() / "run.out"), "an earlier log\n");
    EXPECT_EQ(gReadFile(Folder() / "run.lst"), "an earlier list\n");
    gDrainEvents();
    EXPECT_GT(lines, 1u);
    EXPECT_EQ(Texts(), std::vector<std::string>{"The run did not start."});
    EXPECT_EQ(Window()->GetShownText(kFieldResult), "The run did not start.");

    gRunMode = kRunModeQueue;
    EXPECT_TRUE(gApp().StartVerification(m_setup.get()));
    EXPECT_EQ(gTestPrompts().boxes.size(), 2u);
    EXPECT_NE(gReadFile(Folder() / "run.out").find("Circuits are equal."), std::string::npos);

    WriteFile("run.out", "an earlier log\n");
    Window()->SetField(kFieldResult, u"untouched");
    gRunMode = kRunModeCommandLine;
    EXPECT_TRUE(gApp().StartVerification(m_setup.get()));
    gRunMode = kRunModeInteractive;
    EXPECT_EQ(gTestPrompts().boxes.size(), 2u);
    EXPECT_NE(gReadFile(Folder() / "run.out").find("Circuits are equal."), std::string::npos);
    gDrainEvents();
    EXPECT_EQ(Window()->GetModel().GetField(kFieldResult), CStringW(u"untouched"));
}

// An output that is one of the run's inputs is refused in every run mode, with a message
// only in an interactive run, and the input keeps its text.
TEST_F(VerificationWnd, AnOutputThatIsAnInputIsRefusedInEveryMode)
{
    m_setup->files->outputFile = CStringU("layout.sp");
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    EXPECT_FALSE(gApp().StartVerification(m_setup.get()));
    EXPECT_EQ(gTestPrompts().boxes.size(), 1u);
    gRunMode = kRunModeQueue;
    EXPECT_FALSE(gApp().StartVerification(m_setup.get()));
    EXPECT_EQ(gTestPrompts().boxes.size(), 1u);
    EXPECT_EQ(gReadFile(Folder() / "layout.sp"), kBufferLayoutNetlist);
}

// While the verification window is the active tab, the document commands of the toolbar
// and the keys (Undo, Save As, Close) never reach the document of another tab.
TEST_F(VerificationWnd, DocumentCommandsNeverReachAHiddenDocument)
{
    const fs::path notes = WriteFile("notes.txt", "first\n");
    ASSERT_TRUE(gApp().OpenFileByType(CStringU(notes.string().c_str())));
    auto* doc = dynamic_cast<TTextDocument*>(Documents().at(0));
    ASSERT_NE(doc, nullptr);
    doc->TextCtrl()->AppendText("typed\n");
    Window()->BringToFront();
    ASSERT_TRUE(gWaitFor([] { return Frame()->GetActiveChild() == Window()->Frame(); }));

    gSendCommand(Frame(), wxID_UNDO);
    gSendCommand(Frame(), wxID_SAVEAS);
    EXPECT_EQ(gFromWx(doc->TextCtrl()->GetText()).GetRaw(), "first\ntyped\n");
    EXPECT_EQ(gReadFile(notes), "first\n");

    gSendCommand(Frame(), wxID_CLOSE);
    EXPECT_TRUE(gWaitFor([] { return gApp().VerificationWindow() == nullptr; }));
    EXPECT_EQ(Documents().size(), 1u);
}

// Run on a setup view shows the verification window and runs into it; Run from that window
// runs the same setup again, asks first when the setup has changed, and says why it cannot
// when there is no setup to run.
class VerificationWndRerun : public TSetupViewTest
{
protected:
    static CVerificationWnd* Window() { return dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow()); }
    static bool IsRunEnabled()
    {
        wxUpdateUIEvent event(kCmdRun);
        gApp().MainFrame()->ProcessWindowEvent(event);
        return event.GetEnabled();
    }
    static void Rerun() { gSendCommand(gApp().MainFrame(), kCmdRun); }
    static bool WaitForResult(const char* text)
    {
        return gWaitFor([text] { return Window() && Window()->GetShownText(kFieldResult) == text; });
    }
};

TEST_F(VerificationWndRerun, SetupRunShowsTheWindowAndItsRunRunsTheSetupAgain)
{
    WriteFile("layout.sp", kBufferLayoutNetlist);
    WriteFile("schematic.sp", kBufferSchematicNetlist);
    // A window that no setup has run into yet has nothing to run again.
    ASSERT_NE(gApp().ShowVerificationWindow(), nullptr);
    gDrainEvents();
    EXPECT_FALSE(IsRunEnabled());
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    Rerun();
    ASSERT_EQ(gTestPrompts().boxes.size(), 1u);
    EXPECT_EQ(gTestPrompts().boxes[0].text, "Please activate a setup");
    Window()->Frame()->Close();
    gDrainEvents();
    ASSERT_EQ(gApp().VerificationWindow(), nullptr);

    CZMCDoc* doc = OpenSetup(WriteSetup("buf.vdb",
                                        [](TSetup& setup)
                                        {
                                            setup.files->layoutCell = CStringU("buf");
                                            setup.files->schematicCell = CStringU("buf");
                                        }));
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    // The view's Run makes the window and runs into it.
    view->RunVerification();
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(WaitForResult("Circuits are equal."));
    EXPECT_EQ(CZMCView::InvokingView(), view);

    // Run with the verification window active runs the setup of the view again.
    Window()->BringToFront();
    ASSERT_TRUE(gWaitFor([] { return gApp().MainFrame()->GetActiveChild() == Window()->Frame(); }));
    EXPECT_TRUE(IsRunEnabled());
    Window()->SetField(kFieldResult, u"before the second run");
    Rerun();
    EXPECT_TRUE(WaitForResult("Circuits are equal."));

    // A changed setup: No runs nothing, Yes runs it.
    doc->Modify(true);
    Window()->SetField(kFieldResult, u"before the third run");
    gTestPrompts().boxAnswers = {kAnswerNo, kAnswerYes};
    Rerun();
    gDrainEvents();
    ASSERT_EQ(gTestPrompts().boxes.size(), 2u);
    EXPECT_EQ(gTestPrompts().boxes[1].text,
              "The Invoking setup has been modified\n\nDo you wish to perform the iteration?");
    EXPECT_EQ(Window()->GetShownText(kFieldResult), "before the third run");
    Rerun();
    EXPECT_TRUE(WaitForResult("Circuits are equal."));

    // Once the setup is closed, Run is disabled and says so.
    doc->Modify(false);
    ASSERT_TRUE(gApp().DocManager()->CloseDocument(doc, true));
    gDrainEvents();
    EXPECT_FALSE(IsRunEnabled());
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    Rerun();
    ASSERT_EQ(gTestPrompts().boxes.size(), 4u);
    EXPECT_EQ(gTestPrompts().boxes[3].text, "The invoking setup has been closed");
    Window()->Frame()->Close();
    gDrainEvents();
}

// F5 on setups whose runs end without a verdict, after one that reached it, and the same
// setups run as a queue: the verification window shows only the run just started, with its
// own error, whether the check of its files refused it or an error stopped the engine.
class VerificationWndRunEnd : public TSetupViewTest
{
protected:
    void SetUp() override
    {
        TSetupViewTest::SetUp();
        WriteFile("layout.sp", kBufferLayoutNetlist);
        WriteFile("schematic.sp", kBufferSchematicNetlist);
        TQueueList written;
        ASSERT_TRUE(gReplaceQueue(gReadQueue(), {}, written));
    }
    void TearDown() override
    {
        TQueueList written;
        gReplaceQueue(gReadQueue(), {}, written);
        if (CQueueStatusDlg* status = gQueueStatusDlg())
            status->OnDone();
        if (CVerificationWnd* window = Window())
            window->Frame()->Close();
        gDrainEvents();
        TSetupViewTest::TearDown();
    }

    static CVerificationWnd* Window() { return dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow()); }
    static std::string Field(int controlId)
    {
        return CStringU(Window()->GetModel().GetField(controlId)).GetRaw();
    }
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> texts;
        const TResultList& list = Window()->GetModel().GetList();
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            texts.push_back(list.GetText(i).GetRaw());
        return texts;
    }

    // A setup of the buffer with the cell, writing run.out, changed by the edit.
    std::filesystem::path WriteBufferSetup(const std::string& name, const char* cell,
                                           const std::function<void(TSetup&)>& edit = {})
    {
        return WriteSetup(name,
                          [&](TSetup& setup)
                          {
                              setup.files->layoutCell = CStringU(cell);
                              setup.files->schematicCell = CStringU(cell);
                              setup.files->outputEnable = 1;
                              setup.files->outputFile = CStringU("run.out");
                              setup.files->overwrite = 1;
                              if (edit)
                                  edit(setup);
                          });
    }

    // F5 pressed on the setup's Input page; returns once the run has ended and the window
    // shows every line it wrote.
    void PressRun(CZMCDoc* doc)
    {
        CZMCView* view = View(doc);
        ASSERT_TRUE(view);
        Focus(Edit(view, kTabInput, kInputLayoutCellEdit));
        Press(WXK_F5);
        ASSERT_NE(Window(), nullptr);
        EXPECT_FALSE(gRunInProgress);
        EXPECT_TRUE(gWaitFor(
            [] { return Window()->List()->GetCount() == Window()->GetModel().GetList().GetCount(); }));
    }

    // The window shows the refusal of the setup whose layout netlist is gone.sp.
    static void ExpectRefusalOfGoneNetlist()
    {
        EXPECT_EQ(Field(kFieldLayoutRow), "gone.sp");
        EXPECT_EQ(Field(kFieldResult).rfind("Error: ", 0), 0u) << Field(kFieldResult);
        EXPECT_NE(Field(kFieldResult).find("gone.sp No such file or directory"), std::string::npos)
            << Field(kFieldResult);
        EXPECT_EQ(Window()->GetShownText(kFieldResult), gToWx(Window()->GetModel().GetField(kFieldResult)));
        const std::vector<std::string> lines = Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("gone.sp"), std::string::npos) << lines[0];
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(Window()->GetModel().GetList().GetColour(i), std::optional<TRgb>(0xFF0000)) << lines[i];
        EXPECT_EQ(Window()->GetShownOverallBar(), 0);
    }
};

TEST_F(VerificationWndRunEnd, ARunWithoutAVerdictShowsOnlyItselfAndItsError)
{
    PressRun(OpenSetup(WriteBufferSetup("equal.vdb", "buf")));
    ASSERT_EQ(Field(kFieldResult), "Circuits are equal.");
    // A text the field shows whole has no tooltip; one it shortens is whole in its tooltip.
    wxWindow* resultField = Window()->FindWindow(kFieldResult);
    ASSERT_NE(resultField, nullptr);
    EXPECT_EQ(resultField->GetToolTipText(), "");

    // A setup that validation refuses (an output enabled without a name): the window shows
    // the validation's message as this run's error.
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    PressRun(OpenSetup(WriteBufferSetup("invalid.vdb", "buf",
                                        [](TSetup& setup)
                                        {
                                            setup.files->nodeElementListEnable = 1;
                                            setup.files->nodeElementList.Empty();
                                        })));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Field(kFieldResult).rfind("Error: Invalid setup", 0), 0u) << Field(kFieldResult);
    EXPECT_EQ(Lines().front().rfind("Error: Invalid setup", 0), 0u) << Lines().front();
    EXPECT_EQ(Field(kFieldLayoutStatus), "");

    // Netlists that do not exist: the check of the run's files refuses it with a box, and
    // the window behind it shows that run refused.
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    PressRun(OpenSetup(WriteBufferSetup(
        "missing.vdb", "buf", [](TSetup& setup) { setup.files->layoutNetlist = CStringU("gone.sp"); })));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[1].text.find("gone.sp"), std::string::npos) << Boxes()[1].text;
    ExpectRefusalOfGoneNetlist();

    // A cell that the netlists lack: the engine stops while it reads the layout; Result
    // shows the error with its text (shortened, whole in the tooltip), and the layout's
    // status no longer says it is read.
    PressRun(
        OpenSetup(WriteBufferSetup("nocell.vdb", "nosuch_cell_of_a_name_too_long_for_the_result_field")));
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Circuits are equal."), lines.end());
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& line)
                             { return line.find("gone.sp") != std::string::npos; }));
    const std::size_t error = static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(),
                                                                    [](const std::string& line)
                                                                    { return line.rfind("Error", 0) == 0; }) -
                                                       lines.begin());
    ASSERT_LT(error, lines.size());
    EXPECT_NE(lines[error].find("nosuch"), std::string::npos) << lines[error];
    EXPECT_EQ(Field(kFieldResult), lines[error]);
    EXPECT_EQ(Window()->GetShownText(kFieldResult), wxString::FromUTF8(lines[error]));
    EXPECT_EQ(Window()->FindWindow(kFieldResult)->GetToolTipText(), wxString::FromUTF8(lines[error]));
    EXPECT_EQ(Field(kFieldLayoutStatus), "Stopped");
    EXPECT_EQ(Field(kFieldLayoutRow), "layout.sp");
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(VerificationWndRunEnd, AfterAQueueTheWindowShowsItsLastRunOnly)
{
    const std::filesystem::path equal = WriteBufferSetup("equal.vdb", "buf");
    PressRun(OpenSetup(equal));
    ASSERT_EQ(Field(kFieldResult), "Circuits are equal.");
    const std::filesystem::path missing = WriteBufferSetup(
        "missing.vdb", "buf", [](TSetup& setup) { setup.files->layoutNetlist = CStringU("gone.sp"); });
    for (const std::filesystem::path& path : {equal, missing})
        ASSERT_TRUE(gAppendToQueue(CStringU(path.string()).ToWide()));
    gSendCommand(gApp().MainFrame(), kCmdRunQueue);
    ASSERT_TRUE(gWaitFor([] { return gQueueStatusDlg() && gQueueStatusDlg()->DoneButton()->IsShown(); }));
    EXPECT_EQ(gQueueStatusDlg()->Texts().Results().GetRaw(), "Circuits are equal.\nFatal Error.\n");
    ASSERT_NE(Window(), nullptr);
    gDrainEvents();
    ExpectRefusalOfGoneNetlist();
    EXPECT_TRUE(Boxes().empty());
}

// A run stopped by an error in the layout netlist, after one that wrote its output file and
// its node and element list, from F5 and from the queue alike: the output file's row says
// "Done" (the run's log, with the error, is in its place), the list's row that it was not
// written, and the list on disk is the earlier run's, untouched. The Output page's Edit says
// so before it opens that list; once a run writes the list again, Edit opens it at once.
TEST_F(VerificationWndRunEnd, AFileRowSaysDoneOnlyForAFileThisRunWrote)
{
    const fs::path setup = WriteBufferSetup("lists.vdb", "buf",
                                            [](TSetup& edited)
                                            {
                                                edited.files->nodeElementListEnable = 1;
                                                edited.files->nodeElementList = CStringU("run.lst");
                                            });
    CZMCDoc* doc = OpenSetup(setup);
    PressRun(doc);
    ASSERT_EQ(Field(kFieldResult), "Circuits are equal.");
    EXPECT_EQ(Field(kFieldOutputStatus), "Done");
    EXPECT_EQ(Field(kFieldMatchingResultsStatus), "Done");
    const fs::path list = Folder() / "run.lst";
    const std::string earlierList = gReadFile(list);
    ASSERT_FALSE(earlierList.empty());
    const fs::file_time_type earlierTime = fs::last_write_time(list);

    // The layout cut short in its third line.
    WriteFile("layout.sp", ".SUBCKT buf IN OUT VDD VSS\nM1 OUT n3 VDD VDD pmos W=2u L=0.18u\nM2 n3 IN VSS\n");
    const auto expectStoppedRun = [&]
    {
        EXPECT_NE(Field(kFieldResult).find("Missing model reference for device M2"), std::string::npos)
            << Field(kFieldResult);
        EXPECT_EQ(Field(kFieldOutputStatus), "Done");
        EXPECT_EQ(Field(kFieldMatchingResultsStatus), "Not written");
        EXPECT_EQ(Window()->GetShownText(kFieldMatchingResultsStatus), "Not written");
        EXPECT_NE(gReadFile(Folder() / "run.out").find("Error"), std::string::npos);
        EXPECT_EQ(gReadFile(list), earlierList);
        EXPECT_EQ(fs::last_write_time(list), earlierTime);
    };
    PressRun(doc);
    expectStoppedRun();

    // Edit of the list asks first; No opens nothing, Yes opens the earlier list.
    CZMCView* view = View(doc);
    doc->Activate();
    gDrainEvents();
    ASSERT_TRUE(ShowTab(view, kTabOutput));
    auto* edit = Control<wxWindow>(view, kTabOutput, kOutputEditNodeListButton);
    ASSERT_TRUE(edit && edit->IsEnabled());
    gTestPrompts().boxAnswers.push_back(kAnswerNo);
    Click(edit);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.rfind(list.string() + "\n\nwas not written by the last run", 0), 0u)
        << Boxes()[0].text;
    EXPECT_EQ(Documents().size(), 1u);
    gTestPrompts().boxAnswers.push_back(kAnswerYes);
    Click(edit);
    ASSERT_EQ(Boxes().size(), 2u);
    ASSERT_EQ(Documents().size(), 2u);
    gApp().DocManager()->CloseDocument(Documents()[1], true);
    gDrainEvents();

    // The same setup from the queue: the window it fills says the same.
    ASSERT_TRUE(gAppendToQueue(CStringU(setup.string()).ToWide()));
    gSendCommand(gApp().MainFrame(), kCmdRunQueue);
    ASSERT_TRUE(gWaitFor([] { return gQueueStatusDlg() && gQueueStatusDlg()->DoneButton()->IsShown(); }));
    gQueueStatusDlg()->OnDone();
    gDrainEvents();
    ASSERT_NE(Window(), nullptr);
    expectStoppedRun();

    // A run that writes the list again: "Done", and Edit opens it without a question.
    WriteFile("layout.sp", kBufferLayoutNetlist);
    doc->Activate();
    gDrainEvents();
    ASSERT_TRUE(ShowTab(view, kTabInput));
    PressRun(doc);
    EXPECT_EQ(Field(kFieldMatchingResultsStatus), "Done");
    doc->Activate();
    gDrainEvents();
    ASSERT_TRUE(ShowTab(view, kTabOutput));
    Click(edit);
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Documents().size(), 2u);
}

// Two setups: after an equal run of the first, F5 on the second, whose output exists, asks
// before it is overwritten, and while it asks the window shows the second setup's run (its
// files, no verdict, no note, no lines of the first run) in front. Cancel leaves the second
// setup's run as one that did not start; OK runs it.
TEST_F(VerificationWndRunEnd, TheOverwriteQuestionIsAskedOverTheRunItAsksAbout)
{
    PressRun(OpenSetup(WriteBufferSetup("first.vdb", "buf")));
    ASSERT_EQ(Field(kFieldResult), "Circuits are equal.");
    ASSERT_FALSE(Field(kFieldNote).empty());

    WriteFile("layout2.sp", kBufferLayoutNetlist);
    WriteFile("schematic2.sp", kBufferSchematicNetlist);
    WriteFile("second.out", "an earlier log\n");
    CZMCDoc* second = OpenSetup(WriteBufferSetup("second.vdb", "buf",
                                                 [](TSetup& setup)
                                                 {
                                                     setup.files->layoutNetlist = CStringU("layout2.sp");
                                                     setup.files->schematicNetlist =
                                                         CStringU("schematic2.sp");
                                                     setup.files->outputFile = CStringU("second.out");
                                                     setup.files->overwrite = 0;
                                                 }));
    struct TSeen
    {
        std::string layout, output, result, note, shownResult;
        std::vector<std::string> lines;
        bool isInFront = false;
    };
    std::vector<TSeen> seen;
    gTestPrompts().onBox = [&](const TAskedBox&)
    {
        seen.push_back({Field(kFieldLayoutRow), Field(kFieldOutputRow), Field(kFieldResult),
                        Field(kFieldNote), gFromWx(Window()->GetShownText(kFieldResult)).GetRaw(), Lines(),
                        gApp().MainFrame()->GetActiveChild() == Window()->Frame()});
    };
    const auto expectSecondRunAsked = [&]
    {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].layout, "layout2.sp");
        EXPECT_EQ(seen[0].output, "second.out");
        EXPECT_EQ(seen[0].result, "Process Running");
        EXPECT_EQ(seen[0].shownResult, "Process Running");
        EXPECT_EQ(seen[0].note, "");
        EXPECT_TRUE(seen[0].lines.empty());
        EXPECT_TRUE(seen[0].isInFront);
    };

    gTestPrompts().boxAnswers.push_back(kAnswerCancel);
    PressRun(second);
    expectSecondRunAsked();
    EXPECT_EQ(Field(kFieldLayoutRow), "layout2.sp");
    EXPECT_EQ(Field(kFieldResult), "The run did not start.");
    EXPECT_EQ(Field(kFieldNote), "");
    EXPECT_EQ(Lines(), std::vector<std::string>{"The run did not start."});
    EXPECT_EQ(gReadFile(Folder() / "second.out"), "an earlier log\n");

    seen.clear();
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    PressRun(second);
    expectSecondRunAsked();
    EXPECT_EQ(Field(kFieldResult), "Circuits are equal.");
    EXPECT_NE(gReadFile(Folder() / "second.out").find("Circuits are equal."), std::string::npos);
    gTestPrompts().onBox = nullptr;
}

// A setup whose output file is the setup file itself is refused by F5 and by the queue; the
// setup file keeps its bytes.
TEST_F(VerificationWndRunEnd, ASetupIsNeverItsOwnOutput)
{
    const std::filesystem::path path = WriteBufferSetup(
        "self.vdb", "buf", [](TSetup& setup) { setup.files->outputFile = CStringU("self.vdb"); });
    const std::string stored = gReadFile(path);
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    PressRun(OpenSetup(path));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.rfind(
                  "The output file\n\n" + path.string() + "\n\nis the same file as\n\n" + path.string(), 0),
              0u)
        << Boxes()[0].text;
    EXPECT_EQ(gReadFile(path), stored);
    EXPECT_EQ(Field(kFieldResult).rfind("Error: The output file " + path.string(), 0), 0u)
        << Field(kFieldResult);

    ASSERT_TRUE(gAppendToQueue(CStringU(path.string()).ToWide()));
    gSendCommand(gApp().MainFrame(), kCmdRunQueue);
    ASSERT_TRUE(gWaitFor([] { return gQueueStatusDlg() && gQueueStatusDlg()->DoneButton()->IsShown(); }));
    EXPECT_EQ(gQueueStatusDlg()->Texts().Results().GetRaw(), "Fatal Error.\n");
    EXPECT_EQ(gReadFile(path), stored);
    EXPECT_EQ(Boxes().size(), 1u);
}

} // namespace
