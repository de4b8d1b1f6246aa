// The Help menu's documents: which file each command shows, what the user is told when it is
// missing or no viewer starts, and the desktop viewer's process start.
#include "app/HelpDocuments.h"
#include "setupui/SetupDocumentFakes.h"
#include "support/RecordingViewer.h"
#include "ui/CommandRules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

class HelpDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder =
            fs::temp_directory_path() / ("zmc-help-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "docs");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    const fs::path& Folder() const { return m_folder; }
    CStringU Docs() const { return CStringU((m_folder / "docs").string().c_str()); }

private:
    fs::path m_folder;
};

// Each command's document in the folder; a present one goes to the viewer and nothing is
// said, a missing one is named in an error box with its full path and the viewer is not
// asked; Help and Manuals shows the folder itself.
TEST_F(HelpDocumentsTest, EachCommandShowsItsDocumentOrNamesTheMissingOne)
{
    std::ofstream(Folder() / "docs" / "user-guide.html") << "<html></html>";
    std::ofstream(Folder() / "docs" / "release-highlights.html") << "<html></html>";
    const std::string docs = (Folder() / "docs").string();
    struct TCase
    {
        int command;
        std::string path;
        bool present;
    };
    const TCase cases[] = {
        {kCmdUsersGuide, docs + "/user-guide.html", true},
        {kCmdReleaseHighlights, docs + "/release-highlights.html", true},
        {kCmdReleaseNotes, docs + "/release-notes.html", false},
        {kCmdHelpManuals, docs, true},
    };
    for (const TCase& c : cases)
    {
        TRecordingPrompts prompts;
        TRecordingViewer viewer;
        const CStringU path = gHelpDocumentPath(c.command, Docs());
        EXPECT_EQ(path.GetUtf8(), c.path);
        EXPECT_EQ(gOpenHelpDocument(path, nullptr), c.present) << c.path;
        if (c.present)
        {
            EXPECT_EQ(viewer.opened, std::vector<std::string>{c.path});
            EXPECT_TRUE(prompts.messages.empty()) << c.path;
        }
        else
        {
            EXPECT_TRUE(viewer.opened.empty());
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0], "Error opening document " + c.path + "\n\nIt does not exist.");
            EXPECT_EQ(prompts.icons, std::vector<unsigned>{kBoxIconError});
        }
    }
    EXPECT_TRUE(gHelpDocumentPath(kCmdRun, Docs()).IsEmpty());
}

// A build without the HTML pages puts the Markdown sources in their place: each command
// shows the source of its page (the highlights the release notes'), and an HTML page that
// is there still comes first.
TEST_F(HelpDocumentsTest, WithoutItsPageACommandShowsTheMarkdownSource)
{
    std::ofstream(Folder() / "docs" / "user-guide.md") << "# Guide\n";
    std::ofstream(Folder() / "docs" / "release-notes.md") << "# Notes\n";
    const std::string docs = (Folder() / "docs").string();
    const std::pair<int, std::string> shown[] = {{kCmdUsersGuide, docs + "/user-guide.md"},
                                                 {kCmdReleaseNotes, docs + "/release-notes.md"},
                                                 {kCmdReleaseHighlights, docs + "/release-notes.md"}};
    for (const auto& [command, path] : shown)
        EXPECT_EQ(gHelpDocumentPath(command, Docs()).GetUtf8(), path);
    std::ofstream(Folder() / "docs" / "user-guide.html") << "<html></html>";
    EXPECT_EQ(gHelpDocumentPath(kCmdUsersGuide, Docs()).GetUtf8(), docs + "/user-guide.html");
}

// A viewer that cannot start, and one that starts and then fails, are both named with the
// document and the reason.
TEST_F(HelpDocumentsTest, AViewerThatFailsIsNamed)
{
    std::ofstream(Folder() / "docs" / "user-guide.html") << "<html></html>";
    const CStringU path = gHelpDocumentPath(kCmdUsersGuide, Docs());
    TRecordingPrompts prompts;
    TRecordingViewer viewer;
    viewer.startError = "xdg-open: No such file or directory";
    EXPECT_FALSE(gOpenHelpDocument(path, nullptr));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], std::string("Error opening document ") + path.GetUtf8() +
                                       "\n\nThe desktop's viewer could not be started "
                                       "(xdg-open: No such file or directory).");
    EXPECT_EQ(std::string(gViewerFailedText(path, 3).GetUtf8()),
              std::string("Error opening document ") + path.GetUtf8() +
                  "\n\nThe desktop found no program to show it (xdg-open ended with status 3).");
}

// The desktop viewer starts its program with the path as its one argument, however the path
// is written, and reports the program's exit status once it ends; a program that does not
// exist is reported at once, with its name.
TEST_F(HelpDocumentsTest, TheDesktopViewerStartsItsProgramWithThePath)
{
    const fs::path program = Folder() / "fake-open";
    const fs::path record = Folder() / "arguments";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string()
                           << "'\nexit 4\n";
    ::chmod(program.c_str(), 0755);
    const std::string path = (Folder() / "docs" / "a guide 'quoted' $HOME.html").string();

    std::promise<int> status;
    CStringU error;
    TDesktopViewer viewer(program.c_str());
    ASSERT_TRUE(viewer.Open(CStringU(path.c_str()), error, [&](int s) { status.set_value(s); }));
    std::future<int> ended = status.get_future();
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(ended.get(), 4);
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, path);

    const std::string missing = (Folder() / "no-such-viewer").string();
    TDesktopViewer absent(missing.c_str());
    bool called = false;
    EXPECT_FALSE(absent.Open(CStringU(path.c_str()), error, [&](int) { called = true; }));
    EXPECT_EQ(std::string(error.GetUtf8()), missing + ": No such file or directory");
    EXPECT_FALSE(called);
}

} // namespace
