// Message boxes, button boxes and file dialogs of the toolkit, and the modal runner.
#include "app/wx/WxPrompts.h"

#include "app/wx/WxText.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Path.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

namespace
{

// Implements the prompt services on toolkit dialogs: a call turns the program's style flags and
// texts into toolkit values, shows a modal dialog over the window gDialogParent picks, and maps
// the result back. Message boxes pass through gToolkitStyle on the way in and gAnswerOf on the way
// out; file dialogs clean their filter with gToolkitFilter and report a path only after OK.
// gRunModal is a separate route: it shows a caller's dialog through a replaceable runner, while
// the boxes here call ShowModal themselves.
const char16_t* const kTextReplaceFile = u"__$$Translatable$$_%s already exists.\nDo you want to replace it?";

// The button and icon parts of the style each hold one value, so each is masked out and compared
// whole. For example, kBoxYesNo | kBoxIconWarning gives wxCENTRE | wxYES_NO | wxICON_WARNING; an
// unknown button value falls back to OK, an unknown icon value to no icon.
long gToolkitStyle(unsigned style)
{
    long result = wxCENTRE;
    switch (style & kBoxButtonMask)
    {
    case kBoxOkCancel:
        result |= wxOK | wxCANCEL;
        break;
    case kBoxYesNo:
        result |= wxYES_NO;
        break;
    case kBoxYesNoCancel:
        result |= wxYES_NO | wxCANCEL;
        break;
    default:
        result |= wxOK;
        break;
    }
    switch (style & kBoxIconMask)
    {
    case kBoxIconError:
        result |= wxICON_ERROR;
        break;
    case kBoxIconQuestion:
        result |= wxICON_QUESTION;
        break;
    case kBoxIconWarning:
        result |= wxICON_WARNING;
        break;
    case kBoxIconInformation:
        result |= wxICON_INFORMATION;
        break;
    default:
        break;
    }
    return result;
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

// Unlike gToolkitStyle, an unknown or absent icon becomes the information picture, because
// TButtonBox always shows a bitmap.
wxArtID gArtOfIcon(unsigned icon)
{
    switch (icon & kBoxIconMask)
    {
    case kBoxIconError:
        return wxART_ERROR;
    case kBoxIconQuestion:
        return wxART_QUESTION;
    case kBoxIconWarning:
        return wxART_WARNING;
    default:
        return wxART_INFORMATION;
    }
}

// A box with a text and buttons of its own; ends with the button's index.
class TButtonBox : public wxDialog
{
public:
    TButtonBox(wxWindow* parent, const CStringU& text, const CStringU& caption, unsigned icon,
               const std::vector<CStringU>& buttons)
        : wxDialog(parent, wxID_ANY, gToWx(caption))
    {
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        top->Add(
            new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(gArtOfIcon(icon), wxART_MESSAGE_BOX)),
            0, wxALL, 12);
        auto* label = new wxStaticText(this, wxID_ANY, gToWx(text));
        // Wrapped before SetSizerAndFit below, so that the box is sized for the wrapped lines.
        label->Wrap(FromDIP(420));
        top->Add(label, 1, wxTOP | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 12);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddStretchSpacer();
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            // Ids above wxID_HIGHEST keep the buttons clear of stock ids such as wxID_CANCEL,
            // which the toolkit handles itself. The answer is the index, not the id: three buttons
            // end the box with 0, 1 or 2.
            auto* button = new wxButton(this, wxID_HIGHEST + 1 + static_cast<int>(i), gToWx(buttons[i]));
            if (i == 0)
                button->SetDefault();
            button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { EndModal(static_cast<int>(i)); });
            row->Add(button, 0, wxLEFT, 6);
        }
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(top, 1, wxEXPAND);
        all->Add(row, 0, wxEXPAND | wxALL, 10);
        SetSizerAndFit(all);
        // Escape presses no button; closing the window ends the box with -1, which is no button's
        // index.
        SetEscapeId(wxID_NONE);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(-1); });
        CentreOnParent();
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
    // The active window may be a control inside a frame, so its top-level window becomes the
    // parent.
    if (wxWindow* active = wxGetActiveWindow())
        return wxGetTopLevelParent(active);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

CStringU gToolkitFilter(const CStringU& filter)
{
    // Trailing bars would read as empty entries after the description and pattern pairs:
    // "Text|*.txt||" becomes "Text|*.txt".
    std::string text = filter.GetRaw();
    while (!text.empty() && text.back() == '|')
        text.pop_back();
    return CStringU::FromRaw(text);
}

int TWxPrompts::MessageBox(const CStringU& text, const CStringU& caption, unsigned style)
{
    wxMessageDialog box(gDialogParent(), gToWx(text), gToWx(caption), gToolkitStyle(style));
    return gAnswerOf(box.ShowModal(), style);
}

int TWxPrompts::ChooseButton(const CStringU& text, const CStringU& caption, unsigned icon,
                             const std::vector<CStringU>& buttons)
{
    TButtonBox box(gDialogParent(), text, caption, icon, buttons);
    return box.ShowModal();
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
    // The request counts filters from 1, the toolkit from 0: 3 selects index 2, while 0 and 1 both
    // select the first.
    dialog.SetFilterIndex(request.filterIndex > 1 ? request.filterIndex - 1 : 0);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = gFromWx(dialog.GetPath());
    // Stored before the replace question below, so path and filterIndex are already changed when a
    // No there returns false.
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
    // The runner is not owned and must outlive its registration; the caller can put the returned
    // one back, and null restores the default.
    TModalRunner* previous = gRegisteredRunner;
    gRegisteredRunner = runner;
    return previous;
}

int gRunModal(wxDialog& dialog)
{
    static TDefaultModalRunner defaultRunner;
    return (gRegisteredRunner ? *gRegisteredRunner : defaultRunner).RunModal(dialog);
}
