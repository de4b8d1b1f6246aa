// Files and folders: existence tests, folder-tree creation and its error texts, system
// error texts, temporary files, the program's own path, listings and searches (links and
// cycles included), the special folders, and the text-only helpers. Every test that
// touches the file system works in a temporary folder of its own, removed afterwards;
// tests that set environment variables restore them.
#include "util/FileSystem.h"

#include "util/Path.h"

#include "support/EnvVar.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Unwraps a listing into plain strings, so that one EXPECT_EQ compares names, count and order
// together; a listing with the right names in the wrong order fails.
std::vector<std::string> Raw(const std::vector<CStringU>& list)
{
    std::vector<std::string> raw;
    for (const CStringU& s : list)
        raw.push_back(s.GetRaw());
    return raw;
}

// A fresh folder for each test, with helpers to lay out entries in it.
class FileSystem : public ::testing::Test
{
protected:
    // mkdtemp replaces the X characters inside the buffer it is given, so the pattern must be a
    // writable string. root is set only once the folder exists; if creation fails it stays empty
    // and TearDown has nothing to remove.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zmc-fs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // The overload with an error code keeps a failed cleanup from throwing. remove_all deletes
        // symbolic links themselves and does not follow them, so the link cycles some tests build
        // do no harm here.
        std::error_code error;
        fs::remove_all(root, error);
    }

    // Joins the text as it stands: a trailing slash or a backslash in the argument survives, which
    // the separator cases rely on.
    std::string At(const std::string& relative) const { return root + "/" + relative; }
    CStringU Path(const std::string& relative) const { return CStringU::FromRaw(At(relative)); }
    // The parent folder must already exist, because a stream creates no folders. The temporary
    // stream closes at the end of the statement, so the content is on disk when the helper
    // returns.
    void MakeFile(const std::string& relative, const std::string& content = std::string()) const
    {
        std::ofstream(At(relative)) << content;
    }
    // Creates missing parents too: "top/x9/sub" alone yields three levels.
    void MakeFolder(const std::string& relative) const { fs::create_directories(At(relative)); }

    std::string root; // the test's own folder, no trailing separator
};

TEST_F(FileSystem, FilesAndFoldersExist)
{
    MakeFile("file");
    MakeFolder("dir");
    MakeFile("dir/inner");
    fs::create_directory_symlink(At("dir"), At("dirlink"));
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);

    struct Case
    {
        std::string path;
        bool file;
        bool folder;
    };
    // The two predicates are not opposites. A named pipe counts as a file, /dev/null counts as
    // neither, and a regular file written with a trailing slash does not exist as either.
    // Backslashes separate like slashes, and a link to a folder counts as a folder.
    const Case cases[] = {
        {At("file"), true, false},
        {At("dir"), false, true},
        {At("dir/"), false, true},
        {At("dir\\"), false, true},
        {root + "\\dir\\inner", true, false},
        {At("dirlink"), false, true},
        {At("pipe"), true, false},
        {At("missing"), false, false},
        {At("file/"), false, false},
        {"/", false, true},
        {"/dev/null", false, false},
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(gFileExists(CStringU::FromRaw(c.path)), c.file) << c.path;
        EXPECT_EQ(gFolderExists(CStringU::FromRaw(c.path)), c.folder) << c.path;
    }
}

TEST_F(FileSystem, EntryKindsOfPathsAndDescriptors)
{
    MakeFile("file");
    MakeFolder("dir");
    fs::create_symlink(At("file"), At("filelink"));
    fs::create_symlink(At("missing"), At("dangling"));
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);

    // The descriptor loop below picks entries 0, 2, 3 and 4 by index, so keep the order when
    // adding cases. A link takes the kind of its target; a dangling link and a path that runs
    // through a file are both missing.
    const std::pair<std::string, TEntryKind> cases[] = {
        {At("file"), TEntryKind::kRegular},     {At("filelink"), TEntryKind::kRegular},
        {At("dir"), TEntryKind::kFolder},       {At("pipe"), TEntryKind::kOther},
        {"/dev/null", TEntryKind::kOther},      {At("missing"), TEntryKind::kMissing},
        {At("dangling"), TEntryKind::kMissing}, {At("file/x"), TEntryKind::kMissing},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(gEntryKind(path), kind) << path;

    // NOTE: the pipe is opened without blocking, so that no writer is needed.
    for (const auto& [path, kind] : {cases[0], cases[2], cases[3], cases[4]})
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0) << path;
        // The kind read from an open descriptor must agree with the one read from its path.
        EXPECT_EQ(gDescriptorKind(fd), kind) << path;
        ::close(fd);
    }
    // An invalid descriptor is reported as missing.
    EXPECT_EQ(gDescriptorKind(-1), TEntryKind::kMissing);
}

// Opening to read: only a regular file opens (through a link unless links are refused), and
// a named pipe without a writer neither holds the open nor is read; whole reads keep to
// their limit.
TEST_F(FileSystem, OnlyARegularFileOpensToReadAndNothingWaits)
{
    // The five bytes matter: the expected size and the limits 5 and 4 below depend on them.
    MakeFile("file", "12345");
    MakeFolder("dir");
    fs::create_symlink(At("file"), At("filelink"));
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    // The state tells the caller what was found, and the error holds the matching errno value. A
    // pipe or device is refused with error 0, while a folder carries EISDIR. A refused link gives
    // ELOOP, and a path through a file is missing but keeps its own ENOTDIR.
    const struct
    {
        std::string path;
        bool followLinks;
        TOpenToRead state;
        int error;
    } cases[] = {
        {At("file"), true, TOpenToRead::kOpened, 0},
        {At("filelink"), true, TOpenToRead::kOpened, 0},
        {At("filelink"), false, TOpenToRead::kFailed, ELOOP},
        {At("dir"), true, TOpenToRead::kFolder, EISDIR},
        {At("pipe"), true, TOpenToRead::kNotRegular, 0},
        {"/dev/null", true, TOpenToRead::kNotRegular, 0},
        {At("missing"), true, TOpenToRead::kMissing, ENOENT},
        {At("file/x"), true, TOpenToRead::kMissing, ENOTDIR},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TFileToRead file = gOpenFileToRead(c.path, c.followLinks);
        EXPECT_EQ(file.state, c.state);
        EXPECT_EQ(file.error, c.error);
        // Descriptor() must be negative whenever nothing is open, including when the path named a
        // pipe, device or folder.
        EXPECT_EQ(file.IsOpen(), file.Descriptor() >= 0);
        if (file.IsOpen())
        {
            EXPECT_EQ(file.size, 5);
            EXPECT_EQ(gDescriptorKind(file.Descriptor()), TEntryKind::kRegular);
        }
    }
    // The old content proves that a read replaces the string instead of appending to it.
    std::string text = "stale";
    // The limit is inclusive: five bytes fit a limit of 5. With a limit of 4 the read fails
    // instead of returning the first four bytes.
    EXPECT_EQ(gReadWholeFile(At("file"), text, 5), TReadResult::kRead);
    EXPECT_EQ(text, "12345");
    EXPECT_EQ(gReadWholeFile(At("file"), text, 4), TReadResult::kFailed);
    EXPECT_EQ(gReadWholeFile(At("pipe"), text), TReadResult::kFailed);
    EXPECT_EQ(gReadWholeFile(At("missing"), text), TReadResult::kMissing);
    // The same five bytes are within the limit here, so the failure comes from refusing links.
    EXPECT_EQ(gReadWholeFile(At("filelink"), text, 5, false), TReadResult::kFailed);
}

TEST_F(FileSystem, FollowLinksGivesTheFileAChainOfLinksLeadsTo)
{
    MakeFolder("sub");
    MakeFile("sub/real");
    // Relative targets are resolved from the folder of the link, not from the current folder: l1
    // leads to l2, and l2 to sub/real.
    fs::create_symlink("l2", At("l1"));
    fs::create_symlink("sub/real", At("l2"));
    // The target is joined to the folder of the link without tidying, hence the expected
    // sub/../sub/real.
    fs::create_symlink("../sub/real", At("sub/up"));
    fs::create_symlink(At("sub/real"), At("absolute"));
    fs::create_symlink("sub/missing", At("dangling"));
    // A link may be created before its target, which is what lets these two form a cycle.
    fs::create_symlink("c2", At("c1"));
    fs::create_symlink("c1", At("c2"));
    // A path that is no link comes back as given, whether it exists or not. A dangling link still
    // yields the name it points to. A cycle has no end to report, so c1 yields itself.
    const struct
    {
        std::string path;
        std::string followed;
    } cases[] = {
        {At("sub/real"), At("sub/real")},
        {At("missing"), At("missing")},
        {At("l1"), At("sub/real")},
        {At("sub/up"), At("sub/../sub/real")},
        {At("absolute"), At("sub/real")},
        {At("dangling"), At("sub/missing")},
        {At("c1"), At("c1")},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gFollowLinks(c.path), c.followed) << c.path;
}

TEST_F(FileSystem, CreateDirectoryTreeCreatesEveryMissingLevel)
{
    // One level exists already, so the first call has to accept it and create only b and c.
    MakeFolder("a");
    // The preset text shows that success leaves the caller's error string alone, so callers must
    // test the return value rather than the text.
    CStringU error("untouched");
    EXPECT_TRUE(gCreateDirectoryTree(Path("a/b/c"), &error));
    EXPECT_TRUE(fs::is_directory(At("a/b/c")));
    EXPECT_TRUE(gCreateDirectoryTree(Path("x\\y/"), &error));
    EXPECT_TRUE(fs::is_directory(At("x/y")));
    EXPECT_TRUE(gCreateDirectoryTree(Path("a/b"), &error)) << "an existing folder";
    EXPECT_EQ(error.GetRaw(), "untouched");

    EXPECT_FALSE(gCreateDirectoryTree(CStringU(), &error));
    EXPECT_EQ(error.GetRaw(), "untouched") << "the empty path creates nothing and reports nothing";
}

TEST_F(FileSystem, CreateDirectoryTreeStopsAtAFileInTheWay)
{
    MakeFolder("a");
    MakeFile("a/b");
    CStringU error;
    EXPECT_FALSE(gCreateDirectoryTree(Path("a/b/c/d"), &error));
    // The message names the file that blocks the way, not the requested a/b/c/d. The blanks at
    // both ends are part of the text.
    EXPECT_EQ(error.GetRaw(), " File with the name \"" + At("a/b") + "\" already exists. ");
    EXPECT_FALSE(fs::exists(At("a/b/c")));
    EXPECT_FALSE(gCreateDirectoryTree(Path("a/b/c/d"))) << "no error text asked for";
}

TEST_F(FileSystem, CreateDirectoryTreeReportsTheSystemText)
{
    // A name longer than any file system allows fails for every user, root included.
    const std::string tooLong(300, 'n');
    CStringU error;
    EXPECT_FALSE(gCreateDirectoryTree(Path("made/" + tooLong + "/x"), &error));
    EXPECT_EQ(error.GetRaw(), "File name too long");
    EXPECT_TRUE(fs::is_directory(At("made"))) << "folders made before the failure stay";
}

TEST(FileSystemErrors, SystemAndLastErrorTexts)
{
    // The numbers 126 and 193 are Windows error codes and have fixed texts here, taking precedence
    // over the errno meaning of the same numbers. Other numbers get the system's errno text, and a
    // number unknown to the system gives an empty string.
    EXPECT_EQ(gGetSystemErrorText(126).GetRaw(),
              "The specified module or one of its sub-modules could not be found.");
    EXPECT_EQ(gGetSystemErrorText(193).GetRaw(), "It is not valid Win64 application.");
    EXPECT_EQ(gGetSystemErrorText(ENOENT).GetRaw(), "No such file or directory");
    EXPECT_EQ(gGetSystemErrorText(99999).GetRaw(), "");

    std::uint32_t code = 0;
    // errno is set directly before each call because the function reads it as the last error; a
    // library call placed in between could change it.
    errno = ENOENT;
    EXPECT_EQ(gGetLastErrorText(CStringU("Can't open x"), &code).GetRaw(),
              "Can't open x\nNo such file or directory");
    EXPECT_EQ(code, static_cast<std::uint32_t>(ENOENT));
    errno = EACCES;
    // An empty prefix gives the system text alone, without a leading line break.
    EXPECT_EQ(gGetLastErrorText(CStringU()).GetRaw(), "Permission denied");
    // When the number has no text, the prefix stands alone, without a trailing line break.
    errno = 99999;
    EXPECT_EQ(gGetLastErrorText(CStringU("Can't open x")).GetRaw(), "Can't open x");
}

TEST(FileSystemText, UnixFileNames)
{
    struct Case
    {
        const char* path;
        const char* unixName;
        const char* forNewPath;
    };
    // Both functions turn backslashes into slashes and leave drive letters and UTF-8 bytes alone.
    // They differ on the last case: a path starting with "./" keeps its backslashes in the form
    // for new paths.
    const Case cases[] = {
        {"a\\b", "a/b", "a/b"},        {"/x/y", "/x/y", "/x/y"},
        {"C:\\x", "C:/x", "C:/x"},     {"a\xC3\xA9\\b", "a\xC3\xA9/b", "a\xC3\xA9/b"},
        {"./a\\b", "./a/b", "./a\\b"},
    };
    for (const Case& c : cases)
    {
        const CStringU path(c.path);
        EXPECT_EQ(gGetUnixFileName(path), c.unixName) << c.path;
        EXPECT_EQ(gGetUnixFileNameForNewPath(path), c.forNewPath) << c.path;
    }
}

TEST_F(FileSystem, TemporaryFilesAreNewPrivateAndInTheTemporaryFolder)
{
    const TEnvVar tmp("TMPDIR", root.c_str());
    // The temporary folder carries a trailing slash although TMPDIR had none.
    EXPECT_EQ(gGetTempFolder().GetRaw(), root + "/");

    // The returned name belongs to a file that already exists, empty, so the second call with the
    // same prefix has to find another name.
    const std::string first = gGetTempFileName(CStringU("hdlx")).GetRaw();
    const std::string second = gGetTempFileName(CStringU("hdlx")).GetRaw();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    // Checks just the first three letters of the four-letter prefix; the fourth is not promised.
    EXPECT_TRUE(first.starts_with(root + "/hdl")) << first;
    EXPECT_TRUE(first.ends_with(".tmp")) << first;
    EXPECT_EQ(fs::file_size(first), 0u);
    // Only the owner may read and write the file; the mask limits the comparison to the ordinary
    // permission bits.
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A prefix cannot lead out of the temporary folder.
    const std::string escaped = gGetTempFileName(CStringU("../x")).GetRaw();
    EXPECT_EQ(gGetFileDirectory(CStringU::FromRaw(escaped)).GetRaw(), root) << escaped;
}

TEST_F(FileSystem, NoTemporaryFileWithoutATemporaryFolder)
{
    // A TMPDIR that names a missing folder gives empty results; there is no fallback to another
    // folder.
    const TEnvVar tmp("TMPDIR", At("missing").c_str());
    EXPECT_TRUE(gGetTempFolder().IsEmpty());
    EXPECT_TRUE(gGetTempFileName(CStringU("hdl")).IsEmpty());
}

TEST(FileSystemProgram, ProgramPathAndFolder)
{
    const CStringU program = gGetProgramFileName();
    // Ties the test to the name of its executable: renaming the test program means changing this
    // text.
    EXPECT_TRUE(program.GetRaw().ends_with("/zmc_tests")) << program.GetRaw();
    EXPECT_TRUE(gFileExists(program));
    EXPECT_EQ(gGetModuleFileName(), program);
    EXPECT_EQ(gGetProgramFolder(), gGetFileDirectory(program));
    EXPECT_EQ(gGetExecutableFolder(), gGetProgramFolder());
    EXPECT_TRUE(gFolderExists(gGetProgramFolder()));
    EXPECT_EQ(gGetCurrentFolder(false).GetRaw(), fs::current_path().string());
}

TEST_F(FileSystem, ListingsAndTheirPatterns)
{
    MakeFolder("d/sub");
    MakeFile("d/b.sp");
    MakeFile("d/a.sp");
    MakeFile("d/c.txt");
    MakeFile("d/noext");
    MakeFile("d/\xC3\xA9.sp");

    // Files and folders are listed together in byte order, although b.sp was created before a.sp.
    // The accented name starts with byte 0xC3 and therefore follows all ASCII names.
    EXPECT_EQ(Raw(gListFolder(Path("d"))),
              (std::vector<std::string>{"a.sp", "b.sp", "c.txt", "noext", "sub", "\xC3\xA9.sp"}));
    EXPECT_TRUE(gListFolder(Path("missing")).empty());
    // Listing a file, like listing a missing folder, gives an empty list and no error.
    EXPECT_TRUE(gListFolder(Path("d/a.sp")).empty());

    EXPECT_EQ(Raw(gListFiles(Path("d/*.sp"))), (std::vector<std::string>{"a.sp", "b.sp", "\xC3\xA9.sp"}));
    // The question mark stands for one character, not one byte: the accented letter takes two
    // bytes in UTF-8 and still matches.
    EXPECT_EQ(Raw(gListFiles(Path("d/?.sp"))), (std::vector<std::string>{"a.sp", "b.sp", "\xC3\xA9.sp"}));
    // The six names include noext and also the folder sub, so this function does not return files
    // alone.
    EXPECT_EQ(gListFiles(Path("d/*.*")).size(), 6u) << "every name, with or without a dot";
    EXPECT_EQ(Raw(gListFiles(Path("d/*t"))), (std::vector<std::string>{"c.txt", "noext"}));
    EXPECT_EQ(Raw(gListFiles(Path("d/A.SP"))), std::vector<std::string>{}) << "case matters";
    EXPECT_TRUE(gListFiles(Path("missing/*")).empty());
}

TEST_F(FileSystem, FolderIsEmptyWithNoEntryButDotAndDotDot)
{
    MakeFolder("empty");
    MakeFolder("one");
    MakeFile("one/.hidden");
    EXPECT_TRUE(gIsFolderEmpty(Path("empty")));
    EXPECT_FALSE(gIsFolderEmpty(Path("one")));
    // A missing folder is not reported as empty, so false does not prove that the folder has
    // entries.
    EXPECT_FALSE(gIsFolderEmpty(Path("missing")));
}

TEST_F(FileSystem, FileSizeAndWriteTime)
{
    MakeFolder("d");
    MakeFile("d/five.sp", "12345");
    // 2001-09-09 01:46:40 UTC and a quarter second, in 100-nanosecond ticks since 1601.
    const timespec times[2] = {{1000000000, 250000000}, {1000000000, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, At("d/five.sp").c_str(), times, 0), 0);
    // 11644473600 is the number of seconds from 1601 to 1970, and a second has 10000000 ticks. The
    // quarter second is 250000000 ns / 100 = 2500000 ticks, which gives 126444736002500000 in
    // total.
    const std::uint64_t ticks = (1000000000ULL + 11644473600ULL) * 10000000ULL + 2500000ULL;

    EXPECT_EQ(gGetFileSize(Path("d/five.sp")), 5);
    // Missing is -1 because 0 is the size of a real empty file.
    EXPECT_EQ(gGetFileSize(Path("d/missing")), -1);
    EXPECT_EQ(gGetFileWriteTime(Path("d/five.sp")), ticks);
    // A pattern is accepted as well and gives the time of the file it matches.
    EXPECT_EQ(gGetFileWriteTime(Path("d/*.sp")), ticks);
    EXPECT_EQ(gGetFileWriteTime(Path("d/missing")), 0u);
}

// top/a.sp, top/b.txt, top/x10/c.sp, top/x9/d.sp, top/x9/sub/e.sp, and a link from
// top/x9/loop back to top.
class FileSearch : public FileSystem
{
protected:
    void SetUp() override
    {
        // The base class must run first: it sets root, which every helper below builds on.
        FileSystem::SetUp();
        MakeFolder("top/x10");
        MakeFolder("top/x9/sub");
        MakeFile("top/a.sp");
        MakeFile("top/b.txt");
        MakeFile("top/x10/c.sp");
        MakeFile("top/x9/d.sp");
        MakeFile("top/x9/sub/e.sp");
        fs::create_directory_symlink(At("top"), At("top/x9/loop"));
    }

    // Takes paths relative to top and keeps their order, so the expected lists show the search
    // order.
    std::vector<std::string> Expected(const std::vector<std::string>& relative) const
    {
        std::vector<std::string> paths;
        for (const std::string& r : relative)
            paths.push_back(At("top/" + r));
        return paths;
    }
};

TEST_F(FileSearch, SubfoldersInNaturalOrderFirstThenTheFolderItself)
{
    // Each folder's subfolders are searched before its own files are added: x9 goes first into
    // sub, then adds d.sp. Natural order puts x9 before x10, where byte order would not. The link
    // loop leads to top, which is already being searched, so it adds nothing.
    EXPECT_EQ(Raw(gSearchFiles(Path("top"), {}, false)),
              Expected({"x9/sub/e.sp", "x9/d.sp", "x10/c.sp", "a.sp", "b.txt"}));
    EXPECT_EQ(Raw(gSearchFiles(Path("top"), {CStringU("sp")}, false)),
              Expected({"x9/sub/e.sp", "x9/d.sp", "x10/c.sp", "a.sp"}));
    // With folders included, each folder's own entries come in plain name order, so x10 precedes
    // x9 at the end although x9 was searched first. The link loop is listed even though it is not
    // entered.
    EXPECT_EQ(
        Raw(gSearchFiles(Path("top/"), {}, true)),
        Expected({"x9/sub/e.sp", "x9/d.sp", "x9/loop", "x9/sub", "x10/c.sp", "a.sp", "b.txt", "x10", "x9"}));
    EXPECT_EQ(Raw(gSearchFilesByExtension(Path("top"), CStringU("*"), false)),
              Raw(gSearchFiles(Path("top"), {}, false)));
    EXPECT_EQ(Raw(gSearchFilesByExtension(Path("top"), CStringU("txt"), false)), Expected({"b.txt"}));
    EXPECT_TRUE(gSearchFiles(Path("top/a.sp"), {}, false).empty());
    EXPECT_TRUE(gSearchFiles(Path("missing"), {}, false).empty());
}

TEST_F(FileSearch, SearchesStopOnALinkCycle)
{
    // top/x9/loop leads back to top: followed, it would never end. A link to a folder that
    // is not being searched is followed.
    fs::create_directory_symlink(At("top/x10"), At("top/x9/tox10"));
    // Starting at x9, top itself is not yet being searched, so loop is entered and gives x10/c.sp,
    // a.sp and b.txt; the x9 below it is the starting folder and is skipped. c.sp appears twice,
    // through loop and through tox10: only a folder on the current path is refused, not one
    // visited earlier.
    EXPECT_EQ(Raw(gSearchFiles(Path("top/x9"), {}, false)),
              Expected({"x9/loop/x10/c.sp", "x9/loop/a.sp", "x9/loop/b.txt", "x9/sub/e.sp", "x9/tox10/c.sp",
                        "x9/d.sp"}));

    MakeFile("top/x9/Net.SP");
    MakeFile("top/net.sp");
    // The name is compared without regard to case. Unlike gSearchFiles, this search gives a
    // folder's own match before those in its subfolders.
    EXPECT_EQ(Raw(gFindFilesByName(Path("top"), CStringU("NET.sp"))), Expected({"net.sp", "x9/Net.SP"}));
}

TEST_F(FileSearch, ListedNamesAreNotExpandedAsVariables)
{
    // The variable must have a value: if names were expanded, the search would look under
    // /elsewhere and lose the file.
    const TEnvVar variable("ZMCT_FS_X", "/elsewhere");
    MakeFolder("top/$ZMCT_FS_X");
    MakeFile("top/$ZMCT_FS_X/f.sp");
    const std::vector<std::string> found = Raw(gSearchFiles(Path("top"), {CStringU("sp")}, false));
    // Stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), At("top/$ZMCT_FS_X/f.sp"));
    EXPECT_EQ(Raw(gFindFilesByName(Path("top"), CStringU("f.sp"))), Expected({"$ZMCT_FS_X/f.sp"}));
}

TEST_F(FileSystem, SpecialFoldersAreCreatedWhenMissing)
{
    const TEnvVar home("HOME", At("home").c_str());
    const TEnvVar data("XDG_DATA_HOME", nullptr);
    const TEnvVar config("XDG_CONFIG_HOME", At("cfg").c_str());

    // Without XDG_DATA_HOME the data folder falls back to .local/share under HOME. Nothing created
    // the home folder beforehand, so the call had to make the whole chain that the next check
    // finds.
    EXPECT_EQ(gGetAppDataFolder().GetRaw(), At("home/.local/share/Quenby_EDA"));
    EXPECT_TRUE(fs::is_directory(At("home/.local/share")));
    // No user-dirs.dirs exists yet, so the documents folder is HOME itself. The file is written
    // only after this check.
    EXPECT_EQ(gGetDocumentsFolder().GetRaw(), At("home"));

    MakeFolder("cfg");
    // The entry uses $HOME, which has to be expanded with the value set above, and the comment
    // line has to be skipped.
    MakeFile("cfg/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(gGetDocumentsFolder().GetRaw(), At("home/Docs"));
    EXPECT_TRUE(fs::is_directory(At("home/Docs")));

    // A second guard on the same variable. Guards are destroyed in reverse order, so this one is
    // undone before the earlier one restores the original value.
    const TEnvVar relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(gGetAppDataFolder().GetRaw(), At("home/.local/share/Quenby_EDA"))
        << "a relative value is ignored";
}

TEST_F(FileSystem, FolderExistsRelativeStartsAtTheRoot)
{
    MakeFolder("d");
    // Prefixing the absolute path with a dot gives a relative one, such as "./tmp/x/d", which is
    // found only when read from the root folder. Leading dots of either kind lead to the same
    // place, since the root is its own parent.
    EXPECT_TRUE(gFolderExistsRelative(CStringU::FromRaw("." + At("d"))));
    EXPECT_TRUE(gFolderExistsRelative(CStringU::FromRaw(".." + At("d"))));
    EXPECT_TRUE(gFolderExistsRelative(Path("d")));
    EXPECT_FALSE(gFolderExistsRelative(Path("missing")));
}

TEST(FileSystemText, ValidPathNames)
{
    struct Case
    {
        const char16_t* path;
        bool valid;
    };
    // A colon is accepted in the first component but not in a later one, and a double slash only
    // at the very start. The root alone and the empty path are not valid names.
    const Case cases[] = {
        {u"/home/u/x.sp", true},
        {u"//srv/share/x", true},
        {u"/a:b/c", true},
        {u"C:\\d\\f", true},
        {u"/home//x", false},
        {u"/a/b:c", false},
        {u"/a/b*", false},
        {u"/a/\"b\"", false},
        {u"/a/b?", false},
        {u"/a/<b>", false},
        {u"/a/b|c", false},
        {u"/", false},
        {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gIsValidPathName(c.path), c.valid) << CStringU(c.path).GetRaw();
}

TEST(FileSystemEnvironment, UnixEnvironmentHooks)
{
    // Declared first so that the variable gets its earlier state back whatever the calls below
    // leave in it.
    const TEnvVar restore("ZMCT_E", nullptr);
    EXPECT_EQ(gSetUnixEnv("ZMCT_E", "v", 1), 0);
    EXPECT_EQ(gGetUnixEnv("ZMCT_E").GetRaw(), "v");
    // Declining to overwrite still returns 0, as setenv does, so the return value does not tell
    // whether the value was stored.
    EXPECT_EQ(gSetUnixEnv("ZMCT_E", "w", 0), 0);
    EXPECT_EQ(gGetUnixEnv("ZMCT_E").GetRaw(), "v") << "not overwritten";

    // Only the first equals sign separates name and value, so the value is "w=x".
    std::string assignment = "ZMCT_E=w=x";
    EXPECT_EQ(gPutUnixEnv(assignment.c_str()), 0);
    // Overwrites the buffer in place at the same length. The plain putenv keeps the caller's
    // pointer and would now show these characters.
    assignment.assign(assignment.size(), '#');
    EXPECT_EQ(gGetUnixEnv("ZMCT_E").GetRaw(), "w=x") << "the environment keeps its own copy";

    // A name without an equals sign removes the variable.
    EXPECT_EQ(gPutUnixEnv("ZMCT_E"), 0);
    // Asks getenv directly, because gGetUnixEnv gives an empty string for a missing variable and
    // could not tell it from an empty one.
    EXPECT_EQ(std::getenv("ZMCT_E"), nullptr);
    EXPECT_EQ(gSetUnixEnv("ZMCT_E", "v", 1), 0);
    EXPECT_EQ(gUnsetUnixEnv("ZMCT_E"), 0);
    EXPECT_TRUE(gGetUnixEnv("ZMCT_E").IsEmpty());

    // An empty or null name, or a null assignment, is refused with -1; reading a null name gives
    // an empty string.
    EXPECT_EQ(gSetUnixEnv("", "v", 1), -1);
    EXPECT_EQ(gSetUnixEnv(nullptr, "v", 1), -1);
    EXPECT_EQ(gUnsetUnixEnv(nullptr), -1);
    EXPECT_EQ(gPutUnixEnv(nullptr), -1);
    EXPECT_TRUE(gGetUnixEnv(nullptr).IsEmpty());
}

TEST(FileSystemText, FileExceptionCauseTexts)
{
    struct Case
    {
        int cause;
        const char* text;
    };
    // Causes without a text of their own, negative ones included, fall back to a text with the
    // number. The blank after "reached." belongs to the text.
    const Case cases[] = {
        {0, "No error occurred."},
        {2, "The file could not be located."},
        {11, "SHARE.EXE was not loaded, or a shared region was locked."},
        {14, "The end of file was reached. "},
        {15, "File Exception 15"},
        {-1, "File Exception -1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gFileExceptionCauseText(c.cause).GetRaw(), c.text) << c.cause;
}

} // namespace
