// Queue list files: line ends and blank lines, the default extension, a save and load
// round trip, and the files that cannot be read or written.
#include "app/QueueListFile.h"

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace
{

// Checks queue list files both as strings in memory and as real files. The parser, loader and
// saver work on wide strings, so gUtf8 turns the parsed paths into plain bytes that compare and
// print well, while gReadBytes shows what a save put on disk. Tests that touch the disk make their
// own TTempFolder, so no state passes from one test to the next.
std::vector<std::string> gUtf8(const std::vector<CStringW>& paths)
{
    std::vector<std::string> texts;
    for (const CStringW& path : paths)
        texts.push_back(gToUtf8(path));
    return texts;
}

// Binary mode keeps line ends as stored. A file that cannot be opened gives an empty string, so it
// shows up as a mismatch.
std::string gReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(QueueListFile, LineEndsAndBlankLinesReadAlike)
{
    const std::vector<std::string> expected = {"/a/one.vdb", "/b/two words.vdb"};
    // The line ends are LF, CRLF and a lone CR in turn. The fourth text adds lines of spaces or a
    // tab, and the last starts with a UTF-8 byte order mark, which must not end up in the first
    // path.
    for (const char* text : {
             "/a/one.vdb\n/b/two words.vdb\n",
             "/a/one.vdb\r\n/b/two words.vdb\r\n",
             "/a/one.vdb\r/b/two words.vdb",
             "\n\n/a/one.vdb\n  \n\t\r\n/b/two words.vdb",
             "\xEF\xBB\xBF/a/one.vdb\r\n\r\n/b/two words.vdb\r\n\r\n",
         })
    {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(gUtf8(gParseQueueList(CStringU::FromRaw(text))), expected);
    }
    EXPECT_TRUE(gParseQueueList(CStringU("\r\n \n")).empty());
}

TEST(QueueListFile, NameWithoutExtensionGetsTheListExtension)
{
    EXPECT_EQ(gQueueListFileName(CStringU("/t/q")).GetRaw(), "/t/q.zmc_queue");
    EXPECT_EQ(gQueueListFileName(CStringU("/t/q.txt")).GetRaw(), "/t/q.txt");
    // The dot in the folder name is no extension; it must not stop the list extension from being
    // added.
    EXPECT_EQ(gQueueListFileName(CStringU("/t.d/q")).GetRaw(), "/t.d/q.zmc_queue");
}

TEST(QueueListFile, SaveAndLoadRoundTripAndLeaveUnreadableEntriesOut)
{
    TTempFolder folder;
    TQueueList entries = {gMakeQueueEntry(u"/a/\u00e9t\u00e9.vdb"), gMakeQueueEntry(u"/b/x.vdb")};
    // Placed between two readable entries, this one must vanish from the file without leaving a
    // blank line, and be counted in leftOut while the save still succeeds.
    TQueueEntry unreadable;
    unreadable.isReadable = false;
    entries.insert(entries.begin() + 1, unreadable);
    const CStringU path((folder.Path() / "q.zmc_queue").string());

    int leftOut = 0;
    CStringU error;
    ASSERT_TRUE(gSaveQueueList(path, entries, leftOut, error)) << error.GetRaw();
    EXPECT_EQ(leftOut, 1);
    EXPECT_EQ(gReadBytes(folder.Path() / "q.zmc_queue"), "/a/\xC3\xA9t\xC3\xA9.vdb\n/b/x.vdb\n");

    std::vector<CStringW> paths;
    ASSERT_TRUE(gLoadQueueList(path, paths, error));
    EXPECT_EQ(gUtf8(paths), (std::vector<std::string>{"/a/\xC3\xA9t\xC3\xA9.vdb", "/b/x.vdb"}));
}

TEST(QueueListFile, SaveThroughALinkKeepsTheLink)
{
    TTempFolder folder;
    const auto real = folder.Path() / "real.zmc_queue";
    std::ofstream(real) << "/old.vdb\n";
    // A save that renamed a new file over this name would replace the link and leave the old line
    // in the real file.
    std::filesystem::create_symlink(real, folder.Path() / "link.zmc_queue");

    int leftOut = 0;
    CStringU error;
    ASSERT_TRUE(gSaveQueueList(CStringU((folder.Path() / "link.zmc_queue").string()),
                               {gMakeQueueEntry(u"/new.vdb")}, leftOut, error));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link.zmc_queue"));
    EXPECT_EQ(gReadBytes(real), "/new.vdb\n");
}

TEST(QueueListFile, FilesThatCannotBeReadOrWrittenAreRefusedWithATextAndChangeNothing)
{
    TTempFolder folder;
    const auto fifo = folder.Path() / "pipe.zmc_queue";
    // Nothing opens the pipe for writing, so a plain blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& bad : {folder.Path() / "missing.zmc_queue", folder.Path(), fifo})
    {
        SCOPED_TRACE(bad.string());
        // The one element put in beforehand shows that a failed load leaves the caller's list
        // untouched.
        std::vector<CStringW> paths = {u"kept"};
        CStringU error;
        EXPECT_FALSE(gLoadQueueList(CStringU(bad.string()), paths, error));
        // Every text names the file.
        EXPECT_NE(error.GetRaw().find(bad.string()), std::string::npos) << error.GetRaw();
        EXPECT_EQ(paths.size(), 1u);
    }
    CStringU error;
    std::vector<CStringW> paths;
    EXPECT_FALSE(gLoadQueueList(CStringU((folder.Path() / "missing.zmc_queue").string()), paths, error));
    EXPECT_EQ(error.GetRaw(),
              (folder.Path() / "missing.zmc_queue").string() + "\n\nNo such file or directory");

    int leftOut = 0;
    EXPECT_FALSE(gSaveQueueList(CStringU(folder.Path().string()), {gMakeQueueEntry(u"/a")}, leftOut, error));
    EXPECT_EQ(error.GetRaw(), folder.Path().string() + "\n\nIs a directory");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path()));
    const std::filesystem::path noFolder = folder.Path() / "no/such/q.zmc_queue";
    EXPECT_FALSE(gSaveQueueList(CStringU(noFolder.string()), {}, leftOut, error));
    EXPECT_EQ(error.GetRaw(), noFolder.string() + "\n\nNo such file or directory");
}
