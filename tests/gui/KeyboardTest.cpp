// Window tests of the keyboard alone in a setup document: Tab and Shift+Tab walk the strip of
// tabs and every control of the page shown in reading order, typed text lands in the field
// reached, and Ctrl+PageDown, Ctrl+PageUp and Ctrl+Tab change pages (a page that refuses to be
// left keeps its tab).
#include "gui/SetupViewTestSupport.h"
#include "setupui/wx/DeviceParamsPage.h"
#include "setupui/wx/InputPage.h"
#include "setupui/wx/OutputPage.h"

#include <wx/uiaction.h>

namespace
{

class KeyboardTest : public TSetupViewTest
{
protected:
    // The id of the window with the keyboard focus; the sheet's strip of tabs is -1.
    static int FocusId(CZMCView* view)
    {
        wxWindow* focus = wxWindow::FindFocus();
        if (!focus)
            return 0;
        return focus == view->Sheet() ? -1 : focus->GetId();
    }
    // Presses the key and waits until the focus is on the window of the id.
    static bool PressTo(CZMCView* view, int key, int modifiers, int expectedId)
    {
        Press(key, modifiers);
        return gWaitFor([&] { return FocusId(view) == expectedId; });
    }
};

} // namespace

// The Input page of a setup that names its netlists and a prematch file: every control that
// is enabled is reached in the order the page reads, the strip of tabs before the first and
// after the last one, both ways; a cell typed after Tab lands in its field.
TEST_F(KeyboardTest, TabWalksTheStripAndEveryControlOfThePageInReadingOrder)
{
    WriteFile("layout.sp", "");
    WriteFile("schematic.sp", "");
    WriteFile("chip.pre", "");
    CZMCDoc* doc = OpenSetup(WriteSetup("walk.vdb",
                                        [](TSetup& setup)
                                        {
                                            setup.files->prematchEnable = 1;
                                            setup.files->prematchFile = CStringU("chip.pre");
                                        }));
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabInput));
    ASSERT_TRUE(gWaitFor([&] { return FocusId(view) == -1; }))
        << "the click left the focus on " << FocusId(view);

    // The element description row is unchecked: its edit and buttons are disabled.
    const int order[] = {
        kInputLayoutFormatCombo,    kInputLayoutNetlistEdit,
        kInputBrowseLayoutButton,   kInputEditLayoutButton,
        kInputLayoutCellEdit,       kInputSchematicFormatCombo,
        kInputSchematicNetlistEdit, kInputBrowseSchematicButton,
        kInputEditSchematicButton,  kInputSchematicCellEdit,
        kInputPrematchCheck,        kInputPrematchEdit,
        kInputBrowsePrematchButton, kInputEditPrematchButton,
        kInputElementDescCheck,     -1,
    };
    for (const int id : order)
    {
        ASSERT_TRUE(PressTo(view, WXK_TAB, wxMOD_NONE, id))
            << "Tab reached " << FocusId(view) << ", not " << id;
        // Typing where the keyboard went.
        if (id == kInputLayoutCellEdit)
        {
            Edit(view, kTabInput, kInputLayoutCellEdit)->SelectAll();
            wxUIActionSimulator input;
            input.Text("TOP");
            EXPECT_TRUE(gWaitFor([&] { return Text(view, kTabInput, kInputLayoutCellEdit) == "TOP"; }))
                << Text(view, kTabInput, kInputLayoutCellEdit);
        }
    }
    for (auto id = std::rbegin(order) + 1; id != std::rend(order); ++id)
        ASSERT_TRUE(PressTo(view, WXK_TAB, wxMOD_SHIFT, *id))
            << "Shift+Tab reached " << FocusId(view) << ", not " << *id;
    ASSERT_TRUE(PressTo(view, WXK_TAB, wxMOD_SHIFT, -1));

    Press(WXK_PAGEDOWN, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() == kTabOutput; }));
    EXPECT_EQ(doc->Setup().files->layoutCell, CStringU("TOP"));
    EXPECT_TRUE(doc->IsModified());
    doc->Modify(false);
}

// On the Output page, Space on an output's box switches it on and leaves the keyboard on the
// box; Tab then reaches its entry, where a typed name replaces the one proposed, and the next
// Tab goes on to Browse.
TEST_F(KeyboardTest, SpaceOnAnOutputBoxKeepsTheFocusAndTabReachesItsEntry)
{
    CZMCDoc* doc = OpenSetup(WriteSetup("space.vdb"));
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabOutput));
    const struct
    {
        int check;
        int edit;
        int browse;
        const char* typed;
    } rows[] = {
        {kOutputFileCheck, kOutputFileEdit, kOutputBrowseFileButton, "run.out"},
        {kOutputFlatLayoutCheck, kOutputFlatLayoutEdit, kOutputBrowseFlatLayoutButton, "lay_flat.sp"},
    };
    for (const auto& row : rows)
    {
        auto* box = Control<wxCheckBox>(view, kTabOutput, row.check);
        Focus(box);
        Press(WXK_SPACE);
        ASSERT_TRUE(gWaitFor([&] { return box->IsChecked(); })) << row.typed;
        gDrainEvents(100);
        EXPECT_EQ(FocusId(view), row.check) << row.typed;
        ASSERT_TRUE(PressTo(view, WXK_TAB, wxMOD_NONE, row.edit)) << FocusId(view);
        wxUIActionSimulator().Text(row.typed);
        EXPECT_TRUE(gWaitFor([&] { return Text(view, kTabOutput, row.edit) == row.typed; }))
            << Text(view, kTabOutput, row.edit);
        ASSERT_TRUE(PressTo(view, WXK_TAB, wxMOD_NONE, row.browse)) << FocusId(view);
    }
    // Leaving the page stores the names typed.
    Press(WXK_PAGEDOWN, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() != kTabOutput; }));
    EXPECT_EQ(doc->Setup().files->outputFile, CStringU("run.out"));
    EXPECT_EQ(doc->Setup().files->flatLayoutNetlist, CStringU("lay_flat.sp"));
    doc->Modify(false);
}

// Ctrl+PageDown and Ctrl+PageUp show the next and the previous page, from a field or from the
// strip of tabs, and wrap around; Ctrl+Tab and Ctrl+Shift+Tab do the same. From a field the
// keyboard goes on in the new page's first control; from the strip it stays on the strip.
// A page that refuses to be left keeps its tab and the focus on the field at fault.
TEST_F(KeyboardTest, CtrlPageDownAndPageUpChangePagesUnlessThePageRefuses)
{
    CZMCDoc* doc = NewSetup();
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabInput));
    ASSERT_TRUE(PressTo(view, WXK_TAB, wxMOD_NONE, kInputLayoutFormatCombo));
    ASSERT_TRUE(PressTo(view, WXK_TAB, wxMOD_NONE, kInputLayoutNetlistEdit));

    Press(WXK_PAGEDOWN, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() == kTabOutput; }));
    wxWindow* first = view->Page(kTabOutput)->FindWindow(FocusId(view));
    ASSERT_NE(first, nullptr) << "the focus left the Output page: " << FocusId(view);
    Press(WXK_PAGEUP, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() == kTabInput; }));
    EXPECT_TRUE(gWaitFor([&] { return FocusId(view) == kInputLayoutFormatCombo; })) << FocusId(view);
    // Before the first tab comes the last.
    Press(WXK_PAGEUP, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() == kSetupTabCount - 1; }));

    ASSERT_TRUE(PressTo(view, WXK_TAB, wxMOD_SHIFT, -1));
    Press(WXK_TAB, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() == kTabInput; }));
    Press(WXK_TAB, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() == kTabOutput; }));
    Press(WXK_TAB, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() == kTabDeviceParams; }));
    Press(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() == kTabOutput; }));
    EXPECT_EQ(FocusId(view), -1);

    // A tolerance out of range: the page says why and keeps its tab.
    Press(WXK_PAGEDOWN, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([&] { return view->ActiveTab() == kTabDeviceParams; }));
    Click(Control<wxCheckBox>(view, kTabDeviceParams, kParamsElementValuesCheck));
    wxTextCtrl* tolerance = Edit(view, kTabDeviceParams, kParamsValueToleranceEdit);
    ASSERT_TRUE(tolerance->IsEnabled());
    gTestPrompts().boxAnswers = {kAnswerOk};
    Type(tolerance, "250");
    Press(WXK_PAGEDOWN, wxMOD_CONTROL);
    ASSERT_TRUE(gWaitFor([] { return !gTestPrompts().boxes.empty(); }));
    gDrainEvents(100);
    EXPECT_EQ(view->ActiveTab(), kTabDeviceParams);
    EXPECT_TRUE(gWaitFor([&] { return wxWindow::FindFocus() == tolerance; }));
}
