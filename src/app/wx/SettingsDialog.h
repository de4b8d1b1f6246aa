// The application settings dialog (View > Application...): a property sheet of three pages,
// the text-editor settings, the text styles' fonts and the interface language.
//
// The language page applies a chosen language at once (menus and open windows re-labelled)
// and stores it; Cancel closes the sheet but keeps a language already chosen. OK saves the
// editor settings and the styles and tells the caller whether the language and the results
// face changed. The sheet opens at the page that was active when it was last closed with OK
// in this run of the program.
#pragma once

#include "app/TextStyles.h"
#include "app/UiLanguage.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <array>

class wxChoice;
class wxComboBox;
class wxListBox;
class wxRadioBox;
class wxSpinCtrl;
class wxStaticText;

// Applies a language (empty or "Windows": the system language): nothing happens when it is
// the current one (true); false when the translator refuses it (nothing changes) or there is
// no main frame to re-label; else the menus of every window are rebuilt in it.
bool gApplyUiLanguage(const CStringU& name);

// The text-editor settings: what happens to open texts whose files changed on disk.
class TTextEditorPage : public wxPanel
{
public:
    explicit TTextEditorPage(wxWindow* parent);
    // Stores the page's settings.
    void SaveSettings();
    wxRadioBox* AutoLoad() const { return m_autoLoad; }

private:
    wxRadioBox* m_autoLoad = nullptr;
};

// The fonts of the text styles: a face by name and a size per style.
class TTextStylePage : public wxPanel
{
public:
    explicit TTextStylePage(wxWindow* parent);
    // Stores the styles that changed and has the open editor views take them; true when one
    // did.
    bool ApplyChanges();
    wxListBox* Styles() const { return m_styles; }
    wxComboBox* Face() const { return m_face; }
    wxSpinCtrl* Size() const { return m_size; }

private:
    static constexpr std::size_t kStyleCount = std::size(kTextStyleNames);

    void ShowStyle(int index);
    void ShowResolvedFace(const CStringU& face);
    void TakeControls();

    std::array<TStyleFont, kStyleCount> m_fonts;  // the styles as edited
    std::array<TStyleFont, kStyleCount> m_stored; // the styles as stored when the page opened
    int m_shown = 0;                              // the style the controls show
    wxListBox* m_styles = nullptr;
    wxComboBox* m_face = nullptr;
    wxSpinCtrl* m_size = nullptr;
    wxStaticText* m_resolved = nullptr; // the installed face that draws the chosen one
};

// The interface language: the system entry, English and every installed catalog.
class CSetupLanguagePage : public wxPanel
{
public:
    explicit CSetupLanguagePage(wxWindow* parent);
    // True when the language now differs, ignoring case, from the one at the page's start.
    bool IsLanguageChanged() const;
    wxChoice* Combo() const { return m_combo; }
    // The entries as shown and the languages they stand for.
    const TLanguageChoices& Choices() const { return m_choices; }

private:
    void FillLanguageCombo();
    // The entries in the interface language of the moment.
    void ShowEntries();
    // The list as wide as its longest entry.
    void FitCombo();
    static TLanguageMap InstalledLanguages();
    void OnSelChangeLanguage(class wxCommandEvent& event);

    wxChoice* m_combo = nullptr;
    TLanguageChoices m_choices; // the entries shown
    CStringU m_languageAtStart; // the language applied when the page opened
};

class TSetupApplicationDlg : public wxPropertySheetDialog
{
public:
    TSetupApplicationDlg(wxWindow* parent, const wxString& caption);

    // Set by OK: the language differs from the one at the start, ignoring case.
    bool GetLanguageChanged() const { return m_isLanguageChanged; }
    // Set by OK: the results face differs from the one at the start.
    bool GetFontChanged() const { return m_isFontChanged; }
    // Set by OK: a style's face or size was stored.
    bool AreStylesChanged() const { return m_areStylesChanged; }

    TTextEditorPage* EditorPage() const { return m_editorPage; }
    TTextStylePage* StylePage() const { return m_stylePage; }
    CSetupLanguagePage* LanguagePage() const { return m_languagePage; }

    // The page the next sheet opens at.
    static int LastActivePage() { return s_lastActivePage; }

private:
    void OnOK(class wxCommandEvent& event);

    TTextEditorPage* m_editorPage = nullptr;
    TTextStylePage* m_stylePage = nullptr;
    CSetupLanguagePage* m_languagePage = nullptr;
    bool m_isLanguageChanged = false;
    bool m_isFontChanged = false;
    bool m_areStylesChanged = false;
    CStringU m_initialFace; // the results style's face when the sheet opened

    static int s_lastActivePage;
};

// The "Setup Application" command: runs the sheet, then, when the results face was chosen
// (OK), marks it chosen; when only the language changed, makes the results face follow the
// language again. The results list then takes the font of its style (face and size) when
// it changed.
void gRunSetupApplication();
