// Window tests of the UI-controls layer: window texts and the toolkit's strings, fitting a
// path to a field, the "Found modified files" and "Invalid setup" dialogs, and the check
// lists of modified documents (before the application closes, and for texts changed on disk).
#include "app/EditorSettings.h"
#include "app/wx/CheckListDialog.h"
#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ModifiedFilesDialog.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"
#include "gui/GuiTestSupport.h"
#include "platform/CodePage.h"
#include "support/RandomText.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{

class UiControlsTest : public TGuiTest
{
protected:
    TTextDocument* OpenText(const fs::path& path)
    {
        EXPECT_TRUE(gApp().OpenFileByType(CStringU(path.string().c_str())));
        return dynamic_cast<TTextDocument*>(Documents().back());
    }
    // Changes a file on disk as another program would, so that its time stamp moves.
    static void Rewrite(const fs::path& path, const std::string& text)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ofstream(path, std::ios::binary) << text;
    }
};

// Presses Enter, Escape, or the dialog's button, once the dialog shows.
void gWhenShown(wxDialog& dialog, const std::function<void()>& act)
{
    ASSERT_TRUE(gWaitFor([&] { return dialog.IsShownOnScreen() && wxWindow::FindFocus() != nullptr; }));
    act();
}

// The program's message boxes: warnings, errors and questions (a Yes/No box without an
// icon of its own is one) show the toolkit's standard icon beside the text; the button
// pressed is the answer, and Escape answers Cancel, or No where there is no Cancel.
TEST_F(UiControlsTest, MessageBoxesShowTheirIcons)
{
    const struct
    {
        unsigned style;
        bool hasIcon;
        int button; // pressed; wxID_NONE: Escape
        int answer;
    } cases[] = {
        {kBoxOk | kBoxIconWarning, true, wxID_OK, kAnswerOk},
        {kBoxOk | kBoxIconError, true, wxID_OK, kAnswerOk},
        {kBoxYesNo | kBoxIconQuestion, true, wxID_YES, kAnswerYes},
        {kBoxYesNo, true, wxID_NONE, kAnswerNo},
        {kBoxYesNoCancel, true, wxID_NO, kAnswerNo},
        {kBoxOkCancel | kBoxIconWarning, true, wxID_NONE, kAnswerCancel},
        {kBoxOk | kBoxIconInformation, true, wxID_OK, kAnswerOk},
        {kBoxOk, false, wxID_OK, kAnswerOk},
    };
    TWxPrompts prompts;
    for (const auto& c : cases)
    {
        bool hasIcon = false;
        gTestModalRunner().scripts.push_back(
            [&](wxDialog& dialog)
            {
                for (wxWindow* child : dialog.GetChildren())
                    if (auto* icon = dynamic_cast<wxStaticBitmap*>(child); icon && icon->GetBitmap().IsOk())
                        hasIcon = true;
                if (c.button == wxID_NONE)
                {
                    wxKeyEvent escape(wxEVT_CHAR_HOOK);
                    escape.m_keyCode = WXK_ESCAPE;
                    escape.SetEventObject(&dialog);
                    dialog.ProcessWindowEvent(escape);
                    return;
                }
                wxWindow* button = dialog.FindWindow(c.button);
                ASSERT_TRUE(button) << c.style;
                wxCommandEvent click(wxEVT_BUTTON, c.button);
                click.SetEventObject(button);
                button->ProcessWindowEvent(click);
            });
        EXPECT_EQ(prompts.MessageBox(CStringU("Text"), CStringU("ZMC"), c.style), c.answer) << c.style;
        EXPECT_EQ(hasIcon, c.hasIcon) << c.style;
    }
}

TEST_F(UiControlsTest, WindowTextsKeepEveryCharacter)
{
    auto* frame = new wxFrame(gApp().MainFrame(), wxID_ANY, "texts");
    auto* label = new wxStaticText(frame, wxID_ANY, "x");
    auto* edit = new wxTextCtrl(frame, wxID_ANY);
    // ASCII, a marked UTF-8 text beginning with ASCII, CJK, and a character beyond the
    // Basic Multilingual Plane (a surrogate pair in UTF-16).
    for (const char16_t* text : {u"plain", u"a\u00FC\u20AC", u"\u6F22\u5B57", u"x\U0001F50C"})
    {
        const CStringU value{CStringW(text)};
        gSetWindowTextU(label, value);
        gSetWindowTextU(edit, value);
        EXPECT_EQ(gGetWindowTextU(label), value) << value.GetRaw();
        EXPECT_EQ(gGetWindowTextU(edit), value) << value.GetRaw();
    }
    EXPECT_EQ(gToWx(CStringW(u"x\U0001F50C")).length(), 2u);
    EXPECT_TRUE(gGetWindowTextU(nullptr).IsEmpty());
    frame->Destroy();
}

// The toolkit's strings code text as the code page and a text file do: random text over the
// whole code-point range (a fixed seed) becomes a toolkit string whose UTF-8, by the toolkit's
// own converter, is the code page's, and comes back whole; a surrogate on its own becomes
// U+FFFD.
TEST_F(UiControlsTest, ToolkitStringsCodeTextAsTheCodePageDoes)
{
    std::mt19937 random(4660);
    for (int i = 0; i < 300; ++i)
    {
        const std::u16string text = gRandomText(random, 1 + i % 40).text;
        const std::string bytes = gWideToMultiByte(kCodePageUtf8, text.data(), text.size());
        const wxString converted = gToWx(CStringW(text));
        const wxScopedCharBuffer utf8 = converted.utf8_str();
        EXPECT_EQ(std::string(utf8.data(), utf8.length()), bytes) << i;
        EXPECT_EQ(gWideFromWx(wxString::FromUTF8(bytes.data(), bytes.size())), text) << i;
        EXPECT_EQ(gFromWx(converted), CStringU(CStringW(text))) << i;
    }
    for (int i = 0; i < 100; ++i)
    {
        const TRandomText sample = gRandomText(random, 20, u'\uFFFD');
        EXPECT_EQ(gWideFromWx(gToWx(CStringW(sample.text))), sample.shown) << i;
    }
}

TEST_F(UiControlsTest, PathFittedToTheField)
{
    auto* frame = new wxFrame(gApp().MainFrame(), wxID_ANY, "fit");
    const CStringW path = u"/home/user/projects/chip/layout/top_level.sp";
    int width = -7;
    EXPECT_TRUE(gFitPathToControl(frame, width, path).empty());
    EXPECT_EQ(width, -7);
    auto* field = new wxStaticText(frame, kPathFieldId, wxString(), wxDefaultPosition, wxSize(1, 20));
    field->SetSize(gApp().GuiFontWidth() * 20 + 1, 20);
    const CStringW fitted = gFitPathToControl(frame, width, path);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(fitted, CStringW(u".../top_level.sp"));
    frame->Destroy();
}

// Enter as the dialog opens saves; Save All answers 4; Escape and the close box cancel.
TEST_F(UiControlsTest, FoundModifiedFilesAnswers)
{
    const struct
    {
        const char* how;
        std::function<void(wxDialog&)> act;
        int answer;
    } cases[] = {
        {"Enter", [](wxDialog& d) { gWhenShown(d, [] { wxUIActionSimulator().Char(WXK_RETURN); }); },
         C3OptionDlg::kSave},
        {"Save All",
         [](wxDialog& d)
         {
             wxCommandEvent click(wxEVT_BUTTON, wxID_HIGHEST + 3);
             click.SetEventObject(d.FindWindow(wxID_HIGHEST + 3));
             d.FindWindow(wxID_HIGHEST + 3)->ProcessWindowEvent(click);
         },
         C3OptionDlg::kSaveAll},
        {"Escape", [](wxDialog& d) { gWhenShown(d, [] { wxUIActionSimulator().Char(WXK_ESCAPE); }); },
         C3OptionDlg::kCancel},
        {"close box", [](wxDialog& d) { d.Close(); }, C3OptionDlg::kCancel},
    };
    for (const auto& c : cases)
    {
        C3OptionDlg dialog(gApp().MainFrame());
        dialog.firstText = CStringU("The following setup file must be saved before running the Queue.\n\n");
        dialog.secondText = CStringU("/work/top.vdb");
        gTestModalRunner().scripts.push_back(c.act);
        EXPECT_EQ(dialog.DoModal(), c.answer) << c.how;
    }
    EXPECT_EQ(gTestModalRunner().shown.front(), "Found modified files");
}

TEST_F(UiControlsTest, InvalidSetupBoxesKeepTheirStates)
{
    CInvaliSetupDlg dialog(gApp().MainFrame());
    for (int i = 0; i < 3; ++i)
    {
        wxCheckBox* box = dialog.Box(i);
        box->SetValue(!box->GetValue());
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        box->ProcessWindowEvent(click);
    }
    EXPECT_TRUE(dialog.Box(0)->GetValue());
    EXPECT_TRUE(dialog.Box(1)->GetValue());
    EXPECT_FALSE(dialog.Box(2)->GetValue());
}

// Before the application closes: nothing modified asks nothing; checked documents are
// saved; an untitled one whose Save As is cancelled keeps the application open.
TEST_F(UiControlsTest, SaveModifiedFilesList)
{
    EXPECT_TRUE(gApp().SaveAllModified());
    EXPECT_TRUE(gTestModalRunner().shown.empty());

    TZmcDocManager* manager = gApp().DocManager();
    wxDocument* first = manager->NewDocument(kDocSetup);
    wxDocument* second = manager->NewDocument(kDocSetup);
    first->Modify(true);
    second->Modify(true);
    const std::vector<std::string> titles = {gFromWx(first->GetTitle()).GetRaw(),
                                             gFromWx(second->GetTitle()).GetRaw()};
    std::vector<std::string> listed;
    gTestModalRunner().scripts.push_back(
        [&](wxDialog& dialog)
        {
            auto& list = dynamic_cast<TCheckListDialog&>(dialog);
            for (int i = 0; i < list.GetCount(); ++i)
            {
                CStringU name;
                EXPECT_EQ(list.GetString(i, name) & 1, 1);
                listed.push_back(name.GetRaw());
            }
            dialog.EndModal(wxID_OK);
        });
    gTestPrompts().saveAnswers.push_back(std::nullopt);
    gTestPrompts().saveAnswers.push_back((Folder() / "second.vdb").string());
    EXPECT_FALSE(gApp().SaveAllModified());
    EXPECT_EQ(listed, titles);
    EXPECT_EQ(gTestModalRunner().shown.back(), "Save Modified Files");
    EXPECT_TRUE(first->IsModified());
    EXPECT_FALSE(second->IsModified());
    EXPECT_TRUE(fs::exists(Folder() / "second.vdb"));

    // Unchecked: its changes are given up, and closing asks nothing more.
    gTestModalRunner().scripts.push_back(
        [](wxDialog& dialog)
        {
            dynamic_cast<TCheckListDialog&>(dialog).SetChecked(0, false);
            dialog.EndModal(wxID_OK);
        });
    EXPECT_TRUE(gApp().SaveAllModified());
    EXPECT_FALSE(first->IsModified());

    // Cancel keeps everything.
    first->Modify(true);
    gTestModalRunner().scripts.push_back([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
    EXPECT_FALSE(gApp().SaveAllModified());
    EXPECT_TRUE(first->IsModified());
}

// A named document that cannot be saved says so and keeps the application open; the file on
// disk is not touched.
TEST_F(UiControlsTest, ASaveThatFailsSaysSo)
{
    TTextDocument* text = OpenText(WriteFile("gone/notes.txt", "notes\n"));
    ASSERT_TRUE(text);
    text->TextCtrl()->AppendText("more\n");
    ASSERT_TRUE(text->IsModified());
    // The document's folder is moved away and a plain file takes its name.
    fs::rename(Folder() / "gone", Folder() / "moved");
    WriteFile("gone", "a file, not a folder\n");
    gTestModalRunner().scripts.push_back([](wxDialog& dialog) { dialog.EndModal(wxID_OK); });
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    EXPECT_FALSE(gApp().SaveAllModified());
    ASSERT_EQ(gTestPrompts().boxes.size(), 1u);
    EXPECT_EQ(gTestPrompts().boxes[0].text, "File: " + text->PathName().GetRaw() + " cannot be saved.");
    EXPECT_TRUE(text->IsModified());
    std::ifstream kept(Folder() / "moved" / "notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "notes\n");
}

// A text saved as a name that is a symbolic link goes into the file the link leads to; the
// link stays a link.
TEST_F(UiControlsTest, SaveAsOntoALinkWritesTheLinkedFile)
{
    TTextDocument* text = OpenText(WriteFile("notes.txt", "notes\n"));
    ASSERT_TRUE(text);
    WriteFile("kept/linked.txt", "old\n");
    fs::create_symlink("kept/linked.txt", Folder() / "linked.txt");
    text->TextCtrl()->AppendText("more\n");
    gTestPrompts().saveAnswers.push_back((Folder() / "linked.txt").string());
    gSendCommand(gApp().MainFrame(), wxID_SAVEAS);
    gDrainEvents();
    EXPECT_FALSE(text->IsModified());
    EXPECT_TRUE(fs::is_symlink(Folder() / "linked.txt"));
    std::ifstream saved(Folder() / "kept" / "linked.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "notes\nmore\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder() / "kept"), fs::directory_iterator()), 1);
}

// Texts changed on disk: asked in a check list (checked unless changed in the program too),
// each change once; or reloaded at once, never over changes made in the program.
TEST_F(UiControlsTest, TextsChangedOnDiskAreOfferedForReload)
{
    const fs::path plainPath = WriteFile("plain.txt", "one\n");
    const fs::path editedPath = WriteFile("edited.txt", "one\n");
    TTextDocument* plain = OpenText(plainPath);
    TTextDocument* edited = OpenText(editedPath);
    ASSERT_TRUE(plain && edited);
    edited->TextCtrl()->AppendText("typed\n");
    gApp().ReloadModifiedTextFiles();
    EXPECT_TRUE(gTestModalRunner().shown.empty());

    ASSERT_TRUE(gSetRegistryAutoLoad(kAutoLoadAsk));
    Rewrite(plainPath, "two\n");
    Rewrite(editedPath, "two\n");
    std::vector<int> checks;
    gTestModalRunner().scripts.push_back(
        [&](wxDialog& dialog)
        {
            auto& list = dynamic_cast<TCheckListDialog&>(dialog);
            for (int i = 0; i < list.GetCount(); ++i)
            {
                CStringU name;
                checks.push_back(list.GetString(i, name) & 1);
            }
            dialog.EndModal(wxID_OK);
        });
    gApp().ReloadModifiedTextFiles();
    EXPECT_EQ(checks, (std::vector<int>{1, 0}));
    EXPECT_EQ(gTestModalRunner().shown.back(), "Text Files Modified");
    EXPECT_EQ(plain->TextCtrl()->GetText(), "two\n");
    EXPECT_EQ(edited->TextCtrl()->GetText(), "one\ntyped\n");
    // The same change is not offered again.
    gApp().ReloadModifiedTextFiles();
    EXPECT_EQ(gTestModalRunner().shown.size(), 1u);

    ASSERT_TRUE(gSetRegistryAutoLoad(kAutoLoadReload));
    Rewrite(plainPath, "three\n");
    Rewrite(editedPath, "three\n");
    gApp().ReloadModifiedTextFiles();
    EXPECT_EQ(plain->TextCtrl()->GetText(), "three\n");
    EXPECT_EQ(edited->TextCtrl()->GetText(), "one\ntyped\n");
    EXPECT_EQ(gTestModalRunner().shown.size(), 1u);
}

} // namespace
