// Crash recovery: the recovery folder's and documents' names, what the writer makes (list,
// folder, index, clashing names, files it must not touch), setups staged with their file
// names re-based, what the next start reads back, and a process killed by each fatal signal.
#include "app/CrashRecovery.h"

#include "setup/Setup.h"
#include "setup/SetupBuilders.h"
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

// A document as the stager hands it to the writer.
TRecoveryDocument gDocument(const char* name, const char* bytes, TDocKind kind = kDocSetup,
                            const char* original = "")
{
    return {name, kind, original, std::make_shared<const std::string>(bytes)};
}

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

TEST(CrashRecoveryNames, SetupNamesEndInVdbAndEveryNameStaysInTheFolder)
{
    const struct
    {
        const char* title;
        TDocKind kind;
        const char* name;
    } cases[] = {
        {"", kDocSetup, "Untitled.vdb"},
        {"design", kDocSetup, "design.vdb"},
        {"design.vdb", kDocSetup, "design.vdb"},
        {"design.VDB", kDocSetup, "design.VDB"},
        {"design.sp", kDocSetup, "design.sp.vdb"},
        {"../a/b\\c", kDocSetup, ".._a_b_c.vdb"},
        {"inv.sp", kDocSpice, "inv.sp"},
        {"", kDocText, "Untitled"},
        {"..", kDocLog, "_.."},
        {"ZMC.recovery.index", kDocText, "_ZMC.recovery.index"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gRecoveryDocumentName(CStringU(c.title), c.kind).GetRaw(), c.name) << c.title;
}

// A crash saves a copy of each setup: the copy holds every section of the record, so that no
// value set on a page is lost.
TEST(CrashRecoveryCopy, TheCopyHoldsTheWholeRecord)
{
    const auto full = gMakeFullSetup();
    full->path = CStringU("/work/full.vdb");
    TSetup copy;
    gCopySetup(*full, copy);
    EXPECT_EQ(gDescribeSetup(copy), gDescribeSetup(*full));
    EXPECT_EQ(copy.path, full->path);
}

// An untitled setup, two setups of one name from two folders and an editor text (empty):
// each under its own name in a new private folder, the index telling what each is and
// where it came from; the list names the folder; the next start finds them, once.
TEST_F(CrashRecoveryTest, WritesEachDocumentAndTheListThatTheNextStartTakes)
{
    gSetRecoveryDocuments({gDocument("Setup1.vdb", "first"),
                           gDocument("chip.vdb", "second", kDocSetup, "/a/chip.vdb"),
                           gDocument("chip.vdb", "third", kDocSetup, "/b/chip.vdb"),
                           gDocument("inv.sp", "", kDocSpice, "/a/inv.sp")});
    ASSERT_TRUE(gWriteRecovery(kCrashTime));

    EXPECT_EQ(ListText(), CrashFolder().string() + "\n");
    EXPECT_EQ(gFileNames(CrashFolder()), (std::vector<std::string>{"Setup1.vdb", "ZMC.recovery.index",
                                                                   "chip.vdb", "chip_1.vdb", "inv.sp"}));
    EXPECT_EQ(gReadFile(CrashFolder() / "Setup1.vdb"), "first");
    EXPECT_EQ(gReadFile(CrashFolder() / "chip.vdb"), "second");
    EXPECT_EQ(gReadFile(CrashFolder() / "chip_1.vdb"), "third");
    EXPECT_EQ(gReadFile(CrashFolder() / "inv.sp"), "");
    struct stat info;
    ASSERT_EQ(::stat(CrashFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::optional<TRecoveredDocuments> found = gTakeRecoveredDocuments();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder.GetRaw(), CrashFolder().string());
    const struct
    {
        const char* name;
        TDocKind kind;
        const char* original;
    } expected[] = {{"Setup1.vdb", kDocSetup, ""},
                    {"chip.vdb", kDocSetup, "/a/chip.vdb"},
                    {"chip_1.vdb", kDocSetup, "/b/chip.vdb"},
                    {"inv.sp", kDocSpice, "/a/inv.sp"}};
    ASSERT_EQ(found->documents.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(found->documents[i].file.GetRaw(), (CrashFolder() / expected[i].name).string());
        EXPECT_EQ(found->documents[i].kind, expected[i].kind);
        EXPECT_EQ(found->documents[i].originalPath.GetRaw(), expected[i].original);
    }
    EXPECT_FALSE(fs::exists(Temp() / kRecoveryListName));
    EXPECT_FALSE(gTakeRecoveredDocuments());

    gRemoveRecoveryFolder(found->folder);
    EXPECT_FALSE(fs::exists(CrashFolder()));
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
    gSetRecoveryDocuments({gDocument("design.vdb", "recovered")});

    ASSERT_TRUE(gWriteRecovery(kCrashTime));
    EXPECT_EQ(gReadFile(Temp() / "victim"), "keep");
    EXPECT_EQ(gReadFile(CrashFolder() / "design.vdb"), "user's own");
    EXPECT_EQ(gReadFile(CrashFolder() / "design_1.vdb"), "recovered");
}

// What the next start refuses: a list naming a folder outside the temporary folder (which
// is never removed), a folder without a document (removed, as is the list), and index
// records that name no file of the folder or were cut by the crash. A folder without an
// index gives its setups, untitled.
TEST_F(CrashRecoveryTest, TakesOnlyTheDocumentsOfARecoveryFolder)
{
    fs::create_directory(Temp() / "elsewhere");
    std::ofstream(Temp() / "elsewhere" / "a.vdb") << "x";
    std::ofstream(Temp() / kRecoveryListName) << (Temp() / "elsewhere").string() << "\r\n";
    EXPECT_FALSE(gTakeRecoveredDocuments());
    EXPECT_FALSE(fs::exists(Temp() / kRecoveryListName));
    gRemoveRecoveryFolder(CStringU((Temp() / "elsewhere").string()));
    EXPECT_TRUE(fs::exists(Temp() / "elsewhere" / "a.vdb"));

    gSetRecoveryDocuments({});
    ASSERT_TRUE(gWriteRecovery(kCrashTime));
    EXPECT_TRUE(fs::is_directory(CrashFolder()));
    EXPECT_FALSE(gTakeRecoveredDocuments());
    EXPECT_FALSE(fs::exists(CrashFolder()));

    gSetRecoveryDocuments({gDocument("a.sp", "text", kDocSpice, "/p/a.sp")});
    ASSERT_TRUE(gWriteRecovery(kCrashTime));
    // Records naming a file outside the folder, a file that is not there, a kind that is not
    // one, and a record the crash cut short.
    const char bad[] = "../x.vdb\0"
                       "0\0\0"
                       "gone.vdb\0"
                       "0\0\0"
                       "a.sp\0"
                       "9\0\0"
                       "a.sp\0"
                       "2";
    std::ofstream(CrashFolder() / kRecoveryIndexName, std::ios::app) << std::string(bad, sizeof bad - 1);
    const std::optional<TRecoveredDocuments> found = gTakeRecoveredDocuments();
    ASSERT_TRUE(found);
    ASSERT_EQ(found->documents.size(), 1u);
    EXPECT_EQ(found->documents[0].kind, kDocSpice);
    gRemoveRecoveryFolder(found->folder);

    fs::create_directory(CrashFolder());
    std::ofstream(CrashFolder() / "b.vdb") << "x";
    std::ofstream(CrashFolder() / "a.VDB") << "x";
    std::ofstream(CrashFolder() / "notes.txt") << "x";
    std::ofstream(Temp() / kRecoveryListName) << CrashFolder().string() << "\n";
    const std::optional<TRecoveredDocuments> older = gTakeRecoveredDocuments();
    ASSERT_TRUE(older);
    ASSERT_EQ(older->documents.size(), 2u);
    EXPECT_EQ(older->documents[0].file.GetRaw(), (CrashFolder() / "a.VDB").string());
    EXPECT_EQ(older->documents[1].kind, kDocSetup);
    EXPECT_TRUE(older->documents[1].originalPath.IsEmpty());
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

    gSetRecoveryDocuments(
        {{"chip.vdb", kDocSetup, "", std::make_shared<const std::string>(std::move(bytes))}});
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

// An untitled setup has no folder: its relative names are the working folder's, where a run
// finds them, and the recovered setup names those files, from wherever the next start runs.
TEST_F(CrashRecoveryTest, RecoveredUntitledSetupNamesTheFilesOfTheWorkingFolder)
{
    const fs::path work = Temp() / "work" / "latch";
    fs::create_directories(work);
    const fs::path before = fs::current_path();
    fs::current_path(work);
    TSetup setup;
    setup.files->layoutNetlist = "latch_lay.sp";
    setup.files->schematicNetlist = "sch/latch_sch.sp";
    std::string bytes = gStageSetupForRecovery(setup);
    fs::current_path(before);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(setup.files->layoutNetlist.GetRaw(), "latch_lay.sp");
    EXPECT_TRUE(setup.files->setupFolder.empty());

    gSetRecoveryDocuments(
        {{"Setup3.vdb", kDocSetup, "", std::make_shared<const std::string>(std::move(bytes))}});
    ASSERT_TRUE(gWriteRecovery(kCrashTime));
    TSetup recovered;
    const CStringU recoveredPath((CrashFolder() / "Setup3.vdb").string());
    ASSERT_TRUE(gVdbTransfer(recoveredPath, &recovered, false, kVdbProgramVersion));
    const CStringU folder = gGetFileDirectory(recoveredPath);
    EXPECT_EQ(gResolvePath(folder, recovered.files->layoutNetlist).GetRaw(),
              (work / "latch_lay.sp").string());
    EXPECT_EQ(gResolvePath(folder, recovered.files->schematicNetlist).GetRaw(),
              (work / "sch/latch_sch.sp").string());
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
            gSetRecoveryDocuments({gDocument("design.vdb", "bytes")});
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
        // The dead process's staging folder went with it.
        EXPECT_FALSE(fs::exists(tmp / ("ZMC.recovery.staging-" + std::to_string(child))));
    }
}
