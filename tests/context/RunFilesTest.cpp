// Opening and closing run files: the fatal errors that name the path, folders refused as
// files, and a failed close (or a write lost before it) that must not leave the stream behind.
#include "context/RunFiles.h"

#include "support/RecordingOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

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
    EXPECT_EQ(ErrorText(), "Can't open file " + missing);
}

TEST_F(RunFiles, FolderIsNotAFile)
{
    EXPECT_EQ(gTryOpenFile(CStringU(folder.string().c_str()), CStringU("r")), nullptr);
    EXPECT_THROW(gOpenFile(CStringU(folder.string().c_str()), CStringU("r")), std::runtime_error);
    EXPECT_EQ(ErrorText(), "Can't open file " + folder.string());
}

TEST_F(RunFiles, ReopenEndsTheRunOrTakesTheStreamOver)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string missing = (folder / "none.txt").string();
    // The stream is closed when the file cannot be opened.
    EXPECT_THROW(gReopenFile(CStringU(missing.c_str()), CStringU("r"), file), std::runtime_error);
    EXPECT_EQ(ErrorText(), "Can't open file " + missing);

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

// A close that fails (its buffered data cannot be written) used to leave the stream in
// the run file, so the end of the run closed it a second time.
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
