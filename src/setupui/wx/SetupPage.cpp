// The setup page base: outcomes applied, controls read and written, layout helpers.
#include "setupui/wx/SetupPage.h"

#include "ui/Prompts.h"
#include "ui/wx/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

// Gives the setup pages their common ground: a scrolled window that finds its controls by id,
// reads and writes them, and carries out what the page rules decide. A page passes a rule's
// outcome to Apply, or runs the rule through LeaveQuietly when the user must not be disturbed. The
// accessors tolerate an id that has no control or one of another kind: reads then give an empty or
// unset result, and writes do nothing.
TSetupPage::TSetupPage(wxWindow* parent, TSetupPageHost& host)
    : wxScrolledWindow(parent, wxID_ANY), m_host(&host)
{
    SetScrollRate(FromDIP(8), FromDIP(8));
}

// Carries out an outcome in a fixed order: mark, text, message, focus. The mark is set even if the
// outcome is refused.
bool TSetupPage::Apply(const TPageOutcome& outcome, int textControl)
{
    if (outcome.isModified)
        Host().MarkPageModified();
    // An explicit text target wins; with 0 the text goes to the control that gets the focus.
    const int textId = textControl ? textControl : outcome.focusControl;
    if (outcome.setsControlText && textId)
        SetText(textId, outcome.controlText);
    if (!outcome.message.IsEmpty())
        gMessageBox(outcome.message,
                    kBoxOk | (outcome.icon == kPageIconExclamation ? unsigned(kBoxIconWarning) : 0u));
    // Set after the message box has closed, as the box takes the focus while it is open.
    if (wxWindow* focus = outcome.focusControl ? Control(outcome.focusControl) : nullptr)
        focus->SetFocus();
    return outcome.isAccepted;
}

// Runs a leave rule without showing anything. When the rule refuses a text and supplies a
// replacement, that is put in and the rule runs again. With two bad texts, round 0 replaces the
// first, round 1 the second, and round 2 can be accepted.
bool TSetupPage::LeaveQuietly(const std::vector<std::pair<int, CStringU*>>& texts,
                              const std::function<TPageOutcome()>& leave)
{
    bool isModified = false;
    // NOTE: each text is put back at most once, so the rule runs at most once more than
    // there are texts.
    for (std::size_t round = 0; round <= texts.size(); ++round)
    {
        const TPageOutcome outcome = leave();
        // A change made in a refused round still counts.
        isModified = isModified || outcome.isModified;
        if (outcome.isAccepted || !outcome.setsControlText)
            break;
        const auto refused =
            std::find_if(texts.begin(), texts.end(),
                         [&outcome](const auto& text) { return text.first == outcome.focusControl; });
        // Stops if the refused control is not among the texts, or if its text already equals the
        // replacement: another round would get the same input.
        if (refused == texts.end() || *refused->second == outcome.controlText)
            break;
        *refused->second = outcome.controlText;
    }
    return isModified;
}

// Searches the descendants too, which is needed because the controls are children of the group
// boxes, not of the page. Returns null for an unknown id.
wxWindow* TSetupPage::Control(int id) const
{
    return FindWindow(id);
}

CStringU TSetupPage::Text(int id) const
{
    auto* edit = dynamic_cast<wxTextCtrl*>(Control(id));
    return edit ? gFromWx(edit->GetValue()) : CStringU();
}

void TSetupPage::SetText(int id, const CStringU& text)
{
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so the typing handlers do not run for it.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(Control(id)))
        edit->ChangeValue(gToWx(text));
}

bool TSetupPage::IsChecked(int id) const
{
    wxWindow* control = Control(id);
    if (auto* box = dynamic_cast<wxCheckBox*>(control))
        return box->IsChecked();
    if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        return radio->GetValue();
    return false;
}

void TSetupPage::SetChecked(int id, bool isChecked)
{
    wxWindow* control = Control(id);
    if (auto* box = dynamic_cast<wxCheckBox*>(control))
        box->SetValue(isChecked);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        radio->SetValue(isChecked);
}

int TSetupPage::Selection(int id) const
{
    auto* choice = dynamic_cast<wxChoice*>(Control(id));
    return choice ? choice->GetSelection() : wxNOT_FOUND;
}

void TSetupPage::SetSelection(int id, int index)
{
    // An index outside the list clears the selection: with three items, 2 selects the last, while
    // 3 or -1 selects none.
    if (auto* choice = dynamic_cast<wxChoice*>(Control(id)))
        choice->SetSelection(index >= 0 && index < static_cast<int>(choice->GetCount()) ? index
                                                                                        : wxNOT_FOUND);
}

void TSetupPage::EnableControl(int id, bool isEnabled)
{
    if (wxWindow* control = Control(id))
        control->Enable(isEnabled);
}

void TSetupPage::CaretToEnd(int id)
{
    if (auto* edit = dynamic_cast<wxTextCtrl*>(Control(id)); edit && !edit->IsEmpty())
        edit->SetInsertionPointEnd();
}

// Calls the handler once the focus has settled on another control of the same window. The control
// must exist when this is called, or nothing is bound.
void TSetupPage::OnFocusLost(int id, std::function<void()> handler)
{
    wxWindow* control = Control(id);
    if (!control)
        return;
    control->Bind(wxEVT_KILL_FOCUS,
                  [this, control, handler = std::move(handler)](wxFocusEvent& event)
                  {
                      // Lets the native control process the loss of focus as well.
                      event.Skip();
                      // Put off until the event is done, because the new focus is not reliably
                      // known during it and the handler may open a message box.
                      CallAfter(
                          [this, control, handler]
                          {
                              // Only a focus that went to another control of this window
                              // checks: one that came back is still editing, one that left
                              // the window leaves the check to the page's leave. A page
                              // whose view is gone checks nothing, nor does a control
                              // disabled meanwhile (the click that moved the focus took
                              // its value out of use and emptied it).
                              wxWindow* focus = wxWindow::FindFocus();
                              if (IsHosted() && control->IsEnabled() && focus && focus != control &&
                                  wxGetTopLevelParent(focus) == wxGetTopLevelParent(this))
                                  handler();
                          });
                  });
}

int TSetupPage::Gap() const
{
    return FromDIP(6);
}

int TSetupPage::GroupGap() const
{
    return FromDIP(12);
}

wxTextCtrl* TSetupPage::AddEdit(wxWindow* parent, int id)
{
    return new wxTextCtrl(parent, id);
}

wxCheckBox* TSetupPage::AddCheckBox(wxWindow* parent, int id, const char16_t* label)
{
    return new wxCheckBox(parent, id, gTrWx(label));
}

wxChoice* TSetupPage::AddChoice(wxWindow* parent, int id, const std::vector<CStringU>& items)
{
    auto* choice = new wxChoice(parent, id);
    for (const CStringU& item : items)
        choice->Append(gToWx(item));
    return choice;
}

wxButton* TSetupPage::AddButton(wxWindow* parent, int id, const char16_t* label)
{
    return new wxButton(parent, id, gTrWx(label));
}

wxStaticText* TSetupPage::AddLabel(wxWindow* parent, const char16_t* label)
{
    return new wxStaticText(parent, wxID_ANY, gTrWx(label));
}

// Gives all the windows the width of the widest: best widths of 40, 72 and 55 become a minimum of
// 72. The heights are left to the controls.
void TSetupPage::AlignWidths(const std::vector<wxWindow*>& windows)
{
    int width = 0;
    for (wxWindow* window : windows)
        width = std::max(width, window->GetBestSize().x);
    for (wxWindow* window : windows)
        window->SetMinSize(wxSize(width, -1));
}

void TSetupPage::SetPageSizer(wxSizer* sizer)
{
    SetSizer(sizer);
    // NOTE: the scrolled area takes the sizer's size at once, so that no layout ever gives
    // a control less room than it needs.
    FitInside();
}

// Controls of the group take its static box as parent, not the page; the layouts get it with
// GetStaticBox().
wxStaticBoxSizer* TSetupPage::AddGroup(const char16_t* label, int orientation)
{
    return new wxStaticBoxSizer(orientation, this, gTrWx(label));
}
