// Window tests of the verification queue: Start Verification Queue running queued setups in
// order with the "Queue Status" window showing their results, Stop during a queue, the
// "Verification Queue" dialog's buttons, keys, list files and what each leaves stored, and
// Add to Queue on a setup view.
#include "gui/SetupViewTestSupport.h"

#include "app/QueueStore.h"
#include "app/wx/QueueCommands.h"
#include "app/wx/QueueManagerDialog.h"
#include "app/wx/QueueStatusDialog.h"
#include "context/RunState.h"
#include "setupui/wx/InputPage.h"
#include "support/ProgramRun.h"

#include <wx/bmpbuttn.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// Control ids of the queue manager's buttons.
enum : int
{
    kAdd = 5,
    kRun = 9,
    kRemove = 10,
    kUp = 13,
    kDown = 14,
};

// The buffer of two inverters, and a schematic whose second inverter is driven by the
// buffer's input instead of the first inverter's output.
constexpr char kBufferLayout[] = ".SUBCKT buf IN OUT VDD VSS\n"
                                 "M1 OUT n3 VDD VDD pmos W=2u L=0.18u\n"
                                 "M2 n3 IN VSS VSS nmos W=1u L=0.18u\n"
                                 "M3 OUT n3 VSS VSS nmos W=1u L=0.18u\n"
                                 "M4 VDD IN n3 VDD pmos W=2u L=0.18u\n"
                                 ".ENDS buf\n";
constexpr char kInverter[] = ".SUBCKT inv A Y VDD VSS\n"
                             "MP Y A VDD VDD pmos W=2u L=0.18u\n"
                             "MN Y A VSS VSS nmos W=1u L=0.18u\n"
                             ".ENDS inv\n";
constexpr char kBufferSchematic[] =
    ".SUBCKT buf IN OUT VDD VSS\nX1 IN mid VDD VSS inv\nX2 mid OUT VDD VSS inv\n.ENDS buf\n";
constexpr char kMiswiredSchematic[] =
    ".SUBCKT buf IN OUT VDD VSS\nX1 IN mid VDD VSS inv\nX2 IN OUT VDD VSS inv\n.ENDS buf\n";

std::string gReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A netlist pair to queue: its netlists and the cell compared.
struct TQueuedPair
{
    std::string name; // the setup is <name>.vdb, its run log <name>.out
    std::string layout;
    std::string schematic;
    std::string cell;
};

// The argument text of a command-line run of the setup file: its arguments as the window
// application builds them, each in single quotes for the shell, the program name left out.
std::string gCommandLineOf(const fs::path& setupFile)
{
    TSetup setup;
    EXPECT_TRUE(gVdbTransfer(CStringU(setupFile.string()), &setup, false, kVdbProgramVersion));
    setup.files->setupFolder = CStringU(setupFile.parent_path().string()).ToWide();
    TArgumentVector args;
    EXPECT_TRUE(setup.BuildCommandArgs(args));
    std::string text;
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        std::string arg = CStringU(args[i]).GetRaw();
        text += " '";
        for (char c : arg)
            text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += "'";
    }
    return text;
}

// The run log without what differs from one run of a setup to the next: the header's
// program line and date, the times the run took, and the folder of the program named on
// the command line.
std::string gComparableLog(const std::string& log)
{
    static const std::regex varying(R"((^ZMC .*)|(.*[Tt]ime.*)|(.*[0-9]{2}:[0-9]{2}:[0-9]{2}.*))");
    static const std::regex program(R"(^\S*/zmc64 )");
    std::istringstream in(log);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (!std::regex_match(line, varying))
            kept += std::regex_replace(line, program, "zmc64 ") + "\n";
    return kept;
}

// True when the filter, as the toolkit's own open dialog holds it, shows a file of the name
// (asked of GTK's filter itself, as the dialog's file list asks it).
bool gToolkitFilterShows(const CStringU& filter, const char* name)
{
    // GTK's file filter information: what it holds (4: the display name), then the names.
    struct TFilterInfo
    {
        int contains;
        const char* filename;
        const char* uri;
        const char* displayName;
        const char* mimeType;
    };
    using TGetFilter = void* (*)(void*);
    using TFilterMatches = int (*)(void*, const TFilterInfo*);
    const auto getFilter = reinterpret_cast<TGetFilter>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_filter"));
    const auto matches = reinterpret_cast<TFilterMatches>(dlsym(RTLD_DEFAULT, "gtk_file_filter_filter"));
    if (!getFilter || !matches)
    {
        ADD_FAILURE() << "the toolkit's file filter functions are missing";
        return false;
    }
    wxFileDialog dialog(gApp().MainFrame(), "", "", "", gToWx(gToolkitFilter(filter)), wxFD_OPEN);
    const TFilterInfo info{4, nullptr, nullptr, name, nullptr};
    void* shown = getFilter(dialog.GetHandle());
    return shown && matches(shown, &info) != 0;
}

class QueueTest : public TSetupViewTest
{
protected:
    // Every test starts from an empty stored queue.
    void SetUp() override
    {
        TSetupViewTest::SetUp();
        TQueueList written;
        ASSERT_TRUE(gReplaceQueue(gReadQueue(), {}, written));
        ASSERT_TRUE(written.empty());
        if (CQueueStatusDlg* status = gQueueStatusDlg())
            status->OnDone();
    }

    // A setup of the cell with its own netlists and run log "<name>.out", in the test's folder.
    fs::path WriteQueuedSetup(const std::string& name, const std::string& cell, const std::string& layout,
                              const std::string& schematic)
    {
        return WriteSetup(name + ".vdb",
                          [&](TSetup& setup)
                          {
                              setup.files->layoutNetlist = CStringU(layout);
                              setup.files->schematicNetlist = CStringU(schematic);
                              setup.files->layoutCell = CStringU(cell);
                              setup.files->schematicCell = CStringU(cell);
                              setup.files->outputEnable = 1;
                              setup.files->outputFile = CStringU(name + ".out");
                              setup.files->overwrite = 1;
                          });
    }
    // An equal and a not equal buffer setup.
    fs::path WriteEqualSetup()
    {
        WriteFile("buf_layout.sp", kBufferLayout);
        WriteFile("buf_schematic.sp", std::string(kInverter) + kBufferSchematic);
        return WriteQueuedSetup("equal", "buf", "buf_layout.sp", "buf_schematic.sp");
    }
    fs::path WriteNotEqualSetup()
    {
        WriteFile("buf_layout.sp", kBufferLayout);
        WriteFile("miswired.sp", std::string(kInverter) + kMiswiredSchematic);
        return WriteQueuedSetup("notequal", "buf", "buf_layout.sp", "miswired.sp");
    }

    // Runs each pair's setup on the command line first, then all of them as one queue with
    // the window open: every setup ends as it ended on the command line, and every run log
    // equals the command line's (apart from the lines that differ between any two runs).
    void ExpectQueueRunsAsTheCommandLine(const std::vector<TQueuedPair>& pairs, const std::string& verdict)
    {
        std::vector<fs::path> setups;
        for (const TQueuedPair& pair : pairs)
        {
            setups.push_back(WriteQueuedSetup(pair.name, pair.cell, pair.layout, pair.schematic));
            const auto start = std::chrono::steady_clock::now();
            const TProgramRun run = gRunProgram(gCommandLineOf(setups.back()), Folder());
            std::fprintf(stderr, "%s: command line %.1f s\n", pair.name.c_str(),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            fs::rename(Folder() / (pair.name + ".out"), Folder() / (pair.name + ".cli.out"));
            EXPECT_NE(gReadText(Folder() / (pair.name + ".cli.out")).find(verdict), std::string::npos)
                << pair.name << ": " << run.output;
        }
        Queue(setups);
        const auto start = std::chrono::steady_clock::now();
        gSendCommand(gApp().MainFrame(), kCmdRunQueue);
        std::fprintf(stderr, "queue of %zu: %.1f s\n", pairs.size(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::string expected;
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            expected += verdict + "\n";
            const std::string queued = gReadText(Folder() / (pairs[i].name + ".out"));
            EXPECT_FALSE(queued.empty()) << pairs[i].name;
            EXPECT_EQ(gComparableLog(queued),
                      gComparableLog(gReadText(Folder() / (pairs[i].name + ".cli.out"))))
                << pairs[i].name;
        }
        EXPECT_EQ(Results(), expected);
        EXPECT_TRUE(Boxes().empty());
    }

    static void Queue(const std::vector<fs::path>& paths)
    {
        for (const fs::path& path : paths)
            ASSERT_TRUE(gAppendToQueue(CStringU(path.string()).ToWide()));
    }
    static std::vector<std::string> StoredPaths()
    {
        std::vector<std::string> paths;
        for (const TQueueEntry& entry : gReadQueue())
            paths.push_back(CStringU(entry.path).GetRaw());
        return paths;
    }
    static std::string Results()
    {
        return gQueueStatusDlg() ? gQueueStatusDlg()->Texts().Results().GetRaw() : "";
    }
    static std::string MainTitle() { return gFromWx(gApp().MainFrame()->GetTitle()).GetRaw(); }

    // Opens the queue manager with F8's command and runs the script in it.
    static void WithManager(const std::function<void(Manager&)>& script)
    {
        gTestModalRunner().scripts.push_back([script](wxDialog& dialog)
                                             { script(dynamic_cast<Manager&>(dialog)); });
        gSendCommand(gApp().MainFrame(), kCmdQueueManager);
        gDrainEvents();
    }
    // The manager's rows as its list shows them.
    static std::vector<std::string> ListedPaths(Manager& manager)
    {
        std::vector<std::string> paths;
        for (int row = 0; row < manager.List()->GetItemCount(); ++row)
            paths.push_back(gFromWx(manager.List()->GetItemText(row, 1)).GetRaw());
        return paths;
    }
    static void SelectRow(Manager& manager, int row)
    {
        manager.List()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        gDrainEvents();
    }
    static int SelectedRow(Manager& manager)
    {
        return static_cast<int>(manager.List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    }
    // The enabled states of Remove, Up and Down.
    static std::vector<bool> ButtonStates(Manager& manager)
    {
        return {manager.Button(kRemove)->IsEnabled(), manager.Button(kUp)->IsEnabled(),
                manager.Button(kDown)->IsEnabled()};
    }
    static void ClickButton(Manager& manager, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(manager.FindWindow(id));
        manager.FindWindow(id)->ProcessWindowEvent(click);
        gDrainEvents();
    }
};

} // namespace

// The Run button of the queue manager starts the queue once the dialog has closed: an equal
// setup, a setup file that is missing and a not equal setup run in order, each result shown
// in the status window, and no box waits for an answer on the way.
TEST_F(QueueTest, QueuedSetupsRunInOrderWithTheirResultsShown)
{
    const fs::path missing = Folder() / "missing.vdb";
    Queue({WriteEqualSetup(), missing, WriteNotEqualSetup()});
    const std::string titleBefore = MainTitle();
    gApp().MainFrame()->UpdateCommandStates();
    EXPECT_TRUE(gApp().MainFrame()->GetToolBar()->GetToolEnabled(kCmdRunQueue));

    WithManager([](Manager& manager) { manager.OnRun(); });
    ASSERT_TRUE(gWaitFor([] { return gQueueStatusDlg() && gQueueStatusDlg()->DoneButton()->IsShown(); }));

    CQueueStatusDlg& status = *gQueueStatusDlg();
    EXPECT_EQ(Results(), "Circuits are equal.\nCould not read VDB file.\nCircuits are not equal.\n");
    EXPECT_EQ(status.Texts().Names().GetRaw(), "1: " + (Folder() / "equal.vdb").string() +
                                                   "\n2: " + missing.string() +
                                                   "\n3: " + (Folder() / "notequal.vdb").string() + "\n");
    EXPECT_TRUE(status.IsShown());
    EXPECT_TRUE(status.DoneButton()->IsEnabled());
    EXPECT_EQ(MainTitle(), "ZMC - Process Completed");
    EXPECT_NE(gReadText(Folder() / "equal.out").find("Circuits are equal."), std::string::npos);
    EXPECT_NE(gReadText(Folder() / "notequal.out").find("Circuits are not equal."), std::string::npos);
    EXPECT_EQ(gRunMode, kRunModeInteractive);
    EXPECT_EQ(gQueueList().count, 0u);
    EXPECT_EQ(StoredPaths().size(), 3u); // the stored queue stays for the next run
    EXPECT_TRUE(Boxes().empty());

    // Done hides the window and gives the main window its title back.
    wxCommandEvent done(wxEVT_BUTTON, wxID_OK);
    done.SetEventObject(status.DoneButton());
    status.DoneButton()->ProcessWindowEvent(done);
    gDrainEvents();
    EXPECT_FALSE(status.IsShown());
    EXPECT_EQ(MainTitle(), titleBefore);
}

// Stop during the first of three comparisons ends it as canceled; the queue ends there and
// the other two stay pending. The next queue run reuses the window and runs them all.
TEST_F(QueueTest, StopDuringTheFirstSetupEndsTheQueue)
{
    gWriteInverterChain(Folder(), 20000);
    const fs::path chain = WriteQueuedSetup("chain", "chain", "layout.sp", "schematic.sp");
    const fs::path equal = WriteEqualSetup();
    Queue({chain, equal, equal});

    // The toolbar's Stop, as a click sends it, waits for the first pump of the first run.
    CMainFrame* frame = gApp().MainFrame();
    wxCommandEvent stop(wxEVT_TOOL, kCmdStop);
    stop.SetEventObject(frame->GetToolBar());
    frame->GetToolBar()->GetEventHandler()->AddPendingEvent(stop);
    gLetTheNextRunPumpYield();
    gSendCommand(frame, kCmdRunQueue);

    EXPECT_EQ(Results(), "Process canceled by user.\nPending...\nPending...\n");
    EXPECT_TRUE(gQueueStatusDlg()->DoneButton()->IsShown());
    EXPECT_FALSE(fs::exists(Folder() / "equal.out"));
    EXPECT_EQ(gRunMode, kRunModeInteractive);
    EXPECT_FALSE(gRunInProgress);

    // Run again without the chain: the same window shows the new queue.
    CQueueStatusDlg* window = gQueueStatusDlg();
    WithManager(
        [](Manager& manager)
        {
            manager.OnRemove(); // row 0, the chain
            manager.OnOK();
        });
    gSendCommand(frame, kCmdRunQueue);
    EXPECT_EQ(gQueueStatusDlg(), window);
    EXPECT_EQ(Results(), "Circuits are equal.\nCircuits are equal.\n");
    EXPECT_TRUE(Boxes().empty());
}

// An empty queue: Start Verification Queue is disabled, and sent anyway it says so in a box
// and runs nothing.
TEST_F(QueueTest, EmptyQueueRunsNothing)
{
    CMainFrame* frame = gApp().MainFrame();
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->GetToolBar()->GetToolEnabled(kCmdRunQueue));
    EXPECT_TRUE(frame->GetToolBar()->GetToolEnabled(kCmdQueueManager));
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    gSendCommand(frame, kCmdRunQueue);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Internal Error: The Queue is empty...");
    EXPECT_FALSE(gQueueStatusDlg() && gQueueStatusDlg()->IsShown());
}

// Remove, Up and Down follow the selection (Remove with any row, Up not on the first, Down
// not on the last), each edit is stored at once, and the keys do the same from the keyboard
// (an arrow that cannot move the entry moves the selection).
TEST_F(QueueTest, ManagerButtonsFollowTheirRulesAndStoreEachEdit)
{
    Queue({"/q/a.vdb", "/q/b.vdb", "/q/c.vdb"});
    WithManager(
        [](Manager& manager)
        {
            EXPECT_EQ(ListedPaths(manager), (std::vector<std::string>{"/q/a.vdb", "/q/b.vdb", "/q/c.vdb"}));
            EXPECT_EQ(manager.List()->GetItemText(2, 0), "3");
            // The list's label, punctuated as English is.
            std::vector<std::string> labels;
            for (wxWindow* child : manager.GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child))
                    labels.push_back(label->GetLabel().ToStdString());
            EXPECT_NE(std::find(labels.begin(), labels.end(), "Setup names:"), labels.end());
            EXPECT_EQ(SelectedRow(manager), 0);
            EXPECT_EQ(ButtonStates(manager), (std::vector<bool>{true, false, true}));
            SelectRow(manager, 1);
            EXPECT_EQ(ButtonStates(manager), (std::vector<bool>{true, true, true}));
            SelectRow(manager, 2);
            EXPECT_EQ(ButtonStates(manager), (std::vector<bool>{true, true, false}));

            ClickButton(manager, kUp);
            EXPECT_EQ(StoredPaths(), (std::vector<std::string>{"/q/a.vdb", "/q/c.vdb", "/q/b.vdb"}));
            EXPECT_EQ(SelectedRow(manager), 1);
            ClickButton(manager, kDown);
            ClickButton(manager, kDown); // not enabled on the last row: nothing moves
            EXPECT_EQ(StoredPaths(), (std::vector<std::string>{"/q/a.vdb", "/q/b.vdb", "/q/c.vdb"}));
            EXPECT_EQ(SelectedRow(manager), 2);

            // From the keyboard, the list having the focus.
            manager.Raise();
            manager.List()->SetFocus();
            gWaitFor([&] { return wxWindow::FindFocus() == manager.List(); });
            SelectRow(manager, 0);
            Press(WXK_UP); // the first row cannot move up
            EXPECT_EQ(StoredPaths(), (std::vector<std::string>{"/q/a.vdb", "/q/b.vdb", "/q/c.vdb"}));
            Press(WXK_DOWN);
            EXPECT_EQ(StoredPaths(), (std::vector<std::string>{"/q/b.vdb", "/q/a.vdb", "/q/c.vdb"}));
            EXPECT_EQ(SelectedRow(manager), 1);
            SelectRow(manager, 0);
            Press(WXK_DELETE); // the first row: the new first row is selected
            EXPECT_EQ(StoredPaths(), (std::vector<std::string>{"/q/a.vdb", "/q/c.vdb"}));
            EXPECT_EQ(ListedPaths(manager), StoredPaths());
            EXPECT_EQ(manager.List()->GetItemText(1, 0), "2");
            EXPECT_EQ(SelectedRow(manager), 0);

            // Cancel keeps what the edits stored.
            manager.EndModal(wxID_CANCEL);
        });
    EXPECT_EQ(StoredPaths(), (std::vector<std::string>{"/q/a.vdb", "/q/c.vdb"}));

    // An empty list: nothing selected, Remove, Up and Down off; Enter in the list is OK, which
    // stores the count 0.
    WithManager(
        [](Manager& manager)
        {
            manager.OnRemove();
            manager.OnRemove();
            EXPECT_EQ(manager.List()->GetItemCount(), 0);
            EXPECT_EQ(ButtonStates(manager), (std::vector<bool>{false, false, false}));
            ClickButton(manager, kRemove);
            manager.Raise();
            manager.List()->SetFocus();
            gWaitFor([&] { return wxWindow::FindFocus() == manager.List(); });
            Press(WXK_RETURN);
        });
    std::uint64_t count = 1;
    EXPECT_TRUE(gRegReadQwordOrDword(kRegCurrentUser, kQueueKey, kQueueCountName, count));
    EXPECT_EQ(count, 0u);
}

// Add takes a setup file (a name with another extension as its .vdb) and appends it; a file
// that cannot be read is reported and nothing is added.
TEST_F(QueueTest, ManagerAddsSetupFiles)
{
    const fs::path equal = WriteEqualSetup();
    gTestPrompts().openAnswers = {(Folder() / "equal.txt").string(), (Folder() / "absent.vdb").string(),
                                  std::nullopt};
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    WithManager(
        [&](Manager& manager)
        {
            ClickButton(manager, kAdd);
            EXPECT_EQ(ListedPaths(manager), std::vector<std::string>{equal.string()});
            EXPECT_EQ(StoredPaths(), std::vector<std::string>{equal.string()});
            ClickButton(manager, kAdd); // absent.vdb
            ClickButton(manager, kAdd); // cancelled
            EXPECT_EQ(ListedPaths(manager), std::vector<std::string>{equal.string()});
            manager.OnOK();
        });
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].style & kBoxIconMask, kBoxIconWarning);
    EXPECT_EQ(gTestPrompts().openRequests[0].filter.GetRaw(), "Verification Database Files (*.vdb)|*.vdb|");
}

// Files are taken by the names the user chose: Ctrl+O adds BUF.VDB as it is named (its
// dialog's filter shows it), and the queue runs it; a setup or list file that cannot be read
// is named in the message.
TEST_F(QueueTest, ManagerTakesFilesByTheNamesChosen)
{
    WriteFile("buf_layout.sp", kBufferLayout);
    WriteFile("buf_schematic.sp", std::string(kInverter) + kBufferSchematic);
    const fs::path upper = WriteSetup("BUF.VDB",
                                      [](TSetup& setup)
                                      {
                                          setup.files->layoutNetlist = CStringU("buf_layout.sp");
                                          setup.files->schematicNetlist = CStringU("buf_schematic.sp");
                                          setup.files->layoutCell = CStringU("buf");
                                          setup.files->schematicCell = CStringU("buf");
                                          setup.files->outputEnable = 1;
                                          setup.files->outputFile = CStringU("BUF.out");
                                          setup.files->overwrite = 1;
                                      });
    const fs::path missing = Folder() / "gone.Vdb";
    const fs::path list = Folder() / "absent.ZMC_QUEUE";
    gTestPrompts().openAnswers = {upper.string(), missing.string(), list.string()};
    gTestPrompts().boxAnswers = {kAnswerOk, kAnswerOk};
    WithManager(
        [&](Manager& manager)
        {
            ASSERT_TRUE(
                gWaitFor([&] { return manager.IsShownOnScreen() && wxWindow::FindFocus() != nullptr; }));
            wxUIActionSimulator input;
            input.Char('o', wxMOD_CONTROL);
            ASSERT_TRUE(gWaitFor([&] { return manager.List()->GetItemCount() == 1; }));
            EXPECT_EQ(ListedPaths(manager), std::vector<std::string>{upper.string()});
            input.Char('o', wxMOD_CONTROL);
            ASSERT_TRUE(gWaitFor([&] { return Boxes().size() == 1; }));
            ClickButton(manager, 1226); // Load...
            ClickButton(manager, kRun);
        });
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, missing.string() + "\n\nNo such file or directory");
    EXPECT_EQ(Boxes()[1].text, list.string() + "\n\nNo such file or directory");
    EXPECT_TRUE(gToolkitFilterShows(gTestPrompts().openRequests[0].filter, "BUF.VDB"));
    EXPECT_TRUE(gToolkitFilterShows(gTestPrompts().openRequests[0].filter, "buf.vdb"));
    EXPECT_FALSE(gToolkitFilterShows(gTestPrompts().openRequests[0].filter, "buf.vdo"));
    EXPECT_TRUE(gToolkitFilterShows(gTestPrompts().openRequests[2].filter, "absent.ZMC_QUEUE"));

    ASSERT_TRUE(gWaitFor([] { return gQueueStatusDlg() && gQueueStatusDlg()->DoneButton()->IsShown(); }));
    EXPECT_EQ(StoredPaths(), std::vector<std::string>{upper.string()});
    EXPECT_EQ(Results(), "Circuits are equal.\n");
    EXPECT_NE(gReadText(Folder() / "BUF.out").find("Circuits are equal."), std::string::npos);
}

// Save writes the rows to a list file (a name without extension gets ".zmc_queue") and Load
// reads them back; a list loaded and then cancelled leaves the stored list as it was.
TEST_F(QueueTest, ListFilesRoundTripAndCancelAfterLoadKeepsTheStoredList)
{
    Queue({"/q/a.vdb", "/q/b c.vdb", "/q/d.vdb"});
    const fs::path other = WriteFile("other.zmc_queue", "/x/1.vdb\r\n\r\n/x/2.vdb\r\n");
    gTestPrompts().saveAnswers.push_back((Folder() / "nightly").string());
    gTestPrompts().openAnswers = {other.string(), (Folder() / "nightly.zmc_queue").string()};
    WithManager(
        [&](Manager& manager)
        {
            ClickButton(manager, 1225); // Save...
            EXPECT_EQ(gReadText(Folder() / "nightly.zmc_queue"), "/q/a.vdb\n/q/b c.vdb\n/q/d.vdb\n");
            ClickButton(manager, 1226); // Load... the other list
            EXPECT_EQ(ListedPaths(manager), (std::vector<std::string>{"/x/1.vdb", "/x/2.vdb"}));
            EXPECT_EQ(SelectedRow(manager), 0);
            EXPECT_EQ(StoredPaths().size(), 3u); // nothing stored before OK
            manager.EndModal(wxID_CANCEL);
        });
    EXPECT_EQ(StoredPaths(), (std::vector<std::string>{"/q/a.vdb", "/q/b c.vdb", "/q/d.vdb"}));

    // Emptied, then loaded from the saved file and accepted: the same list.
    WithManager(
        [&](Manager& manager)
        {
            for (int i = 0; i < 3; ++i)
                manager.OnRemove();
            manager.OnLoadList();
            manager.OnOK();
        });
    EXPECT_EQ(StoredPaths(), (std::vector<std::string>{"/q/a.vdb", "/q/b c.vdb", "/q/d.vdb"}));
    EXPECT_EQ(gTestPrompts().saveRequests[0].defaultExtension.GetRaw(), "zmc_queue");
}

// F7 on a saved setup appends it to the stored queue (twice: two entries); Start
// Verification Queue is enabled afterwards.
TEST_F(QueueTest, AddToQueueAppendsTheSetupShown)
{
    const fs::path equal = WriteEqualSetup();
    CZMCDoc* doc = OpenSetup(equal);
    CZMCView* view = View(doc);
    ASSERT_TRUE(view);
    gApp().MainFrame()->UpdateCommandStates();
    EXPECT_FALSE(gApp().MainFrame()->GetToolBar()->GetToolEnabled(kCmdRunQueue));
    Focus(Edit(view, kTabInput, kInputLayoutCellEdit));
    Press(WXK_F7);
    Press(WXK_F7);
    EXPECT_TRUE(gWaitFor([&] { return StoredPaths().size() == 2; }));
    EXPECT_EQ(StoredPaths(), (std::vector<std::string>{equal.string(), equal.string()}));
    gApp().MainFrame()->UpdateCommandStates();
    EXPECT_TRUE(gApp().MainFrame()->GetToolBar()->GetToolEnabled(kCmdRunQueue));
    EXPECT_TRUE(Boxes().empty());
}

// Five setups queued run as they run on the command line: the same verdicts and the same
// run logs.
TEST_F(QueueTest, QueuedRunsWriteTheLogsOfCommandLineRuns)
{
    std::vector<TQueuedPair> pairs;
    for (int stages : {10, 200, 1000, 3000, 50})
    {
        const std::string name = "chain" + std::to_string(stages);
        fs::create_directories(Folder() / name);
        gWriteInverterChain(Folder() / name, stages);
        pairs.push_back({name, name + "/layout.sp", name + "/schematic.sp", "chain"});
    }
    ExpectQueueRunsAsTheCommandLine(pairs, "Circuits are equal.");
}

// The same check on the generated pairs of a folder (ZMC_QUEUE_PAIRS: the <name>.json files
// of the benchmark generator beside their netlists), run by scripts/queue-check.sh rather
// than with the other tests: large pairs take minutes.
TEST_F(QueueTest, DISABLED_QueuedGeneratedPairsWriteTheLogsOfCommandLineRuns)
{
    const char* folder = std::getenv("ZMC_QUEUE_PAIRS");
    ASSERT_TRUE(folder && fs::is_directory(folder)) << "ZMC_QUEUE_PAIRS names no folder";
    std::vector<fs::path> descriptions;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".json")
            descriptions.push_back(entry.path());
    std::sort(descriptions.begin(), descriptions.end());
    ASSERT_FALSE(descriptions.empty());
    std::vector<TQueuedPair> pairs;
    const auto field = [](const std::string& json, const std::string& name)
    {
        std::smatch match;
        const std::regex pattern("\"" + name + "\": \"([^\"]*)\"");
        return std::regex_search(json, match, pattern) ? match[1].str() : std::string();
    };
    for (const fs::path& description : descriptions)
    {
        const std::string json = gReadText(description);
        const fs::path base = fs::absolute(description.parent_path());
        pairs.push_back({description.stem().string(), (base / field(json, "layout")).string(),
                         (base / field(json, "schematic")).string(), field(json, "top")});
    }
    ExpectQueueRunsAsTheCommandLine(pairs, "Circuits are equal.");
}
