// Tab stops in reading order and the frames of tabs that keep the focus off themselves.
#include "ui/wx/KeyboardTraversal.h"

#include <wx/radiobut.h>
#include <wx/window.h>

#include <algorithm>

namespace
{

bool gIsUsable(const wxWindow* window)
{
    return window->IsShown() && window->IsEnabled();
}

// True for the one button of a radio group that the keyboard reaches.
bool gIsRadioGroupStop(const wxRadioButton* radio)
{
    const wxRadioButton* firstUsable = nullptr;
    const wxRadioButton* chosen = nullptr;
    for (const wxRadioButton* button = radio->GetFirstInGroup(); button; button = button->GetNextInGroup())
    {
        if (!gIsUsable(button))
            continue;
        if (!firstUsable)
            firstUsable = button;
        if (button->GetValue() && !chosen)
            chosen = button;
    }
    return radio == (chosen ? chosen : firstUsable);
}

void gCollectTabStops(wxWindow* window, std::vector<wxWindow*>& stops)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (child->IsTopLevel() || !gIsUsable(child))
            continue;
        if (const auto* radio = dynamic_cast<const wxRadioButton*>(child))
        {
            if (gIsRadioGroupStop(radio))
                stops.push_back(child);
        }
        // NOTE: a group box, or a panel of controls, takes no focus itself; its controls
        // stand where it stands.
        else if (!child->GetChildren().empty() && !child->AcceptsFocus())
            gCollectTabStops(child, stops);
        else if (child->AcceptsFocusFromKeyboard())
            stops.push_back(child);
    }
}

} // namespace

std::vector<wxWindow*> gTabStops(wxWindow* container)
{
    std::vector<wxWindow*> stops;
    gCollectTabStops(container, stops);
    return stops;
}

wxWindow* gNextTabStop(wxWindow* container, const wxWindow* control, bool forward)
{
    const std::vector<wxWindow*> stops = gTabStops(container);
    if (stops.empty())
        return nullptr;
    const auto at = std::find(stops.begin(), stops.end(), control);
    if (at == stops.end())
        return forward ? stops.front() : stops.back();
    if (forward)
        return at + 1 == stops.end() ? nullptr : *(at + 1);
    return at == stops.begin() ? nullptr : *(at - 1);
}

void gKeepFocusOffFrame(wxWindow* frame)
{
    frame->SetCanFocus(false);
}
