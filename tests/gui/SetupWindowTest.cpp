// Window tests of the setup document and its commands: a setup edited on every page, saved,
// closed and reopened; Save As by version; Run (F5) to the verdict in the verification
// window, and a setup that validation stops; Export Batch File.
#include "gui/SetupViewTestSupport.h"

#include "app/RunHosting.h"
#include "app/wx/CheckListDialog.h"
#include "app/wx/TextDocument.h"
#include "context/EngineUi.h"
#include "context/RunState.h"
#include "run/EngineReset.h"
#include "run/RunTestSupport.h"
#include "setup/SetupArgsCheck.h"
#include "setup/SetupValidation.h"
#include "setupui/wx/DeviceParamsPage.h"
#include "setupui/wx/InputPage.h"
#include "setupui/wx/MergePage.h"
#include "setupui/wx/OptionsPage.h"
#include "setupui/wx/OutputPage.h"
#include "setupui/wx/ParasiticsPage.h"
#include "setupui/wx/PerformancePage.h"
#include "util/FileSystem.h"

#include <wx/radiobut.h>
#include <wx/stc/stc.h>

#include <fstream>
#include <map>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

// A verification window that keeps what a run writes into it.
class TRecordingVerificationWindow : public TVerificationWindow
{
public:
    // Each rendered text is kept under its control id, a later one replacing the earlier. A test
    // reads an empty map as "no run wrote anything" and an entry for kFieldResult as "the verdict
    // is in".
    void SetField(int controlId, const TUiText& text) override { fields[controlId] = text.Render().GetRaw(); }
    void RefreshWindow() override {}
    void SetOverallBar(int) override {}
    // The percentage is stored before the callback runs, so a callback that asks for the bar sees
    // the new value. The callback runs inside the run's own call, and the run goes on when it
    // returns.
    void SetCurrentBar(int percent) override
    {
        m_bar = percent;
        if (onProgress)
            onProgress();
    }
    int GetCurrentBar() const override { return m_bar; }
    // Returns the zero-based place of the line just added: the first line gives 0. The item that
    // comes with the text is not kept.
    int AddListLine(const CStringW& text, TListItemPtr) override
    {
        lines.push_back(CStringU(text).GetRaw());
        return static_cast<int>(lines.size()) - 1;
    }
    void StartRun(const TSetupFiles&) override {}
    void RefuseRun(const TUiText&) override {}
    void EndRun(const TRunOutcome& outcome) override { ended = outcome; }
    void BringToFront() override { ++raised; }
    void Hide() override {}

    std::map<int, std::string> fields;
    std::vector<std::string> lines;
    int raised = 0;
    TRunOutcome ended;                // the outcome of the last run that ended
    // Empty unless a test sets it, hence the check before it is called.
    std::function<void()> onProgress; // runs at each step of the current bar

private:
    int m_bar = 0;
};

// Lends the application a recording window in place of a real one. The factory hands out the
// address of a member, so the fixture keeps ownership and repeated runs within a test write into
// the same object. The test framework builds a new fixture for each test, so its records start
// empty.
class SetupWindowTest : public TSetupViewTest
{
protected:
    void SetUp() override
    {
        TSetupViewTest::SetUp();
        gApp().SetVerificationWindowFactory([this] { return &m_window; });
    }
    void TearDown() override
    {
        // The factory holds a pointer to this fixture and the application may hold one to
        // m_window. Both are taken back before the base class tears down, so that nothing done
        // there reaches a window about to be destroyed.
        gApp().SetVerificationWindowFactory(nullptr);
        gApp().SetVerificationWindow(nullptr);
        TSetupViewTest::TearDown();
    }

    // Only joins the name to the test's folder; the file need not exist. Tests use it for names
    // they type as well as for paths they compare.
    std::string Under(const std::string& name) const { return (Folder() / name).string(); }

    TRecordingVerificationWindow m_window;
};

// Reads in binary, so line ends arrive as they are on disk, which the check for carriage returns
// in the exported script relies on. A file that cannot be opened gives an empty string, not an
// error.
std::string gReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A new setup's pages show the record's defaults (not the pages' own starting values), so
// that its command line holds them; showing them does not modify it.
TEST_F(SetupWindowTest, NewSetupShowsTheRecordsDefaults)
{
    CZMCDoc* doc = NewSetup();
    // View() turns a null document into a null view, so the one check on the view also covers a
    // document that was not created. The same pattern guards the later tests.
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    ASSERT_TRUE(ShowTab(view, kTabOptions));
    for (const int box : {kOptionsConsiderBulkCheck, kOptionsFetSwappableCheck, kOptionsBjtSwappableCheck,
                          kOptionsResistorsCheck, kOptionsCapacitorsCheck, kOptionsInductorsCheck})
        EXPECT_TRUE(Control<wxCheckBox>(view, kTabOptions, box)->IsChecked()) << box;
    ASSERT_TRUE(ShowTab(view, kTabPerformance));
    EXPECT_TRUE(Control<wxRadioButton>(view, kTabPerformance, kPerformanceFastRadio)->GetValue());
    // Asked after two pages were shown but before the page check that precedes a run, so it speaks
    // for showing alone.
    EXPECT_FALSE(doc->IsModified());

    ASSERT_TRUE(gCheckPagesBeforeRun(*view, doc->Setup()));
    TArgumentVector args;
    ASSERT_TRUE(doc->Setup().BuildCommandArgs(args));
    // The first three arguments are skipped. The rest must match in full, so an extra option or
    // another order fails as well as a missing one.
    EXPECT_EQ(std::vector<CStringW>(args.begin() + 3, args.end()),
              (std::vector<CStringW>{u"-TTSPICE", u"-nqf", u"-i"}));
}

// Every page edited through its controls, the setup saved, closed and opened again: every
// page shows its values again, and the argument vector is the one the engine's parser turns
// back into the options set on the pages.
TEST_F(SetupWindowTest, EditedOnEveryPageSavedAndReopened)
{
    // The folders are made first because the files written next, and the output names typed later,
    // lie in them.
    fs::create_directories(Folder() / "in");
    fs::create_directories(Folder() / "out");
    WriteFile("in/pre.txt", "");
    WriteFile("in/elem.txt", "");
    CZMCDoc* doc = NewSetup();
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);

    // Input: an untitled setup stores the names as typed (absolute here).
    SetText(Edit(view, kTabInput, kInputLayoutNetlistEdit), Under("lay.sp"));
    Choose(Control<wxChoice>(view, kTabInput, kInputLayoutFormatCombo), kFormatHspice);
    // No format is chosen for the schematic, yet the reopened setup is expected to show kFormatCdl
    // for "sch.cdl". The layout format, by contrast, is chosen by hand, its name ending in ".sp".
    SetText(Edit(view, kTabInput, kInputSchematicNetlistEdit), Under("sch.cdl"));
    SetText(Edit(view, kTabInput, kInputLayoutCellEdit), "TOP");
    SetText(Edit(view, kTabInput, kInputSchematicCellEdit), "top cell");
    // Toggle inverts whatever state the box has, so these steps depend on the defaults of a new
    // setup. A box that starts clear ends up ticked here; if a default changes, the checks after
    // reopening turn round with it.
    Toggle(Control<wxCheckBox>(view, kTabInput, kInputPrematchCheck));
    SetText(Edit(view, kTabInput, kInputPrematchEdit), Under("in/pre.txt"));
    Toggle(Control<wxCheckBox>(view, kTabInput, kInputElementDescCheck));
    SetText(Edit(view, kTabInput, kInputElementDescEdit), Under("in/elem.txt"));

    ASSERT_TRUE(ShowTab(view, kTabOutput));
    Toggle(Control<wxCheckBox>(view, kTabOutput, kOutputFileCheck));
    SetText(Edit(view, kTabOutput, kOutputFileEdit), Under("out/run.out"));
    Toggle(Control<wxCheckBox>(view, kTabOutput, kOutputNodeListCheck));
    SetText(Edit(view, kTabOutput, kOutputNodeListEdit), Under("out/run.lst"));
    Toggle(Control<wxCheckBox>(view, kTabOutput, kOutputFlatLayoutCheck)); // proposes lay_flat.sp
    Toggle(Control<wxCheckBox>(view, kTabOutput, kOutputFlatSchematicCheck));
    // Typed without an extension on purpose: after saving, the record and the page are both
    // expected to hold "out/sch_flat.sp".
    SetText(Edit(view, kTabOutput, kOutputFlatSchematicEdit), Under("out/sch_flat"));
    Toggle(Control<wxCheckBox>(view, kTabOutput, kOutputOverwriteCheck));
    Toggle(Control<wxCheckBox>(view, kTabOutput, kOutputScreenFragmentedCheck));
    Toggle(Control<wxCheckBox>(view, kTabOutput, kOutputFileAutomorphCheck));

    ASSERT_TRUE(ShowTab(view, kTabDeviceParams));
    Toggle(Control<wxCheckBox>(view, kTabDeviceParams, kParamsLengthWidthCheck));
    SetText(Edit(view, kTabDeviceParams, kParamsGeometricToleranceEdit), "2.5");
    Toggle(Control<wxCheckBox>(view, kTabDeviceParams, kParamsLineDelayCheck));
    SetText(Edit(view, kTabDeviceParams, kParamsValueToleranceEdit), "7");

    ASSERT_TRUE(ShowTab(view, kTabMergeDevices));
    // Two kinds of rows are covered: kMergeListed, which goes with model names in the row's edit,
    // and kMergeAll, which needs no names. Rows 0, 2 and 9 leave gaps between them, so values
    // shifted to a neighbouring row would show after reopening.
    Choose(Control<wxChoice>(view, kTabMergeDevices, kMergeRows[0].combo), kMergeListed);
    SetText(Edit(view, kTabMergeDevices, kMergeRows[0].edit), "rpoly rhi");
    Choose(Control<wxChoice>(view, kTabMergeDevices, kMergeRows[2].combo), kMergeAll);
    Choose(Control<wxChoice>(view, kTabMergeDevices, kMergeRows[9].combo), kMergeListed);
    SetText(Edit(view, kTabMergeDevices, kMergeRows[9].edit), "nch");
    Choose(Control<wxChoice>(view, kTabMergeDevices, kMergeSeriesCombo), kMergeAll);
    Toggle(Control<wxCheckBox>(view, kTabMergeDevices, kMergeSplitGateCheck));
    Toggle(Control<wxCheckBox>(view, kTabMergeDevices, kMergeRemoveShortedCheck));

    ASSERT_TRUE(ShowTab(view, kTabParasitics));
    Toggle(Control<wxCheckBox>(view, kTabParasitics, kParasiticsRminCheck));
    SetText(Edit(view, kTabParasitics, kParasiticsRminEdit), "0.5");
    Toggle(Control<wxCheckBox>(view, kTabParasitics, kParasiticsCmaxCheck));
    // Typed with a unit suffix. After reopening it reads "1.00000e-12", the same value with six
    // significant digits, just as "0.5" above comes back as "0.500000".
    SetText(Edit(view, kTabParasitics, kParasiticsCmaxEdit), "1p");
    Toggle(Control<wxCheckBox>(view, kTabParasitics, kParasiticsRemoveModelsCheck));
    SetText(Edit(view, kTabParasitics, kParasiticsRemoveModelsEdit), "dummy");

    ASSERT_TRUE(ShowTab(view, kTabOptions));
    // This box and the capacitors box start ticked in a new setup, so toggling clears them. That
    // tests that a cleared default survives the file, which setting boxes alone would not show.
    Toggle(Control<wxCheckBox>(view, kTabOptions, kOptionsBjtSwappableCheck));
    Toggle(Control<wxCheckBox>(view, kTabOptions, kOptionsCapacitorsCheck));
    SetText(Edit(view, kTabOptions, kOptionsResistorExceptionsEdit), "rpoly");
    Toggle(Control<wxCheckBox>(view, kTabOptions, kOptionsSoftConnectionsCheck));
    SetText(Edit(view, kTabOptions, kOptionsSoftConnectionsEdit), "sub");

    ASSERT_TRUE(ShowTab(view, kTabPerformance));
    // A real mouse click, since the helpers that send a control's event directly serve check boxes
    // and drop-down lists. The toolkit then clears the other radio button of the group itself.
    Click(Control<wxRadioButton>(view, kTabPerformance, kPerformanceNormalRadio));
    Toggle(Control<wxCheckBox>(view, kTabPerformance, kPerformanceContinueCheck));
    Toggle(Control<wxCheckBox>(view, kTabPerformance, kPerformanceTrialMatchingCheck));
    EXPECT_TRUE(doc->IsModified());

    // File Save of an untitled setup asks for the file, proposing its title.
    const std::string title = gFromWx(doc->GetTitle()).GetRaw();
    // The answer has to be queued before the command is sent, as the file dialog is asked while
    // the command is handled. It has no extension, and the document is expected to end up at
    // "full.vdb".
    gTestPrompts().saveAnswers.push_back(Under("full"));
    gSendCommand(gApp().MainFrame(), wxID_SAVE);
    gDrainEvents();
    ASSERT_EQ(gTestPrompts().saveRequests.size(), 1u);
    EXPECT_EQ(gTestPrompts().saveRequests[0].fileName.GetRaw(), title + ".vdb");
    EXPECT_FALSE(doc->IsModified());
    const std::string path = Under("full.vdb");
    EXPECT_EQ(doc->PathName().GetRaw(), path);
    // The name was typed as an absolute path while the setup had no file. Once it is saved in the
    // same folder, "<folder>/lay.sp" has become "lay.sp".
    EXPECT_EQ(doc->Setup().files->layoutNetlist.GetRaw(), "lay.sp") << "stored relative to the setup";
    EXPECT_EQ(doc->Setup().files->flatSchematicNetlist.GetRaw(), "out/sch_flat.sp");
    // Built before the document is closed, because neither doc nor its setup may be used after
    // that. It is the yardstick for the vector built from the reopened file.
    TArgumentVector saved;
    ASSERT_TRUE(doc->Setup().BuildCommandArgs(saved));
    ASSERT_TRUE(gApp().DocManager()->CloseDocument(doc, false));
    gDrainEvents();
    ASSERT_TRUE(Documents().empty());
    EXPECT_TRUE(Boxes().empty());

    // Both pointers are set anew: the old ones belonged to the closed document.
    doc = OpenSetup(path);
    view = View(doc);
    ASSERT_TRUE(view);
    EXPECT_EQ(Text(view, kTabInput, kInputLayoutNetlistEdit), "lay.sp");
    EXPECT_EQ(Control<wxChoice>(view, kTabInput, kInputLayoutFormatCombo)->GetSelection(), kFormatHspice);
    EXPECT_EQ(Text(view, kTabInput, kInputSchematicNetlistEdit), "sch.cdl");
    EXPECT_EQ(Control<wxChoice>(view, kTabInput, kInputSchematicFormatCombo)->GetSelection(), kFormatCdl);
    EXPECT_EQ(Text(view, kTabInput, kInputSchematicCellEdit), "top cell");
    EXPECT_EQ(Text(view, kTabInput, kInputPrematchEdit), "in/pre.txt");
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabInput, kInputElementDescCheck)->IsChecked());

    ASSERT_TRUE(ShowTab(view, kTabOutput));
    EXPECT_EQ(Text(view, kTabOutput, kOutputFileEdit), "out/run.out");
    EXPECT_EQ(Text(view, kTabOutput, kOutputFlatLayoutEdit), "lay_flat.sp");
    EXPECT_EQ(Text(view, kTabOutput, kOutputFlatSchematicEdit), "out/sch_flat.sp");
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabOutput, kOutputOverwriteCheck)->IsChecked());
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabOutput, kOutputScreenFragmentedCheck)->IsChecked());
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabOutput, kOutputFileAutomorphCheck)->IsChecked());
    // A box that was not touched must still be clear. Without such a check, a reader that ticked
    // every box of the page would pass.
    EXPECT_FALSE(Control<wxCheckBox>(view, kTabOutput, kOutputScreenDetailsCheck)->IsChecked());

    ASSERT_TRUE(ShowTab(view, kTabDeviceParams));
    // The tolerances come back with three decimals whatever was typed: "2.5" as "2.500" and "7" as
    // "7.000".
    EXPECT_EQ(Text(view, kTabDeviceParams, kParamsGeometricToleranceEdit), "2.500");
    EXPECT_EQ(Text(view, kTabDeviceParams, kParamsValueToleranceEdit), "7.000");
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabDeviceParams, kParamsLineDelayCheck)->IsChecked());

    ASSERT_TRUE(ShowTab(view, kTabMergeDevices));
    EXPECT_EQ(Control<wxChoice>(view, kTabMergeDevices, kMergeRows[0].combo)->GetSelection(), kMergeListed);
    EXPECT_EQ(Text(view, kTabMergeDevices, kMergeRows[0].edit), "rpoly rhi");
    EXPECT_EQ(Control<wxChoice>(view, kTabMergeDevices, kMergeRows[2].combo)->GetSelection(), kMergeAll);
    EXPECT_EQ(Text(view, kTabMergeDevices, kMergeRows[9].edit), "nch");
    EXPECT_EQ(Control<wxChoice>(view, kTabMergeDevices, kMergeSeriesCombo)->GetSelection(), kMergeAll);
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabMergeDevices, kMergeSplitGateCheck)->IsChecked());
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabMergeDevices, kMergeRemoveShortedCheck)->IsChecked());

    ASSERT_TRUE(ShowTab(view, kTabParasitics));
    EXPECT_EQ(Text(view, kTabParasitics, kParasiticsRminEdit), "0.500000");
    EXPECT_EQ(Text(view, kTabParasitics, kParasiticsCmaxEdit), "1.00000e-12");
    EXPECT_EQ(Text(view, kTabParasitics, kParasiticsRemoveModelsEdit), "dummy");
    // A limit that was not set shows as an empty edit, not as a zero.
    EXPECT_EQ(Text(view, kTabParasitics, kParasiticsRmaxEdit), "");

    ASSERT_TRUE(ShowTab(view, kTabOptions));
    EXPECT_FALSE(Control<wxCheckBox>(view, kTabOptions, kOptionsBjtSwappableCheck)->IsChecked());
    EXPECT_FALSE(Control<wxCheckBox>(view, kTabOptions, kOptionsCapacitorsCheck)->IsChecked());
    // Filling in exceptions for resistors must not clear the resistors box, which was left at its
    // ticked default.
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabOptions, kOptionsResistorsCheck)->IsChecked());
    EXPECT_EQ(Text(view, kTabOptions, kOptionsResistorExceptionsEdit), "rpoly");
    EXPECT_EQ(Text(view, kTabOptions, kOptionsSoftConnectionsEdit), "sub");

    ASSERT_TRUE(ShowTab(view, kTabPerformance));
    EXPECT_TRUE(Control<wxRadioButton>(view, kTabPerformance, kPerformanceNormalRadio)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(view, kTabPerformance, kPerformanceTrialMatchingCheck)->IsChecked());
    EXPECT_FALSE(doc->IsModified()) << "showing the pages changes nothing";

    TArgumentVector reopened;
    ASSERT_TRUE(doc->Setup().BuildCommandArgs(reopened));
    // Equality of the vectors alone would miss an option that both leave out, so the vector is
    // also parsed by the engine and compared with the setup below.
    EXPECT_EQ(reopened, saved);
    // The parser leaves its results in the engine's shared state. The reset before it keeps
    // earlier options from passing as parsed ones; closing the run files and resetting again keeps
    // these options from reaching later tests.
    gResetEngineState();
    gParseCommandLineOptions(reopened, nullptr);
    gExpectParsedOptions(doc->Setup());
    gCloseTestRunFiles();
    gResetEngineState();
    EXPECT_TRUE(Boxes().empty());
}

// Save As with the 9.x filter writes that version; a plain Save afterwards writes the
// program's version again.
TEST_F(SetupWindowTest, SaveAsWritesTheVersionOfTheFilter)
{
    CZMCDoc* doc = OpenSetup(WriteSetup("a.vdb"));
    ASSERT_TRUE(View(doc));
    gTestPrompts().saveAnswers.push_back(Under("old.vdb"));
    // Name and filter are answered from separate queues, so this one dialog takes an entry from
    // each.
    gTestPrompts().saveFilterAnswers.push_back(3);
    gSendCommand(gApp().MainFrame(), wxID_SAVEAS);
    gDrainEvents();
    ASSERT_EQ(doc->PathName().GetRaw(), Under("old.vdb"));
    // Reads the file into a setup that is thrown away, since the version is wanted, not the
    // content. gVdbFileVersion describes the file last transferred, so the transfer has to come
    // right before it is read.
    const auto fileVersion = [this]
    {
        TSetup setup;
        EXPECT_TRUE(gVdbTransfer(CStringU(Under("old.vdb")), &setup, false, kVdbProgramVersion));
        return gVdbFileVersion;
    };
    EXPECT_EQ(fileVersion(), 9.3);
    EXPECT_FALSE(gTestPrompts().saveRequests[0].askBeforeReplacing);
    gSendCommand(gApp().MainFrame(), wxID_SAVE);
    gDrainEvents();
    EXPECT_EQ(fileVersion(), kVdbProgramVersion);
    EXPECT_TRUE(Boxes().empty());
}

// F5 on a setup of the bundled netlists runs the comparison to its verdict, shown in the
// verification window; the setup file is free again afterwards.
TEST_F(SetupWindowTest, RunShowsTheVerdictInTheVerificationWindow)
{
    // Goes up two levels from the data folder: a data folder "root/tests/data" leads to
    // "root/examples". A trailing slash in the path would use up one of the two steps.
    const fs::path examples = fs::path(ZMC_TEST_DATA_DIR).parent_path().parent_path() / "examples";
    // The copies take the names that WriteSetup puts in the setup, and the run works on them
    // instead of the bundled files.
    fs::copy_file(examples / "inverter_layout.sp", Folder() / "layout.sp");
    fs::copy_file(examples / "inverter_schematic.sp", Folder() / "schematic.sp");
    const fs::path path = WriteSetup("buffer.vdb",
                                     [](TSetup& setup)
                                     {
                                         setup.files->layoutCell = CStringU("buf");
                                         setup.files->schematicCell = CStringU("buf");
                                         setup.files->outputEnable = 1;
                                         setup.files->outputFile = CStringU("run.out");
                                     });
    CZMCDoc* doc = OpenSetup(path);
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    // Press sends the key to whatever has the keyboard focus, so a control of the setup page must
    // have it first.
    Focus(Edit(view, kTabInput, kInputLayoutCellEdit));
    Press(WXK_F5);
    // The key is handled by the event loop, so the test waits for the result field. It asks with
    // count(), because reading through [] would create the entry and end the wait at once.
    ASSERT_TRUE(gWaitFor([this] { return m_window.fields.count(kFieldResult) != 0; }));
    EXPECT_EQ(m_window.fields[kFieldResult], "Circuits are equal.");
    EXPECT_GE(m_window.raised, 1);
    EXPECT_EQ(CZMCView::InvokingView(), view);
    EXPECT_FALSE(gRunInProgress);
    EXPECT_NE(gReadFile(Folder() / "run.out").find("Circuits are equal."), std::string::npos);
    EXPECT_TRUE(Boxes().empty());
    // No lock is left on the setup file: it can be saved again.
    doc->Modify(true);
    gSendCommand(gApp().MainFrame(), wxID_SAVE);
    gDrainEvents();
    EXPECT_FALSE(doc->IsModified());
}

// Before a run the editor of the output file is closed after a notice, its changes given up,
// and the modified editor texts are listed with the run's inputs checked: Cancel starts
// nothing, OK saves the checked texts and the run reads them.
TEST_F(SetupWindowTest, RunClosesOutputEditorsAndSavesCheckedInputs)
{
    const fs::path examples = fs::path(ZMC_TEST_DATA_DIR).parent_path().parent_path() / "examples";
    fs::copy_file(examples / "inverter_layout.sp", Folder() / "layout.sp");
    fs::copy_file(examples / "inverter_schematic.sp", Folder() / "schematic.sp");
    WriteFile("run.out", "an old log\n");
    WriteFile("notes.txt", "notes\n");
    const fs::path path = WriteSetup("buffer.vdb",
                                     [](TSetup& setup)
                                     {
                                         setup.files->layoutCell = CStringU("buf");
                                         setup.files->schematicCell = CStringU("buf");
                                         setup.files->outputEnable = 1;
                                         setup.files->outputFile = CStringU("run.out");
                                         setup.files->overwrite = 1; // the old log is replaced unasked
                                     });
    // Opens the file in an editor and appends to it without saving, so editor and disk differ. A
    // failed ASSERT inside leaves this lambda, not the test around it.
    const auto edit = [](const fs::path& file, const std::string& text)
    {
        ASSERT_TRUE(gApp().OpenFileByType(CStringU(file.string())));
        auto* doc =
            dynamic_cast<TTextDocument*>(gApp().FindOpenDocument(gDocumentIdentity(CStringU(file.string()))));
        ASSERT_TRUE(doc && doc->TextCtrl());
        doc->TextCtrl()->AppendText(wxString::FromUTF8(text));
        gDrainEvents();
        ASSERT_TRUE(doc->IsModified());
    };
    edit(Folder() / "layout.sp", "* edited before the run\n");
    edit(Folder() / "notes.txt", "more notes\n");
    edit(Folder() / "run.out", "typed into the log\n");
    CZMCView* view = View(OpenSetup(path));
    ASSERT_TRUE(view);

    std::vector<std::pair<std::string, bool>> listed;
    // Makes a script that records the dialog's entries and then ends it with the given button. The
    // list is captured by reference and cleared each time, so it shows the latest dialog and must
    // outlive the scripts; the button is captured by value.
    const auto answer = [&listed](int button)
    {
        return [&listed, button](wxDialog& dialog)
        {
            auto* list = dynamic_cast<TCheckListDialog*>(&dialog);
            ASSERT_TRUE(list);
            listed.clear();
            for (int i = 0; i < list->GetCount(); ++i)
            {
                CStringU name;
                // The low bit of the returned state tells whether the entry is ticked; the entry's
                // text comes back through the second parameter.
                const bool isChecked = list->GetString(i, name) & 1;
                listed.emplace_back(name.GetRaw(), isChecked);
            }
            dialog.EndModal(button);
        };
    };
    // Both answers are queued up front because the prompts come up during RunVerification: first
    // the notice about the output file, then the list of modified texts.
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    gTestModalRunner().scripts.push_back(answer(wxID_CANCEL));
    view->RunVerification();
    gDrainEvents();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Output file(s) will be closed.");
    EXPECT_EQ(Boxes()[0].style, unsigned(kBoxOk | kBoxIconInformation));
    EXPECT_EQ(gApp().FindOpenDocument(gDocumentIdentity(CStringU(Under("run.out")))), nullptr);
    // The text typed into the log's editor is gone and the file is as before: giving up the
    // editor's changes must not write them.
    EXPECT_EQ(gReadFile(Folder() / "run.out"), "an old log\n");
    // The layout is ticked because the run reads it; the notes are offered but not ticked.
    // "run.out" is absent, its editor having been closed before the list was made.
    const std::vector<std::pair<std::string, bool>> expected = {{Under("layout.sp"), true},
                                                                {Under("notes.txt"), false}};
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(m_window.fields.empty()) << "nothing ran";

    // No message box answer is queued this time: the output file's editor is already closed, so no
    // second notice is due. The box count at the end confirms it.
    gTestModalRunner().scripts.push_back(answer(wxID_OK));
    view->RunVerification();
    ASSERT_TRUE(gWaitFor([this] { return m_window.fields.count(kFieldResult) != 0; }));
    EXPECT_EQ(m_window.fields[kFieldResult], "Circuits are equal.");
    // The same list as before, which shows that Cancel left both editors open and modified.
    EXPECT_EQ(listed, expected);
    EXPECT_NE(gReadFile(Folder() / "layout.sp").find("* edited before the run"), std::string::npos);
    EXPECT_EQ(gReadFile(Folder() / "notes.txt"), "notes\n");
    EXPECT_EQ(Boxes().size(), 1u);
}

// Closing a setup while it runs asks whether to stop the run: Yes stops it, as Stop does,
// and the setup stays open.
TEST_F(SetupWindowTest, ClosingASetupDuringItsRunAsksAndYesStopsTheRun)
{
    // A long chain of resistors, the same in both netlists: a run of many steps.
    std::string chain = ".SUBCKT chain A B\n";
    constexpr int kLength = 20000;
    // Each resistor joins two neighbouring nodes, with the cell's ports at the ends: the first is
    // "R0 A n1 1k", the last "R19999 n19999 B 1k".
    for (int i = 0; i < kLength; ++i)
        chain += "R" + std::to_string(i) + " " + (i == 0 ? std::string("A") : "n" + std::to_string(i)) + " " +
                 (i + 1 == kLength ? std::string("B") : "n" + std::to_string(i + 1)) + " 1k\n";
    chain += ".ENDS chain\n";
    WriteFile("layout.sp", chain);
    WriteFile("schematic.sp", chain);
    CZMCDoc* doc = OpenSetup(WriteSetup("chain.vdb",
                                        [](TSetup& setup)
                                        {
                                            setup.files->layoutCell = CStringU("chain");
                                            setup.files->schematicCell = CStringU("chain");
                                        }));
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    // The bar moves many times in a run, but the close must be sent once: a single answer is
    // queued, and a single box is expected.
    bool isClosePosted = false;
    m_window.onProgress = [&isClosePosted]
    {
        if (isClosePosted)
            return;
        isClosePosted = true;
        // File Close, as the menu sends it, waiting for the run's next pump.
        wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
        // The event is queued rather than handled on the spot, because this code runs inside the
        // run's progress call.
        gApp().MainFrame()->GetEventHandler()->AddPendingEvent(close);
        gLetTheNextRunPumpYield();
    };
    gTestPrompts().boxAnswers.push_back(kAnswerYes);
    view->RunVerification();
    gDrainEvents();
    // Checks the test's own setting: had the run reported no progress, no close would have been
    // sent and the rest would prove nothing.
    EXPECT_TRUE(isClosePosted);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "The iteration process is running. Results will be lost\n\nDo you really want to quit?");
    EXPECT_EQ(m_window.ended.status, kStatusCanceled);
    EXPECT_FALSE(doc->Setup().runInProgress);
    EXPECT_EQ(Documents().size(), 1u) << "the setup stays open";
}

// A setup that names no schematic netlist is stopped by validation (its message, no
// verification window, no run); one whose schematic file is missing by the run-file checks.
TEST_F(SetupWindowTest, RunWithoutItsSchematicShowsWhyAndStartsNothing)
{
    // WriteSetup fills in both names before it calls the edit, so the schematic's name has to be
    // emptied here. Neither netlist file exists yet, but the message expected below speaks of the
    // missing name alone.
    CZMCDoc* doc =
        OpenSetup(WriteSetup("a.vdb", [](TSetup& setup) { setup.files->schematicNetlist.Empty(); }));
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    Focus(Edit(view, kTabInput, kInputLayoutNetlistEdit));
    Press(WXK_F5);
    ASSERT_TRUE(gWaitFor([] { return !Boxes().empty(); }));
    EXPECT_EQ(Boxes()[0].text,
              gSetupProblemText(kSetupNetlistMissing).GetRaw() + "\nSchematic netlist (Input page): no name");
    EXPECT_EQ(m_window.raised, 0);
    EXPECT_TRUE(m_window.fields.empty());
    // The run that succeeds leaves its view registered here; a setup stopped by validation must
    // not get that far.
    EXPECT_EQ(CZMCView::InvokingView(), nullptr);

    // A schematic netlist that is named but missing is found by the checks of the run's
    // files: the message names it, and no run starts.
    ASSERT_TRUE(gApp().DocManager()->CloseDocument(doc, true));
    gDrainEvents();
    // The layout file now exists, so the missing schematic is the one netlist left to complain
    // about.
    WriteFile("layout.sp", "* layout\n");
    doc = OpenSetup(
        WriteSetup("b.vdb", [](TSetup& setup) { setup.files->schematicNetlist = CStringU("missing.sp"); }));
    view = View(doc);
    ASSERT_TRUE(view);
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    view->RunVerification();
    gDrainEvents();
    // The boxes add up over the whole test: the first half's message is at 0, this one at 1.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[1].text.find("missing.sp"), std::string::npos) << Boxes()[1].text;
    EXPECT_TRUE(m_window.fields.empty()) << "no run";
    EXPECT_FALSE(gRunInProgress);
}

// Export Batch File (Ctrl+E) offers the shell script it writes: the setup's name with ".sh"
// under the shell-script filter; taking what it offers writes an executable POSIX script.
TEST_F(SetupWindowTest, ExportBatchFileOffersAndWritesAShellScript)
{
    CZMCDoc* doc = OpenSetup(WriteSetup("a.vdb"));
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    gTestPrompts().saveAnswers.push_back(Under("a.sh"));
    Focus(Edit(view, kTabInput, kInputLayoutCellEdit));
    Press('e', wxMOD_CONTROL);
    gDrainEvents();
    ASSERT_EQ(gTestPrompts().saveRequests.size(), 1u);
    // A reference into the list of requests, so no further file dialog may be asked while it is in
    // use.
    const TFileDialogRequest& offered = gTestPrompts().saveRequests[0];
    EXPECT_EQ(offered.fileName.GetRaw(), "a.sh");
    EXPECT_EQ(offered.filterIndex, 1);
    // Searching backwards from position 0 can match at the start only, so this tests a prefix and
    // leaves the filters after it open.
    EXPECT_EQ(offered.filter.GetRaw().rfind("Shell Scripts (*.sh)|*.sh|", 0), 0u) << offered.filter.GetRaw();
    const std::string script = gReadFile(Folder() / "a.sh");
    // The script calls the program that runs the window, by its path.
    EXPECT_EQ(script.rfind("#!/bin/sh\n# " + Under("a.vdb") + "\n'" +
                               std::string(gGetProgramFileName().GetRaw()) + "' '" + Under("layout.sp") +
                               "' '",
                           0),
              0u)
        << script;
    // On the first line a carriage return would become part of the interpreter's name, and the
    // script would not start.
    EXPECT_EQ(script.find('\r'), std::string::npos);
    // The word struct is needed because a function of the same name hides the type.
    struct stat status
    {
    };
    ASSERT_EQ(::stat(Under("a.sh").c_str(), &status), 0);
    EXPECT_NE(status.st_mode & S_IXUSR, 0u);
    EXPECT_FALSE(fs::exists(Folder() / "a.bat"));
    EXPECT_TRUE(Boxes().empty());
}

// A setup whose frame goes before the document (a main window destroyed with documents still
// open) closes without reaching for its gone pages.
TEST_F(SetupWindowTest, DocumentOutlivingItsFrameClosesCleanly)
{
    CZMCDoc* doc = OpenSetup(WriteSetup("a.vdb"));
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    // The toolkit may put off the destruction of a window, so the events are drained before the
    // pages are asked for.
    view->GetFrame()->Destroy();
    gDrainEvents();
    EXPECT_EQ(view->Page(kTabInput), nullptr);
    // With no page left, nothing can refuse to be left, so the answer must be true for the close
    // to go on.
    EXPECT_TRUE(view->LeaveActivePage());
    EXPECT_TRUE(gApp().DocManager()->CloseDocument(doc, false));
    gDrainEvents();
    EXPECT_TRUE(Documents().empty());
}

// File > Exit with a changed setup, unchecked in "Save Modified Files": its changes are lost
// without another question as the documents close, the change still in the page included.
TEST_F(SetupWindowTest, ExitWithEveryBoxUncheckedAsksNothingMore)
{
    const fs::path path = WriteSetup("t1.vdb");
    // The bytes are taken before the setup is opened, so the comparison at the end notices any
    // write during the test.
    const std::string stored = gReadFile(path);
    CZMCDoc* doc = OpenSetup(path);
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    // Typed from the keyboard, which leaves the focus in the edit, so the change is still in an
    // active page when the documents close.
    Type(Edit(view, kTabInput, kInputLayoutCellEdit), "TOP");
    ASSERT_TRUE(doc->IsModified());
    gTestModalRunner().scripts.push_back(
        [](wxDialog& dialog)
        {
            auto& list = dynamic_cast<TCheckListDialog&>(dialog);
            // Each entry is unticked and the dialog then ended with OK, which means "go on without
            // saving these". Cancel would instead call off the exit.
            for (int i = 0; i < list.GetCount(); ++i)
                list.SetChecked(i, false);
            dialog.EndModal(wxID_OK);
        });
    ASSERT_TRUE(gApp().SaveAllModified());
    // Follows the order of an exit: first the list of modified files, then the closing. No box
    // answer is queued, as no further question is expected.
    EXPECT_TRUE(gApp().DocManager()->CloseDocuments(false));
    gDrainEvents();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(gReadFile(path), stored);
}
