// Window tests of the application settings dialog (View > Application...) and the examples
// dialog: switching the interface language, Cancel after a switch, the page the dialog
// reopens at, the styles' fonts and the windows that follow them, and copying and opening
// the examples.
#include "app/wx/SettingsDialog.h"

#include "app/ExampleSetups.h"
#include "app/UiLanguage.h"
#include "app/wx/DocManager.h"
#include "app/wx/ExamplesDialog.h"
#include "app/wx/MainFrame.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"
#include "gui/GuiTestSupport.h"
#include "results/wx/ListWindow.h"
#include "results/wx/VerificationWnd.h"
#include "ui/CommandRules.h"
#include "util/Registry.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace
{

const char16_t* const kLanguageKey = u"Software\\Quenby EDA\\Plexa\\General";

std::string gStoredLanguage()
{
    CStringW name;
    if (!gRegReadString(kRegCurrentUser, kLanguageKey, u"UserInterfaceLanguageZMC", &name))
        return "(none)";
    return CStringU(name).GetRaw();
}

// Gives the control the keyboard focus.
void gFocus(wxWindow* window)
{
    window->SetFocus();
    EXPECT_TRUE(gWaitFor([window] { return wxWindow::FindFocus() == window; })) << "no focus";
}

// Types the text into the focused field from the keyboard, replacing what it held.
void gRetype(const char* text)
{
    wxUIActionSimulator input;
    input.Char('a', wxMOD_CONTROL);
    input.Text(text);
    gDrainEvents(50);
}

// Takes the catalogs from the folder while it lives.
struct TTranslationFolderScope
{
    explicit TTranslationFolderScope(const std::filesystem::path& folder)
    {
        gSetTranslationFolder(CStringU(folder.string().c_str()));
    }
    ~TTranslationFolderScope() { gSetTranslationFolder(CStringU()); }
};

class SettingsDialogTest : public TGuiTest
{
protected:
    void TearDown() override
    {
        gApplyUiLanguage(CStringU("English"));
        TGuiTest::TearDown();
    }

    CMainFrame* Frame() { return gApp().MainFrame(); }
    std::string MenuTitle(size_t index)
    {
        return wxMenuItem::GetLabelText(Frame()->GetMenuBar()->GetMenuLabel(index)).ToStdString();
    }
};

// Choosing German and OK re-labels the main frame's menus and stores the choice; the
// system entry stores "Windows", English stores "English".
TEST_F(SettingsDialogTest, ChoosingALanguageRelabelsTheMenusAndStoresIt)
{
    Frame()->UpdateCommandStates();
    EXPECT_TRUE(Frame()->GetMenuBar()->IsEnabled(kCmdSetupApplication));
    gRunSettingsSheet(
        [](TSetupApplicationDlg& sheet)
        {
            wxChoice* combo = sheet.LanguagePage()->Combo();
            EXPECT_EQ(combo->GetString(0), "System language (currently English)");
            EXPECT_NE(combo->FindString("German"), wxNOT_FOUND);
            EXPECT_NE(combo->FindString("English"), wxNOT_FOUND);
            gChooseLanguage(sheet, CStringU("German"));
            gPressButton(sheet, wxID_OK);
            EXPECT_TRUE(sheet.GetLanguageChanged());
            EXPECT_FALSE(sheet.GetFontChanged());
        });
    EXPECT_EQ(MenuTitle(0), "Datei");
    EXPECT_EQ(MenuTitle(1), "Ansicht");
    EXPECT_NE(Frame()->GetMenuBar()->FindItem(kCmdSetupApplication), nullptr);
    EXPECT_EQ(Frame()->GetMenuBar()->GetLabel(kCmdSetupApplication), "&Anwendung...");
    EXPECT_EQ(gStoredLanguage(), "German");
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0), "Bereit");

    gRunSettingsSheet(
        [](TSetupApplicationDlg& sheet)
        {
            // The sheet's own texts are now German too.
            EXPECT_EQ(sheet.GetTitle(), "Anwendung einrichten");
            EXPECT_EQ(sheet.FindWindow(wxID_CANCEL)->GetLabel(), "Abbrechen");
            // The list says what it means in German, and names the languages in German.
            wxChoice* combo = sheet.LanguagePage()->Combo();
            EXPECT_EQ(combo->GetString(0).utf8_string(), "Systemsprache (derzeit Englisch)");
            EXPECT_EQ(combo->GetStringSelection(), "Deutsch");
            EXPECT_NE(combo->FindString("Englisch"), wxNOT_FOUND);
            gChooseLanguage(sheet, CStringU("Windows"));
            EXPECT_EQ(gStoredLanguage(), "Windows");
            gChooseLanguage(sheet, CStringU("English"));
            gPressButton(sheet, wxID_OK);
        });
    EXPECT_EQ(MenuTitle(0), "File");
    EXPECT_EQ(gStoredLanguage(), "English");
}

// A catalog that cannot be used (here every entry's texts are the whole file) leaves the
// window in English and names the file: when the stored language is applied, as at the
// start, and when the user chooses the language.
TEST_F(SettingsDialogTest, AnUnusableCatalogLeavesTheWindowInEnglishAndSaysSo)
{
    const std::filesystem::path folder = Folder() / "lang";
    std::filesystem::create_directories(folder);
    const std::uint32_t entries = 4000;
    const std::uint32_t size = 28 + 16 * entries;
    std::string catalog;
    for (const std::uint32_t word : {0x950412deu, 0u, entries, 28u, 28 + 8 * entries, 0u, 0u})
        catalog.append(reinterpret_cast<const char*>(&word), 4);
    for (std::uint32_t i = 0; i < 2 * entries; ++i)
        for (const std::uint32_t word : {size, 0u})
            catalog.append(reinterpret_cast<const char*>(&word), 4);
    std::ofstream(folder / "German.mo", std::ios::binary) << catalog;
    const TTranslationFolderScope scope(folder);
    const std::string message = "The language catalog " + (folder / "German.mo").string() +
                                " cannot be used: it is damaged, cut short or too large.";

    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, kLanguageKey, u"UserInterfaceLanguageZMC", u"German"));
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    gApp().LoadUiLanguage();
    gDrainEvents();
    ASSERT_EQ(gTestPrompts().boxes.size(), 1u);
    EXPECT_EQ(gTestPrompts().boxes[0].text, message);
    EXPECT_EQ(MenuTitle(0), "File");

    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    gRunSettingsSheet(
        [](TSetupApplicationDlg& sheet)
        {
            gChooseLanguage(sheet, CStringU("German"));
            gPressButton(sheet, wxID_OK);
        });
    ASSERT_EQ(gTestPrompts().boxes.size(), 2u);
    EXPECT_EQ(gTestPrompts().boxes[1].text, message);
    EXPECT_EQ(MenuTitle(0), "File");
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0), "Ready");
}

// Cancel closes the sheet but keeps a language already chosen, and reports no change.
TEST_F(SettingsDialogTest, CancelAfterAChangeKeepsTheChange)
{
    gRunSettingsSheet(
        [](TSetupApplicationDlg& sheet)
        {
            gChooseLanguage(sheet, CStringU("German"));
            gPressButton(sheet, wxID_CANCEL);
            EXPECT_FALSE(sheet.GetLanguageChanged());
        });
    EXPECT_EQ(MenuTitle(0), "Datei");
    EXPECT_EQ(gStoredLanguage(), "German");
    EXPECT_EQ(gTestModalRunner().shown.size(), 1u);
}

// The sheet reopens at the page that was active when OK closed it; Cancel does not move it.
// A style's face and size chosen on the style page are stored by name.
TEST_F(SettingsDialogTest, ReopeningShowsTheLastActivePageAndStylesAreStored)
{
    gRunSettingsSheet(
        [](TSetupApplicationDlg& sheet)
        {
            sheet.GetBookCtrl()->SetSelection(1);
            TTextStylePage* page = sheet.StylePage();
            page->Styles()->SetSelection(1);
            wxCommandEvent chosen(wxEVT_LISTBOX, page->Styles()->GetId());
            chosen.SetEventObject(page->Styles());
            chosen.SetInt(1);
            page->Styles()->ProcessWindowEvent(chosen);
            page->Face()->SetValue("DejaVu Sans Mono");
            page->Size()->SetValue(13);
            gPressButton(sheet, wxID_OK);
            EXPECT_FALSE(sheet.GetFontChanged());
        });
    EXPECT_EQ(gReadStyleFont("SPICE").face, CStringU("DejaVu Sans Mono"));
    EXPECT_EQ(gReadStyleFont("SPICE").size, 13);
    EXPECT_EQ(gReadStyleFont(kVerifyReportStyle).face, CStringU("Courier New"));

    gRunSettingsSheet(
        [](TSetupApplicationDlg& sheet)
        {
            EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 1);
            sheet.GetBookCtrl()->SetSelection(0);
            gPressButton(sheet, wxID_CANCEL);
        });
    gRunSettingsSheet(
        [](TSetupApplicationDlg& sheet)
        {
            EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 1);
            sheet.GetBookCtrl()->SetSelection(2);
            gPressButton(sheet, wxID_OK);
        });
    EXPECT_EQ(TSetupApplicationDlg::LastActivePage(), 2);
}

// A face and size typed for the SPICE style, and a size for the results list's style, reach
// at OK the open SPICE editor and the result list, and the editors opened afterwards.
TEST_F(SettingsDialogTest, ChosenFontsReachTheOpenEditorsAndTheResultList)
{
    const auto openNetlist = [this](const char* name)
    {
        return dynamic_cast<TTextDocument*>(
            gApp().DocManager()->OpenWithTemplate(kDocSpice, CStringU(WriteFile(name, "* x\n").string())));
    };
    TTextDocument* open = openNetlist("open.sp");
    ASSERT_TRUE(open);
    ASSERT_NE(gApp().ShowVerificationWindow(), nullptr);
    auto* results = dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow());
    ASSERT_TRUE(results);
    EXPECT_EQ(results->List()->GetFont().GetPointSize(), 10);

    gRunSettingsSheet(
        [](TSetupApplicationDlg& sheet)
        {
            sheet.GetBookCtrl()->SetSelection(1);
            TTextStylePage* page = sheet.StylePage();
            // "Verify Report" is shown first: its size; then, a line down, "SPICE".
            gFocus(page->Size());
            gRetype("14");
            gFocus(page->Styles());
            wxUIActionSimulator().Char(WXK_DOWN);
            EXPECT_TRUE(gWaitFor([page] { return page->Styles()->GetSelection() == 1; }));
            gFocus(page->Face());
            gRetype("DejaVu Sans Mono");
            gFocus(page->Size());
            gRetype("24");
            EXPECT_EQ(page->Face()->GetValue(), "DejaVu Sans Mono");
            gPressButton(sheet, wxID_OK);
        });
    gDrainEvents();
    EXPECT_EQ(open->TextCtrl()->StyleGetSize(wxSTC_STYLE_DEFAULT), 24);
    EXPECT_EQ(open->TextCtrl()->StyleGetFaceName(wxSTC_STYLE_DEFAULT), "DejaVu Sans Mono");
    EXPECT_EQ(results->List()->GetFont().GetPointSize(), 14);
    TTextDocument* later = openNetlist("later.sp");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->TextCtrl()->StyleGetSize(wxSTC_STYLE_DEFAULT), 24);

    results->Frame()->Close();
    gDrainEvents();
}

// The examples offered at start copy into the chosen folder and open the setup; once the
// user has switched them off they no longer show at start, but always from the Help menu.
TEST_F(SettingsDialogTest, TheExamplesDialogCopiesAndOpensASetup)
{
    const std::filesystem::path target = Folder() / "my examples";
    gTestModalRunner().scripts.push_back(
        [&target](wxDialog& dialog)
        {
            auto* examples = dynamic_cast<TExamplesDlg*>(&dialog);
            ASSERT_TRUE(examples);
            EXPECT_FALSE(examples->NotAtStart()->GetValue());
            examples->Folder()->ChangeValue(target.string());
            examples->NotAtStart()->SetValue(true);
            gPressButton(dialog, wxID_OK);
        });
    gSendCommand(Frame(), kCmdSetupExamplesAtStart);
    ASSERT_TRUE(gWaitFor([this] { return Documents().size() == 1; }));
    const wxString opened = Documents().front()->GetFilename();
    EXPECT_TRUE(opened.EndsWith(".vdb")) << opened;
    EXPECT_EQ(std::filesystem::path(opened.ToStdString()).parent_path(), target);
    EXPECT_TRUE(std::filesystem::exists(target / "inverter_layout.sp"));
    EXPECT_FALSE(gIsExamplesDialogAtStart());

    // Switched off: nothing shows at start (an unscripted dialog would fail the test).
    gSendCommand(Frame(), kCmdSetupExamplesAtStart);
    gDrainEvents();
    EXPECT_EQ(gTestModalRunner().shown.size(), 1u);

    gTestModalRunner().scripts.push_back([](wxDialog& dialog) { gPressButton(dialog, wxID_CANCEL); });
    gSendCommand(Frame(), kCmdSetupExamples);
    gDrainEvents();
    EXPECT_EQ(gTestModalRunner().shown.size(), 2u);
    EXPECT_EQ(Documents().size(), 1u);
}

} // namespace
