// Window tests of the main frame: its bars, menus and keys, the toolbar size, its place kept
// from one start to the next, and files dropped on it.
#include "app/wx/MainFrame.h"
#include "app/WindowPlacement.h"
#include "app/wx/DocManager.h"
#include "app/wx/NewFileDialog.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ToolbarImages.h"
#include "app/wx/ZmcApp.h"
#include "app/wx/ZmcDocument.h"
#include "gui/GuiTestSupport.h"
#include "gui/ScreenPopups.h"
#include "support/ProgramRun.h"
#include "support/RecordingViewer.h"
#include "ui/CommandRules.h"
#include "ui/ToolbarSizes.h"
#include "ui/wx/Menus.h"
#include "ui/wx/WxText.h"

#include <wx/dnd.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The Window menu of the frame's menu bar; null when it has none.
wxMenu* gWindowMenuOf(wxFrame* frame)
{
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    return bar ? bar->GetMenu(bar->FindMenu("Window")) : nullptr;
}

// The items of a Window menu's open-window list, in order.
std::vector<wxMenuItem*> gListedWindows(wxMenu* menu)
{
    std::vector<wxMenuItem*> listed;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (item->GetId() >= kCmdWindowFirst && item->GetId() <= kCmdWindowLast)
            listed.push_back(item);
    return listed;
}

class MainFrameTest : public TGuiTest
{
protected:
    CMainFrame* Frame() { return gApp().MainFrame(); }

    // The frame closed as the user closes it and made anew, as the next start of the
    // program makes it; between the two, the settings may be changed.
    CMainFrame* Restart(const std::function<void()>& between = {})
    {
        Frame()->Close();
        gDrainEvents();
        EXPECT_EQ(Frame(), nullptr);
        if (between)
            between();
        CMainFrame* frame = gApp().CreateMainFrame();
        frame->Show();
        gDrainEvents();
        return frame;
    }
};

// The toolbar's 17 images, the five status-bar panes, and the menus of the window without
// a document and of a text editor.
TEST_F(MainFrameTest, BarsAndMenus)
{
    wxToolBar* toolbar = Frame()->GetToolBar();
    ASSERT_TRUE(toolbar);
    int images = 0;
    for (const TToolbarButton& button : gStandardToolbarButtons())
        if (button.commandId != 0)
        {
            const wxToolBarToolBase* tool = toolbar->FindById(button.commandId);
            ASSERT_TRUE(tool) << button.commandId;
            EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << button.commandId;
            // A disabled tool shows an image of its own, grey and faint.
            ASSERT_TRUE(tool->GetDisabledBitmap().IsOk()) << button.commandId;
            const wxImage normal = tool->GetNormalBitmap().ConvertToImage();
            const wxImage disabled = tool->GetDisabledBitmap().ConvertToImage();
            ASSERT_EQ(normal.GetSize(), disabled.GetSize()) << button.commandId;
            long normalAlpha = 0, disabledAlpha = 0;
            for (int y = 0; y < normal.GetHeight(); ++y)
                for (int x = 0; x < normal.GetWidth(); ++x)
                {
                    normalAlpha += normal.HasAlpha() ? normal.GetAlpha(x, y) : 255;
                    disabledAlpha += disabled.GetAlpha(x, y);
                    EXPECT_EQ(disabled.GetRed(x, y), disabled.GetGreen(x, y)) << button.commandId;
                    EXPECT_EQ(disabled.GetGreen(x, y), disabled.GetBlue(x, y)) << button.commandId;
                }
            EXPECT_LT(disabledAlpha * 2, normalAlpha) << button.commandId;
            EXPECT_FALSE(tool->GetShortHelp().empty()) << button.commandId;
            ++images;
        }
    EXPECT_EQ(images, 17);
    EXPECT_EQ(Frame()->GetStatusBar()->GetFieldsCount(), 5);
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0), "Ready");

    const auto titles = [](wxMenuBar* bar)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            names.push_back(wxMenuItem::GetLabelText(bar->GetMenuLabel(i)).ToStdString());
        return names;
    };
    EXPECT_EQ(titles(Frame()->GetMenuBar()),
              (std::vector<std::string>{"File", "View", "Verification", "Help"}));
    // The menus show the keys of the command table.
    for (const auto& [id, label] :
         {std::pair{int(wxID_NEW), "&New...\tCtrl+N"}, std::pair{int(kCmdRun), "&Run\tF5"},
          std::pair{int(kCmdRunQueue), "Start Verification &Queue\tF9"}})
    {
        const wxMenuItem* item = Frame()->GetMenuBar()->FindItem(id);
        ASSERT_TRUE(item) << id;
        EXPECT_EQ(item->GetItemLabel().ToStdString(), label) << id;
    }
    wxDocument* text = gApp().DocManager()->NewDocument(kDocText);
    ASSERT_TRUE(text);
    auto* child = dynamic_cast<wxFrame*>(text->GetFirstView()->GetFrame());
    ASSERT_TRUE(child && child->GetMenuBar());
    EXPECT_EQ(titles(child->GetMenuBar()),
              (std::vector<std::string>{"File", "Edit", "View", "Window", "Help"}));
}

// Window > New Window shows an editor's text in a second frame, both editing one text;
// the Window menu lists every frame with the active one checked, and a choice brings its
// frame forward. Closing one of the two frames leaves the document open, asking nothing.
TEST_F(MainFrameTest, WindowMenuOpensASecondViewAndListsTheWindows)
{
    auto* text = dynamic_cast<TTextDocument*>(gApp().DocManager()->NewDocument(kDocText));
    ASSERT_TRUE(text);
    auto* first = dynamic_cast<wxMDIChildFrame*>(text->GetFirstView()->GetFrame());
    ASSERT_TRUE(first);
    gSendCommand(first, kCmdNewWindow);
    gDrainEvents();
    ASSERT_EQ(text->GetViews().GetCount(), 2u);
    auto* second = dynamic_cast<TTextView*>(text->GetViews().GetLast()->GetData());
    ASSERT_TRUE(second && second->TextCtrl());
    text->TextCtrl()->AppendText("typed in the first\n");
    EXPECT_EQ(second->TextCtrl()->GetText(), "typed in the first\n");
    EXPECT_TRUE(text->IsModified());

    auto* secondFrame = dynamic_cast<wxMDIChildFrame*>(second->GetFrame());
    ASSERT_TRUE(gWaitFor([&] { return Frame()->GetActiveChild() == secondFrame; }));
    gDrainEvents();
    wxMenu* window = gWindowMenuOf(secondFrame);
    ASSERT_TRUE(window);
    const std::vector<wxMenuItem*> listed = gListedWindows(window);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_FALSE(listed[0]->IsChecked());
    EXPECT_TRUE(listed[1]->IsChecked());
    gSendCommand(secondFrame, listed[0]->GetId());
    EXPECT_TRUE(gWaitFor([&] { return Frame()->GetActiveChild() == first; }));

    secondFrame->Close();
    gDrainEvents();
    EXPECT_EQ(text->GetViews().GetCount(), 1u);
    EXPECT_EQ(text->TextCtrl()->GetText(), "typed in the first\n");
    EXPECT_TRUE(gTestPrompts().boxes.empty());
    text->Modify(false);
}

// The verification window a queue run put away has no tab: the Window menu lists the
// documents only, and its first item brings the first document forward, not the hidden
// window.
TEST_F(MainFrameTest, TheWindowMenuLeavesOutAHiddenVerificationWindow)
{
    TVerificationWindow* verification = gApp().ShowVerificationWindow();
    ASSERT_NE(verification, nullptr);
    gDrainEvents();
    verification->Hide();
    const char* names[] = {"nand2.sp", "notes.txt"};
    for (const char* name : names)
        ASSERT_TRUE(gApp().OpenFileByType(CStringU(WriteFile(name, "* cell\n").string())));
    gDrainEvents();

    auto* active = dynamic_cast<wxFrame*>(Frame()->GetActiveChild());
    wxMenu* menu = gWindowMenuOf(active);
    ASSERT_TRUE(menu);
    const std::vector<wxMenuItem*> listed = gListedWindows(menu);
    ASSERT_EQ(listed.size(), std::size(names));
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_NE(gFromWx(listed[i]->GetItemLabelText()).GetRaw().find(names[i]), std::string::npos)
            << gFromWx(listed[i]->GetItemLabelText()).GetRaw();

    gSendCommand(active, listed[0]->GetId());
    gDrainEvents();
    const wxMDIChildFrame* chosen = Frame()->GetActiveChild();
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->IsShown());
    EXPECT_EQ(gFromWx(chosen->GetTitle()).GetRaw(), names[0]);
}

// Standard error of the process, written into a file while an object lives; Text() reads
// what was written so far.
class TCapturedStandardError
{
public:
    explicit TCapturedStandardError(const std::filesystem::path& file) : m_file(file)
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~TCapturedStandardError()
    {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    std::string Text() const
    {
        std::fflush(stderr);
        return gReadFile(m_file);
    }

private:
    std::filesystem::path m_file;
    int m_saved = -1;
};

// With three documents open, Alt+W pops the Window menu up at its full height, listing each
// document, and the toolkit has nothing to complain about on standard error.
TEST_F(MainFrameTest, TheWindowMenuPopsUpWithEveryOpenDocument)
{
    const char* names[] = {"nand2.sp", "buffer.sp", "notes.txt"};
    for (const char* name : names)
        ASSERT_TRUE(gApp().OpenFileByType(CStringU(WriteFile(name, "* cell\n").string())));
    gDrainEvents();
    auto* active = dynamic_cast<wxFrame*>(Frame()->GetActiveChild());
    wxMenu* menu = gWindowMenuOf(active);
    ASSERT_TRUE(menu);

    const std::size_t popupsBefore = gShownPopupWindows().size();
    std::vector<TScreenRect> popups;
    std::string errors;
    {
        TCapturedStandardError captured(Folder() / "stderr.txt");
        Frame()->Raise();
        active->SetFocus();
        gDrainEvents(50);
        wxUIActionSimulator().Char('w', wxMOD_ALT);
        EXPECT_TRUE(gWaitFor(
            [&]
            {
                popups = gShownPopupWindows();
                return popups.size() > popupsBefore;
            }));
        gDrainEvents(200);
        popups = gShownPopupWindows();
        wxUIActionSimulator().Char(WXK_ESCAPE);
        EXPECT_TRUE(gWaitFor([&] { return gShownPopupWindows().size() == popupsBefore; }));
        errors = captured.Text();
    }
    for (const char* fault : {"pixman", "Gtk-", "GLib", "Gdk-"})
        EXPECT_EQ(errors.find(fault), std::string::npos) << errors;

    // The menu lists the three documents after New Window and the separator, and its window
    // is as high as its items.
    const std::vector<wxMenuItem*> listed = gListedWindows(menu);
    ASSERT_EQ(listed.size(), std::size(names));
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_NE(gFromWx(listed[i]->GetItemLabelText()).GetRaw().find(names[i]), std::string::npos)
            << gFromWx(listed[i]->GetItemLabelText()).GetRaw();
    const auto items =
        static_cast<int>(std::count_if(menu->GetMenuItems().begin(), menu->GetMenuItems().end(),
                                       [](const wxMenuItem* item) { return !item->IsSeparator(); }));
    ASSERT_FALSE(popups.empty());
    const TScreenRect& shown = popups.back();
    EXPECT_GE(shown.height, items * Frame()->GetCharHeight())
        << "the menu's window is " << shown.width << " x " << shown.height << " for " << items << " items";
}

// Stop is enabled only during a run; with no document open and the queue empty, Run, Add to
// Queue, Start Verification Queue and the documents' commands are off and the Verification
// Queue dialog is on.
TEST_F(MainFrameTest, CommandStatesFollowTheRules)
{
    Frame()->UpdateCommandStates();
    wxToolBar* toolbar = Frame()->GetToolBar();
    for (int id :
         {int(kCmdStop), int(kCmdRun), int(kCmdRunQueue), int(kCmdAddToQueue), int(wxID_SAVE), int(wxID_CUT),
          int(wxID_COPY), int(wxID_PASTE), int(wxID_UNDO), int(wxID_REDO), int(wxID_PRINT)})
        EXPECT_FALSE(toolbar->GetToolEnabled(id)) << id;
    EXPECT_TRUE(toolbar->GetToolEnabled(kCmdQueueManager));
    EXPECT_TRUE(toolbar->GetToolEnabled(wxID_NEW));
    EXPECT_TRUE(toolbar->GetToolEnabled(wxID_OPEN));
    EXPECT_TRUE(toolbar->GetToolEnabled(kCmdUsersGuide));
}

// Each Help command, chosen from the Help menu, shows its document with the desktop's
// viewer: the user guide, the release notes and their highlights made beside the program,
// and the folder that holds them. None ends in a message box.
TEST_F(MainFrameTest, HelpCommandsShowTheirDocuments)
{
    TRecordingViewer viewer;
    const std::pair<int, std::string> commands[] = {{kCmdUsersGuide, "user-guide.html"},
                                                    {kCmdReleaseNotes, "release-notes.html"},
                                                    {kCmdReleaseHighlights, "release-highlights.html"},
                                                    {kCmdHelpManuals, "docs"}};
    for (const auto& [command, name] : commands)
    {
        wxMenuBar* bar = Frame()->GetMenuBar();
        ASSERT_TRUE(bar);
        ASSERT_TRUE(bar->FindItem(command)) << command;
        gSendCommand(Frame(), command);
        gDrainEvents();
        ASSERT_FALSE(viewer.opened.empty()) << name;
        const std::filesystem::path shown(viewer.opened.back());
        EXPECT_EQ(shown.filename().string(), name);
        EXPECT_TRUE(std::filesystem::exists(shown)) << shown;
    }
    EXPECT_EQ(viewer.opened.size(), std::size(commands));
    for (const TAskedBox& box : gTestPrompts().boxes)
        ADD_FAILURE() << "message box: " << box.text;
}

// Ctrl+N, typed, opens the New File dialog.
TEST_F(MainFrameTest, TheNewKeyOpensTheNewFileDialog)
{
    Frame()->Raise();
    Frame()->SetFocus();
    ASSERT_TRUE(gWaitFor([&] { return wxWindow::FindFocus() != nullptr; }));
    bool shown = false;
    gTestModalRunner().scripts.push_back(
        [&](wxDialog& dialog)
        {
            shown = dynamic_cast<TNewFileDlg*>(&dialog) != nullptr;
            dialog.EndModal(wxID_CANCEL);
        });
    wxUIActionSimulator input;
    input.Char('n', wxMOD_CONTROL);
    EXPECT_TRUE(gWaitFor([&] { return shown; }));
}

// The New File dialog's list has the keyboard: Ctrl+N, Down, Return makes a document of the
// second kind.
TEST_F(MainFrameTest, TheNewFileListTakesTheKeys)
{
    Frame()->Raise();
    Frame()->SetFocus();
    ASSERT_TRUE(gWaitFor([&] { return wxWindow::FindFocus() != nullptr; }));
    gTestModalRunner().scripts.push_back(
        [](wxDialog& dialog)
        {
            ASSERT_TRUE(gWaitFor([&] { return dialog.IsShownOnScreen(); }));
            gDrainEvents(100);
            wxUIActionSimulator input;
            input.Char(WXK_DOWN);
            input.Char(WXK_RETURN);
            if (!gWaitFor([&] { return !dialog.IsModal(); }))
                dialog.EndModal(wxID_CANCEL);
        });
    wxUIActionSimulator input;
    input.Char('n', wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return !Documents().empty(); }));
    auto* made = dynamic_cast<TZmcDocument*>(Documents().back());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Kind(), static_cast<TDocKind>(1));
}

// A size equal to the current one reloads nothing; another size changes the images; the
// choice and the bars' visibility are kept for the next start.
TEST_F(MainFrameTest, ButtonSizeAndBarsAreKept)
{
    const int autoIndex = Frame()->IconIndex();
    gSendCommand(Frame(), kCmdButtonSizeFirst + autoIndex);
    EXPECT_EQ(Frame()->IconIndex(), autoIndex);
    gSendCommand(Frame(), kCmdButtonSizeFirst + 2);
    EXPECT_EQ(Frame()->IconIndex(), 2);
    EXPECT_EQ(Frame()->GetToolBar()->GetToolBitmapSize(), wxSize(32, 32));
    gSendCommand(Frame(), kCmdToggleToolbar);
    EXPECT_FALSE(Frame()->IsToolbarShown());

    CMainFrame* next = Restart();
    EXPECT_EQ(next->IconIndex(), 2);
    EXPECT_FALSE(next->IsToolbarShown());
    gSendCommand(next, kCmdToggleToolbar);
    gSendCommand(next, kCmdButtonSizeAuto);
    EXPECT_TRUE(next->IsToolbarShown());
    next = Restart();
    EXPECT_EQ(next->IconIndex(), autoIndex);
    EXPECT_TRUE(next->IsToolbarShown());
}

// The main window's place is kept; a minimised one comes back normal, one off every
// monitor comes back onto one.
TEST_F(MainFrameTest, PlacementIsKeptAcrossARestart)
{
    Frame()->SetSize(100, 80, 900, 600);
    gDrainEvents();
    TWindowPlacement stored;
    CMainFrame* next = Restart([&] { ASSERT_TRUE(gReadWindowPlacement(stored, kMainWindowPlacementName)); });
    EXPECT_EQ(stored.normal, (TRect{100, 80, 1000, 680}));
    EXPECT_EQ(next->GetRect(), wxRect(100, 80, 900, 600));

    next = Restart(
        []
        {
            ASSERT_TRUE(gWriteWindowPlacement(
                TWindowPlacement{kShowMinimized, TRect{-5000, 3000, -4200, 3500}}, kMainWindowPlacementName));
        });
    EXPECT_FALSE(next->IsIconized());
    const wxRect rect = next->GetRect();
    EXPECT_EQ(rect.GetSize(), wxSize(800, 500));
    EXPECT_TRUE(wxRect(0, 0, 1280, 1024).Contains(rect)) << rect.x << "," << rect.y;
}

// Files dropped on the main window open as the templates' matching places them.
TEST_F(MainFrameTest, DroppedFilesOpenByTheTemplatesMatching)
{
    const auto md = WriteFile("model.md", "* md\n");
    const auto vdbLike = WriteFile("notes.txt", "text\n");
    wxArrayString files;
    files.Add(md.string());
    files.Add(vdbLike.string());
    auto* target = dynamic_cast<wxFileDropTarget*>(Frame()->GetDropTarget());
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->OnDropFiles(0, 0, files));
    gDrainEvents();
    std::vector<int> kinds;
    for (wxDocument* doc : Documents())
        kinds.push_back(dynamic_cast<TZmcDocument*>(doc)->Kind());
    EXPECT_EQ(kinds, (std::vector<int>{kDocSpice, kDocLog}));
}

} // namespace
