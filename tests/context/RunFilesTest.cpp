// Opening and closing run files: the fatal errors that name the path, folders refused as
// files, and a failed close (or a write lost before it) that must not leave the stream behind.
#include "context/RunFiles.h"

#include "support/RecordingOutput.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class RunFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zmc-runfiles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The one fatal error delivered, checked to be a kind 8 error (no file, ErrorKind 0).
    std::string ErrorText() const
    {
        EXPECT_EQ(output.deliveries.size(), 1u);
        if (output.deliveries.empty())
            return "";
        const TDelivery& error = output.deliveries.back();
        EXPECT_EQ(error.what, TDelivery::kError);
        EXPECT_EQ(error.kind, 0);
        EXPECT_TRUE(error.file.IsEmpty());
        return error.text.GetRaw();
    }

    std::filesystem::path folder;
    TRecordingOutputScope output;
};

TEST_F(RunFiles, OpensAndCloses)
{
    const std::string path = (folder / "out.log").string();
    RunFileRec runFile;
    runFile.path = path;
    runFile.file = gOpenFile(CStringU(path.c_str()), CStringU("w+"));
    ASSERT_NE(runFile.file, nullptr);
    std::fputs("line\n", runFile.file);
    gCloseFile(runFile);
    EXPECT_EQ(runFile.file, nullptr);
    // Closing again, or a run file that was never opened, does nothing.
    gCloseFile(runFile);
    EXPECT_TRUE(output.deliveries.empty());

    std::FILE* in = gOpenFile(CStringU(path.c_str()), CStringU("r"));
    char line[16] = {};
    EXPECT_NE(std::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "line\n");
    std::fclose(in);
}

TEST_F(RunFiles, FileThatCannotBeOpenedEndsTheRun)
{
    const std::string missing = (folder / "no" / "such.sp").string();
    EXPECT_THROW(gOpenFile(CStringU(missing.c_str()), CStringU("r")), std::runtime_error);
    EXPECT_EQ(ErrorText(), "Can't open file " + missing + ": No such file or directory");
}

TEST_F(RunFiles, FolderIsNotAFile)
{
    EXPECT_EQ(gTryOpenFile(CStringU(folder.string().c_str()), CStringU("r")), nullptr);
    EXPECT_THROW(gOpenFile(CStringU(folder.string().c_str()), CStringU("r")), std::runtime_error);
    EXPECT_EQ(ErrorText(), "Can't open file " + folder.string() + ": it is a folder");
}

TEST_F(RunFiles, ReopenEndsTheRunOrTakesTheStreamOver)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string missing = (folder / "none.txt").string();
    // The stream is closed when the file cannot be opened.
    EXPECT_THROW(gReopenFile(CStringU(missing.c_str()), CStringU("r"), file), std::runtime_error);
    EXPECT_EQ(ErrorText(), "Can't open file " + missing + ": No such file or directory");

    // A file that opens takes the stream over.
    const std::string other = (folder / "other.txt").string();
    file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::FILE* reopened = gReopenFile(CStringU(other.c_str()), CStringU("w+"), file);
    ASSERT_NE(reopened, nullptr);
    std::fputs("x", reopened);
    std::fclose(reopened);
    EXPECT_TRUE(std::filesystem::exists(other));
}

// A close that fails (its buffered data cannot be written) forgets the stream in the run
// file, so the end of the run does not close it a second time.
TEST_F(RunFiles, FailedCloseForgetsTheStream)
{
    RunFileRec runFile;
    runFile.path = "/dev/full";
    runFile.file = std::fopen("/dev/full", "w");
    if (runFile.file == nullptr)
        GTEST_SKIP() << "no /dev/full";
    std::fputs("data that cannot be written", runFile.file);
    EXPECT_THROW(gCloseFile(runFile), std::runtime_error);
    EXPECT_EQ(runFile.file, nullptr);
    EXPECT_EQ(ErrorText(), "Can't close file /dev/full");
}

// A write that failed while the file was open (the buffer was flushed when it filled) used
// to pass unnoticed whenever the buffer was empty at the close, so the file lost data and
// the close reported success.
TEST_F(RunFiles, WriteLostBeforeTheCloseFailsTheClose)
{
    RunFileRec runFile;
    runFile.path = "/dev/full";
    runFile.file = std::fopen("/dev/full", "w");
    if (runFile.file == nullptr)
        GTEST_SKIP() << "no /dev/full";
    char buffer[16];
    std::setvbuf(runFile.file, buffer, _IOFBF, sizeof buffer);
    std::fputs("thirty-two bytes that fill twice", runFile.file);
    EXPECT_THROW(gCloseFile(runFile), std::runtime_error);
    EXPECT_EQ(runFile.file, nullptr);
    EXPECT_EQ(ErrorText(), "Can't close file /dev/full");
}

} // namespace

namespace
{

std::string gReadAll(const std::filesystem::path& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb"))
    {
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            text += static_cast<char>(c);
        std::fclose(file);
    }
    return text;
}

void gWriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

std::size_t gEntryCount(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// A replacing output leaves its target as it was until the output is kept, so a run that
// stops early never leaves the matching results or flat netlists of an earlier run emptied.
TEST_F(RunFiles, ReplacingOutputLeavesTheTargetUntilKept)
{
    const std::filesystem::path target = folder / "flat.sp";
    gWriteAll(target, "earlier run\n");
    std::filesystem::permissions(target, std::filesystem::perms(0640));

    std::FILE* file = gOpenReplacingFile(CStringU(target.c_str()));
    std::fputs("stopped half way", file);
    std::fflush(file);
    EXPECT_EQ(gReadAll(target), "earlier run\n");
    EXPECT_TRUE(gCloseStream(file, false));
    EXPECT_EQ(gReadAll(target), "earlier run\n");
    EXPECT_EQ(gEntryCount(folder), 1u); // no temporary left behind

    file = gOpenReplacingFile(CStringU(target.c_str()));
    std::fputs("complete\n", file);
    EXPECT_TRUE(gCloseStream(file, true));
    EXPECT_EQ(gReadAll(target), "complete\n");
    EXPECT_EQ(gEntryCount(folder), 1u);
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));

    // A new file is made only when kept.
    const std::filesystem::path fresh = folder / "new.lst";
    EXPECT_TRUE(gCloseStream(gOpenReplacingFile(CStringU(fresh.c_str())), false));
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_TRUE(output.deliveries.empty());
}

// A signal that ends the process leaves no temporary, whenever it comes: a child process
// opens and discards an output over and over until it is ended at a moment that differs from
// trial to trial. (A temporary was made first and filed for removal after, and a signal
// between the two left it.)
TEST_F(RunFiles, SignalAtAnyMomentLeavesNoTemporary)
{
    const std::string target = (folder / "flat.sp").string();
    for (int trial = 0; trial < 200; ++trial)
    {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            std::signal(SIGTERM, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            gRemoveTemporariesOnSignals();
            close(started[0]);
            if (write(started[1], "", 1) != 1)
                _exit(1);
            close(started[1]);
            for (;;)
                gCloseStream(gOpenReplacingFile(CStringU(target)), false);
        }
        close(started[1]);
        char byte = 0;
        EXPECT_EQ(read(started[0], &byte, 1), 1);
        close(started[0]);
        usleep(static_cast<useconds_t>(trial % 50) * 20);
        kill(child, SIGTERM);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "trial " << trial;
        ASSERT_EQ(gEntryCount(folder), 0u) << "trial " << trial;
    }
}

// Through a symbolic link the file it points to is replaced, and the link stays a link.
TEST_F(RunFiles, ReplacingOutputWritesThroughASymbolicLink)
{
    std::filesystem::create_directory(folder / "real");
    gWriteAll(folder / "real" / "out.lst", "old\n");
    std::filesystem::create_symlink("real/out.lst", folder / "link.lst");
    std::filesystem::create_symlink("real/made.lst", folder / "dangling.lst");

    for (const char* name : {"link.lst", "dangling.lst"})
    {
        std::FILE* file = gOpenReplacingFile(CStringU((folder / name).c_str()));
        std::fputs("new\n", file);
        EXPECT_TRUE(gCloseStream(file, true));
        EXPECT_TRUE(std::filesystem::is_symlink(folder / name)) << name;
        EXPECT_EQ(gReadAll(folder / name), "new\n") << name;
    }
    EXPECT_EQ(gEntryCount(folder / "real"), 2u);
}

TEST_F(RunFiles, ReplacingOutputRefusesWhatItMayNotWrite)
{
    const std::filesystem::path locked = folder / "locked.sp";
    gWriteAll(locked, "keep\n");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    if (access(locked.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with the right to write any file";
    EXPECT_THROW(gOpenReplacingFile(CStringU(locked.c_str())), std::runtime_error);
    EXPECT_EQ(ErrorText(), "Can't open file " + locked.string() + ": Permission denied");
    EXPECT_EQ(gReadAll(locked), "keep\n");
}

// A device is written as it is: a write error shows at the close.
TEST_F(RunFiles, ReplacingOutputOnADeviceWritesTheDevice)
{
    std::FILE* file = gOpenReplacingFile(CStringU("/dev/full"));
    std::fputs("lost", file);
    EXPECT_FALSE(gCloseStream(file, true));
    EXPECT_TRUE(output.deliveries.empty());
}

TEST_F(RunFiles, IdentitiesTellTheSameFile)
{
    gWriteAll(folder / "a.sp", "a\n");
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_symlink("a.sp", folder / "link.sp");
    auto identity = [this](const char* name) { return gFileIdentity(CStringU((folder / name).c_str())); };
    EXPECT_TRUE(gIsSameFile(identity("a.sp"), identity("link.sp")));
    EXPECT_TRUE(gIsSameFile(identity("a.sp"), identity("sub/../a.sp")));
    EXPECT_TRUE(gIsSameFile(identity("new.sp"), identity("sub/../new.sp")));
    EXPECT_FALSE(gIsSameFile(identity("new.sp"), identity("sub/new.sp")));
    EXPECT_FALSE(gIsSameFile(identity("a.sp"), identity("new.sp")));
    std::FILE* file = std::fopen((folder / "a.sp").c_str(), "r");
    EXPECT_TRUE(gIsSameFile(gStreamIdentity(file), identity("link.sp")));
    std::fclose(file);
}

} // namespace
