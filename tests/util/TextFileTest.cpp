// The buffered text file: the seven encodings written and read back, encoding detection,
// the line reader (both line ends, a last line without line end, lines longer than the
// buffer), line-end modes on writing, positions around the BOM, buffered and direct
// reads, the in-memory forms, sharing and record locks, and the error texts. Every test
// works in a temporary folder of its own, removed afterwards.
#include "util/TextFile.h"

#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

CStringU Wide(const std::u16string& text)
{
    return CStringU(text);
}

class TextFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zmc-textfile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(root, error);
    }

    std::string At(const std::string& name) const { return root + "/" + name; }
    CStringU Name(const std::string& name) const { return CStringU::FromRaw(At(name)); }
    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(At(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const
    {
        std::ifstream in(At(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every line that ReadLine gives until it returns false.
    static std::vector<CStringU> Lines(TTextFile& file)
    {
        std::vector<CStringU> lines;
        CStringU line;
        while (file.ReadLine(line))
            lines.push_back(line);
        return lines;
    }

    std::string root;
};

// ---- encodings ----

TEST_F(TextFile, WritesEachKindWithItsBomAndByteOrder)
{
    struct Case
    {
        TeTextFileEncoding kind;
        std::string bytes;
    };
    const Case cases[] = {
        {kTextAnsi, "A\xE9\n"},
        {kTextUtf8, "A\xC3\xA9\n"},
        {kTextUtf16, gTestBytes({'A', 0, 0xE9, 0, '\n', 0})},
        {kTextUtf16BigEndian, gTestBytes({0, 'A', 0, 0xE9, 0, '\n'})},
        {kTextUtf8Bom, "\xEF\xBB\xBF"
                       "A\xC3\xA9\n"},
        {kTextUtf16Bom, gTestBytes({0xFF, 0xFE, 'A', 0, 0xE9, 0, '\n', 0})},
        {kTextUtf16BigEndianBom, gTestBytes({0xFE, 0xFF, 0, 'A', 0, 0xE9, 0, '\n'})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        {
            TTextFile file(Name("out.txt"), c.kind);
            ASSERT_TRUE(file.IsOpen()) << file.GetErrorText().GetRaw();
            EXPECT_EQ(file.GetPosition(), 0);
            EXPECT_TRUE(file.WriteString(Wide(u"A\u00e9\n")));
        }
        EXPECT_EQ(Get("out.txt"), c.bytes);
    }
}

TEST_F(TextFile, EncodingsRoundTrip)
{
    // Kind 0 holds only what Windows-1252 can show; the others take any text, a character
    // outside the Basic Multilingual Plane included.
    const std::vector<CStringU> ansiLines = {Wide(u"caf\u00e9 \u20ac5"), CStringU(""),
                                             Wide(u"\u00c5ngstr\u00f6m")};
    const std::vector<CStringU> unicodeLines = {Wide(u"\u00e9t\u00e9 \u4e2d\u6587 \U0001F600!"), CStringU(""),
                                                Wide(u"\U0001D11E"), CStringU("plain"),
                                                Wide(u"\u03a9\u2260")};
    for (int k = kTextAnsi; k <= kTextUtf16BigEndianBom; ++k)
    {
        const auto kind = static_cast<TeTextFileEncoding>(k);
        SCOPED_TRACE(kind);
        const std::vector<CStringU>& lines = kind == kTextAnsi ? ansiLines : unicodeLines;
        {
            TTextFile file(Name("round.txt"), kind);
            for (const CStringU& line : lines)
                ASSERT_TRUE(file.WriteString(line + "\n"));
        }
        TTextFile file(Name("round.txt"));
        ASSERT_TRUE(file.IsOpen());
        // A file opened for reading takes the kind its BOM (or its first bytes) announce,
        // with the given kind as default.
        ASSERT_TRUE(file.SetEncoding(kind));
        EXPECT_EQ(file.GetEncoding(), kind);
        const std::vector<CStringU> read = Lines(file);
        ASSERT_EQ(read.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(read[i], lines[i]) << i << ": " << read[i].GetRaw();
    }
}

TEST_F(TextFile, SupplementaryCharacterIsOneFourByteSequenceInUtf8Files)
{
    // Inside a CStringU the character is two 3-byte surrogate sequences; a UTF-8 file must
    // hold the one 4-byte sequence other programs read.
    {
        TTextFile file(Name("emoji.txt"), kTextUtf8);
        file.WriteString(Wide(u"\U0001F600\n"));
    }
    EXPECT_EQ(Get("emoji.txt"), "\xF0\x9F\x98\x80\n");

    Put("emoji.txt", "\xEF\xBB\xBF\xF0\x9F\x98\x80x");
    TTextFile file(Name("emoji.txt"));
    CStringU line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, Wide(u"\U0001F600x"));
    EXPECT_EQ(line.ToWide(), u"\U0001F600x");
}

TEST_F(TextFile, DetectsKindFromFirstBytes)
{
    struct Case
    {
        std::string bytes;
        TeTextFileEncoding kind;
        bool hasLine;
        std::string line; // UTF-8
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFhi", kTextUtf8Bom, true, "hi"},
        {"\xEF\xBB"
         "A",
         kTextAnsi, true,
         "\xC3\xAF\xC2\xBB"
         "A"}, // the broken BOM is ANSI text
        {gTestBytes({0xFF, 0xFE, 'A', 0}), kTextUtf16Bom, true, "A"},
        {gTestBytes({0xFE, 0xFF, 0, 'A'}), kTextUtf16BigEndianBom, true, "A"},
        {gTestBytes({'A', 0, 'B', 0}), kTextUtf16, true, "AB"},
        {gTestBytes({0, 'A', 0, 'B'}), kTextUtf16BigEndian, true, "AB"},
        {"", kTextAnsi, false, ""},
        {"A", kTextAnsi, true, "A"},
        {"\xC3\xA9", kTextAnsi, true, "\xC3\x83\xC2\xA9"}, // UTF-8 without BOM reads as Windows-1252
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Put("in.txt", c.bytes);
        TTextFile file(Name("in.txt"));
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetEncoding(), c.kind);
        EXPECT_EQ(file.GetPosition(), 0);
        CStringU line;
        EXPECT_EQ(file.ReadLine(line), c.hasLine);
        EXPECT_EQ(line.GetRaw(), c.line);
        EXPECT_EQ(file.DetectEncoding(kTextUtf8), c.kind == kTextAnsi ? kTextUtf8 : c.kind);
    }
}

// ---- the line reader ----

TEST_F(TextFile, ReadsLinesWithEitherLineEnd)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},                    // CR LF, and a last line without line end
        {"a\rb\n", {"ab"}},                        // a lone CR is dropped
        {"\n", {""}},                              // an empty line counts
        {"a\n\n", {"a", ""}},                      // the end of the file after a line end is no line
        {std::string("ab\0c\nd", 6), {"ab", "d"}}, // a zero byte cuts the line
        {gTestBytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0, '\n', 0}), {"a", "b"}},
        {gTestBytes({0xFE, 0xFF, 0, 'a', 0, '\r', 0, '\n', 0, 'b'}), {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Put("lines.txt", c.bytes);
        TTextFile file(Name("lines.txt"));
        std::vector<std::string> lines;
        for (const CStringU& line : Lines(file))
            lines.push_back(line.GetRaw());
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(TextFile, LinesLongerThanTheBuffer)
{
    // One line of 1.5 million characters (3 MB in UTF-16) crosses the buffer's end several
    // times, with multi-byte characters straddling the refills.
    std::u16string longLine(1'500'000, u'x');
    for (std::size_t i = 7; i < longLine.size(); i += 1001)
        longLine[i] = u'\u00e9';
    const CStringU expected = Wide(longLine);
    for (const TeTextFileEncoding kind : {kTextUtf8Bom, kTextUtf16Bom})
    {
        SCOPED_TRACE(kind);
        {
            TTextFile file(Name("long.txt"), kind);
            ASSERT_TRUE(file.WriteString(expected + "\nend"));
        }
        TTextFile file(Name("long.txt"));
        CStringU line;
        ASSERT_TRUE(file.ReadLine(line));
        EXPECT_TRUE(line == expected);
        ASSERT_TRUE(file.ReadLine(line));
        EXPECT_EQ(line, CStringU("end"));
        EXPECT_FALSE(file.ReadLine(line));
    }
}

// ---- writing ----

TEST_F(TextFile, LineEndsOnWriting)
{
    struct Case
    {
        const char* what;
        TeTextFileEncoding kind;
        bool isCrLf;
        unsigned extraFlags;
        std::function<void(TTextFile&)> write;
        std::string bytes;
    };
    const auto writeMixed = [](TTextFile& f) { f.WriteString(CStringU("a\r\nb\rc\n")); };
    const Case cases[] = {
        {"LF by default", kTextUtf8, false, 0, writeMixed, "a\nbc\n"},
        {"CR LF on request", kTextUtf8, true, 0, writeMixed, "a\r\nbc\r\n"},
        {"binary as it is", kTextUtf8, true, TTextFile::typeBinary, writeMixed, "a\r\nb\rc\n"},
        {"CR LF in UTF-16", kTextUtf16Bom, true, 0, [](TTextFile& f) { f.WriteString(CStringU("x\n")); },
         gTestBytes({0xFF, 0xFE, 'x', 0, '\r', 0, '\n', 0})},
        {"8-bit WriteText untranslated", kTextUtf8, true, 0, [](TTextFile& f) { f.WriteText("a\nb", 3); },
         "a\nb"},
        {"16-bit WriteText from ANSI", kTextUtf16Bom, true, 0,
         [](TTextFile& f) { f.WriteText("\xE9\n\0z", 4); },
         gTestBytes({0xFF, 0xFE, 0xE9, 0, '\r', 0, '\n', 0})},
        {"16-bit WriteString from ANSI", kTextUtf16, false, 0, [](TTextFile& f) { f.WriteString("\x80\n"); },
         gTestBytes({0xAC, 0x20, '\n', 0})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            TTextFile file;
            file.SetCrLfLineEnds(c.isCrLf);
            ASSERT_TRUE(
                file.Open(Name("out.txt"), TTextFile::modeCreate | TTextFile::modeWrite | c.extraFlags));
            ASSERT_TRUE(file.SetEncoding(c.kind));
            c.write(file);
        }
        EXPECT_EQ(Get("out.txt"), c.bytes);
    }
}

TEST_F(TextFile, BatchExportReplacesThenAppendsWithCrLf)
{
    TTextFile file;
    file.SetCrLfLineEnds(true);
    Put("run.bat", "old contents\r\n");
    ASSERT_TRUE(file.OpenAnsi(Name("run.bat"), 0x1001));
    file.Seek(0, TTextFile::end);
    file.WriteString(Wide(u"caf\u00e9 \u20ac\n"));
    file.Close();
    ASSERT_TRUE(file.OpenAnsi(Name("run.bat"), 0x3001));
    file.Seek(0, TTextFile::end);
    file.WriteString(CStringU("two\n"));
    file.Close();
    EXPECT_EQ(Get("run.bat"), "caf\xE9 \x80\r\ntwo\r\n");
}

TEST_F(TextFile, BomWrittenAfterOpenIsNotOverwritten)
{
    // Open positions a new file at 0 as kind 0; once SetEncoding has written the BOM, the
    // text must follow it instead of landing on top of it.
    TTextFile file;
    ASSERT_TRUE(file.Open(Name("out.txt"), TTextFile::modeCreate | TTextFile::modeWrite));
    ASSERT_TRUE(file.SetEncoding(kTextUtf16Bom));
    EXPECT_EQ(file.GetPosition(), 0);
    file.WriteString(CStringU("hi"));
    file.Close();
    EXPECT_EQ(Get("out.txt"), gTestBytes({0xFF, 0xFE, 'h', 0, 'i', 0}));
}

// ---- positions and buffering ----

TEST_F(TextFile, PositionsCountFromTheEndOfTheBom)
{
    {
        TTextFile file(Name("pos.txt"), kTextUtf8Bom);
        file.WriteString(CStringU("abc"));
        EXPECT_EQ(file.GetPosition(), 3);
        EXPECT_EQ(file.GetLength(), 3);
        EXPECT_EQ(file.Seek(1, TTextFile::begin), 1);
        file.WriteString(CStringU("X"));
        EXPECT_EQ(file.Seek(0, TTextFile::end), file.GetLength());
        EXPECT_EQ(file.GetPosition(), 3);
        EXPECT_EQ(file.Seek(-1, TTextFile::begin), -1); // before the text: refused, position kept
        EXPECT_EQ(file.GetPosition(), 3);
    }
    EXPECT_EQ(Get("pos.txt"), "\xEF\xBB\xBF"
                              "aXc");

    TTextFile file(Name("pos.txt"));
    char two[2];
    ASSERT_EQ(file.Read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "aX");
    EXPECT_EQ(file.Seek(-1, TTextFile::current), 1);
    EXPECT_EQ(file.Seek(0, TTextFile::end), 3);
}

TEST_F(TextFile, SetLengthCountsFromTheEndOfTheBom)
{
    // The length given is a text length like every other position, so cutting a file to
    // its own length keeps its last bytes.
    TTextFile file(Name("cut.txt"), kTextUtf8Bom);
    file.WriteString(CStringU("abcdef"));
    ASSERT_TRUE(file.SetLength(file.GetLength()));
    EXPECT_EQ(Get("cut.txt"), "\xEF\xBB\xBF"
                              "abcdef");
    ASSERT_TRUE(file.SetLength(2));
    EXPECT_EQ(Get("cut.txt"), "\xEF\xBB\xBF"
                              "ab");
    ASSERT_TRUE(file.SetLength(0));
    file.Seek(0, TTextFile::begin);
    file.WriteString(CStringU("z"));
    file.Close();
    EXPECT_EQ(Get("cut.txt"), "\xEF\xBB\xBF"
                              "z");
}

TEST_F(TextFile, ReadsAndWritesAcrossTheBuffer)
{
    std::string content(2'600'000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    Put("big.txt", content);

    TTextFile file;
    ASSERT_TRUE(file.Open(Name("big.txt"), TTextFile::modeReadWrite));
    std::string got(content.size(), '\0');
    // A request larger than the buffer goes straight to the destination but for its last
    // megabyte, which the buffer serves.
    ASSERT_EQ(file.Read(got.data(), 2'200'000), 2'200'000u);
    ASSERT_EQ(file.Read(got.data() + 2'200'000, 1'000'000), 400'000u);
    EXPECT_TRUE(got == content);
    EXPECT_EQ(file.Read(got.data(), 10), 0u);

    // Writes into read data go back at their own place: one that crosses the buffer's
    // end, and one inside the buffer written back at Close.
    ASSERT_EQ(file.Seek(0, TTextFile::begin), 0);
    std::string head(1'048'570, '\0');
    ASSERT_EQ(file.Read(head.data(), head.size()), head.size());
    ASSERT_TRUE(file.Write("XYZ0123456789", 13));
    EXPECT_EQ(file.GetPosition(), 1'048'583);
    char three[3];
    ASSERT_EQ(file.Read(three, 3), 3u);
    EXPECT_EQ(std::string(three, 3), content.substr(1'048'583, 3));
    ASSERT_EQ(file.Seek(10, TTextFile::begin), 10);
    ASSERT_TRUE(file.Write("!!", 2));
    file.Close();
    content.replace(1'048'570, 13, "XYZ0123456789");
    content.replace(10, 2, "!!");
    EXPECT_TRUE(Get("big.txt") == content);
}

// ---- in memory ----

TEST_F(TextFile, InMemoryTextIsReadLineByLine)
{
    const CStringU text = Wide(u"one\r\ntw\u00f6\nthree");
    TTextFile file(kTextUtf8, text, CStringU("memory"));
    ASSERT_TRUE(file.IsOpen());
    const std::vector<CStringU> lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], CStringU("one"));
    EXPECT_EQ(lines[1], Wide(u"tw\u00f6"));
    EXPECT_EQ(lines[2], CStringU("three"));
    EXPECT_EQ(file.GetLength(), text.GetByteLength());
}

TEST_F(TextFile, InMemoryWritesReachTheCallersString)
{
    CStringU text("old\n");
    {
        TTextFile file(kTextUtf8, text, CStringU("memory"));
        file.Seek(0, TTextFile::end);
        file.WriteString(Wide(u"n\u00e9w\n"));
        EXPECT_EQ(file.Seek(1, TTextFile::end), -1); // no room after the text's end
    }
    EXPECT_EQ(text, Wide(u"old\nn\u00e9w\n"));

    // Bytes that begin with 0x80 (a euro sign in kind 0) stay the text's bytes.
    CStringU ansi;
    {
        TTextFile file(kTextAnsi, ansi, CStringU("memory"));
        file.WriteString(Wide(u"\u20ac1\n"));
    }
    EXPECT_EQ(std::string(ansi.GetUtf8()), "\x80"
                                           "1\n");
    TTextFile file(kTextAnsi, ansi, CStringU("memory"));
    CStringU line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, Wide(u"\u20ac1"));
}

TEST_F(TextFile, InMemoryTextWithoutBomKeepsItsFirstBytes)
{
    // A BOM kind as default must not make the first bytes of a text without BOM vanish
    // as if they were the BOM.
    TTextFile file(kTextUtf8Bom, CStringU("hello"), CStringU("memory"));
    EXPECT_EQ(file.GetEncoding(), kTextUtf8);
    CStringU line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, CStringU("hello"));
}

TEST_F(TextFile, InMemoryUtf16TextReadsPastZeroBytes)
{
    CStringU text;
    {
        TTextFile file(kTextUtf16, text, CStringU("memory"));
        file.WriteString(Wide(u"AB\n\u00e9"));
    }
    EXPECT_EQ(text.GetByteLength(), 8);
    TTextFile file(kTextUtf16, text, CStringU("memory"));
    EXPECT_EQ(file.GetEncoding(), kTextUtf16);
    const std::vector<CStringU> lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], CStringU("AB"));
    EXPECT_EQ(lines[1], Wide(u"\u00e9"));
}

// ---- names, sharing and locks ----

TEST_F(TextFile, BackslashNamesCreateFoldersAndOpenTheSameFile)
{
    const CStringU name = CStringU::FromRaw(root + "\\sub\\deeper\\f.txt");
    {
        TTextFile file(name, kTextUtf8);
        ASSERT_TRUE(file.IsOpen()) << file.GetErrorText().GetRaw();
        file.WriteString(CStringU("x\n"));
        EXPECT_EQ(file.GetFilePath(), name);
        EXPECT_EQ(file.GetFileName(), CStringU("f.txt"));
    }
    EXPECT_EQ(Get("sub/deeper/f.txt"), "x\n");
    TTextFile file(name);
    EXPECT_TRUE(file.IsOpen());
}

TEST_F(TextFile, SharingFollowsTheOpenFlags)
{
    Put("shared.txt", "keep\n");
    {
        TTextFile reader(Name("shared.txt"));
        TTextFile secondReader(Name("shared.txt"));
        EXPECT_TRUE(secondReader.IsOpen());
        // A writer meets the readers' lock and fails without emptying the file.
        TTextFile writer(Name("shared.txt"), kTextUtf8);
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(writer.GetErrorText().GetRaw(),
                  "Can't open file \"" + At("shared.txt") +
                      "\": The file is in use and locked against this access.");
    }
    EXPECT_EQ(Get("shared.txt"), "keep\n");

    TTextFile writer(Name("shared.txt"), kTextUtf8);
    ASSERT_TRUE(writer.IsOpen());
    TFileException failure;
    TTextFile reader;
    EXPECT_FALSE(reader.Open(Name("shared.txt"), TTextFile::modeRead | TTextFile::shareDenyWrite, &failure));
    EXPECT_EQ(failure.m_cause, TFileException::sharingViolation);
    writer.Close();
    EXPECT_TRUE(reader.Open(Name("shared.txt"), TTextFile::modeRead | TTextFile::shareDenyWrite));
    EXPECT_TRUE(reader.GetErrorText().IsEmpty());
}

TEST_F(TextFile, LockRangeCountsFromTheEndOfTheBom)
{
    TTextFile file(Name("lock.txt"), kTextUtf16Bom);
    file.WriteString(CStringU("abcdef"));
    ASSERT_TRUE(file.Flush());
    ASSERT_TRUE(file.LockRange(4, 2));

    // Record locks show only to other processes: a child asks which raw bytes are locked.
    const auto lockedInChild = [this](off_t start)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            const int fd = ::open(At("lock.txt").c_str(), O_RDWR);
            struct flock probe = {};
            probe.l_type = F_WRLCK;
            probe.l_whence = SEEK_SET;
            probe.l_start = start;
            probe.l_len = 1;
            const bool isLocked = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
            ::_exit(isLocked ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    };
    EXPECT_FALSE(lockedInChild(5));
    EXPECT_TRUE(lockedInChild(6));
    EXPECT_TRUE(lockedInChild(7));
    EXPECT_FALSE(lockedInChild(8));
    ASSERT_TRUE(file.UnlockRange(4, 2));
    EXPECT_FALSE(lockedInChild(6));
}

// ---- errors ----

TEST_F(TextFile, OpenErrorTexts)
{
    TTextFile missing(Name("missing.txt"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetErrorText().GetRaw(),
              "Can't open file \"" + At("missing.txt") + "\": No such file or directory");

    TTextFile folder(CStringU::FromRaw(root));
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_EQ(folder.GetErrorText().GetRaw(), "Can't open file \"" + root + "\": Is a directory");

    // A file stands where a folder is needed: no open is tried.
    Put("blocker", "x");
    TTextFile blocked(Name("blocker/sub/out.txt"), kTextUtf8);
    EXPECT_FALSE(blocked.IsOpen());
    EXPECT_EQ(blocked.GetErrorText().GetRaw(), "Can't create directory \"" + At("blocker/sub") +
                                                   "\". File with the name \"" + At("blocker") +
                                                   "\" already exists.");

    // Open starts afresh.
    Put("present.txt", "p");
    EXPECT_FALSE(missing.Open(Name("missing.txt"), TTextFile::modeRead));
    EXPECT_TRUE(missing.Open(Name("present.txt"), TTextFile::modeRead));
    EXPECT_TRUE(missing.GetErrorText().IsEmpty());
}

TEST_F(TextFile, FirstWriteErrorStays)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "/dev/full is not available";
    // The BOM cannot be written: the writing constructor closes the file again.
    TTextFile withBom(CStringU("/dev/full"), kTextUtf8Bom);
    EXPECT_FALSE(withBom.IsOpen());
    EXPECT_EQ(withBom.GetErrorText().GetRaw(),
              "Error writing to file \"/dev/full\": No space left on device");

    TTextFile file(CStringU("/dev/full"), kTextUtf8);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.WriteString(CStringU("buffered\n")));
    EXPECT_FALSE(file.FlushBuffer());
    const std::string first = file.GetErrorText().GetRaw();
    EXPECT_EQ(first, "Error writing to file \"/dev/full\": No space left on device");
    file.SetFilePath(CStringU("renamed"));
    file.WriteString(CStringU("again\n"));
    EXPECT_FALSE(file.Flush());
    file.SetErrorIfNone(CStringU("later"));
    EXPECT_EQ(file.GetErrorText().GetRaw(), first);
}

// ---- the rarely used text operations ----

TEST_F(TextFile, StreamOperatorsAndReadAll)
{
    {
        TTextFile file(Name("nums.txt"), kTextUtf16Bom);
        file << CStringU("n=") << 42 << CStringU(" ") << std::int64_t{-7} << CStringU(" ") << 2.5
             << CStringU(" ") << std::uint64_t{18446744073709551615u} << CStringU("\n") << 7u;
    }
    TTextFile file(Name("nums.txt"));
    EXPECT_EQ(file.ReadAll(), CStringU("n=42 -7 2.5 18446744073709551615\n7\n"));
}

} // namespace
