// Window tests of the SPICE, text and log editors: their styles at the keyword positions,
// the editing keys (go to, bookmarks, searches), replace, print preview, the reload of a
// text changed on disk when its view is activated, and the files an editor refuses.
#include "app/EditorSettings.h"
#include "app/wx/DocManager.h"
#include "app/wx/EditorCommands.h"
#include "app/wx/EditorPrint.h"
#include "app/wx/EditorStyles.h"
#include "app/wx/MainFrame.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"
#include "gui/GuiTestSupport.h"
#include "ui/CommandRules.h"

#include <wx/dcmemory.h>
#include <wx/fdrepdlg.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/progdlg.h>
#include <wx/spinctrl.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace
{

// Watches a long load: counts the turns of the event loop (its Notify is called by the
// toolkit's timer source, also while a progress dialog lets only window events through),
// looks for texts changed on disk while the progress dialog shows, and, when asked, presses
// its Cancel.
class TLoadWatch : public wxTimer
{
public:
    explicit TLoadWatch(bool isCancelling) : m_isCancelling(isCancelling) { Start(10); }
    void Notify() override
    {
        ++turns;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(window);
                progress && progress->IsShown())
            {
                isProgressShown = true;
                // A view activated meanwhile looks for texts changed on disk: the one being
                // read is no such text.
                gApp().ReloadModifiedTextFiles();
                if (m_isCancelling)
                {
                    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                    click.SetEventObject(progress->FindWindow(wxID_CANCEL));
                    progress->ProcessWindowEvent(click);
                }
            }
    }
    int turns = 0;
    bool isProgressShown = false;

private:
    bool m_isCancelling;
};

// The bytes of a literal, zero bytes included.
template <std::size_t N> std::string gBytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

class EditorTest : public TGuiTest
{
protected:
    // Opens the file as File Open does, or a ".log" file as a file dropped on the window or
    // handed over from a second start is opened (the kinds' matching gives it to the log
    // editor; File Open gives logs only the ".out" files).
    TTextDocument* Open(const fs::path& path)
    {
        const CStringU name(path.string().c_str());
        if (path.extension() == ".log")
            gApp().DocManager()->OpenByMatching(name);
        else
            EXPECT_TRUE(gApp().OpenFileByType(name)) << path;
        gDrainEvents();
        for (wxDocument* doc : Documents())
            if (auto* text = dynamic_cast<TTextDocument*>(doc);
                text && text->PathName() == gDocumentIdentity(name))
                return text;
        return nullptr;
    }
    // The text control styled up to its end (its styles are made as the control shows it).
    static wxStyledTextCtrl* Styled(TTextDocument* doc)
    {
        wxStyledTextCtrl* text = doc->TextCtrl();
        if (!gWaitFor([&] { return text->GetEndStyled() >= text->GetLength(); }, 2000))
            text->Colourise(0, -1);
        return text;
    }
    // Gives the text control the keyboard, as a click into it does.
    static void Focus(wxStyledTextCtrl* text)
    {
        text->GetParent()->Raise();
        text->SetFocus();
        ASSERT_TRUE(gWaitFor([&] { return wxWindow::FindFocus() == text; }));
    }
    // The last top-level window of the class, or null.
    template <class T> static T* TopLevel()
    {
        T* last = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<T*>(window))
                last = found;
        return last;
    }
    static void Rewrite(const fs::path& path, const std::string& text)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ofstream(path, std::ios::binary) << text;
    }
};

// SPICE netlists get the SPICE lexer, plain texts none, logs the keyword colours of the log
// rule in any case; numbers are not coloured in plain texts and logs.
TEST_F(EditorTest, EachKindHasItsStyles)
{
    TTextDocument* spice =
        Open(WriteFile("x.sp", "* an inverter\n.subckt inv a y\nm1 y a 0 0 nmos w=1u\n.ends\n"));
    TTextDocument* plain = Open(WriteFile("x.txt", "Warning 42 Error\n"));
    const std::string logText = "Warning: net 12 floats\nPARSE ERRORS: 3, warnings=2\nerrorless Errors.\n";
    TTextDocument* log = Open(WriteFile("x.log", logText));
    ASSERT_TRUE(spice && plain && log);

    wxStyledTextCtrl* spiceText = Styled(spice);
    EXPECT_EQ(spiceText->GetLexer(), wxSTC_LEX_SPICE);
    EXPECT_EQ(spiceText->GetStyleAt(2), wxSTC_SPICE_COMMENTLINE);
    EXPECT_EQ(spiceText->GetStyleAt(spiceText->PositionFromLine(1) + 1), wxSTC_SPICE_KEYWORD);

    wxStyledTextCtrl* plainText = Styled(plain);
    EXPECT_EQ(plainText->GetLexer(), wxSTC_LEX_NULL);
    for (int pos = 0; pos < plainText->GetLength(); ++pos)
        EXPECT_EQ(plainText->GetStyleAt(pos), 0) << pos;

    wxStyledTextCtrl* logCtrl = Styled(log);
    EXPECT_EQ(logCtrl->GetLexer(), wxSTC_LEX_CONTAINER);
    std::string expected(logText.size(), '0');
    const auto mark = [&](const std::string& word, char style, std::size_t from = 0)
    { expected.replace(logText.find(word, from), word.size(), word.size(), style); };
    mark("Warning", '1');
    mark("ERRORS", '2');
    mark("warnings", '1');
    mark("Errors", '2');
    std::string styles;
    for (int pos = 0; pos < logCtrl->GetLength(); ++pos)
        styles += static_cast<char>('0' + logCtrl->GetStyleAt(pos));
    EXPECT_EQ(styles, expected);
    EXPECT_EQ(logCtrl->StyleGetForeground(kLogStyleWarning), wxColour(0, 0, 255));
    EXPECT_EQ(logCtrl->StyleGetForeground(kLogStyleError), wxColour(255, 0, 0));
    // Numbers keep the text's colour.
    EXPECT_EQ(logCtrl->GetStyleAt(static_cast<int>(logText.find("12"))), kLogStyleText);
}

// File Open follows the application's own rule: ".out" opens in the log editor, ".log" and
// other extensions in the plain one. A file dropped on the window (the templates' matching)
// gives ".log" the log editor.
TEST_F(EditorTest, OpenRulesPickTheEditor)
{
    const struct
    {
        const char* name;
        bool isDropped;
        TDocKind kind;
    } cases[] = {
        {"a.sp", false, kDocSpice}, {"a.out", false, kDocLog},  {"a.log", false, kDocText},
        {"b.log", true, kDocLog},   {"a.txt", false, kDocText}, {"b.cir", true, kDocSpice},
    };
    for (const auto& c : cases)
    {
        const CStringU name(WriteFile(c.name, "Warning: x\n").string().c_str());
        if (c.isDropped)
            gApp().DocManager()->OpenByMatching(name);
        else
            EXPECT_TRUE(gApp().OpenFileByType(name)) << c.name;
        gDrainEvents();
        TZmcDocument* opened = nullptr;
        for (wxDocument* doc : Documents())
            if (auto* zmc = dynamic_cast<TZmcDocument*>(doc);
                zmc && zmc->PathName() == gDocumentIdentity(name))
                opened = zmc;
        ASSERT_TRUE(opened) << c.name;
        EXPECT_EQ(opened->Kind(), c.kind) << c.name;
    }
}

// An editor's menus show the main window's bars as they are: the check marks of View >
// Toolbar and Status Bar follow the bars.
TEST_F(EditorTest, ViewMenuChecksTheBarsInAnEditor)
{
    TTextDocument* doc = Open(WriteFile("x.txt", "text\n"));
    ASSERT_TRUE(doc);
    auto* child = dynamic_cast<wxFrame*>(doc->GetFirstView()->GetFrame());
    ASSERT_TRUE(child && child->GetMenuBar());
    wxMenuBar* bar = child->GetMenuBar();
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsChecked(kCmdToggleToolbar));
    EXPECT_TRUE(bar->IsChecked(kCmdToggleStatusBar));
    gSendCommand(gApp().MainFrame(), kCmdToggleToolbar);
    gDrainEvents();
    bar->UpdateMenus();
    EXPECT_FALSE(bar->IsChecked(kCmdToggleToolbar));
    EXPECT_TRUE(bar->IsChecked(kCmdToggleStatusBar));
    gSendCommand(gApp().MainFrame(), kCmdToggleToolbar);
    gDrainEvents();
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsChecked(kCmdToggleToolbar));
}

// Settings stored (as the settings dialog stores them) reach every open editor at once.
TEST_F(EditorTest, StoredSettingsReachTheOpenEditors)
{
    TTextDocument* log = Open(WriteFile("x.log", "Warning\n"));
    ASSERT_TRUE(log);
    TTextStyle style = gGetTextStyle(kEditorTypeLog);
    style.pointSize = 15;
    style.warningColor = 0x00A000;
    ASSERT_TRUE(gSetTextStyle(kEditorTypeLog, style));
    TEditorOptions options;
    options.tabWidth = 3;
    options.showLineNumbers = false;
    ASSERT_TRUE(gSetEditorOptions(options));
    gApplyEditorSettingsToAllViews();
    wxStyledTextCtrl* text = log->TextCtrl();
    EXPECT_EQ(text->StyleGetForeground(kLogStyleWarning), wxColour(0, 0xA0, 0));
    EXPECT_EQ(text->StyleGetSize(kLogStyleText), 15);
    EXPECT_EQ(text->GetTabWidth(), 3);
    EXPECT_EQ(text->GetMarginWidth(0), 0);
    EXPECT_EQ(Styled(log)->GetStyleAt(0), kLogStyleWarning);
    gSetTextStyle(kEditorTypeLog, gDefaultTextStyle(kEditorTypeLog));
    gSetEditorOptions(TEditorOptions{});
    gApplyEditorSettingsToAllViews();
}

// Ctrl+G to line 5 moves the caret there; a bookmark set with Ctrl+F2 is found with F2 and
// Shift+F2 from elsewhere, and Ctrl+Shift+F2 clears them all.
TEST_F(EditorTest, GoToAndBookmarkKeys)
{
    std::string lines;
    for (int i = 1; i <= 40; ++i)
        lines += "line " + std::to_string(i) + "\n";
    TTextDocument* doc = Open(WriteFile("x.txt", lines));
    ASSERT_TRUE(doc);
    wxStyledTextCtrl* text = doc->TextCtrl();
    Focus(text);
    int shownRange = 0;
    gTestModalRunner().scripts.push_back(
        [&](wxDialog& dialog)
        {
            auto& goTo = dynamic_cast<TGoToLineDialog&>(dialog);
            shownRange = goTo.LineControl()->GetMax();
            goTo.LineControl()->SetValue(5);
            dialog.EndModal(wxID_OK);
        });
    wxUIActionSimulator input;
    input.Char('g', wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return text->GetCurrentLine() == 4; }));
    EXPECT_EQ(shownRange, 41);
    EXPECT_EQ(text->GetCurrentPos(), text->PositionFromLine(4));

    input.Char(WXK_F2, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return (text->MarkerGet(4) & (1 << kBookmarkMarker)) != 0; }));
    text->GotoLine(20);
    input.Char(WXK_F2);
    EXPECT_TRUE(gWaitFor([&] { return text->GetCurrentLine() == 4; }));
    text->GotoLine(0);
    input.Char(WXK_F2, wxMOD_SHIFT);
    EXPECT_TRUE(gWaitFor([&] { return text->GetCurrentLine() == 4; }));
    input.Char(WXK_F2, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(gWaitFor([&] { return text->MarkerNext(0, 1 << kBookmarkMarker) < 0; }));
    // The Ln pane shows the caret's place.
    EXPECT_EQ(gApp().MainFrame()->GetStatusBar()->GetStatusText(1), "Ln 5, Col 1");
}

// Ctrl+F3 searches for the word at the caret, F3 and Shift+F3 go on with it around the
// text's end, Alt+A drops the selection; Replace All replaces every match as one undo step.
TEST_F(EditorTest, SearchKeysAndReplaceAll)
{
    TTextDocument* doc = Open(WriteFile("x.txt", "alpha beta\nbeta gamma\nAlpha alphabet\n"));
    ASSERT_TRUE(doc);
    wxStyledTextCtrl* text = doc->TextCtrl();
    Focus(text);
    text->GotoPos(0);
    wxUIActionSimulator input;
    input.Char(WXK_F3, wxMOD_CONTROL);
    // The search starts beyond the word at the caret (also with the caret at its start).
    // Case is ignored, whole words are not required: "Alpha" on the third line.
    ASSERT_TRUE(gWaitFor([&] { return text->GetSelectionStart() == 22; }));
    EXPECT_EQ(text->GetSelectedText(), "Alpha");
    input.Char(WXK_F3);
    EXPECT_TRUE(gWaitFor([&] { return text->GetSelectionStart() == 28; }));
    input.Char(WXK_F3);
    EXPECT_TRUE(gWaitFor([&] { return text->GetSelectionStart() == 0; }));
    input.Char(WXK_F3, wxMOD_SHIFT);
    EXPECT_TRUE(gWaitFor([&] { return text->GetSelectionStart() == 28; }));
    input.Char(WXK_F3, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(gWaitFor([&] { return text->GetSelectionStart() == 22; }));
    input.Char('a', wxMOD_ALT);
    EXPECT_TRUE(gWaitFor([&] { return text->GetSelectionStart() == text->GetSelectionEnd(); }));

    gSendCommand(gApp().MainFrame(), wxID_REPLACE);
    gDrainEvents();
    auto* dialog = TopLevel<wxFindReplaceDialog>();
    ASSERT_TRUE(dialog);
    wxFindDialogEvent replaceAll(wxEVT_FIND_REPLACE_ALL, dialog->GetId());
    replaceAll.SetEventObject(dialog);
    replaceAll.SetFindString("beta");
    replaceAll.SetReplaceString("B");
    replaceAll.SetFlags(wxFR_DOWN | wxFR_WHOLEWORD);
    dialog->GetEventHandler()->ProcessEvent(replaceAll);
    EXPECT_EQ(text->GetText(), "alpha B\nB gamma\nAlpha alphabet\n");
    text->Undo();
    EXPECT_EQ(text->GetText(), "alpha beta\nbeta gamma\nAlpha alphabet\n");
    dialog->Close();
    gDrainEvents();
}

// The print preview of a log has a page with the text on it.
TEST_F(EditorTest, PrintPreviewOfALogShowsItsText)
{
    std::string logText;
    for (int i = 0; i < 150; ++i)
        logText += "Warning: line " + std::to_string(i) + " of the log\n";
    TTextDocument* doc = Open(WriteFile("x.log", logText));
    ASSERT_TRUE(doc);
    gSendCommand(gApp().MainFrame(), wxID_PREVIEW);
    gDrainEvents();
    auto* frame = TopLevel<wxPreviewFrame>();
    ASSERT_TRUE(frame);
    wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
    ASSERT_TRUE(preview);
    EXPECT_GE(preview->GetMaxPage(), 2);
    // The preview's first page, drawn as on a page of 96 dots per inch.
    wxPrintout* printout = preview->GetPrintout();
    const int width = 816;
    const int height = 1056;
    printout->SetPageSizePixels(width, height);
    printout->SetPPIPrinter(96, 96);
    wxBitmap page(width, height, 24);
    {
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        printout->SetDC(&dc);
        EXPECT_TRUE(printout->OnPrintPage(1));
        printout->SetDC(nullptr);
    }
    const wxImage image = page.ConvertToImage();
    int inked = 0;
    for (int i = 0; i < width * height * 3; i += 3)
        inked += image.GetData()[i] < 128;
    EXPECT_GT(inked, 1000);
    // A preview outliving its editor prints nothing and does not crash.
    doc->DeleteAllViews();
    gDrainEvents();
    EXPECT_FALSE(printout->HasPage(2) && printout->OnPrintPage(2));
    frame->Close(true);
    gDrainEvents();
}

// Changing x.txt on disk and activating its view again reloads it, once.
TEST_F(EditorTest, ActivatingAViewReloadsItsChangedFileOnce)
{
    ASSERT_TRUE(gSetRegistryAutoLoad(kAutoLoadReload));
    const fs::path path = WriteFile("x.txt", "first\n");
    TTextDocument* doc = Open(path);
    TTextDocument* log = Open(WriteFile("x.log", "log\n"));
    ASSERT_TRUE(doc && log);
    const auto activate = [](TTextDocument* which)
    {
        auto* frame = dynamic_cast<wxMDIChildFrame*>(which->GetFirstView()->GetFrame());
        frame->Activate();
        gDrainEvents(100);
    };
    activate(log);
    Rewrite(path, "second\n");
    activate(doc);
    EXPECT_TRUE(gWaitFor([&] { return doc->TextCtrl()->GetText() == "second\n"; }));
    EXPECT_FALSE(doc->IsModified());
    // Unchanged on disk since: a second activation leaves the text as it is.
    doc->TextCtrl()->SetText("kept\n");
    doc->TextCtrl()->SetSavePoint();
    activate(log);
    activate(doc);
    EXPECT_EQ(doc->TextCtrl()->GetText(), "kept\n");
}

// A large file loads under a progress dialog while the event loop keeps turning; Cancel
// leaves no document (and no message: the user asked for it).
TEST_F(EditorTest, LargeFileLoadsByPartsAndCancels)
{
    const std::string line = "m1 out in vss vss nch w=1u l=0.1u\n";
    std::string text;
    text.reserve(34u << 20);
    while (text.size() < (34u << 20))
        text += line;
    const fs::path path = WriteFile("large.sp", text);
    const CStringU name(path.string().c_str());
    {
        TLoadWatch watch(true);
        EXPECT_FALSE(gApp().OpenFileByType(name));
        gDrainEvents();
        EXPECT_TRUE(watch.isProgressShown);
    }
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(gTestPrompts().boxes.empty());

    TLoadWatch watch(false);
    ASSERT_TRUE(gApp().OpenFileByType(name));
    const int turnsDuringLoad = watch.turns;
    EXPECT_TRUE(watch.isProgressShown);
    EXPECT_GE(turnsDuringLoad, 3);
    ASSERT_EQ(Documents().size(), 1u);
    auto* doc = dynamic_cast<TTextDocument*>(Documents()[0]);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->TextCtrl()->GetLength(), static_cast<int>(text.size()));
    EXPECT_EQ(doc->TextCtrl()->GetLineCount(), static_cast<int>(text.size() / line.size()) + 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->TextCtrl()->GetCurrentPos(), 0);
}

// A text is written back in the encoding it was read in: UTF-8 with or without its mark,
// or the code page when it is no UTF-8 (also when UTF-8-like text comes first).
TEST_F(EditorTest, SavesInTheEncodingItWasReadIn)
{
    const struct
    {
        const char* name;
        std::string bytes;
        std::string shown; // the control's text (UTF-8)
    } cases[] = {
        {"utf8.sp", "* caf\xC3\xA9\n", "* caf\xC3\xA9\n"},
        {"bom.sp", "\xEF\xBB\xBF* \xE2\x82\xAC\n", "* \xE2\x82\xAC\n"},
        {"ansi.sp", "* caf\xE9 \x80\n", "* caf\xC3\xA9 \xE2\x82\xAC\n"},
        {"mixed.sp", "* \xC3\xA9 then \xE9\n", "* \xC3\x83\xC2\xA9 then \xC3\xA9\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = WriteFile(c.name, c.bytes);
        TTextDocument* doc = Open(path);
        ASSERT_TRUE(doc);
        const wxCharBuffer raw = doc->TextCtrl()->GetTextRaw();
        EXPECT_EQ(std::string(raw.data(), raw.length()), c.shown);
        fs::remove(path);
        ASSERT_TRUE(doc->OnSaveDocument(doc->GetFilename()));
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
    }
}

// Typing one character and saving with Ctrl+S writes the file back with that character
// and every other byte as it was: each byte value, zero bytes and broken UTF-8 in a file
// read in the code page (with or without a UTF-8 mark in front), and zero bytes in UTF-8.
TEST_F(EditorTest, TypingAndSavingKeepsEveryByteNotTyped)
{
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    everyByte += gBytes("\xC3\x28 \xE2\x82 \xF0\x9F\x98 \xED\xA0\x80 \xC0\xAF \0\0 end\n");
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"every-byte.txt", everyByte},
        {"short.sp", gBytes("* cell\0\xE9 m1 d g s b\0 nch w=1u\n.ends\0\0 \x81\x8D\x8F\x90\x9D\n")},
        {"marked.sp", "\xEF\xBB\xBF* caf\xE9\n"},
        {"utf8.log", gBytes("Warning: caf\xC3\xA9\0 \xE2\x82\xAC\0\n")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = WriteFile(c.name, c.bytes);
        TTextDocument* doc = Open(path);
        ASSERT_TRUE(doc);
        wxStyledTextCtrl* text = doc->TextCtrl();
        Focus(text);
        ASSERT_EQ(text->GetCurrentPos(), 0);
        wxUIActionSimulator input;
        input.Char('x');
        ASSERT_TRUE(gWaitFor([&] { return doc->IsModified(); }));
        input.Char('s', wxMOD_CONTROL);
        ASSERT_TRUE(gWaitFor([&] { return !doc->IsModified(); }));
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x" + c.bytes);
        doc->GetDocumentManager()->CloseDocument(doc);
        gDrainEvents();
    }
    EXPECT_TRUE(gTestPrompts().boxes.empty());
}

// A line beyond the editor's line limit opens cut off at the limit, with a message, and
// read-only: typing changes nothing and Save As writes nothing. Lines after it are whole
// and keep their numbers.
TEST_F(EditorTest, ALineTooLongToShowOpensCutAndReadOnly)
{
    const std::string longLine(kEditorLineLimit * 3, 'w');
    const fs::path path = WriteFile("long.sp", "* first\n" + longLine + "\nm2 d g s b nch\n");
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    TTextDocument* doc = Open(path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(gTestPrompts().boxes.size(), 1u);
    EXPECT_EQ(gTestPrompts().boxes[0].text,
              "The file " + path.string() +
                  " holds lines of more than 65536 characters, which the editor cannot "
                  "show whole. It is opened read-only, with those lines cut off after "
                  "65536 characters.");
    wxStyledTextCtrl* text = doc->TextCtrl();
    EXPECT_EQ(text->GetLineCount(), 4);
    EXPECT_EQ(text->GetLineText(1), wxString(kEditorLineLimit, 'w'));
    EXPECT_EQ(text->GetLineText(2), "m2 d g s b nch");
    EXPECT_TRUE(text->GetReadOnly());

    Focus(text);
    wxUIActionSimulator input;
    input.Char('x');
    gDrainEvents(100);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(text->GetLineText(0), "* first");

    // Save As asks for no name: nothing could be saved under it.
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    gSendCommand(gApp().MainFrame(), wxID_SAVEAS);
    gDrainEvents();
    ASSERT_EQ(gTestPrompts().boxes.size(), 2u);
    EXPECT_EQ(gTestPrompts().boxes[1].text,
              "The text of " + path.string() +
                  " is shown with its long lines cut off, so it cannot be saved.");
    EXPECT_TRUE(gTestPrompts().saveRequests.empty());
    EXPECT_EQ(doc->PathName(), CStringU(path.string().c_str()));
}

// A folder, a pipe, a device and a file beyond the editor's limit open nothing and say so.
TEST_F(EditorTest, RefusesWhatIsNoTextFile)
{
    fs::create_directory(Folder() / "folder.txt");
    ASSERT_EQ(mkfifo((Folder() / "pipe.log").c_str(), 0600), 0);
    const fs::path huge = WriteFile("huge.sp", "");
    fs::resize_file(huge, kEditorFileLimit + 1);
    const struct
    {
        fs::path path;
        std::string message;
    } cases[] = {
        {Folder() / "folder.txt", "Cannot open file " + (Folder() / "folder.txt").string() + " for reading."},
        {Folder() / "pipe.log", "Cannot open file " + (Folder() / "pipe.log").string() + " for reading."},
        {"/dev/null", "Cannot open file /dev/null for reading."},
        {huge,
         "The file " + huge.string() +
             " is too large for the editor: it holds 513 MB, and the editor opens files of up to 512 MB."},
    };
    for (const auto& c : cases)
    {
        gTestPrompts().boxes.clear();
        gTestPrompts().boxAnswers.push_back(kAnswerOk);
        EXPECT_FALSE(gApp().OpenFileByType(CStringU(c.path.string().c_str()))) << c.path;
        gDrainEvents();
        ASSERT_EQ(gTestPrompts().boxes.size(), 1u) << c.path;
        EXPECT_EQ(gTestPrompts().boxes[0].text, c.message);
    }
    EXPECT_TRUE(Documents().empty());
}

} // namespace
