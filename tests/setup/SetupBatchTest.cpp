// The batch file's lines of a setup: CR LF line ends, the chcp line following the file's
// encoding, the command line and its length limit, and the cut of the first line.
#include "setup/SetupArgs.h"

#include "setup/SetupBuilders.h"
#include "support/RecordingUi.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

namespace
{

// The bytes a setup's batch lines make in an in-memory file of the encoding.
std::string gBatchBytes(const TSetup& setup, TeTextFileEncoding encoding = kTextUtf8)
{
    CStringU text;
    {
        // The inner block ends the file's life before the text is read, so whatever the file
        // writes out at its end is included.
        TTextFile file(encoding, text, CStringU("run.bat"));
        setup.WriteBatchLines(file);
    }
    return text.GetRaw();
}

std::unique_ptr<TSetup> gMakeBatchSetup()
{
    auto setup = std::make_unique<TSetup>();
    // The record's own path goes into the REM line only; the names in the command line are
    // resolved against setupFolder.
    setup->path = CStringU("/work/top.vdb");
    setup->files->setupFolder = u"/work";
    setup->files->layoutNetlist = CStringU("lay.sp");
    setup->files->schematicNetlist = CStringU("sch.sp");
    setup->files->outputEnable = 1;
    setup->files->outputFile = CStringU("top.out");
    return setup;
}

} // namespace

// Compares the whole output byte by byte. One blank follows each argument, the last one too, which
// is why a blank stands before the final line end.
TEST(SetupBatch, ThreeLinesWithCrLf)
{
    auto setup = gMakeBatchSetup();
    EXPECT_EQ(gBatchBytes(*setup), "REM /work/top.vdb\r\n"
                                   "chcp 65001\r\n"
                                   "start /w zmc64 \"/work/lay.sp\" \"/work/sch.sp\" -o \"/work/top.out\" "
                                   "-TTSPICE -nqf -i \r\n");
}

// The chcp line must name the code page the file's bytes are written in, or the command
// interpreter would read a non-ASCII file name wrongly. The same e acute is the single byte E9
// under 1252 and the two bytes C3 A9 under 65001.
TEST(SetupBatch, CodePageFollowsTheFileEncoding)
{
    auto setup = gMakeBatchSetup();
    setup->files->layoutNetlist = CStringU(u"caf\u00e9.sp");
    const std::string ansi = gBatchBytes(*setup, kTextAnsi);
    EXPECT_NE(ansi.find("\r\nchcp 1252\r\n"), std::string::npos);
    EXPECT_NE(ansi.find("\"/work/caf\xe9.sp\""), std::string::npos);
    const std::string utf8 = gBatchBytes(*setup, kTextUtf8Bom);
    EXPECT_NE(utf8.find("\r\nchcp 65001\r\n"), std::string::npos);
    EXPECT_NE(utf8.find("\"/work/caf\xc3\xa9.sp\""), std::string::npos);
}

// An overlong path is cut so that the line end still fits and the chcp line starts on a line of
// its own. In the last case "REM ", the folder and "/a" make 1997 bytes; the two-byte character
// would end at 1999, past the cut at 1998, so it is dropped as a whole.
TEST(SetupBatch, FirstBatchLineKeepsItsLineEndHoweverLongThePath)
{
    struct TCase
    {
        std::string path;
        std::string expectedLine;
    };
    const std::string folder(1990, 'd');
    const std::string shorter(1985, 'd');
    const TCase cases[] = {
        {"/" + shorter + "/a.vdb", "REM /" + shorter + "/a.vdb"}, // 1996 bytes: whole
        {"/" + folder + "/abcd.vdb", "REM /" + folder + "/ab"},   // cut at 1998 bytes
        {"/" + folder +
             "/a\xc3\xa9"
             "b.vdb",
         "REM /" + folder + "/a"}, // no half character
    };
    for (const TCase& c : cases)
    {
        TSetup setup;
        setup.path = CStringU(c.path.c_str());
        const std::string bytes = gBatchBytes(setup);
        const std::size_t end = bytes.find("\r\n");
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(bytes.substr(0, end), c.expectedLine);
        // 12 is the line end's two bytes and the ten of "chcp 65001".
        EXPECT_EQ(bytes.compare(end, 12, "\r\nchcp 65001"), 0);
    }
}

TEST(SetupBatch, CommandLineReachingTheLimitIsRefused)
{
    // The line is 38 characters plus the two netlist names for a new record; "/" is one.
    struct TCase
    {
        std::size_t nameLength;
        bool isWritten;
    };
    // With a layout name of 1960 the line has 38 + 1960 + 1 = 1999 characters and is written; one
    // more makes 2000 and is refused.
    const TCase cases[] = {{1960, true}, {1961, false}};
    for (const TCase& c : cases)
    {
        TSetup setup;
        // The leading slash is part of nameLength and makes the name absolute, so resolving it
        // adds no characters that would upset the count.
        setup.files->layoutNetlist = CStringU(("/" + std::string(c.nameLength - 1, 'x')).c_str());
        setup.files->schematicNetlist = CStringU("/");
        TRecordingUiScope ui;
        const std::string bytes = gBatchBytes(setup);
        EXPECT_EQ(bytes.find("start /w") != std::string::npos, c.isWritten) << c.nameLength;
        if (c.isWritten)
        {
            EXPECT_TRUE(ui.messages.empty());
            // From "start /w" to the end of the file there are the 1999 characters of the command
            // line and the two of its line end.
            EXPECT_EQ(bytes.size() - bytes.find("start /w"), 1999u + 2u);
        }
        else
        {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0],
                      "The string generated is to long for ZMC to handle.\n\nPlease try to move some of "
                      "the files to local\ndirectories to make the path names shorter.");
            // A refusal leaves out the command line only; the first two lines are still written,
            // the REM line with no text because the record has no path.
            EXPECT_EQ(bytes, "REM \r\nchcp 65001\r\n");
        }
    }
}

// Texts of a setup file (which may come from anyone) never become commands of their own in
// the batch file: the remark stays one line, and a command line with an entry that would
// break out of its argument is refused with the invalid-character message.
TEST(SetupBatch, SetupTextsNeverBecomeCommands)
{
    {
        // The CR and the LF each turn into one blank, so two blanks stand between "a" and "del"
        // and the remark remains a single line.
        TSetup setup;
        setup.path = CStringU("/work/a\r\ndel x.vdb");
        TRecordingUiScope ui;
        const std::string bytes = gBatchBytes(setup);
        EXPECT_EQ(bytes.substr(0, bytes.find("chcp")), "REM /work/a  del x.vdb\r\n");
    }
    struct TCase
    {
        const char* name;
        void (*edit)(TSetup&);
        bool isWritten;
    };
    // What is allowed depends on the place. Paths are quoted, so "&", brackets and "^" are plain
    // text there, but a quote would end the argument and a line break the command. Model and
    // exception lists are passed without quotes, so "&" and ">" are refused. A percent sign is
    // refused even in a quoted cell, because cmd expands variables inside quotes as well.
    const TCase cases[] = {
        {"cmd characters inside quotes", [](TSetup& s) { s.files->layoutNetlist = CStringU("a&b (1)^.sp"); },
         true},
        {"line break in a path", [](TSetup& s) { s.files->layoutNetlist = CStringU("a\nformat c:"); }, false},
        {"quote inside a path",
         [](TSetup& s) { s.files->schematicNetlist = CStringU("\"x\" & calc & \"y\""); }, false},
        {"command separator in a model list",
         [](TSetup& s)
         {
             // The mode must be kMergeListed, otherwise the list would not reach the command line
             // and the case would prove nothing.
             s.mergeDevices->mergeMode[kMergeClassR] = kMergeListed;
             s.mergeDevices->modelList[kMergeClassR] = CStringU("r1&calc");
         },
         false},
        {"percent sign in a cell", [](TSetup& s) { s.files->layoutCell = CStringU("%PATH%"); }, false},
        {"redirection in an exception list", [](TSetup& s) { s.options->fetExceptions = u"n>out"; }, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto setup = gMakeBatchSetup();
        c.edit(*setup);
        TRecordingUiScope ui;
        const std::string bytes = gBatchBytes(*setup);
        EXPECT_EQ(bytes.find("start /w") != std::string::npos, c.isWritten);
        if (c.isWritten)
        {
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        EXPECT_EQ(bytes, "REM /work/top.vdb\r\nchcp 65001\r\n");
        // Comparing with a one-element vector checks the text and that the user sees one message,
        // not one per bad character.
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Invalid setup :\n\nInvalid character found in "
                                                        "filename.\n\nPlease avoid using the following "
                                                        "characters:\n\n\t  ' # % ; / '"});
    }
}

TEST(SetupBatch, RecordWithoutASectionWritesOnlyTheFirstTwoLines)
{
    auto setup = gMakeBatchSetup();
    // With a section missing, no arguments can be built. The first two lines do not depend on them
    // and still come out.
    setup->deviceParams.reset();
    EXPECT_EQ(gBatchBytes(*setup), "REM /work/top.vdb\r\nchcp 65001\r\n");
}
