// Window tests of the interface language: a switch made in the settings sheet reaches every
// open window and back (the setup's pages and frame, the verification window's menus, title
// and statuses, the queue status window and the main window's title, the line pane, the
// sheet itself), the log editor's marks follow the language, the toolkit's own texts (the
// standard buttons, the search dialog) and the file filters speak it, and the list entry of
// a system language without a catalog shows whole.
#include "app/QueueStore.h"
#include "app/wx/EditorStyles.h"
#include "app/wx/NewFileDialog.h"
#include "app/wx/QueueStatusDialog.h"
#include "app/wx/SettingsDialog.h"
#include "app/wx/TextDocument.h"
#include "gui/SetupViewTestSupport.h"
#include "results/wx/ListWindow.h"
#include "results/wx/VerificationWnd.h"
#include "ui/CommandRules.h"

#include <wx/bookctrl.h>
#include <wx/fdrepdlg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/stockitem.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <set>

namespace fs = std::filesystem;
using ::testing::IsEmpty;

namespace
{

void gCollectMenu(const wxMenu* menu, std::vector<wxString>& texts)
{
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSeparator())
            continue;
        texts.push_back(item->GetItemLabel().BeforeFirst('\t'));
        texts.push_back(item->GetHelp());
        if (item->GetSubMenu())
            gCollectMenu(item->GetSubMenu(), texts);
    }
}

// Every text the window and its children show where a user reads it: labels, entries of
// lists and choices, tabs, column titles, tool tips, titles, status panes and menus.
void gCollectTexts(wxWindow* window, std::vector<wxString>& texts)
{
    if (!dynamic_cast<wxTextEntry*>(window) && !dynamic_cast<wxStyledTextCtrl*>(window))
        texts.push_back(window->GetLabel());
    if (const wxToolTip* tip = window->GetToolTip())
        texts.push_back(tip->GetTip());
    if (auto* items = dynamic_cast<wxItemContainer*>(window); items && !dynamic_cast<wxTextEntry*>(window))
        for (unsigned i = 0; i < items->GetCount(); ++i)
            texts.push_back(items->GetString(i));
    if (auto* radios = dynamic_cast<wxRadioBox*>(window))
        for (unsigned i = 0; i < radios->GetCount(); ++i)
            texts.push_back(radios->GetString(i));
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window))
        for (std::size_t i = 0; i < book->GetPageCount(); ++i)
            texts.push_back(book->GetPageText(i));
    if (auto* list = dynamic_cast<wxListCtrl*>(window); list && list->InReportView())
        for (int column = 0; column < list->GetColumnCount(); ++column)
        {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, item);
            texts.push_back(item.GetText());
        }
    if (auto* status = dynamic_cast<wxStatusBar*>(window))
        for (int pane = 0; pane < status->GetFieldsCount(); ++pane)
            texts.push_back(status->GetStatusText(pane));
    if (auto* bar = dynamic_cast<wxToolBar*>(window))
        for (std::size_t i = 0; i < bar->GetToolsCount(); ++i)
            if (const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
                tool && !tool->IsSeparator())
                texts.push_back(tool->GetShortHelp());
    if (auto* frame = dynamic_cast<wxFrame*>(window); frame && frame->GetMenuBar())
        for (std::size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
        {
            texts.push_back(frame->GetMenuBar()->GetMenuLabel(i));
            gCollectMenu(frame->GetMenuBar()->GetMenu(i), texts);
        }
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            gCollectTexts(child, texts);
}

std::vector<wxString> gAllTexts()
{
    std::vector<wxString> texts;
    for (wxWindow* window : wxTopLevelWindows)
        gCollectTexts(window, texts);
    return texts;
}

// The texts that are English although the German catalog translates them.
std::vector<std::string> gEnglishLeft(const std::vector<wxString>& texts)
{
    std::vector<std::string> left;
    for (const wxString& text : texts)
        if (!text.empty() && gTranslate(gWideFromWx(text).c_str()) != gWideFromWx(text))
            left.push_back(gFromWx(text).GetRaw());
    return left;
}

// The texts that differ between two readings of the same windows, as "before -> after".
std::vector<std::string> gChanges(const std::vector<wxString>& before, const std::vector<wxString>& after)
{
    std::vector<std::string> changes;
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i)
    {
        const wxString was = i < before.size() ? before[i] : wxString("(none)");
        const wxString is = i < after.size() ? after[i] : wxString("(none)");
        if (was != is)
            changes.push_back(gFromWx(was).GetRaw() + " -> " + gFromWx(is).GetRaw());
    }
    return changes;
}

std::vector<std::string> gMenuTitles(wxFrame* frame)
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
        titles.push_back(gFromWx(wxMenuItem::GetLabelText(frame->GetMenuBar()->GetMenuLabel(i))).GetRaw());
    return titles;
}

std::string gUtf8(const wxString& text)
{
    return gFromWx(text).GetRaw();
}

// The label a button shows. NOTE: a standard button whose label is the toolkit's own (in any
// language the toolkit knows it in) is drawn as the desktop's stock button, in the desktop's
// language.
std::string gShownLabel(const wxWindow* button)
{
    if (wxIsStockID(button->GetId()) && wxIsStockLabel(button->GetId(), button->GetLabel()))
        return "(the desktop's own)";
    return gUtf8(button->GetLabel());
}

class LanguageTest : public TSetupViewTest
{
protected:
    void SetUp() override
    {
        TSetupViewTest::SetUp();
        TQueueList written;
        ASSERT_TRUE(gReplaceQueue(gReadQueue(), {}, written));
    }
    void TearDown() override
    {
        gApplyUiLanguage(CStringU("English"));
        if (CQueueStatusDlg* status = gQueueStatusDlg())
            status->OnDone();
        if (auto* window = dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow()))
            window->Frame()->Close();
        gDrainEvents();
        TSetupViewTest::TearDown();
    }

    static CMainFrame* Frame() { return gApp().MainFrame(); }

    // Opens the file in an editor and waits until its view is the active one.
    wxStyledTextCtrl* OpenEditor(const std::string& name, const std::string& text)
    {
        const fs::path path = WriteFile(name, text);
        EXPECT_TRUE(gApp().OpenFileByType(CStringU(path.string())));
        gDrainEvents();
        auto* doc =
            dynamic_cast<TTextDocument*>(gApp().FindOpenDocument(gDocumentIdentity(CStringU(path.string()))));
        return doc ? doc->TextCtrl() : nullptr;
    }
};

} // namespace

// A setup, a log, the verification window after a run and the queue status window after a
// queue run are open when German is chosen in the settings sheet: no window shows a text in
// English that has a German form, the sheet included; choosing English again makes every
// window read as it did before. A log opened after the switch colours the German marks as well as
// the English ones.
TEST_F(LanguageTest, ASwitchReachesEveryOpenWindowAndBack)
{
    WriteFile("layout.sp", kBufferLayoutNetlist);
    WriteFile("schematic.sp", kBufferSchematicNetlist);
    const fs::path setupPath = WriteSetup("buf.vdb",
                                          [](TSetup& setup)
                                          {
                                              setup.files->layoutCell = setup.files->schematicCell =
                                                  CStringU("buf");
                                              setup.files->outputEnable = 1;
                                              setup.files->outputFile = CStringU("buf.out");
                                              setup.files->overwrite = 1;
                                          });
    CZMCDoc* setupDoc = OpenSetup(setupPath);
    ASSERT_TRUE(setupDoc);
    ASSERT_TRUE(OpenEditor("first.out", "Warning: one\nError: two\n"));

    ASSERT_TRUE(gAppendToQueue(CStringU((Folder() / "missing.vdb").string()).ToWide()));
    gSendCommand(Frame(), kCmdRunQueue);
    ASSERT_TRUE(gWaitFor([] { return gQueueStatusDlg() && gQueueStatusDlg()->DoneButton()->IsShown(); }));

    Frame()->Raise();
    Frame()->SetFocus();
    gWaitFor([] { return wxWindow::FindFocus() != nullptr; });
    ASSERT_NE(gApp().ShowVerificationWindow(), nullptr);
    TSetup setup;
    setup.files->setupFolder = CStringU(Folder().string()).ToWide();
    setup.files->layoutNetlist = CStringU("layout.sp");
    setup.files->schematicNetlist = CStringU("schematic.sp");
    setup.files->layoutCell = setup.files->schematicCell = CStringU("buf");
    ASSERT_TRUE(gApp().StartVerification(&setup));
    auto* window = dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow());
    ASSERT_TRUE(window);
    window->BringToFront();
    // The line pane shows the list's caret line once the run's last line is taken up.
    ASSERT_TRUE(gWaitFor([] { return !Frame()->GetStatusBar()->GetStatusText(1).empty(); }));
    wxFrame* verification = window->Frame();

    // What the windows read in English before the switch.
    const auto texts = []
    {
        std::vector<wxString> all;
        gCollectTexts(Frame(), all);
        gCollectTexts(gQueueStatusDlg(), all);
        return all;
    };
    const std::vector<wxString> english = texts();
    gRunSettingsSheet(
        [&](TSetupApplicationDlg& sheet)
        {
            gChooseLanguage(sheet, CStringU("German"));
            EXPECT_THAT(gEnglishLeft(gAllTexts()), IsEmpty());
            EXPECT_EQ(gMenuTitles(verification),
                      (std::vector<std::string>{"Datei", "Bearbeiten", "Ansicht", "Verifikation", "Hilfe"}));
            EXPECT_EQ(gUtf8(verification->GetTitle()), "Verifikation");
            EXPECT_EQ(gUtf8(window->GetShownText(kFieldLayoutStatus)), "Gelesen, flach gemacht");
            // The counts of the run's note, a text made with its numbers, read in German too.
            EXPECT_EQ(gUtf8(window->GetShownText(kFieldNote)), "0 Fehler, 4 Warnung(en)");
            // The statuses, Result and Note show whole.
            for (const int id : {kFieldLayoutStatus, kFieldSchematicStatus, kFieldResult, kFieldNote})
            {
                const wxWindow* field = window->FindWindow(id);
                EXPECT_LE(field->GetTextExtent(window->GetShownText(id)).x, field->GetSize().x) << id;
            }
            EXPECT_EQ(gUtf8(Frame()->GetStatusBar()->GetStatusText(1)).substr(0, 8), "  Zeile ");
            EXPECT_EQ(gUtf8(gQueueStatusDlg()->GetTitle()), "Warteschlangenstatus");
            EXPECT_EQ(gQueueStatusDlg()->Texts().Results().GetRaw(),
                      "VDB-Datei konnte nicht gelesen werden.\n");
            EXPECT_EQ(gUtf8(Frame()->GetTitle()), "ZMC - Vorgang abgeschlossen");
            EXPECT_EQ(gUtf8(sheet.GetBookCtrl()->GetPageText(2)), "Sprache");
            EXPECT_EQ(gUtf8(setupDoc->SetupView()->Sheet()->GetPageText(kTabInput)), " Eingabe");

            gChooseLanguage(sheet, CStringU("English"));
            EXPECT_THAT(gChanges(english, texts()), IsEmpty());
            EXPECT_EQ(gMenuTitles(verification),
                      (std::vector<std::string>{"File", "Edit", "View", "Verification", "Help"}));
            EXPECT_EQ(gUtf8(window->GetShownText(kFieldLayoutStatus)), "Parsed and Flattened");
            EXPECT_EQ(gUtf8(window->GetShownText(kFieldNote)), "0 error(s), 4 warning(s)");
            EXPECT_EQ(gUtf8(gQueueStatusDlg()->GetTitle()), "Queue Status");
            EXPECT_EQ(gUtf8(Frame()->GetTitle()), "ZMC - Process Completed");
            gChooseLanguage(sheet, CStringU("German"));
            gPressButton(sheet, wxID_OK);
        });

    // The log's marks in both languages.
    wxStyledTextCtrl* log = OpenEditor("second.out", "Warnung: eins\nError: zwei\nWarning: drei\n");
    ASSERT_TRUE(log);
    EXPECT_TRUE(gWaitFor([log] { return log->GetStyleAt(0) == kLogStyleWarning; }));
    EXPECT_TRUE(gWaitFor([log] { return log->GetStyleAt(log->PositionFromLine(1)) == kLogStyleError; }));
    EXPECT_TRUE(gWaitFor([log] { return log->GetStyleAt(log->PositionFromLine(2)) == kLogStyleWarning; }));
}

// The verification window's own texts follow a switch and come back: the error and the lines
// of a run the validation refused, and the line and Result of a run whose question the user
// declined; the lines of a run stay as the run wrote them.
TEST_F(LanguageTest, TheVerificationWindowsOwnTextsFollowASwitch)
{
    ASSERT_NE(gApp().ShowVerificationWindow(), nullptr);
    auto* window = dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow());
    ASSERT_TRUE(window);
    window->AddListLine(u"a line of a run", nullptr);
    CZMCDoc* doc =
        OpenSetup(WriteSetup("nosch.vdb", [](TSetup& setup) { setup.files->schematicNetlist.Empty(); }));
    ASSERT_TRUE(doc);
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    Focus(Edit(View(doc), kTabInput, kInputLayoutCellEdit));
    Press(WXK_F5);
    ASSERT_TRUE(gWaitFor([] { return !Boxes().empty(); }));
    gDrainEvents();
    ASSERT_EQ(Boxes().front().text.rfind("Invalid setup", 0), 0u) << Boxes().front().text;
    const auto lines = [window]
    {
        std::vector<std::string> texts;
        const TResultList& list = window->GetModel().GetList();
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            texts.push_back(list.GetText(i).GetRaw());
        return texts;
    };
    const auto result = [window] { return gUtf8(window->GetShownText(kFieldResult)); };
    const std::vector<std::string> english = lines();
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(english[0], "Error: Invalid setup :");
    const std::string englishResult = result();
    EXPECT_EQ(english.back(), "Schematic netlist (Input page): no name");

    ASSERT_TRUE(gApplyUiLanguage(CStringU("German")));
    gDrainEvents();
    ASSERT_EQ(lines().size(), english.size());
    EXPECT_EQ(lines()[0], "Error: Ungültiges Setup:");
    EXPECT_EQ(lines().back(), "Schaltplan-Netzliste (Seite Eingabe): kein Name");
    EXPECT_EQ(result().rfind("Error: Ungültiges Setup:", 0), 0u) << result();
    ASSERT_TRUE(gApplyUiLanguage(CStringU("English")));
    gDrainEvents();
    EXPECT_EQ(lines(), english);
    EXPECT_EQ(result(), englishResult);

    window->StartRun(*doc->Setup().files);
    window->AddListLine(u"a line of a run", nullptr);
    window->RefuseRun(TUiText());
    ASSERT_TRUE(gApplyUiLanguage(CStringU("German")));
    gDrainEvents();
    EXPECT_EQ(lines(), (std::vector<std::string>{"a line of a run", "Der Lauf wurde nicht gestartet."}));
    EXPECT_EQ(result(), "Der Lauf wurde nicht gestartet.");
}

// An open run log keeps its colours whenever a language is chosen: the one applied already
// under another name (the system entry while English is applied, English again) as well as a
// new one, whose marks it then colours too.
TEST_F(LanguageTest, AnOpenRunLogKeepsItsColoursWhenALanguageIsChosen)
{
    wxStyledTextCtrl* log = OpenEditor("run.out", "Warning: one\nError: two\nWarnung: drei\n");
    ASSERT_TRUE(log);
    const auto styles = [log]
    {
        return std::vector<int>{log->GetStyleAt(0), log->GetStyleAt(log->PositionFromLine(1)),
                                log->GetStyleAt(log->PositionFromLine(2))};
    };
    const std::vector<int> english{kLogStyleWarning, kLogStyleError, kLogStyleText};
    ASSERT_TRUE(gWaitFor([&] { return styles() == english; }));
    gRunSettingsSheet(
        [&](TSetupApplicationDlg& sheet)
        {
            gChooseLanguage(sheet, CStringU("Windows"));
            gDrainEvents(200);
            gChooseLanguage(sheet, CStringU("English"));
            gPressButton(sheet, wxID_OK);
        });
    EXPECT_TRUE(gWaitFor([&] { return styles() == english; }));
    gRunSettingsSheet(
        [&](TSetupApplicationDlg& sheet)
        {
            gChooseLanguage(sheet, CStringU("German"));
            gPressButton(sheet, wxID_OK);
        });
    EXPECT_TRUE(gWaitFor([&] { return styles()[0] == kLogStyleWarning && styles()[2] == kLogStyleWarning; }));
}

// The Input page of a setup open during a switch keeps the names of its two groups starting
// at one line, in German (whose labels have other widths) and in English again, where they
// start where they did before.
TEST_F(LanguageTest, TheInputPageKeepsItsNameColumnAcrossASwitch)
{
    CZMCDoc* doc = OpenSetup(WriteSetup("buf.vdb"));
    ASSERT_TRUE(doc);
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    const auto starts = [view]
    {
        std::vector<int> xs;
        for (int id :
             {kInputLayoutNetlistEdit, kInputSchematicNetlistEdit, kInputPrematchEdit, kInputElementDescEdit})
            xs.push_back(Edit(view, kTabInput, id)->GetScreenPosition().x);
        return xs;
    };
    const std::vector<int> english = starts();
    ASSERT_EQ(std::set<int>(english.begin(), english.end()).size(), 1u);
    gRunSettingsSheet(
        [&](TSetupApplicationDlg& sheet)
        {
            gChooseLanguage(sheet, CStringU("German"));
            gDrainEvents();
            const std::vector<int> german = starts();
            EXPECT_EQ(std::set<int>(german.begin(), german.end()).size(), 1u)
                << german[0] << " " << german[1] << " " << german[2] << " " << german[3];
            EXPECT_NE(german[0], english[0]);
            gChooseLanguage(sheet, CStringU("English"));
            gDrainEvents();
            EXPECT_EQ(starts(), english);
            gPressButton(sheet, wxID_OK);
        });
}

// In German the toolkit's standard buttons, its search dialog, the New File and Go To
// dialogs, the queue manager (named as its menu item names it) and the File Open filter
// speak German.
TEST_F(LanguageTest, TheToolkitsTextsAndTheDialogsSpeakTheInterfaceLanguage)
{
    ASSERT_TRUE(gApplyUiLanguage(CStringU("German")));

    TWxPrompts prompts;
    gTestModalRunner().scripts.push_back(
        [](wxDialog& box)
        {
            EXPECT_EQ(gShownLabel(box.FindWindow(wxID_YES)), "Ja");
            EXPECT_EQ(gShownLabel(box.FindWindow(wxID_NO)), "Nein");
            gPressButton(box, wxID_YES);
        });
    EXPECT_EQ(prompts.MessageBox(CStringU("?"), CStringU("ZMC"), kBoxYesNo), kAnswerYes);

    gTestModalRunner().scripts.push_back(
        [](wxDialog& dialog)
        {
            EXPECT_EQ(gUtf8(dialog.GetTitle()), "Neue Datei");
            wxListBox* list = dynamic_cast<TNewFileDlg&>(dialog).List();
            std::vector<std::string> entries;
            for (unsigned i = 0; i < list->GetCount(); ++i)
                entries.push_back(gUtf8(list->GetString(i)));
            EXPECT_EQ(entries,
                      (std::vector<std::string>{"ZMC-Setup", "SPICE-Netzliste", "Text", "Protokolldatei"}));
            EXPECT_EQ(gShownLabel(dialog.FindWindow(wxID_CANCEL)), "Abbrechen");
            gPressButton(dialog, wxID_CANCEL);
        });
    gSendCommand(Frame(), wxID_NEW);
    gDrainEvents();

    gTestModalRunner().scripts.push_back(
        [](wxDialog& dialog)
        {
            EXPECT_EQ(gUtf8(dialog.GetTitle()), "Verifikations-Warteschlange");
            gPressButton(dialog, wxID_CANCEL);
        });
    gSendCommand(Frame(), kCmdQueueManager);
    gDrainEvents();
    EXPECT_EQ(gUtf8(wxMenuItem::GetLabelText(Frame()->GetMenuBar()->GetLabel(kCmdQueueManager))),
              "Verifikations-Warteschlange...");

    gTestPrompts().openAnswers.push_back(std::nullopt);
    gSendCommand(Frame(), wxID_OPEN);
    ASSERT_EQ(gTestPrompts().openRequests.size(), 1u);
    EXPECT_NE(gTestPrompts().openRequests[0].filter.GetRaw().find("Alle Dateien (*.*)|*.*"),
              std::string::npos);

    wxStyledTextCtrl* text = OpenEditor("notes.txt", "one\ntwo\n");
    ASSERT_TRUE(text);
    gTestModalRunner().scripts.push_back(
        [](wxDialog& dialog)
        {
            EXPECT_EQ(gUtf8(dialog.GetTitle()), "Gehe zu Zeile");
            EXPECT_EQ(gShownLabel(dialog.FindWindow(wxID_CANCEL)), "Abbrechen");
            gPressButton(dialog, wxID_CANCEL);
        });
    gSendCommand(Frame(), kCmdGoTo);
    gDrainEvents();

    gSendCommand(Frame(), wxID_FIND);
    gDrainEvents();
    wxFindReplaceDialog* search = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<wxFindReplaceDialog*>(window))
            search = found;
    ASSERT_TRUE(search);
    std::vector<wxString> texts;
    gCollectTexts(search, texts);
    for (const char* german : {"Suchen nach:", "Ganzes Wort", "Groß-/Kleinschreibung beachten",
                               "Suchrichtung", "Aufwärts", "Abwärts", "Suchen...", "Abbrechen"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), wxString::FromUTF8(german)), texts.end()) << german;
    EXPECT_THAT(gEnglishLeft(texts), IsEmpty());
    EXPECT_EQ(gShownLabel(search->FindWindow(wxID_FIND)), "Suchen...");
    EXPECT_EQ(gShownLabel(search->FindWindow(wxID_CANCEL)), "Abbrechen");
    search->Destroy();
    gDrainEvents();
}

// A system language without a catalog: the first entry of the language list names it with
// " - not supported" and the list is wide enough to show that entry whole.
TEST_F(LanguageTest, TheEntryOfAnUnsupportedSystemLanguageShowsWhole)
{
    const char* before = std::getenv("LC_ALL");
    const std::string kept = before ? before : "";
    setenv("LC_ALL", "pt_PT.UTF-8", 1);
    gRunSettingsSheet(
        [](TSetupApplicationDlg& sheet)
        {
            sheet.GetBookCtrl()->SetSelection(2);
            gDrainEvents(50);
            wxChoice* combo = sheet.LanguagePage()->Combo();
            EXPECT_EQ(gUtf8(combo->GetString(0)), "System language (currently Portuguese - not supported)");
            EXPECT_GE(combo->GetSize().x, combo->GetBestSize().x);
            EXPECT_GT(combo->GetSize().x, combo->GetTextExtent(combo->GetString(0)).x);
            gPressButton(sheet, wxID_CANCEL);
        });
    if (before)
        setenv("LC_ALL", kept.c_str(), 1);
    else
        unsetenv("LC_ALL");
}
