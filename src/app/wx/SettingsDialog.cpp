// The application settings dialog, its three pages and the command that runs it.
#include "app/wx/SettingsDialog.h"

#include "app/EditorSettings.h"
#include "app/wx/EditorStyles.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ToolkitCatalog.h"
#include "app/wx/ZmcApp.h"
#include "results/wx/VerificationWnd.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Search.h"
#include "ui/wx/Menus.h"
#include "ui/wx/WindowTexts.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include <algorithm>

namespace
{

constexpr int kPageBorder = 12;

// The styles' names as the list shows them, in the order of kTextStyleNames (the names
// they are stored by).
constexpr const char16_t* kStyleDisplayNames[] = {
    u"__$$Translatable$$_Verify Report",
    u"__$$Translatable$$_SPICE",
    u"__$$Translatable$$_Text",
    u"__$$Translatable$$_Log",
};
// The list row doubles as the index into kTextStyleNames, m_fonts and m_stored, so both name
// tables need the same length. The order is not checked here: a name moved in one table must be
// moved in the other too.
static_assert(std::size(kStyleDisplayNames) == std::size(kTextStyleNames));

} // namespace

int TSetupApplicationDlg::s_lastActivePage = 0;

bool gApplyUiLanguage(const CStringU& name)
{
    // Names that differ only in case count as the same language, so choosing the current one again
    // rebuilds no menu and relabels no window.
    if (gUtf8CompareNoCase(name.GetUtf8(), gGetLanguage().GetUtf8()) == 0)
        return true;
    // Taken before gSetLanguage switches the catalog: gRetranslate below needs the catalog that
    // the labels now on screen were made with.
    const TMessageCatalog* previous = gCurrentCatalog();
    if (!gSetLanguage(name))
        return false;
    gInstallToolkitCatalog();
    // The language and the toolkit's catalog are already switched at this point; false here means
    // that the menus and windows were not redone.
    if (!gApp().MainFrame())
        return false;
    gApp().ReloadMenus();
    // Every window open follows, dialogs (this one among them) included.
    gRelabelAllWindows([previous](const wxString& shown)
                       { return gToWx(gRetranslate(gFromWx(shown), previous)); });
    // The Window menus made anew list the open windows under their new titles at once.
    gUpdateWindowLists(gApp().MainFrame());
    return true;
}

// ---- the text-editor page ----

TTextEditorPage::TTextEditorPage(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    // The row number is the stored value itself, since SaveSettings writes GetSelection()
    // unchanged. The order of these texts therefore has to follow the kAutoLoad constants.
    const wxString choices[] = {
        gTrWx(u"__$$Translatable$$_&Reload them"),
        gTrWx(u"__$$Translatable$$_&Ask which to reload"),
        gTrWx(u"__$$Translatable$$_&Leave them as they are"),
    };
    m_autoLoad = new wxRadioBox(this, wxID_ANY, gTrWx(u"__$$Translatable$$_Open files changed on disk"),
                                wxDefaultPosition, wxDefaultSize, static_cast<int>(std::size(choices)),
                                choices, 1, wxRA_SPECIFY_COLS);
    const int mode = gGetRegistryAutoLoad();
    // A stored number outside the known modes is shown as "Ask". As SaveSettings writes without
    // comparing, the next OK replaces that number with the mode shown.
    m_autoLoad->SetSelection(mode >= kAutoLoadReload && mode <= kAutoLoadNever ? mode : kAutoLoadAsk);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_autoLoad, 0, wxEXPAND | wxALL, FromDIP(kPageBorder));
    SetSizer(sizer);
}

void TTextEditorPage::SaveSettings()
{
    gSetRegistryAutoLoad(m_autoLoad->GetSelection());
}

// ---- the text-style page ----

TTextStylePage::TTextStylePage(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    // Both arrays start equal: the controls edit m_fonts, while m_stored stays as the baseline
    // that ApplyChanges compares with. They are filled first because ShowStyle(0) below already
    // reads m_fonts.
    for (std::size_t i = 0; i < kStyleCount; ++i)
        m_fonts[i] = m_stored[i] = gReadStyleFont(kTextStyleNames[i]);

    m_styles = new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(160, 120)));
    for (const char16_t* name : kStyleDisplayNames)
        m_styles->Append(gTrWx(name));
    // NOTE: the default faces are offered first even where no face of that name is
    // installed: fontconfig draws them with their installed equivalent.
    wxArrayString faces = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, true);
    // Sorting comes before the two inserts, which would otherwise be sorted in among the rest.
    // Each insert goes to position 0, so the one made last, Courier New, heads the list and MS
    // Gothic follows.
    faces.Sort();
    faces.Insert("MS Gothic", 0);
    faces.Insert("Courier New", 0);
    // The box is not read-only, so a face that is not in the list can be typed; this is why its
    // text is stripped of outer spaces wherever it is read.
    m_face = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(220, -1)), faces);
    m_size = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 6,
                            72, kDefaultFontSize);
    m_resolved = new wxStaticText(this, wxID_ANY, wxString());

    auto* fields = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    fields->Add(new wxStaticText(this, wxID_ANY, gTrWx(u"__$$Translatable$$_&Font:")), 0,
                wxALIGN_CENTER_VERTICAL);
    fields->Add(m_face, 1, wxEXPAND);
    // Fills the first cell of the grid's second row, so that the "Drawn with" line stands under
    // the face box and not under its label.
    fields->AddSpacer(0);
    fields->Add(m_resolved, 0);
    fields->Add(new wxStaticText(this, wxID_ANY, gTrWx(u"__$$Translatable$$_&Size:")), 0,
                wxALIGN_CENTER_VERTICAL);
    fields->Add(m_size, 0);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* list = new wxBoxSizer(wxVERTICAL);
    list->Add(new wxStaticText(this, wxID_ANY, gTrWx(u"__$$Translatable$$_St&yles:")), 0, wxBOTTOM,
              FromDIP(4));
    list->Add(m_styles, 1, wxEXPAND);
    row->Add(list, 0, wxEXPAND | wxRIGHT, FromDIP(kPageBorder));
    row->Add(fields, 1, wxTOP, FromDIP(18));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND | wxALL, FromDIP(kPageBorder));
    SetSizer(sizer);

    m_styles->SetSelection(0);
    // SetSelection sends no list event, so the controls are filled by hand for the first style.
    ShowStyle(0);
    m_styles->Bind(wxEVT_LISTBOX,
                   [this](wxCommandEvent&)
                   {
                       // The edits must be taken before the next style is shown. Going from row 0
                       // to row 2 with the size at 14, TakeControls puts 14 into m_fonts[0], then
                       // ShowStyle sets m_shown to 2 and loads m_fonts[2]. In the reverse order
                       // the 14 would be overwritten and lost.
                       TakeControls();
                       ShowStyle(m_styles->GetSelection());
                   });
    m_face->Bind(wxEVT_TEXT, [this](wxCommandEvent&)
                 { ShowResolvedFace(gFromWx(m_face->GetValue().Strip(wxString::both))); });
    Bind(EVT_LANGUAGE_CHANGED,
         [this](TLanguageChangedEvent& event)
         {
             event.Skip();
             ShowResolvedFace(gFromWx(m_face->GetValue().Strip(wxString::both)));
         });
}

void TTextStylePage::ShowStyle(int index)
{
    // A list box reports -1 when no row is selected. Returning early leaves m_shown at a valid
    // row, which TakeControls relies on because it indexes without a check.
    if (index < 0 || index >= static_cast<int>(kStyleCount))
        return;
    m_shown = index;
    // ChangeValue, unlike SetValue, sends no text event, so the wxEVT_TEXT handler does not run
    // and the resolved face is refreshed explicitly below.
    m_face->ChangeValue(gToWx(m_fonts[static_cast<std::size_t>(index)].face));
    m_size->SetValue(m_fonts[static_cast<std::size_t>(index)].size);
    ShowResolvedFace(m_fonts[static_cast<std::size_t>(index)].face);
}

void TTextStylePage::ShowResolvedFace(const CStringU& face)
{
    m_resolved->SetLabel(
        gToWx(gFormat(gTranslateU(u"__$$Translatable$$_Drawn with %s"), gResolveFontFace(face))));
}

void TTextStylePage::TakeControls()
{
    TStyleFont& font = m_fonts[static_cast<std::size_t>(m_shown)];
    const CStringU face = gFromWx(m_face->GetValue().Strip(wxString::both));
    // NOTE: an emptied face field keeps the face the style had.
    if (!face.IsEmpty())
        font.face = face;
    font.size = m_size->GetValue();
}

bool TTextStylePage::ApplyChanges()
{
    // Edits reach m_fonts when another row is selected; those of the style still on show have to
    // be collected here or OK would drop them.
    TakeControls();
    bool isChanged = false;
    // Styles are compared one by one and an untouched one is not written, so a face that came from
    // a default is not stored merely because the sheet was closed with OK.
    for (std::size_t i = 0; i < kStyleCount; ++i)
        if (!(m_fonts[i].face == m_stored[i].face) || m_fonts[i].size != m_stored[i].size)
        {
            gWriteStyleFont(kTextStyleNames[i], m_fonts[i]);
            m_stored[i] = m_fonts[i];
            isChanged = true;
        }
    if (isChanged)
        gApplyEditorSettingsToAllViews();
    return isChanged;
}

// ---- the language page ----

CSetupLanguagePage::CSetupLanguagePage(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    m_combo = new wxChoice(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, gTrWx(u"__$$Translatable$$_Language")), 0,
               wxLEFT | wxRIGHT | wxTOP, FromDIP(kPageBorder));
    sizer->Add(m_combo, 0, wxALL, FromDIP(kPageBorder));
    SetSizer(sizer);
    // Set before the list is filled, because FillLanguageCombo passes it to gBuildLanguageChoices.
    // It then stays fixed while the page lives, as the reference for IsLanguageChanged.
    m_languageAtStart = gGetLanguage();
    FillLanguageCombo();
    m_combo->Bind(wxEVT_CHOICE, &CSetupLanguagePage::OnSelChangeLanguage, this);
    Bind(EVT_LANGUAGE_CHANGED,
         [this](TLanguageChangedEvent& event)
         {
             event.Skip();
             ShowEntries();
         });
}

void CSetupLanguagePage::FillLanguageCombo()
{
    m_choices = gBuildLanguageChoices(InstalledLanguages(), gGetSystemLanguage(), m_languageAtStart);
    wxWindowUpdateLocker noRedraw(m_combo);
    m_combo->Clear();
    for (const CStringU& entry : m_choices.entries)
        m_combo->Append(gToWx(entry));
    m_combo->SetSelection(m_choices.selection);
    FitCombo();
}

void CSetupLanguagePage::FitCombo()
{
    // NOTE: at least 300 pixels wide, and as wide as its longest entry (the system entry
    // of a language without a catalog is long).
    m_combo->InvalidateBestSize();
    // The best size is cached, hence the invalidation above after the entries change. At normal
    // scale a best width of 420 gives 420, and one of 180 gives 300; -1 leaves the height to the
    // control.
    m_combo->SetMinSize(wxSize(std::max(FromDIP(300), m_combo->GetBestSize().x), -1));
}

TLanguageMap CSetupLanguagePage::InstalledLanguages()
{
    TLanguageMap languages;
    gGetLanguageSource().EnumerateLanguages(gTranslationFolder(), languages);
    return languages;
}

void CSetupLanguagePage::ShowEntries()
{
    // NOTE: the list keeps its entries and its choice, which may be the one being handled
    // right now; only their texts follow the new language.
    const TLanguageChoices choices =
        gBuildLanguageChoices(InstalledLanguages(), gGetSystemLanguage(), m_languageAtStart);
    // The translation folder is read anew on each call, so the languages found may differ from
    // those listed. New texts could then land on the wrong rows, so the old list is kept whole.
    if (choices.languages != m_choices.languages || m_combo->GetCount() != choices.entries.size())
        return;
    m_choices.entries = choices.entries;
    m_choices.systemEntry = choices.systemEntry;
    for (std::size_t i = 0; i < choices.entries.size(); ++i)
        m_combo->SetString(static_cast<unsigned>(i), gToWx(choices.entries[i]));
    FitCombo();
}

void CSetupLanguagePage::OnSelChangeLanguage(wxCommandEvent&)
{
    // An entry that yields no language is ignored: nothing is applied or stored.
    const CStringU language = gLanguageOfEntry(m_choices, m_combo->GetSelection());
    if (language.IsEmpty())
        return;
    gApplyUiLanguage(language);
    gStoreLanguage(language);
}

bool CSetupLanguagePage::IsLanguageChanged() const
{
    // Compares with the language in force, not with the steps taken: switching to another language
    // and back to the first gives false.
    return gUtf8CompareNoCase(m_languageAtStart.GetUtf8(), gGetLanguage().GetUtf8()) != 0;
}

// ---- the sheet ----

TSetupApplicationDlg::TSetupApplicationDlg(wxWindow* parent, const wxString& caption)
    : m_initialFace(gReadStoredStyleFace(kVerifyReportStyle))
{
    // The base class was default-constructed, so the window and its book exist from this call on;
    // the pages below need the book as their parent.
    Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "SetupApplication");
    // NOTE: the standard buttons are labelled in the interface language when the sheet runs
    // (gRunModal).
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    m_editorPage = new TTextEditorPage(book);
    m_stylePage = new TTextStylePage(book);
    m_languagePage = new CSetupLanguagePage(book);
    book->AddPage(m_editorPage, gTrWx(u"__$$Translatable$$_Editor"));
    book->AddPage(m_stylePage, gTrWx(u"__$$Translatable$$_Text Styles"));
    book->AddPage(m_languagePage, gTrWx(u"__$$Translatable$$_Language"));
    LayoutDialog();
    // With three pages the range is 0 to 2. A book without a selected page reports -1, which
    // becomes 0 here.
    const int last = std::clamp(s_lastActivePage, 0, static_cast<int>(book->GetPageCount()) - 1);
    book->SetSelection(static_cast<std::size_t>(last));
    Bind(wxEVT_BUTTON, &TSetupApplicationDlg::OnOK, this, wxID_OK);
}

// Replaces the dialog's own handling of OK, as the event is not skipped; validation, data transfer
// and ending the modal loop therefore have to happen here.
void TSetupApplicationDlg::OnOK(wxCommandEvent&)
{
    wxBookCtrlBase* book = GetBookCtrl();
    s_lastActivePage = book->GetSelection();
    wxWindow* active = book->GetCurrentPage();
    // When the active page refuses, the sheet stays open and none of the settings below has been
    // saved.
    if (active && (!active->Validate() || !active->TransferDataFromWindow()))
        return;
    m_editorPage->SaveSettings();
    // Has to run before the stored face is read again below, or a face just edited would not be
    // noticed.
    m_areStylesChanged = m_stylePage->ApplyChanges();
    m_isLanguageChanged = m_languagePage->IsLanguageChanged();
    // NOTE: the stored faces are compared, so that a default face that follows a new
    // language does not count as the user's choice.
    m_isFontChanged = !(gReadStoredStyleFace(kVerifyReportStyle) == m_initialFace);
    EndModal(wxID_OK);
}

// ---- the command ----

void gRunSetupApplication()
{
    TSetupApplicationDlg dialog(gDialogParent(), gTrWx(u"__$$Translatable$$_Setup Application"));
    const int result = gRunModal(dialog);
    // A chosen face outranks a language change: when both happened, this branch alone runs and the
    // face is not replaced by the new language's default. After Cancel all three flags are still
    // false, so the function returns without touching the results list.
    if (dialog.GetFontChanged())
    {
        if (result == wxID_OK)
            gSetVerificationFontChosen(true);
    }
    else if (dialog.GetLanguageChanged())
    {
        gSetVerificationFontChosen(false);
        const CStringU face = gGetDefaultFontName();
        // The whole font is read and just its face replaced, so the style's size survives the
        // change of language.
        TStyleFont font = gReadStyleFont(kVerifyReportStyle);
        if (!(face == font.face))
        {
            font.face = face;
            gWriteStyleFont(kVerifyReportStyle, font);
        }
    }
    if (!dialog.GetFontChanged() && !dialog.GetLanguageChanged() && !dialog.AreStylesChanged())
        return;
    if (auto* results = dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow()))
    {
        // Read after the branches above, so that the list gets the face they may just have
        // written.
        const TStyleFont font = gGetVerificationFont();
        results->SetListFont(font.face, font.size);
    }
}
