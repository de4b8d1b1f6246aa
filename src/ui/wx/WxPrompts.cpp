// Message boxes, button boxes and file dialogs of the toolkit, and the modal runner.
#include "ui/wx/WxPrompts.h"

#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/wx/WindowTexts.h"
#include "ui/wx/WxText.h"
#include "util/Path.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <optional>

namespace
{

const char16_t* const kTextReplaceFile = u"__$$Translatable$$_%s already exists.\nDo you want to replace it?";

// The buttons of a box's style, as the toolkit's standard button set.
long gToolkitButtons(unsigned style)
{
    switch (style & kBoxButtonMask)
    {
    case kBoxOkCancel:
        return wxOK | wxCANCEL;
    case kBoxYesNo:
        return wxYES_NO;
    case kBoxYesNoCancel:
        return wxYES_NO | wxCANCEL;
    default:
        return wxOK;
    }
}

int gAnswerOf(int toolkitId, unsigned style)
{
    switch (toolkitId)
    {
    case wxID_OK:
        return kAnswerOk;
    case wxID_YES:
        return kAnswerYes;
    case wxID_NO:
        return kAnswerNo;
    case wxID_CANCEL:
        return kAnswerCancel;
    default:
        // Closed without a button: Cancel, or No in a Yes/No box.
        return (style & kBoxButtonMask) == kBoxYesNo ? kAnswerNo : kAnswerCancel;
    }
}

// The toolkit's standard icon of a box's style; none for a plain message. A box that asks
// Yes or No without naming an icon is a question.
std::optional<wxArtID> gArtOfIcon(unsigned style)
{
    switch (style & kBoxIconMask)
    {
    case kBoxIconError:
        return wxART_ERROR;
    case kBoxIconQuestion:
        return wxART_QUESTION;
    case kBoxIconWarning:
        return wxART_WARNING;
    case kBoxIconInformation:
        return wxART_INFORMATION;
    default:
        break;
    }
    const unsigned buttons = style & kBoxButtonMask;
    if (buttons == kBoxYesNo || buttons == kBoxYesNoCancel)
        return wxART_QUESTION;
    return std::nullopt;
}

// A box of the prompt services: the icon (when it has one) beside the text, and a row of
// buttons under them.
class TPromptBox : public wxDialog
{
public:
    TPromptBox(wxWindow* parent, const CStringU& text, const CStringU& caption,
               const std::optional<wxArtID>& icon)
        : wxDialog(parent, wxID_ANY, gToWx(caption))
    {
        m_top = new wxBoxSizer(wxHORIZONTAL);
        // NOTE: drawn by the dialog itself: the system's message dialog shows no icon on
        // GTK 3.
        if (icon)
            m_top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(*icon, wxART_MESSAGE_BOX)),
                       0, wxALL, 12);
        auto* label = new wxStaticText(this, wxID_ANY, gToWx(text));
        label->Wrap(FromDIP(420));
        m_top->Add(label, 1, wxTOP | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_VERTICAL | (icon ? 0 : wxLEFT), 12);
    }

protected:
    // Lays the box out with the row of buttons under the text.
    void Finish(wxSizer* row)
    {
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(m_top, 1, wxEXPAND);
        all->Add(row, 0, wxEXPAND | wxALL, 10);
        SetSizerAndFit(all);
        CentreOnParent();
    }

private:
    wxBoxSizer* m_top = nullptr; // icon and text
};

// A message box: the standard buttons of the style; ends with the button's toolkit id.
class TMessageBox : public TPromptBox
{
public:
    TMessageBox(wxWindow* parent, const CStringU& text, const CStringU& caption, unsigned style)
        : TPromptBox(parent, text, caption, gArtOfIcon(style))
    {
        const long buttons = gToolkitButtons(style);
        Finish(CreateStdDialogButtonSizer(buttons));
        // Escape and the close box answer Cancel, or No where there is no Cancel.
        SetEscapeId((buttons & wxCANCEL) ? wxID_CANCEL : (buttons & wxNO) ? wxID_NO : wxID_OK);
        for (const int id : {wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL})
            Bind(
                wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(GetEscapeId()); });
    }
};

// A box with a text and buttons of its own; ends with the button's index.
class TButtonBox : public TPromptBox
{
public:
    TButtonBox(wxWindow* parent, const CStringU& text, const CStringU& caption, unsigned icon,
               const std::vector<CStringU>& buttons)
        : TPromptBox(parent, text, caption, gArtOfIcon(icon).value_or(wxART_INFORMATION))
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddStretchSpacer();
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            auto* button = new wxButton(this, wxID_HIGHEST + 1 + static_cast<int>(i), gToWx(buttons[i]));
            if (i == 0)
                button->SetDefault();
            button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { EndModal(static_cast<int>(i)); });
            row->Add(button, 0, wxLEFT, 6);
        }
        Finish(row);
        SetEscapeId(wxID_NONE);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(-1); });
    }
};

class TDefaultModalRunner : public TModalRunner
{
public:
    int RunModal(wxDialog& dialog) override { return dialog.ShowModal(); }
};

TModalRunner* gRegisteredRunner = nullptr;

} // namespace

wxWindow* gDialogParent()
{
    if (wxWindow* active = wxGetActiveWindow())
        return wxGetTopLevelParent(active);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

CStringU gToolkitFilter(const CStringU& filter)
{
    std::string text = gFilterIgnoringCase(filter).GetRaw();
    while (!text.empty() && text.back() == '|')
        text.pop_back();
    return CStringU::FromRaw(text);
}

int TWxPrompts::MessageBox(const CStringU& text, const CStringU& caption, unsigned style)
{
    TMessageBox box(gDialogParent(), text, caption, style);
    return gAnswerOf(gRunModal(box), style);
}

int TWxPrompts::ChooseButton(const CStringU& text, const CStringU& caption, unsigned icon,
                             const std::vector<CStringU>& buttons)
{
    TButtonBox box(gDialogParent(), text, caption, icon, buttons);
    return gRunModal(box);
}

bool TWxPrompts::ChooseOpenFile(const TFileDialogRequest& request, CStringU& path)
{
    wxFileDialog dialog(gDialogParent(), gToWx(request.title), gToWx(request.folder), gToWx(request.fileName),
                        gToWx(gToolkitFilter(request.filter)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = gFromWx(dialog.GetPath());
    return true;
}

bool TWxPrompts::ChooseSaveFile(TFileDialogRequest& request, CStringU& path)
{
    const long style = wxFD_SAVE | (request.askBeforeReplacing ? wxFD_OVERWRITE_PROMPT : 0);
    wxFileDialog dialog(gDialogParent(), gToWx(request.title), gToWx(request.folder), gToWx(request.fileName),
                        gToWx(gToolkitFilter(request.filter)), style);
    dialog.SetFilterIndex(request.filterIndex > 1 ? request.filterIndex - 1 : 0);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = gFromWx(dialog.GetPath());
    request.filterIndex = dialog.GetFilterIndex() + 1;
    if (!request.defaultExtension.IsEmpty() && !gHasFileExtension(gGetFileName(path)))
    {
        path = gSetFileExtension(path, request.defaultExtension);
        // NOTE: the dialog asked about the name as typed; the name with its extension may
        // be another existing file, which must not be replaced without asking.
        if (request.askBeforeReplacing && wxFileExists(gToWx(path)) &&
            gMessageBox(gFormat(gTranslateU(kTextReplaceFile), path), kBoxYesNo | kBoxIconWarning) !=
                kAnswerYes)
            return false;
    }
    return true;
}

TModalRunner* gSetModalRunner(TModalRunner* runner)
{
    TModalRunner* previous = gRegisteredRunner;
    gRegisteredRunner = runner;
    return previous;
}

int gRunModal(wxDialog& dialog)
{
    gLabelStockButtons(&dialog);
    static TDefaultModalRunner defaultRunner;
    return (gRegisteredRunner ? *gRegisteredRunner : defaultRunner).RunModal(dialog);
}

void gMakeChoosingList(wxDialog& dialog, wxListBox* list)
{
    dialog.Bind(wxEVT_SHOW,
                [list](wxShowEvent& event)
                {
                    event.Skip();
                    if (event.IsShown())
                        list->CallAfter([list] { list->SetFocus(); });
                });
    list->Bind(wxEVT_LISTBOX_DCLICK,
               [&dialog](wxCommandEvent&)
               {
                   wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                   ok.SetEventObject(dialog.FindWindow(wxID_OK));
                   dialog.ProcessWindowEvent(ok);
               });
    list->SetFocus();
}
