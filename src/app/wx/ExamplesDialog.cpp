// The examples dialog.
#include "app/wx/ExamplesDialog.h"

#include "app/wx/DocManager.h"
#include "app/wx/ZmcApp.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// Builds a modal dialog around a target folder and a start-up choice, then acts on what the user
// left in it. gSetupExamplesDialog decides whether to show it, runs it, and reads the results from
// the dialog object once the modal loop has ended. OnInstall checks the source, the target and the
// conflicts in that order, and only a successful copy ends the dialog with wxID_OK. The copy's
// outcome stays in m_copied, from which the caller takes the setup to open.
constexpr int kBorder = 12;
constexpr int kTextWidth = 440;

// Every name gets its own indented line with a closing newline, so "a" and "b" give two lines. The
// newline after %s in the question then leaves a blank line before "Replace them?".
CStringU gJoinLines(const std::vector<CStringU>& names)
{
    CStringU text;
    for (const CStringU& name : names)
        text += CStringU("    ") + name + CStringU("\n");
    return text;
}

} // namespace

TExamplesDlg::TExamplesDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, gTrWx(u"__$$Translatable$$_Setup Examples"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "SetupExamples")
{
    auto* heading = new wxStaticText(this, wxID_ANY, gTrWx(u"__$$Translatable$$_Install examples"));
    heading->SetFont(heading->GetFont().Bold().Scaled(1.2f));
    auto* text = new wxStaticText(
        this, wxID_ANY,
        gTrWx(u"__$$Translatable$$_The examples are small comparisons that run at once: a layout and a "
              u"schematic netlist of a buffer, and a setup that compares them. Choose a folder to copy them "
              u"to; the setup then opens, ready to run with Run (F5)."));
    // Wrapping has to come before SetSizerAndFit, which takes the text's wrapped size to work out
    // the size of the dialog.
    text->Wrap(FromDIP(kTextWidth));
    m_folder = new wxTextCtrl(this, wxID_ANY, gToWx(gDefaultExamplesTarget()));
    m_folder->SetMinSize(FromDIP(wxSize(300, -1)));
    auto* browse = new wxButton(this, wxID_ANY, gTrWx(u"__$$Translatable$$_&Browse..."));
    m_notAtStart =
        new wxCheckBox(this, wxID_ANY, gTrWx(u"__$$Translatable$$_&Do not show this dialog at start"));
    // The box states the opposite of the stored setting, so the value is negated here and again
    // when it is stored.
    m_notAtStart->SetValue(!gIsExamplesDialogAtStart());

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(new wxStaticText(this, wxID_ANY, gTrWx(u"__$$Translatable$$_&Folder:")), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    folderRow->Add(browse, 0, wxALIGN_CENTER_VERTICAL);

    auto* buttons = new wxStdDialogButtonSizer;
    auto* install = new wxButton(this, wxID_OK, gTrWx(u"__$$Translatable$$_&Install and Open"));
    install->SetDefault();
    buttons->AddButton(install);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, gTrWx(u"__$$Translatable$$_Close")));
    buttons->Realize();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(kBorder));
    sizer->Add(text, 0, wxALL, FromDIP(kBorder));
    sizer->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(kBorder));
    sizer->Add(m_notAtStart, 0, wxALL, FromDIP(kBorder));
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(kBorder));
    SetSizerAndFit(sizer);
    SetMinSize(GetSize());
    CentreOnParent();

    // NOTE: the first button has the keyboard, so that Return installs and the folder's
    // text is not shown selected.
    install->SetFocus();
    // This handler runs ahead of wxDialog's own one for wxID_OK and does not skip the event, so an
    // early return in OnInstall leaves the dialog open. wxID_CANCEL has no handler here and closes
    // it in the standard way.
    Bind(wxEVT_BUTTON, &TExamplesDlg::OnInstall, this, wxID_OK);
    browse->Bind(wxEVT_BUTTON, &TExamplesDlg::OnBrowse, this);
}

void TExamplesDlg::OnBrowse(wxCommandEvent&)
{
    wxDirDialog chooser(this, gTrWx(u"__$$Translatable$$_Choose the folder for the examples"),
                        m_folder->GetValue(), wxDD_DEFAULT_STYLE);
    // Cancelling the chooser keeps the typed folder. ChangeValue sets the text without sending a
    // text event.
    if (gRunModal(chooser) == wxID_OK)
        m_folder->ChangeValue(chooser.GetPath());
}

void TExamplesDlg::OnInstall(wxCommandEvent&)
{
    const CStringU source = gBundledExamplesFolder();
    if (source.IsEmpty() || gExampleFiles(source).empty())
    {
        gMessageBox(gTranslateU(u"__$$Translatable$$_No examples were found beside the program."),
                    kBoxOk | kBoxIconError);
        return;
    }
    // Spaces at both ends are dropped first, so a field holding only blanks counts as empty.
    const CStringU target = gFromWx(m_folder->GetValue().Strip(wxString::both));
    if (target.IsEmpty())
    {
        gMessageBox(gTranslateU(u"__$$Translatable$$_Please choose a folder for the examples."),
                    kBoxOk | kBoxIconWarning);
        return;
    }
    // NOTE: a file the user changed in an earlier copy is never replaced without asking.
    const std::vector<CStringU> conflicts = gExampleConflicts(source, target);
    // Without conflicts no question is asked. An answer other than Yes returns before anything is
    // copied, and the user can pick another folder.
    if (!conflicts.empty() &&
        gMessageBox(
            gFormat(gTranslateU(u"__$$Translatable$$_These files in %s differ from the examples:\n\n%s\n"
                                u"Replace them?"),
                    target, gJoinLines(conflicts)),
            kBoxYesNo | kBoxIconQuestion) != kAnswerYes)
        return;
    // m_copied is filled by this call and also names the file that failed, which the message
    // shows.
    if (!gCopyExamples(source, target, m_copied))
    {
        gMessageBox(
            gFormat(gTranslateU(u"__$$Translatable$$_Could not write %s.\n\nPlease choose another folder."),
                    m_copied.failedFile),
            kBoxOk | kBoxIconError);
        return;
    }
    EndModal(wxID_OK);
}

void gSetupExamplesDialog(bool isFromMenu)
{
    // A request from the menu ignores the stored setting; a start with the setting off ends here,
    // before a dialog is created.
    if (!isFromMenu && !gIsExamplesDialogAtStart())
        return;
    // NOTE: a start that opened a document (a setup named on the command line, a file
    // handed over) has work of its own: the offer of examples would only stand in its way.
    if (!isFromMenu && gApp().DocManager() && !gApp().DocManager()->GetDocuments().empty())
        return;
    TExamplesDlg dialog(gDialogParent());
    const int result = gRunModal(dialog);
    gSetExamplesDialogAtStart(!dialog.NotAtStart()->GetValue());
    // The result is tested as well as the list, so closing the dialog after a failed copy opens
    // nothing. The check for an empty list guards front(), and only the first setup is opened.
    if (result == wxID_OK && !dialog.CopiedSetups().empty())
        gApp().OpenFileByType(dialog.CopiedSetups().front());
}
