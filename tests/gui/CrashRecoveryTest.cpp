// Crash recovery of the window application: a second instance of this test program opens a
// setup, changes it and is killed with SIGSEGV; its recovery folder then holds the changed
// setup, naming the same netlists, and the list; the next start offers it and opens it.
#include "app/CrashRecovery.h"
#include "app/wx/CrashRecoveryGlue.h"
#include "app/wx/DocManager.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/ZmcApp.h"
#include "gui/GuiTestSupport.h"
#include "setup/VdbDatabase.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"
#include "util/Path.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr char kSetupVariable[] = "ZMC_CRASH_TEST_SETUP";

std::string gQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

constexpr char kHowVariable[] = "ZMC_CRASH_TEST_HOW";

class CrashRecoveryWindowTest : public TGuiTest
{
protected:
    // Starts the crashing instance below with the setup, in its own temporary, home,
    // settings and runtime folders (it never meets this instance); its wait status.
    int RunCrashingInstance(const fs::path& setup, const char* how)
    {
        for (const char* name : {"tmp", "home", "config", "runtime"})
            fs::create_directories(Folder() / name);
        fs::permissions(Folder() / "runtime", fs::perms::owner_all);
        const std::string command = "ulimit -c 0; exec env TMPDIR=" + gQuoted(Tmp().string()) +
                                    " HOME=" + gQuoted((Folder() / "home").string()) +
                                    " XDG_CONFIG_HOME=" + gQuoted((Folder() / "config").string()) +
                                    " XDG_RUNTIME_DIR=" + gQuoted((Folder() / "runtime").string()) + " " +
                                    kSetupVariable + "=" + gQuoted(setup.string()) + " " + kHowVariable +
                                    "=" + how + " " + gQuoted(fs::read_symlink("/proc/self/exe").string()) +
                                    " --gtest_also_run_disabled_tests --gtest_catch_exceptions=0" +
                                    " --gtest_filter=CrashRecoveryWindowTest.DISABLED_CrashingInstance" +
                                    " >" + gQuoted((Folder() / "instance.log").string()) + " 2>&1";
        return std::system(command.c_str());
    }
    fs::path Tmp() const { return Folder() / "tmp"; }
    std::string Log() const { return gReadFile(Folder() / "instance.log"); }
};

// A setup in a project folder naming its netlist relative to that folder.
fs::path gWriteProjectSetup(const fs::path& project)
{
    fs::create_directories(project / "cells");
    TSetup setup;
    const fs::path path = project / "chip.vdb";
    setup.files->setupFolder = CStringU(project.string()).ToWide();
    setup.files->layoutNetlist = "cells/inv.sp";
    setup.files->layoutCell = "before";
    EXPECT_TRUE(gVdbTransfer(CStringU(path.string()), &setup, true, kVdbProgramVersion));
    return path;
}

} // namespace

// Run only as the crashing instance that the test below starts: opens the setup it is
// given, changes it without saving, lets the application stage it, and dies: of SIGSEGV, or
// of an exception that an event handler throws and nothing catches.
TEST_F(CrashRecoveryWindowTest, DISABLED_CrashingInstance)
{
    const char* path = std::getenv(kSetupVariable);
    ASSERT_TRUE(path);
    auto* document =
        dynamic_cast<CZMCDoc*>(gApp().DocManager()->OpenWithTemplate(kDocSetup, CStringU(std::string(path))));
    ASSERT_TRUE(document);
    document->Setup().files->layoutCell = "after";
    document->Modify(true);
    ASSERT_TRUE(gApp().RecoveryStager());
    gApp().RecoveryStager()->StageNow();
    if (std::string(std::getenv(kHowVariable)) == "exception")
    {
        gApp().CallAfter([] { throw std::runtime_error("nobody catches this"); });
        gDrainEvents();
    }
    else
        ::kill(::getpid(), SIGSEGV);
    FAIL() << "still alive";
}

TEST_F(CrashRecoveryWindowTest, KilledWithAModifiedSetupTheNextStartOffersIt)
{
    const fs::path project = Folder() / "work" / "project";
    const fs::path setup = gWriteProjectSetup(project);
    const fs::path tmp = Tmp();
    const int status = RunCrashingInstance(setup, "signal");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status << "\n" << Log();

    // The list names the recovery folder, which holds the changed setup; its netlist is still
    // the project's.
    std::ifstream listFile(tmp / kRecoveryListName);
    std::string folder;
    ASSERT_TRUE(std::getline(listFile, folder)) << Log();
    EXPECT_EQ(fs::path(folder).parent_path(), tmp);
    EXPECT_EQ(fs::path(folder).filename().string().rfind("ZMC.recovery-", 0), 0u);
    const fs::path recovered = fs::path(folder) / "chip.vdb";
    TSetup saved;
    ASSERT_TRUE(gVdbTransfer(CStringU(recovered.string()), &saved, false, kVdbProgramVersion));
    EXPECT_EQ(saved.files->layoutCell.GetRaw(), "after");
    EXPECT_EQ(gResolvePath(CStringU(folder), saved.files->layoutNetlist).GetRaw(),
              (project / "cells" / "inv.sp").string());
    EXPECT_EQ(gReadFile(setup).find("after"), std::string::npos) << "the user's own file was changed";

    // The next start asks, naming the folder, and opens the setup on Yes; it asks only once.
    TEnvVar tmpdir("TMPDIR", tmp.c_str());
    gTestPrompts().boxAnswers.push_back(kAnswerYes);
    gOfferRecoveredSetups(gApp().DocManager());
    ASSERT_EQ(gTestPrompts().boxes.size(), 1u);
    EXPECT_NE(gTestPrompts().boxes[0].text.find(folder), std::string::npos) << gTestPrompts().boxes[0].text;
    const std::vector<wxDocument*> documents = Documents();
    ASSERT_EQ(documents.size(), 1u);
    auto* document = dynamic_cast<CZMCDoc*>(documents[0]);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->PathName().GetRaw(), recovered.string());
    EXPECT_EQ(document->Setup().files->layoutCell.GetRaw(), "after");
    gOfferRecoveredSetups(gApp().DocManager());
    EXPECT_EQ(gTestPrompts().boxes.size(), 1u);
}

// An exception that nothing catches ends the process through abort, and the setup is saved.
TEST_F(CrashRecoveryWindowTest, AnExceptionNobodyCaughtSavesTheSetupToo)
{
    const fs::path setup = gWriteProjectSetup(Folder() / "project");
    const int status = RunCrashingInstance(setup, "exception");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status << "\n" << Log();
    std::ifstream listFile(Tmp() / kRecoveryListName);
    std::string folder;
    ASSERT_TRUE(std::getline(listFile, folder)) << Log();
    TSetup saved;
    ASSERT_TRUE(
        gVdbTransfer(CStringU((fs::path(folder) / "chip.vdb").string()), &saved, false, kVdbProgramVersion));
    EXPECT_EQ(saved.files->layoutCell.GetRaw(), "after");
}
