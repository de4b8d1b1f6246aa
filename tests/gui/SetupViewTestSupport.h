// What the window tests of the setup view share: a fixture that opens setup documents and
// reaches the controls of their pages, real input (typing, keys, clicks) through the
// toolkit's input simulator, and clicks and choices sent as the controls send them.
#pragma once

#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/SetupView.h"
#include "app/wx/ZmcApp.h"
#include "gui/GuiTestSupport.h"
#include "setup/VdbDatabase.h"
#include "ui/wx/WxText.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

class TSetupViewTest : public TGuiTest
{
protected:
    // A new, untitled setup.
    CZMCDoc* NewSetup() { return dynamic_cast<CZMCDoc*>(gApp().DocManager()->NewDocument(kDocSetup)); }
    // The setup file opened as File Open opens it.
    CZMCDoc* OpenSetup(const std::filesystem::path& path)
    {
        if (!gApp().OpenFileByType(CStringU(path.string())))
            return nullptr;
        gDrainEvents();
        return dynamic_cast<CZMCDoc*>(gApp().FindOpenDocument(gDocumentIdentity(CStringU(path.string()))));
    }
    // A setup file in the test's folder naming the two netlists (relative to it), changed by
    // the edit before it is written.
    std::filesystem::path WriteSetup(const std::string& name, const std::function<void(TSetup&)>& edit = {})
    {
        TSetup setup;
        setup.files->setupFolder = CStringU(Folder().string()).ToWide();
        setup.files->layoutNetlist = CStringU("layout.sp");
        setup.files->schematicNetlist = CStringU("schematic.sp");
        if (edit)
            edit(setup);
        const std::filesystem::path path = Folder() / name;
        EXPECT_TRUE(gVdbTransfer(CStringU(path.string()), &setup, true, kVdbProgramVersion));
        return path;
    }

    static CZMCView* View(CZMCDoc* doc) { return doc ? doc->SetupView() : nullptr; }

    // A control of a page.
    template <class T> static T* Control(CZMCView* view, TSetupTab tab, int id)
    {
        return dynamic_cast<T*>(view->Page(tab)->FindWindow(id));
    }
    static wxTextCtrl* Edit(CZMCView* view, TSetupTab tab, int id)
    {
        return Control<wxTextCtrl>(view, tab, id);
    }
    static std::string Text(CZMCView* view, TSetupTab tab, int id)
    {
        return gFromWx(Edit(view, tab, id)->GetValue()).GetRaw();
    }

    // Clicks the tab with the mouse (a page that refuses to be left keeps its tab); true
    // when the tab is shown afterwards.
    static bool ShowTab(CZMCView* view, TSetupTab tab)
    {
        wxNotebook* sheet = view->Sheet();
        gApp().MainFrame()->Raise();
        gDrainEvents();
        // The tab's place, found along the strip of tabs.
        wxPoint point(-1, -1);
        for (int y = 2; y < sheet->FromDIP(40) && point.x < 0; y += 2)
            for (int x = 2; x < sheet->GetSize().x && point.x < 0; x += 4)
            {
                long flags = 0;
                if (sheet->HitTest(wxPoint(x, y), &flags) == tab && (flags & wxBK_HITTEST_ONLABEL))
                    point = wxPoint(x + sheet->FromDIP(8), y + sheet->FromDIP(4));
            }
        EXPECT_GE(point.x, 0) << "tab " << tab << " not found";
        wxUIActionSimulator input;
        input.MouseMove(sheet->ClientToScreen(point));
        gDrainEvents(50);
        input.MouseClick();
        gDrainEvents(100);
        return view->ActiveTab() == tab;
    }

    // Gives the window the keyboard focus, its frame raised.
    static void Focus(wxWindow* window)
    {
        gApp().MainFrame()->Raise();
        window->SetFocus();
        EXPECT_TRUE(gWaitFor([window] { return wxWindow::FindFocus() == window; })) << "no focus";
    }
    // Types the text into the edit from the keyboard, replacing what it held.
    static void Type(wxTextCtrl* edit, const std::string& text)
    {
        Focus(edit);
        edit->SelectAll();
        wxUIActionSimulator input;
        if (text.empty())
            input.Char(WXK_DELETE);
        else
            input.Text(text.c_str());
        EXPECT_TRUE(gWaitFor([&] { return gFromWx(edit->GetValue()).GetRaw() == text; }))
            << "typed " << text << ", the edit holds " << gFromWx(edit->GetValue()).GetRaw();
    }
    // Presses a key on the keyboard.
    static void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator input;
        input.Char(key, modifiers);
        gDrainEvents(50);
    }
    // Clicks the window's middle with the mouse. The window gets the focus first, which
    // scrolls a page that is too small for the frame to it; the pointer comes from outside
    // the window, so that the control sees it enter (a button takes a click only from a
    // pointer it saw come).
    static void Click(wxWindow* window)
    {
        gApp().MainFrame()->Raise();
        window->SetFocus();
        gDrainEvents();
        wxUIActionSimulator input;
        const wxRect rect = window->GetScreenRect();
        input.MouseMove(rect.GetPosition() - wxPoint(4, 4));
        gDrainEvents(30);
        input.MouseMove(rect.GetPosition() + rect.GetSize() / 2);
        EXPECT_TRUE(gWaitFor([rect] { return rect.Contains(wxGetMousePosition()); }))
            << "the pointer did not move";
        gDrainEvents(50);
        input.MouseClick();
        gDrainEvents(100);
    }
    // A check box clicked, as it reports a click.
    static void Toggle(wxCheckBox* box)
    {
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetValue() ? 1 : 0);
        box->ProcessWindowEvent(event);
        gDrainEvents();
    }
    // An item chosen in a drop-down list, as it reports the choice.
    static void Choose(wxChoice* choice, int index)
    {
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->ProcessWindowEvent(event);
        gDrainEvents();
    }
    // A text put into an edit as typing does (with its change notification).
    static void SetText(wxTextCtrl* edit, const std::string& text)
    {
        edit->SetValue(wxString::FromUTF8(text));
        gDrainEvents();
    }

    // The message boxes asked so far.
    static std::vector<TAskedBox>& Boxes() { return gTestPrompts().boxes; }
};
