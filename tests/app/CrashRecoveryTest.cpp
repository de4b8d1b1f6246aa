// Crash recovery: the recovery folder's and documents' names, what the writer makes (list,
// folder, clashing names, files it must not touch), setups staged with their file names
// re-based, what the next start reads back, and a process killed by each fatal signal.
#include "app/CrashRecovery.h"

#include "setup/Setup.h"
#include "setup/VdbDatabase.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"
#include "support/RecordingUi.h"
#include "util/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// 2026-12-14 06:51:05 UTC, and the recovery folder the writer makes for it in UTC.
constexpr std::time_t kCrashTime = 1797231065;
constexpr char kCrashFolder[] = "ZMC.recovery-20261214.065105";

class CrashRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        ASSERT_TRUE(gInstallCrashRecovery());
    }
    void TearDown() override { gRemoveCrashRecovery(); }

    fs::path Temp() const { return m_temp.Path(); }
    fs::path CrashFolder() const { return Temp() / kCrashFolder; }
    std::string ListText() const { return gReadFile(Temp() / kRecoveryListName); }

    TTempFolder m_temp{"zmc-recovery"};
    TEnvVar m_tmpdir{"TMPDIR", m_temp.Path().c_str()};
    TEnvVar m_zone{"TZ", "UTC"};
    TRecordingUiScope m_ui;
};

std::vector<std::string> gFileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(CrashRecoveryNames, FolderNameIsTheLocalTimeInEightAndSixDigits)
{
    const struct
    {
        long long seconds;
        const char* name;
    } cases[] = {
        {0, "ZMC.recovery-19700101.000000"},          {kCrashTime, kCrashFolder},
        {1709251199, "ZMC.recovery-20240229.235959"}, // leap day
        {951868800, "ZMC.recovery-20000301.000000"},  // the day after a leap day of a century
        {946641609, "ZMC.recovery-19991231.120009"},  {-1, "ZMC.recovery-19691231.235959"},
    };
    for (const auto& c : cases)
    {
        char name[kRecoveryFolderNameSize];
        EXPECT_EQ(gFormatRecoveryFolderName(name, c.seconds), std::strlen(c.name));
        EXPECT_STREQ(name, c.name) << c.seconds;
    }
}

TEST(CrashRecoveryNames, DocumentNameEndsInVdbAndStaysInTheFolder)
{
    const struct
    {
        const char* title;
        const char* name;
    } cases[] = {
        {"", "Untitled.vdb"},         {"design", "design.vdb"},       {"design.vdb", "design.vdb"},
        {"design.VDB", "design.VDB"}, {"design.sp", "design.sp.vdb"}, {"../a/b\\c", ".._a_b_c.vdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gRecoveryDocumentName(CStringU(c.title)).GetRaw(), c.name) << c.title;
}

// Two untitled setups and a titled one: Untitled.vdb, Untitled_1.vdb and design.vdb in a new
// private folder; the list names the folder; the next start finds them, once.
TEST_F(CrashRecoveryTest, WritesEachSetupAndTheListThatTheNextStartTakes)
{
    gSetRecoveryDocuments({{"Untitled.vdb", "first"}, {"Untitled.vdb", "second"}, {"design.vdb", "third"}});
    ASSERT_TRUE(gWriteRecovery(kCrashTime));

    EXPECT_EQ(ListText(), CrashFolder().string() + "\n");
    EXPECT_EQ(gFileNames(CrashFolder()),
              (std::vector<std::string>{"Untitled.vdb", "Untitled_1.vdb", "design.vdb"}));
    EXPECT_EQ(gReadFile(CrashFolder() / "Untitled.vdb"), "first");
    EXPECT_EQ(gReadFile(CrashFolder() / "Untitled_1.vdb"), "second");
    EXPECT_EQ(gReadFile(CrashFolder() / "design.vdb"), "third");
    struct stat info;
    ASSERT_EQ(::stat(CrashFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::optional<TRecoveredSetups> found = gTakeRecoveredSetups();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder.GetRaw(), CrashFolder().string());
    ASSERT_EQ(found->files.size(), 3u);
    EXPECT_EQ(found->files[0].GetRaw(), (CrashFolder() / "Untitled.vdb").string());
    EXPECT_FALSE(fs::exists(Temp() / kRecoveryListName));
    EXPECT_FALSE(gTakeRecoveredSetups());
}

// Nothing of the user's is overwritten or followed: a list that is a symbolic link leaves
// its target alone (the setups are still saved), and a name already taken in a folder of
// the same second gets the next free number.
TEST_F(CrashRecoveryTest, NeverWritesThroughALinkOrOverAnExistingFile)
{
    std::ofstream(Temp() / "victim") << "keep";
    fs::create_symlink(Temp() / "victim", Temp() / kRecoveryListName);
    fs::create_directory(CrashFolder());
    std::ofstream(CrashFolder() / "design.vdb") << "user's own";
    gSetRecoveryDocuments({{"design.vdb", "recovered"}});

    ASSERT_TRUE(gWriteRecovery(kCrashTime));
    EXPECT_EQ(gReadFile(Temp() / "victim"), "keep");
    EXPECT_EQ(gReadFile(CrashFolder() / "design.vdb"), "user's own");
    EXPECT_EQ(gReadFile(CrashFolder() / "design_1.vdb"), "recovered");
}

// What the next start refuses: a list naming a folder outside the temporary folder, and a
// folder without a setup (removed, as is the list).
TEST_F(CrashRecoveryTest, TakesOnlyARecoveryFolderWithSetups)
{
    fs::create_directory(Temp() / "elsewhere");
    std::ofstream(Temp() / "elsewhere" / "a.vdb") << "x";
    std::ofstream(Temp() / kRecoveryListName) << (Temp() / "elsewhere").string() << "\r\n";
    EXPECT_FALSE(gTakeRecoveredSetups());
    EXPECT_FALSE(fs::exists(Temp() / kRecoveryListName));

    gSetRecoveryDocuments({});
    ASSERT_TRUE(gWriteRecovery(kCrashTime));
    EXPECT_TRUE(fs::is_directory(CrashFolder()));
    EXPECT_FALSE(gTakeRecoveredSetups());
    EXPECT_FALSE(fs::exists(CrashFolder()));
}

// A crash leaves its staging folder behind; the next start removes those of processes that
// are gone and no other.
TEST_F(CrashRecoveryTest, StartRemovesTheStagingFoldersOfDeadProcesses)
{
    gRemoveCrashRecovery();
    fs::create_directory(Temp() / "ZMC.recovery.staging-999999999");
    std::ofstream(Temp() / "ZMC.recovery.staging-999999999" / "staged.vdb") << "x";
    fs::create_directory(Temp() / "ZMC.recovery.staging-1");
    ASSERT_TRUE(gInstallCrashRecovery());
    EXPECT_FALSE(fs::exists(Temp() / "ZMC.recovery.staging-999999999"));
    EXPECT_TRUE(fs::exists(Temp() / "ZMC.recovery.staging-1"));
    EXPECT_TRUE(fs::is_directory(Temp() / ("ZMC.recovery.staging-" + std::to_string(::getpid()))));
}

// A setup whose file names are relative to its own folder, recovered into the temporary
// folder, still names the same files there; staging leaves the document's record alone.
TEST_F(CrashRecoveryTest, RecoveredSetupStillNamesTheSameFiles)
{
    const fs::path project = Temp() / "work" / "project";
    fs::create_directories(project / "cells");
    TSetup setup;
    setup.path = CStringU((project / "chip.vdb").string());
    setup.files->setupFolder = CStringU(project.string()).ToWide();
    setup.files->layoutNetlist = "cells/inv.sp";
    setup.files->schematicNetlist = "/abs/schematic.sp";
    setup.files->outputFile = "../out/run.out";

    std::string bytes = gStageSetupForRecovery(setup);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.rfind("KRF File: ", 0), 0u);
    EXPECT_EQ(setup.files->layoutNetlist.GetRaw(), "cells/inv.sp");
    EXPECT_EQ(CStringU(setup.files->setupFolder).GetRaw(), project.string());
    EXPECT_EQ(setup.path.GetRaw(), (project / "chip.vdb").string());

    gSetRecoveryDocuments({{"chip.vdb", std::move(bytes)}});
    ASSERT_TRUE(gWriteRecovery(kCrashTime));
    TSetup recovered;
    const CStringU recoveredPath((CrashFolder() / "chip.vdb").string());
    ASSERT_TRUE(gVdbTransfer(recoveredPath, &recovered, false, kVdbProgramVersion));
    const CStringU folder = gGetFileDirectory(recoveredPath);
    EXPECT_EQ(gResolvePath(folder, recovered.files->layoutNetlist).GetRaw(),
              (project / "cells/inv.sp").string());
    EXPECT_EQ(gResolvePath(folder, recovered.files->schematicNetlist).GetRaw(), "/abs/schematic.sp");
    EXPECT_EQ(gResolvePath(folder, recovered.files->outputFile).GetRaw(),
              (Temp() / "work/out/run.out").string());
}

// A process killed by each fatal signal writes its setups before it dies of that signal.
TEST_F(CrashRecoveryTest, EachFatalSignalSavesTheSetupsAndStillKills)
{
    for (const int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    {
        SCOPED_TRACE(signalNumber);
        const fs::path tmp = Temp() / ("signal" + std::to_string(signalNumber));
        fs::create_directory(tmp);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setenv("TMPDIR", tmp.c_str(), 1);
            gRemoveCrashRecovery();
            if (!gInstallCrashRecovery())
                ::_exit(3);
            gSetRecoveryDocuments({{"design.vdb", "bytes"}});
            ::raise(signalNumber);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        const std::string list = gReadFile(tmp / kRecoveryListName);
        ASSERT_FALSE(list.empty());
        const fs::path folder = list.substr(0, list.size() - 1);
        EXPECT_EQ(folder.parent_path(), tmp);
        EXPECT_EQ(gReadFile(folder / "design.vdb"), "bytes");
    }
}
