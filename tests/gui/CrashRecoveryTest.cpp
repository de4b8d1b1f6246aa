// Crash recovery of the window application: a second instance of this test program opens
// setups and texts, types into them as a user does and dies (killed with SIGSEGV, or of an
// exception nobody catches); its recovery folder then holds every modified document with
// what its windows showed, and the next start offers them, opens them as the documents
// they were and removes the folder.
#include "app/CrashRecovery.h"
#include "app/WindowPlacement.h"
#include "app/wx/CrashRecoveryGlue.h"
#include "app/wx/MainFrame.h"
#include "app/wx/TextDocument.h"
#include "context/RunState.h"
#include "gui/SetupViewTestSupport.h"
#include "results/wx/VerificationWnd.h"
#include "setupui/wx/InputPage.h"
#include "setupui/wx/OptionsPage.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"
#include "util/Path.h"

#include <wx/stc/stc.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr char kProjectsVariable[] = "ZMC_CRASH_TEST_PROJECTS";
constexpr char kHowVariable[] = "ZMC_CRASH_TEST_HOW";
constexpr char kNetlistText[] = "* inverter\n.subckt inv a y\n.ends\n";
// Where the user moved the main window to, and how large they made it.
const wxRect kMovedWindow(150, 120, 900, 640);

std::string gQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A setup in the folder naming its netlist relative to the folder, and the netlist.
fs::path gWriteProjectSetup(const fs::path& project)
{
    fs::create_directories(project / "cells");
    std::ofstream(project / "cells" / "inv.sp") << kNetlistText;
    TSetup setup;
    const fs::path path = project / "chip.vdb";
    setup.files->setupFolder = CStringU(project.string()).ToWide();
    setup.files->layoutNetlist = "cells/inv.sp";
    setup.files->layoutCell = "before";
    EXPECT_TRUE(gVdbTransfer(CStringU(path.string()), &setup, true, kVdbProgramVersion));
    return path;
}

std::string gText(TTextDocument* doc)
{
    return gFromWx(doc->TextCtrl()->GetText()).GetRaw();
}

class CrashRecoveryWindowTest : public TSetupViewTest
{
protected:
    // Starts the crashing instance below on the projects' folder, in its own temporary,
    // home, settings and runtime folders (it never meets this instance); its wait status.
    int RunCrashingInstance(const char* how, const char* test = "DISABLED_CrashingInstance",
                            const fs::path& workingFolder = {})
    {
        for (const char* name : {"tmp", "home", "config", "runtime"})
            fs::create_directories(Folder() / name);
        fs::permissions(Folder() / "runtime", fs::perms::owner_all);
        const std::string cd =
            workingFolder.empty() ? std::string() : "cd " + gQuoted(workingFolder.string()) + " && ";
        const std::string command = cd + "ulimit -c 0; exec env TMPDIR=" + gQuoted(Tmp().string()) +
                                    " HOME=" + gQuoted((Folder() / "home").string()) +
                                    " XDG_CONFIG_HOME=" + gQuoted((Folder() / "config").string()) +
                                    " XDG_RUNTIME_DIR=" + gQuoted((Folder() / "runtime").string()) + " " +
                                    kProjectsVariable + "=" + gQuoted(Projects().string()) + " " +
                                    kHowVariable + "=" + how + " " +
                                    gQuoted(fs::read_symlink("/proc/self/exe").string()) +
                                    " --gtest_also_run_disabled_tests --gtest_catch_exceptions=0" +
                                    " --gtest_filter=CrashRecoveryWindowTest." + test + " >" +
                                    gQuoted((Folder() / "instance.log").string()) + " 2>&1";
        return std::system(command.c_str());
    }
    fs::path Tmp() const { return Folder() / "tmp"; }
    fs::path Projects() const { return Folder() / "projects"; }
    std::string Log() const { return gReadFile(Folder() / "instance.log"); }
    // The crashing instance's checks passed and the toolkit did not complain.
    void ExpectCleanLog() const
    {
        const std::string log = Log();
        for (const char* fault : {"Failure", "-CRITICAL", "-WARNING"})
            EXPECT_EQ(log.find(fault), std::string::npos) << log;
    }
    // The recovery folder the list names.
    fs::path RecoveryFolder() const
    {
        std::ifstream listFile(Tmp() / kRecoveryListName);
        std::string folder;
        std::getline(listFile, folder);
        return folder;
    }

    // Types into an editor's text at its start.
    static void TypeInto(TTextDocument* doc, const std::string& text)
    {
        wxStyledTextCtrl* control = doc->TextCtrl();
        Focus(control);
        control->GotoPos(0);
        wxUIActionSimulator().Text(text.c_str());
        EXPECT_TRUE(gWaitFor([&] { return gText(doc).rfind(text, 0) == 0; })) << gText(doc);
    }
};

} // namespace

// Run only as the crashing instance that the tests below start. It types, as a user does and
// without leaving the page, into the Input page of one project's setup and into the Options
// page of a setup of the same name in another project, and into a new setup; it types into
// a netlist opened in the editor and into a new text. It waits until the application has
// staged what it typed and dies: of SIGSEGV, or of an exception that an event handler throws
// and nothing catches.
TEST_F(CrashRecoveryWindowTest, DISABLED_CrashingInstance)
{
    const char* projects = std::getenv(kProjectsVariable);
    const char* how = std::getenv(kHowVariable);
    ASSERT_TRUE(projects && how);
    CZMCDoc* first = OpenSetup(fs::path(projects) / "one" / "chip.vdb");
    ASSERT_TRUE(first);
    Type(Edit(View(first), kTabInput, kInputLayoutCellEdit), "after");
    if (std::string(how) == "signal")
    {
        CZMCDoc* second = OpenSetup(fs::path(projects) / "two" / "chip.vdb");
        ASSERT_TRUE(second);
        ASSERT_TRUE(ShowTab(View(second), kTabOptions));
        Click(Control<wxCheckBox>(View(second), kTabOptions, kOptionsFetSwappableCheck));
        Type(Edit(View(second), kTabOptions, kOptionsFetExceptionsEdit), "nch_ldd");
        CZMCDoc* untitled = NewSetup();
        ASSERT_TRUE(untitled);
        Type(Edit(View(untitled), kTabInput, kInputLayoutNetlistEdit), "/abs/top.sp");

        auto* netlist = dynamic_cast<TTextDocument*>(gApp().DocManager()->OpenWithTemplate(
            kDocSpice, CStringU((fs::path(projects) / "one" / "cells" / "inv.sp").string())));
        ASSERT_TRUE(netlist);
        TypeInto(netlist, "* typed ");
        auto* notes = dynamic_cast<TTextDocument*>(gApp().DocManager()->NewDocument(kDocText));
        ASSERT_TRUE(notes);
        TypeInto(notes, "notes");
    }
    ASSERT_TRUE(gApp().RecoveryStager());
    ASSERT_TRUE(gWaitFor([] { return !gApp().RecoveryStager()->IsStagingPending(); }));
    if (std::string(how) == "exception")
    {
        gApp().CallAfter([] { throw std::runtime_error("nobody catches this"); });
        gDrainEvents();
    }
    else
        ::kill(::getpid(), SIGSEGV);
    FAIL() << "still alive";
}

// Run only by the test below, as the crashing instance, in the folder of a new design's
// netlists: of three new setups the user fills the third, typing the netlists' names as they
// are in the working folder, and the instance dies of SIGSEGV.
TEST_F(CrashRecoveryWindowTest, DISABLED_UntitledInstance)
{
    ASSERT_TRUE(NewSetup());
    ASSERT_TRUE(NewSetup());
    CZMCDoc* third = NewSetup();
    ASSERT_TRUE(third);
    ASSERT_EQ(gFromWx(third->GetTitle()).GetRaw(), "Setup3");
    Type(Edit(View(third), kTabInput, kInputLayoutNetlistEdit), "latch_lay.sp");
    Type(Edit(View(third), kTabInput, kInputLayoutCellEdit), "buf");
    Type(Edit(View(third), kTabInput, kInputSchematicNetlistEdit), "latch_sch.sp");
    Type(Edit(View(third), kTabInput, kInputSchematicCellEdit), "buf");
    ASSERT_TRUE(gApp().RecoveryStager());
    ASSERT_TRUE(gWaitFor([] { return !gApp().RecoveryStager()->IsStagingPending(); }));
    ::kill(::getpid(), SIGSEGV);
    FAIL() << "still alive";
}

// Run only by the test below, as the crashing instance: it opens a setup and a netlist
// through File > Open, moves and resizes the main window (as the window manager does when the
// user drags it), waits until the window has stayed put and dies of SIGSEGV.
TEST_F(CrashRecoveryWindowTest, DISABLED_MovingInstance)
{
    const char* projects = std::getenv(kProjectsVariable);
    ASSERT_TRUE(projects);
    for (const char* name : {"one/chip.vdb", "one/cells/inv.sp"})
    {
        gTestPrompts().openAnswers.push_back((fs::path(projects) / name).string());
        gSendCommand(gApp().MainFrame(), wxID_OPEN);
        gDrainEvents();
    }
    ASSERT_EQ(Documents().size(), 2u);
    gApp().MainFrame()->SetSize(kMovedWindow);
    ASSERT_TRUE(gWaitFor(
        []
        {
            TWindowPlacement stored;
            return gReadWindowPlacement(stored, kMainWindowPlacementName) &&
                   stored.normal == TRect{kMovedWindow.x, kMovedWindow.y, kMovedWindow.GetRight() + 1,
                                          kMovedWindow.GetBottom() + 1};
        }));
    ::kill(::getpid(), SIGSEGV);
    FAIL() << "still alive";
}

// Run only by the test below, as the start after the crash: its File > Recent Files lists the
// netlist and then the setup, and its main window stands where the user left it.
TEST_F(CrashRecoveryWindowTest, DISABLED_NextStart)
{
    const char* projects = std::getenv(kProjectsVariable);
    ASSERT_TRUE(projects);
    const std::string expected[] = {(fs::path(projects) / "one" / "cells" / "inv.sp").string(),
                                    (fs::path(projects) / "one" / "chip.vdb").string()};
    wxMenuBar* bar = gApp().MainFrame()->GetMenuBar();
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        wxMenuItem* item = bar->FindItem(wxID_FILE1 + static_cast<int>(i));
        ASSERT_TRUE(item) << i;
        const std::string label = gFromWx(item->GetItemLabelText()).GetRaw();
        EXPECT_NE(label.find(expected[i]), std::string::npos) << label;
    }
    EXPECT_EQ(bar->FindItem(wxID_FILE1 + 2), nullptr);
    EXPECT_EQ(gApp().MainFrame()->GetRect(), kMovedWindow);
}

TEST_F(CrashRecoveryWindowTest, EverythingTypedIsRecoveredAndTheNextStartReopensIt)
{
    const fs::path first = gWriteProjectSetup(Projects() / "one");
    const fs::path second = gWriteProjectSetup(Projects() / "two");
    const int status = RunCrashingInstance("signal");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status << "\n" << Log();
    ExpectCleanLog();

    // The list names a recovery folder of the temporary folder, which holds the five
    // documents; the setups, each under its own name, hold what the pages showed.
    const fs::path folder = RecoveryFolder();
    ASSERT_FALSE(folder.empty()) << Log();
    EXPECT_EQ(folder.parent_path(), Tmp());
    EXPECT_EQ(folder.filename().string().rfind("ZMC.recovery-", 0), 0u);
    TSetup saved;
    ASSERT_TRUE(gVdbTransfer(CStringU((folder / "chip.vdb").string()), &saved, false, kVdbProgramVersion));
    EXPECT_EQ(saved.files->layoutCell.GetRaw(), "after");
    EXPECT_EQ(gResolvePath(CStringU(folder.string()), saved.files->layoutNetlist).GetRaw(),
              (Projects() / "one" / "cells" / "inv.sp").string());
    ASSERT_TRUE(gVdbTransfer(CStringU((folder / "chip_1.vdb").string()), &saved, false, kVdbProgramVersion));
    EXPECT_EQ(saved.options->fetSwappable, 0);
    EXPECT_EQ(CStringU(saved.options->fetExceptions).GetRaw(), "nch_ldd");
    EXPECT_EQ(gReadFile(folder / "inv.sp"), std::string("* typed ") + kNetlistText);
    EXPECT_EQ(gReadFile(first).find("after"), std::string::npos) << "the user's own file was changed";

    // The next start, which opened the first setup from its command line, asks, naming the
    // folder, and on Yes opens every document as the one it was, modified (the setup opened
    // unchanged gives way); the folder is gone, and the offer is not made again.
    ASSERT_TRUE(OpenSetup(first));
    TEnvVar tmpdir("TMPDIR", Tmp().c_str());
    gTestPrompts().boxAnswers.push_back(kAnswerYes);
    gOfferRecoveredDocuments(gApp().DocManager());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find(folder.string()), std::string::npos) << Boxes()[0].text;
    EXPECT_FALSE(fs::exists(folder));
    gOfferRecoveredDocuments(gApp().DocManager());
    EXPECT_EQ(Boxes().size(), 1u);

    std::vector<CZMCDoc*> setups;
    std::vector<TTextDocument*> texts;
    for (wxDocument* doc : Documents())
    {
        EXPECT_TRUE(doc->IsModified()) << doc->GetTitle();
        if (auto* setup = dynamic_cast<CZMCDoc*>(doc))
            setups.push_back(setup);
        else if (auto* text = dynamic_cast<TTextDocument*>(doc))
            texts.push_back(text);
    }
    ASSERT_EQ(setups.size(), 3u);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(setups[0]->PathName().GetRaw(), first.string());
    EXPECT_EQ(Text(View(setups[0]), kTabInput, kInputLayoutCellEdit), "after");
    // The names are relative to the setup's own folder again.
    EXPECT_EQ(setups[0]->Setup().files->layoutNetlist.GetRaw(), "cells/inv.sp");
    EXPECT_EQ(setups[1]->PathName().GetRaw(), second.string());
    EXPECT_EQ(CStringU(setups[1]->Setup().options->fetExceptions).GetRaw(), "nch_ldd");
    EXPECT_TRUE(setups[2]->PathName().IsEmpty());
    EXPECT_EQ(setups[2]->Setup().files->layoutNetlist.GetRaw(), "/abs/top.sp");
    // The netlist is its own file with the typed text as a change that Undo takes back.
    EXPECT_EQ(texts[0]->PathName().GetRaw(), (Projects() / "one" / "cells" / "inv.sp").string());
    EXPECT_EQ(gText(texts[0]), std::string("* typed ") + kNetlistText);
    texts[0]->TextCtrl()->Undo();
    gDrainEvents();
    EXPECT_EQ(gText(texts[0]), kNetlistText);
    EXPECT_FALSE(texts[0]->IsModified());
    EXPECT_TRUE(texts[1]->PathName().IsEmpty());
    EXPECT_EQ(gText(texts[1]), "notes");

    // Save puts the first setup into its own file, after asking as Save As does.
    gTestPrompts().boxAnswers.push_back(kAnswerYes);
    setups[0]->Activate();
    gSendCommand(gApp().MainFrame(), wxID_SAVE);
    gDrainEvents();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, first.string() + "\n\nFile already exists. Overwrite?");
    EXPECT_FALSE(setups[0]->IsModified());
    ASSERT_TRUE(gVdbTransfer(CStringU(first.string()), &saved, false, kVdbProgramVersion));
    EXPECT_EQ(saved.files->layoutCell.GetRaw(), "after");
    EXPECT_EQ(saved.files->layoutNetlist.GetRaw(), "cells/inv.sp");
}

// The files opened and the place the window was moved to survive a crash: the next start
// shows both, as a clean exit would have left them.
TEST_F(CrashRecoveryWindowTest, RecentFilesAndThePlacementSurviveACrash)
{
    gWriteProjectSetup(Projects() / "one");
    const int status = RunCrashingInstance("signal", "DISABLED_MovingInstance");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status << "\n" << Log();
    ExpectCleanLog();
    const int next = RunCrashingInstance("none", "DISABLED_NextStart");
    EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0) << next << "\n" << Log();
    ExpectCleanLog();
}

// A new setup whose netlists were typed as names in the working folder comes back after a
// crash under its own title, naming the same netlists wherever the next start runs, and F5
// runs it to its verdict; the crashed process left no staging folder behind.
TEST_F(CrashRecoveryWindowTest, AnUntitledSetupOfRelativeNamesComesBackRunnableUnderItsTitle)
{
    const fs::path examples = fs::path(ZMC_TEST_DATA_DIR).parent_path().parent_path() / "examples";
    const fs::path work = Projects() / "latch";
    fs::create_directories(work);
    fs::copy_file(examples / "inverter_layout.sp", work / "latch_lay.sp");
    fs::copy_file(examples / "inverter_schematic.sp", work / "latch_sch.sp");
    const int status = RunCrashingInstance("signal", "DISABLED_UntitledInstance", work);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status << "\n" << Log();
    ExpectCleanLog();
    const fs::path folder = RecoveryFolder();
    ASSERT_TRUE(fs::exists(folder / "Setup3.vdb")) << Log();
    for (const fs::directory_entry& entry : fs::directory_iterator(Tmp()))
        EXPECT_EQ(entry.path().filename().string().rfind("ZMC.recovery.staging-", 0), std::string::npos)
            << entry.path();

    TEnvVar tmpdir("TMPDIR", Tmp().c_str());
    gTestPrompts().boxAnswers.push_back(kAnswerYes);
    gOfferRecoveredDocuments(gApp().DocManager());
    EXPECT_FALSE(fs::exists(folder));
    ASSERT_EQ(Documents().size(), 1u);
    auto* setup = dynamic_cast<CZMCDoc*>(Documents()[0]);
    ASSERT_TRUE(setup);
    EXPECT_EQ(gFromWx(setup->GetTitle()).GetRaw(), "Setup3");
    EXPECT_TRUE(setup->IsModified());
    EXPECT_TRUE(setup->PathName().IsEmpty());
    EXPECT_EQ(setup->Setup().files->layoutNetlist.GetRaw(), (work / "latch_lay.sp").string());
    EXPECT_EQ(setup->Setup().files->schematicNetlist.GetRaw(), (work / "latch_sch.sp").string());
    // A setup made new after it does not take its title.
    CZMCDoc* fresh = NewSetup();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->GetTitle(), setup->GetTitle());
    fresh->Modify(false);
    fresh->DeleteAllViews();
    gDrainEvents();

    setup->Activate();
    Focus(Edit(View(setup), kTabInput, kInputLayoutCellEdit));
    Press(WXK_F5);
    const auto result = []
    {
        auto* window = dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow());
        return window ? CStringU(window->GetModel().GetField(kFieldResult)).GetRaw() : std::string();
    };
    EXPECT_TRUE(gWaitFor([&] { return !gRunInProgress && result() == "Circuits are equal."; })) << result();
    EXPECT_EQ(Boxes().size(), 1u) << Boxes().back().text;
    setup->Modify(false);
    if (auto* window = dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow()))
        window->Frame()->Close();
    gDrainEvents();
}

// An exception that nothing catches ends the process through abort, and what was typed is
// saved too. Declining the offer removes the folder.
TEST_F(CrashRecoveryWindowTest, AnExceptionNobodyCaughtSavesTheTypedValueToo)
{
    gWriteProjectSetup(Projects() / "one");
    const int status = RunCrashingInstance("exception");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status << "\n" << Log();
    ExpectCleanLog();
    const fs::path folder = RecoveryFolder();
    TSetup saved;
    ASSERT_TRUE(gVdbTransfer(CStringU((folder / "chip.vdb").string()), &saved, false, kVdbProgramVersion))
        << Log();
    EXPECT_EQ(saved.files->layoutCell.GetRaw(), "after");

    TEnvVar tmpdir("TMPDIR", Tmp().c_str());
    gTestPrompts().boxAnswers.push_back(kAnswerNo);
    gOfferRecoveredDocuments(gApp().DocManager());
    EXPECT_TRUE(Documents().empty());
    EXPECT_FALSE(fs::exists(folder));
}
