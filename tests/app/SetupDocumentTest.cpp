// The setup document without its window: open and save through the setup database with the
// pages, Save As into another folder, failed saves, the Save As dialog's checks, and closing
// a setup while it runs.
#include "app/SetupDocument.h"

#include "context/RunState.h"
#include "setup/SetupBuilders.h"
#include "setup/VdbDatabase.h"
#include "setupui/PageTestSupport.h"
#include "setupui/SetupDocumentFakes.h"
#include "support/ProgramRun.h"
#include "support/RecordingUi.h"
#include "util/Path.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;

class SetupDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_temp.Path().empty()); }

    CStringU Path(const std::string& name) const { return CStringU((m_temp.Path() / name).string()); }
    std::string Native(const std::string& name) const { return (m_temp.Path() / name).string(); }

    // A full setup saved as the file, its names relative to the file's folder.
    void WriteFullSetup(const std::string& name)
    {
        auto setup = gMakeFullSetup();
        fs::create_directories(fs::path(Native(name)).parent_path());
        setup->files->setupFolder = gGetFileDirectory(Path(name)).ToWide();
        ASSERT_TRUE(gVdbTransfer(Path(name), setup.get(), true, kVdbProgramVersion));
    }

    // The version number a setup file was written with.
    double FileVersion(const std::string& name)
    {
        TSetup setup;
        EXPECT_TRUE(gVdbTransfer(Path(name), &setup, false, kVdbProgramVersion));
        return gVdbFileVersion;
    }

    TTempFolder m_temp{"zmc-setupdoc"};
    TRecordingUiScope m_ui;
    TRecordingPrompts m_prompts;
    TFakeSetupView m_view;
};

} // namespace

TEST_F(SetupDocumentTest, EditedOnThePagesSavedAndReopened)
{
    WriteFullSetup("a.vdb");
    TSetupDocument document;
    ASSERT_TRUE(document.Open(Path("a.vdb"), &m_view));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(gUtf8Text(document.PathName()), Native("a.vdb"));
    EXPECT_EQ(gUtf8Text(document.Setup().files->setupFolder), m_temp.Path().string());
    // The pages show the record.
    EXPECT_EQ(gUtf8Text(m_view.pages.input.schematicCell), "top cell");
    EXPECT_EQ(m_view.pages.deviceParams.geometricTolerance, 0.125);

    // Edits on the copying pages reach the file through the save.
    m_view.pages.input.layoutCell = CStringU("CHIP");
    m_view.pages.options.bjtExceptions = u"npn2";
    m_view.pages.performance.iterationMode = 1;
    document.SetModified(true);
    ASSERT_TRUE(document.Save(document.PathName(), kVdbProgramVersion, &m_view));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(m_view.shows, 1);

    TSetupDocument reopened;
    TFakeSetupView view;
    ASSERT_TRUE(reopened.Open(Path("a.vdb"), &view));
    EXPECT_EQ(gDescribeSetup(reopened.Setup()), gDescribeSetup(document.Setup()));
    EXPECT_EQ(gUtf8Text(view.pages.input.layoutCell), "CHIP");
    EXPECT_EQ(view.pages.options.bjtExceptions, u"npn2");
    EXPECT_EQ(view.pages.performance.iterationMode, 1);
    EXPECT_TRUE(m_prompts.messages.empty());
}

TEST_F(SetupDocumentTest, SaveAsToAnotherFolderRebasesRelativeNames)
{
    WriteFullSetup("one/a.vdb");
    TSetupDocument document;
    ASSERT_TRUE(document.Open(Path("one/a.vdb"), &m_view));
    ASSERT_EQ(gUtf8Text(document.Setup().files->layoutNetlist), "lay/top.sp");

    fs::create_directory(Native("two"));
    ASSERT_TRUE(document.Save(Path("two/b.vdb"), kVdbProgramVersion, &m_view));
    EXPECT_EQ(gUtf8Text(document.PathName()), Native("two/b.vdb"));
    const TSetupFiles& files = *document.Setup().files;
    EXPECT_EQ(gUtf8Text(files.layoutNetlist), "../one/lay/top.sp");
    EXPECT_EQ(gUtf8Text(files.setupFolder), Native("two"));
    // The pages show the re-based names, so the next copy into the record keeps them.
    EXPECT_EQ(gUtf8Text(m_view.pages.input.layoutNetlist), "../one/lay/top.sp");
    EXPECT_EQ(gUtf8Text(m_view.pages.output.outputFile), "../one/out/run.out");
    ASSERT_TRUE(gCheckPagesBeforeRun(m_view, document.Setup()));
    EXPECT_EQ(gUtf8Text(files.flatSchematicNetlist), "../one/out/sch_flat.sp");

    // Reopened from its new folder, the setup names the same files as before.
    TSetupDocument reopened;
    TFakeSetupView view;
    ASSERT_TRUE(reopened.Open(Path("two/b.vdb"), &view));
    const TSetupFiles& again = *reopened.Setup().files;
    EXPECT_EQ(gUtf8Text(gMakeAbsolutePath(CStringU(again.setupFolder), again.prematchFile)),
              Native("one/in/pre.txt"));
}

TEST_F(SetupDocumentTest, FailedSaveNeverReportsSuccess)
{
    WriteFullSetup("a.vdb");
    TSetupDocument document;
    ASSERT_TRUE(document.Open(Path("a.vdb"), &m_view));
    document.SetModified(true);
    const std::string before = gDescribeSetup(document.Setup());
    std::ofstream(Native("plain.txt")) << "not a folder\n";

    // A folder that is a file cannot hold the setup.
    EXPECT_FALSE(document.Save(Path("plain.txt/b.vdb"), kVdbProgramVersion, &m_view));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(gUtf8Text(document.PathName()), Native("a.vdb"));
    EXPECT_EQ(gUtf8Text(document.Setup().files->setupFolder), m_temp.Path().string());
    EXPECT_EQ(gDescribeSetup(document.Setup()), before);
    EXPECT_FALSE(m_ui.messages.empty()) << "the database tells why";

    // A page that refuses stops the save before anything is written.
    m_view.onLeave = [] { return false; };
    EXPECT_FALSE(document.Save(Path("c.vdb"), kVdbProgramVersion, &m_view));
    EXPECT_FALSE(fs::exists(Native("c.vdb")));
    EXPECT_TRUE(document.IsModified());
}

TEST_F(SetupDocumentTest, OpenFailures)
{
    TSetupDocument document;
    EXPECT_FALSE(document.Open(Path("missing.vdb"), &m_view));
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_NE(m_prompts.messages[0].find("Failed to open document."), std::string::npos);
    EXPECT_NE(m_prompts.messages[0].find(Native("missing.vdb")), std::string::npos);

    // A file that is no setup is reported by the database; the document holds nothing of
    // the user's, so it is not modified and closes without asking to be saved.
    std::ofstream(Native("bad.vdb")) << "not a setup\n";
    EXPECT_FALSE(document.Open(Path("bad.vdb"), &m_view));
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.PathName().IsEmpty());
}

TEST_F(SetupDocumentTest, VersionFollowsTheSaveAsFilter)
{
    WriteFullSetup("a.vdb");
    TSetupDocument document;
    ASSERT_TRUE(document.Open(Path("a.vdb"), &m_view));
    m_prompts.files.emplace_back(Native("old.vdb"), 3);
    const std::optional<TSaveAsTarget> target = gChooseSaveAsTarget(document.PathName());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->version, kVdbVersion9);
    ASSERT_TRUE(document.Save(target->path, target->version, &m_view));
    EXPECT_EQ(FileVersion("old.vdb"), kVdbVersion9);
    // A later plain save writes the program's version again.
    ASSERT_TRUE(document.Save(document.PathName(), kVdbProgramVersion, &m_view));
    EXPECT_EQ(FileVersion("old.vdb"), kVdbProgramVersion);
    EXPECT_EQ(gVersionOfSaveFilter(2), kVdbVersion10);
    EXPECT_EQ(gVersionOfSaveFilter(4), kVdbProgramVersion);
}

TEST_F(SetupDocumentTest, SaveAsNamesAndSlashIsASeparator)
{
    struct TCase
    {
        std::string chosen;
        std::string saved; // empty: refused
    } const cases[] = {
        {Native("sub dir/a.vdb"), Native("sub dir/a.vdb")}, // '/' separates folders
        {Native("a.VDB"), Native("a.VDB")},
        {Native("a.txt"), Native("a.txt.vdb")},
        {Native("a;b.vdb"), ""},
        {Native("50%.vdb"), ""},
        {Native("x#1/a.vdb"), ""},
    };
    for (const TCase& c : cases)
    {
        TRecordingPrompts prompts;
        prompts.files.emplace_back(c.chosen, 1);
        const std::optional<TSaveAsTarget> target = gChooseSaveAsTarget(CStringU());
        EXPECT_EQ(target ? gUtf8Text(target->path) : std::string(), c.saved) << c.chosen;
        if (c.saved.empty())
        {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0],
                      "Invalid character found in filename.\n\nPlease avoid using the following "
                      "characters:\n\n\t  ' # % ; / '");
        }
        EXPECT_EQ(prompts.filterCount, 4u);
    }
    EXPECT_EQ(gUtf8Text(gUntitledSetupName(CStringU("Setup 1"))), "Setup");
    EXPECT_EQ(gUtf8Text(gUntitledSetupName(CStringU("chip#2;x"))), "chip");
    EXPECT_EQ(gUtf8Text(gUntitledSetupName(CStringU("a\\b"))), "a");
}

TEST_F(SetupDocumentTest, SaveAsOverAnExistingFile)
{
    std::ofstream(Native("a.vdb")) << "old\n";
    // No shows the dialog again with the last path; Yes takes the file.
    m_prompts.files = {{Native("a"), 1}, {Native("a.vdb"), 2}};
    m_prompts.yesNo = {false, true};
    std::optional<TSaveAsTarget> target = gChooseSaveAsTarget(CStringU("first"));
    ASSERT_TRUE(target);
    EXPECT_EQ(gUtf8Text(target->path), Native("a.vdb"));
    EXPECT_EQ(target->version, kVdbVersion10);
    EXPECT_EQ(m_prompts.proposed, (std::vector<std::string>{"first", Native("a.vdb")}));
    EXPECT_EQ(m_prompts.questions[0], Native("a.vdb") + "\n\nFile already exists. Overwrite?");
}

TEST_F(SetupDocumentTest, SaveAsOverAFileThatMayNotBeWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file";
    std::ofstream(Native("a.vdb")) << "old\n";
    ::chmod(Native("a.vdb").c_str(), 0444);
    TRecordingPrompts denied;
    denied.files = {{Native("a.vdb"), 1}};
    denied.yesNo = {true, false};
    EXPECT_FALSE(gChooseSaveAsTarget(CStringU()));
    ASSERT_EQ(denied.questions.size(), 2u);
    EXPECT_EQ(denied.questions[1], "Access to file " + Native("a.vdb") + " denied.\nSave with another name?");
    EXPECT_EQ(denied.icons[1], unsigned(kBoxIconError));
}

TEST_F(SetupDocumentTest, ClosingWhileTheSetupRuns)
{
    TSetupDocument document;
    EXPECT_TRUE(document.MayClose());
    EXPECT_TRUE(m_prompts.questions.empty());

    document.Setup().runInProgress = true;
    const bool savedInProgress = gRunInProgress;
    const bool savedCanceled = gRunCanceled;
    const int savedStatus = gRunStatus;
    gRunInProgress = true;
    gRunCanceled = false;
    m_prompts.yesNo = {false, true};
    EXPECT_FALSE(document.MayClose());
    EXPECT_FALSE(gRunCanceled);
    EXPECT_FALSE(document.MayClose()) << "the setup stays open until the run has ended";
    EXPECT_TRUE(gRunCanceled);
    EXPECT_EQ(gRunStatus, kStatusCanceled);
    EXPECT_EQ(m_prompts.questions[0],
              "The iteration process is running. Results will be lost\n\nDo you really want to quit?");
    gRunInProgress = savedInProgress;
    gRunCanceled = savedCanceled;
    gRunStatus = savedStatus;
}

TEST_F(SetupDocumentTest, ClosingCommitsTheActivePageFirst)
{
    TSetupDocument document;
    m_view.onLeave = [&document]
    {
        document.SetModified(true); // the page held an edit not yet stored
        return true;
    };
    EXPECT_TRUE(document.CommitBeforeClose(&m_view));
    EXPECT_EQ(m_view.leaves, 1);
    // A document already modified is asked about without a further leave.
    EXPECT_TRUE(document.CommitBeforeClose(&m_view));
    EXPECT_EQ(m_view.leaves, 1);
}
