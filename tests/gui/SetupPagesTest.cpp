// Window tests of the setup pages: the real controls driven by typing, clicks and key
// presses, and what each page proposes, refuses and stores.
#include "gui/SetupViewTestSupport.h"

#include "setupui/wx/DeviceParamsPage.h"
#include "setupui/wx/InputPage.h"
#include "setupui/wx/MergePage.h"
#include "setupui/wx/OptionsPage.h"
#include "setupui/wx/OutputPage.h"
#include "setupui/wx/ParasiticsPage.h"

#include <wx/button.h>
#include <wx/tooltip.h>

#include <clocale>

namespace
{

class SetupPagesTest : public TSetupViewTest
{
};

// Typing a netlist name picks its format as the text grows; a format chosen by hand
// survives typing a SPICE name.
TEST_F(SetupPagesTest, TypedNetlistNameChoosesTheFormat)
{
    CZMCDoc* doc = NewSetup();
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    wxTextCtrl* layout = Edit(view, kTabInput, kInputLayoutNetlistEdit);
    auto* format = Control<wxChoice>(view, kTabInput, kInputLayoutFormatCombo);
    auto* editButton = Control<wxButton>(view, kTabInput, kInputEditLayoutButton);
    EXPECT_FALSE(editButton->IsEnabled());

    Type(layout, "top.v");
    EXPECT_EQ(format->GetSelection(), kFormatVerilog);
    EXPECT_EQ(doc->Setup().files->layoutFormat, kFormatVerilog);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(editButton->IsEnabled());
    Type(layout, "top.sp");
    EXPECT_EQ(format->GetSelection(), kFormatFerrox);

    Choose(format, kFormatHspice);
    Type(layout, "chip.sp");
    EXPECT_EQ(format->GetSelection(), kFormatHspice);
    Type(layout, "chip.CDL");
    EXPECT_EQ(format->GetSelection(), kFormatCdl);
    // The path reaches the record when the page is left.
    EXPECT_TRUE(doc->Setup().files->layoutNetlist.IsEmpty());
    ASSERT_TRUE(ShowTab(view, kTabOutput));
    EXPECT_EQ(doc->Setup().files->layoutNetlist.GetRaw(), "chip.CDL");
    EXPECT_TRUE(Boxes().empty());
}

// Switching the prematch file on proposes the saved setup's name with "pre", relative to
// its folder; switching it off empties entry and record.
TEST_F(SetupPagesTest, PrematchOfASavedSetupProposesItsName)
{
    CZMCDoc* doc = OpenSetup(WriteSetup("a.vdb"));
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    auto* box = Control<wxCheckBox>(view, kTabInput, kInputPrematchCheck);
    wxTextCtrl* entry = Edit(view, kTabInput, kInputPrematchEdit);
    EXPECT_FALSE(entry->IsEnabled());

    Click(box);
    ASSERT_TRUE(box->IsChecked());
    EXPECT_EQ(Text(view, kTabInput, kInputPrematchEdit), "a.pre");
    EXPECT_EQ(doc->Setup().files->prematchFile.GetRaw(), "a.pre");
    EXPECT_EQ(doc->Setup().files->prematchEnable, 1);
    EXPECT_TRUE(entry->IsEnabled());
    EXPECT_TRUE(gWaitFor([entry] { return wxWindow::FindFocus() == entry; }));
    EXPECT_TRUE(doc->IsModified());

    Click(box);
    EXPECT_EQ(Text(view, kTabInput, kInputPrematchEdit), "");
    EXPECT_TRUE(doc->Setup().files->prematchFile.IsEmpty());
    EXPECT_EQ(doc->Setup().files->prematchEnable, 0);
    EXPECT_TRUE(Boxes().empty());
}

// A flattened layout netlist switched on without a name keeps the Output page: the tab does
// not change, and F5 in the page shows the same message and starts no run.
TEST_F(SetupPagesTest, MissingFlatLayoutNameKeepsThePageAndStopsRun)
{
    int windowsMade = 0;
    gApp().SetVerificationWindowFactory(
        [&windowsMade]() -> TVerificationWindow*
        {
            ++windowsMade;
            return nullptr;
        });
    CZMCDoc* doc = NewSetup();
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabOutput));
    // Neither a netlist nor a saved setup to propose a name from; the output file is named.
    Toggle(Control<wxCheckBox>(view, kTabOutput, kOutputFlatLayoutCheck));
    EXPECT_EQ(Text(view, kTabOutput, kOutputFlatLayoutEdit), "");
    Toggle(Control<wxCheckBox>(view, kTabOutput, kOutputFileCheck));
    Type(Edit(view, kTabOutput, kOutputFileEdit), "run.out");

    const std::string message = "Please provide flat layout file name.\n";
    gTestPrompts().boxAnswers = {kAnswerOk, kAnswerOk};
    EXPECT_FALSE(ShowTab(view, kTabInput));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, message);
    EXPECT_EQ(Boxes()[0].style, unsigned(kBoxOk | kBoxIconWarning));
    wxTextCtrl* flat = Edit(view, kTabOutput, kOutputFlatLayoutEdit);
    EXPECT_TRUE(gWaitFor([flat] { return wxWindow::FindFocus() == flat; }));

    Press(WXK_F5);
    EXPECT_TRUE(gWaitFor([] { return Boxes().size() == 2u; }));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, message);
    EXPECT_EQ(windowsMade, 0);
    EXPECT_EQ(view->ActiveTab(), kTabOutput);
    gApp().SetVerificationWindowFactory(nullptr);

    // Named, the flattened netlist gets its default extension when the page is left.
    Type(flat, "flat");
    ASSERT_TRUE(ShowTab(view, kTabInput));
    EXPECT_EQ(doc->Setup().files->flatLayoutNetlist.GetRaw(), "flat.spc");
}

// A negative threshold in an enabled row is refused when its edit loses the focus (a plain
// box, the last value shown again) and when the page is left (the exclamation icon); an
// engineering number is read without the process locale and shown with "%#g".
TEST_F(SetupPagesTest, NegativeParasiticThresholdIsRefused)
{
    CZMCDoc* doc = NewSetup();
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabParasitics));
    wxTextCtrl* rmax = Edit(view, kTabParasitics, kParasiticsRmaxEdit);
    EXPECT_FALSE(rmax->IsEnabled());
    Click(Control<wxCheckBox>(view, kTabParasitics, kParasiticsRmaxCheck));
    ASSERT_TRUE(rmax->IsEnabled());
    EXPECT_EQ(Text(view, kTabParasitics, kParasiticsRmaxEdit), "0.00000");

    const std::string refused = "Illegal value entered.\n\nPlease enter positive value";
    gTestPrompts().boxAnswers = {kAnswerOk};
    Type(rmax, "-1");
    Press(WXK_TAB);
    ASSERT_TRUE(gWaitFor([] { return !Boxes().empty(); }));
    EXPECT_EQ(Boxes()[0].text, refused);
    EXPECT_EQ(Boxes()[0].style, unsigned(kBoxOk));
    EXPECT_EQ(Text(view, kTabParasitics, kParasiticsRmaxEdit), "0.00000");
    EXPECT_TRUE(gWaitFor([rmax] { return wxWindow::FindFocus() == rmax; }));

    gTestPrompts().boxAnswers = {kAnswerOk};
    Type(rmax, "-1");
    EXPECT_FALSE(ShowTab(view, kTabOptions));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, refused);
    EXPECT_EQ(Boxes()[1].style, unsigned(kBoxOk | kBoxIconWarning));
    EXPECT_EQ(Text(view, kTabParasitics, kParasiticsRmaxEdit), "0.00000");

    Type(rmax, "1k");
    ASSERT_TRUE(ShowTab(view, kTabOptions));
    EXPECT_EQ(doc->Setup().parasitics->rmax, 1000.0);
    EXPECT_EQ(doc->Setup().parasitics->rmaxEnable, 1);
    ASSERT_TRUE(ShowTab(view, kTabParasitics));
    EXPECT_EQ(Text(view, kTabParasitics, kParasiticsRmaxEdit), "1000.00");
    EXPECT_EQ(Boxes().size(), 2u);
}

// A tolerance above 100 is refused with the range message when its edit loses the focus,
// and the accepted value shows again; 100 is accepted and reaches the section on leaving.
TEST_F(SetupPagesTest, ToleranceOutsideTheRangeIsRefused)
{
    CZMCDoc* doc = NewSetup();
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabDeviceParams));
    wxTextCtrl* tolerance = Edit(view, kTabDeviceParams, kParamsValueToleranceEdit);
    EXPECT_FALSE(tolerance->IsEnabled());
    Click(Control<wxCheckBox>(view, kTabDeviceParams, kParamsElementValuesCheck));
    ASSERT_TRUE(tolerance->IsEnabled());
    EXPECT_EQ(Text(view, kTabDeviceParams, kParamsValueToleranceEdit), "5.000");

    gTestPrompts().boxAnswers = {kAnswerOk};
    Type(tolerance, "100.5");
    Press(WXK_TAB);
    ASSERT_TRUE(gWaitFor([] { return !Boxes().empty(); }));
    EXPECT_EQ(Boxes()[0].text, "Illegal value entered.\n\nPlease enter value between 0.00 and 100.00");
    EXPECT_EQ(Text(view, kTabDeviceParams, kParamsValueToleranceEdit), "5.000");
    EXPECT_TRUE(gWaitFor([tolerance] { return wxWindow::FindFocus() == tolerance; }));

    Type(tolerance, "100");
    Press(WXK_TAB);
    ASSERT_TRUE(ShowTab(view, kTabMergeDevices));
    EXPECT_EQ(doc->Setup().deviceParams->valueTolerance, 100.0);
    EXPECT_EQ(doc->Setup().deviceParams->elementValues, 1);
    EXPECT_EQ(Boxes().size(), 1u);

    // Unchecking the only box of the group empties and disables the edit; the value stays.
    ASSERT_TRUE(ShowTab(view, kTabDeviceParams));
    Click(Control<wxCheckBox>(view, kTabDeviceParams, kParamsElementValuesCheck));
    EXPECT_FALSE(tolerance->IsEnabled());
    EXPECT_EQ(Text(view, kTabDeviceParams, kParamsValueToleranceEdit), "");
    ASSERT_TRUE(ShowTab(view, kTabOptions));
    EXPECT_EQ(doc->Setup().deviceParams->valueTolerance, 100.0);
}

// Unchecking the last box of a group with the mouse while its tolerance edit has the focus
// disables the edit without checking its emptied text: no "Illegal value entered." box, the
// edit stays empty, and the stored value is kept.
TEST_F(SetupPagesTest, UncheckingWhileTheToleranceIsFocusedAsksNothing)
{
    CZMCDoc* doc = NewSetup();
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabDeviceParams));
    wxTextCtrl* tolerance = Edit(view, kTabDeviceParams, kParamsValueToleranceEdit);
    auto* box = Control<wxCheckBox>(view, kTabDeviceParams, kParamsElementValuesCheck);
    Click(box);
    ASSERT_TRUE(tolerance->IsEnabled());
    Focus(tolerance);

    // The mouse click itself moves the focus from the edit to the box.
    wxUIActionSimulator input;
    const wxRect rect = box->GetScreenRect();
    input.MouseMove(rect.GetPosition() - wxPoint(4, 4));
    gDrainEvents(30);
    input.MouseMove(rect.GetPosition() + wxPoint(rect.height / 2, rect.height / 2));
    ASSERT_TRUE(gWaitFor([rect] { return rect.Contains(wxGetMousePosition()); }));
    gDrainEvents(50);
    input.MouseClick();
    ASSERT_TRUE(gWaitFor([box] { return !box->GetValue(); }));
    gDrainEvents(200);
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
    EXPECT_FALSE(tolerance->IsEnabled());
    EXPECT_EQ(Text(view, kTabDeviceParams, kParamsValueToleranceEdit), "");
    ASSERT_TRUE(ShowTab(view, kTabOptions));
    EXPECT_EQ(doc->Setup().deviceParams->valueTolerance, 5.0);
    EXPECT_EQ(doc->Setup().deviceParams->elementValues, 0);
}

// "Set All" shows "All" in the ten class rows and empties their lists; the series row and
// the two series options are left as they were.
TEST_F(SetupPagesTest, SetAllLeavesTheSeriesControlsAlone)
{
    CZMCDoc* doc = NewSetup();
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabMergeDevices));
    const TMergeRow& r = kMergeRows[0];
    Choose(Control<wxChoice>(view, kTabMergeDevices, r.combo), kMergeListed);
    SetText(Edit(view, kTabMergeDevices, r.edit), "rpoly");
    Choose(Control<wxChoice>(view, kTabMergeDevices, kMergeSeriesCombo), kMergeListed);
    SetText(Edit(view, kTabMergeDevices, kMergeSeriesEdit), "nch pch");
    Toggle(Control<wxCheckBox>(view, kTabMergeDevices, kMergeFindDifferingCheck));

    Click(Control<wxButton>(view, kTabMergeDevices, kMergeSetAllButton));
    for (const TMergeRow& row : kMergeRows)
    {
        EXPECT_EQ(Control<wxChoice>(view, kTabMergeDevices, row.combo)->GetSelection(), kMergeAll)
            << row.label;
        EXPECT_EQ(Text(view, kTabMergeDevices, row.edit), "") << row.label;
        EXPECT_FALSE(Edit(view, kTabMergeDevices, row.edit)->IsEnabled()) << row.label;
    }
    EXPECT_EQ(Control<wxChoice>(view, kTabMergeDevices, kMergeSeriesCombo)->GetSelection(), kMergeListed);
    EXPECT_EQ(Text(view, kTabMergeDevices, kMergeSeriesEdit), "nch pch");
    EXPECT_TRUE(Edit(view, kTabMergeDevices, kMergeSeriesEdit)->IsEnabled());
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabMergeDevices, kMergeFindDifferingCheck)->IsChecked());
    EXPECT_FALSE(Control<wxCheckBox>(view, kTabMergeDevices, kMergeSplitGateCheck)->IsChecked());

    ASSERT_TRUE(ShowTab(view, kTabOptions));
    const TSetupMergeDevices& section = *doc->Setup().mergeDevices;
    for (int c = 0; c < kMergeClassCount; ++c)
    {
        EXPECT_EQ(section.mergeMode[c], kMergeAll) << c;
        EXPECT_TRUE(section.modelList[c].IsEmpty()) << c;
    }
    EXPECT_EQ(section.seriesMode, kMergeListed);
    EXPECT_EQ(CStringU(section.seriesModels).GetRaw(), "nch pch");
    EXPECT_EQ(section.findSeriesDiffering, 1);
}

// The toolkit may set the process locale for its translations; the pages still show and read
// "0.5", never "0,5".
TEST_F(SetupPagesTest, NumbersIgnoreTheProcessLocale)
{
    struct TRestoreLocale
    {
        std::string saved = std::setlocale(LC_ALL, nullptr);
        ~TRestoreLocale() { std::setlocale(LC_ALL, saved.c_str()); }
    } restore;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    CZMCDoc* doc = OpenSetup(WriteSetup("a.vdb",
                                        [](TSetup& setup)
                                        {
                                            setup.parasitics->rminEnable = 1;
                                            setup.parasitics->rmin = 0.5;
                                            setup.deviceParams->mosLengthWidth = 1;
                                            setup.deviceParams->geometricTolerance = 2.5;
                                        }));
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabParasitics));
    EXPECT_EQ(Text(view, kTabParasitics, kParasiticsRminEdit), "0.500000");
    Type(Edit(view, kTabParasitics, kParasiticsRminEdit), "0.25");
    ASSERT_TRUE(ShowTab(view, kTabDeviceParams));
    EXPECT_EQ(doc->Setup().parasitics->rmin, 0.25);
    EXPECT_EQ(Text(view, kTabDeviceParams, kParamsGeometricToleranceEdit), "2.500");
    Type(Edit(view, kTabDeviceParams, kParamsGeometricToleranceEdit), "12.5");
    ASSERT_TRUE(ShowTab(view, kTabOptions));
    EXPECT_EQ(doc->Setup().deviceParams->geometricTolerance, 12.5);
    EXPECT_TRUE(Boxes().empty());
}

// The tool tip of an exception list follows its check box, whole.
TEST_F(SetupPagesTest, ExceptionListToolTipsFollowTheirBoxes)
{
    CZMCView* view = View(NewSetup());
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabOptions));
    const auto tip = [view](int id)
    { return gFromWx(Edit(view, kTabOptions, id)->GetToolTipText()).GetRaw(); };
    EXPECT_EQ(tip(kOptionsResistorExceptionsEdit),
              "Resistors are polarized by default; list asymmetric models here");
    Click(Control<wxCheckBox>(view, kTabOptions, kOptionsResistorsCheck));
    EXPECT_EQ(tip(kOptionsResistorExceptionsEdit),
              "Resistors are symmetric by default; list polarized device models here");
    EXPECT_EQ(tip(kOptionsBjtExceptionsEdit),
              "BJT collectors and emitters are equivalent by default; list asymmetric models here");
    Click(Control<wxCheckBox>(view, kTabOptions, kOptionsBjtSwappableCheck));
    EXPECT_EQ(tip(kOptionsBjtExceptionsEdit),
              "BJTs are asymmetric by default; list symmetric device models here");
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabOptions, kOptionsResistorsCheck)->GetToolTipText().empty());
}

} // namespace
