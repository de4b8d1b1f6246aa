// Reading a file for an editor by parts: the UTF-8 check across part boundaries, the
// code-page fallback (with a restart only where text already given would change) that
// gives back every byte on the way back, the byte-order mark, the line limit, and the files
// that are refused or fail while being read.
#include "app/EditorFileReader.h"

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

using TStep = TEditorFileReader::TStep;

// What a reader gave for a whole file, read in parts of the size.
struct TReadAll
{
    std::string text; // the parts joined, with the text before a restart dropped
    int restarts = 0;
    bool isAnsi = false;
    bool hasBom = false;
    bool hasCutLines = false;
    bool isEveryPartUtf8 = true; // no part ended or began inside a character
};

bool gIsWholeUtf8(const std::string& part)
{
    // A part of whole characters neither starts with a continuation byte nor ends inside
    // a character.
    if (!part.empty() && (static_cast<unsigned char>(part[0]) & 0xC0) == 0x80)
        return false;
    std::size_t i = part.size();
    std::size_t continuations = 0;
    while (i > 0 && (static_cast<unsigned char>(part[i - 1]) & 0xC0) == 0x80)
        --i, ++continuations;
    if (i == 0)
        return continuations == 0;
    const auto lead = static_cast<unsigned char>(part[i - 1]);
    const std::size_t expected = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    return continuations == expected;
}

TReadAll gReadAll(const fs::path& path, std::size_t partSize, std::size_t lineLimit = 0)
{
    TReadAll result;
    TEditorFileReader reader;
    EXPECT_EQ(reader.Open(path.string(), 1 << 20), TEditorFileReader::TOpenResult::kOpened);
    reader.SetLineLimit(lineLimit);
    std::string part;
    for (int guard = 0; guard < 10000; ++guard)
    {
        const TStep step = reader.Read(part, partSize);
        if (step == TStep::kEnd)
            break;
        EXPECT_NE(step, TStep::kFailed);
        if (step == TStep::kFailed)
            break;
        if (step == TStep::kRestart)
        {
            ++result.restarts;
            result.text.clear();
            continue;
        }
        result.isEveryPartUtf8 = result.isEveryPartUtf8 && gIsWholeUtf8(part);
        result.text += part;
    }
    result.isAnsi = reader.IsAnsi();
    result.hasBom = reader.HasBom();
    result.hasCutLines = reader.HasCutLines();
    return result;
}

class EditorFileReader : public ::testing::Test
{
protected:
    fs::path Write(const std::string& bytes)
    {
        const fs::path path = m_folder.Path() / "file.sp";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    TTempFolder m_folder;
};

TEST_F(EditorFileReader, ChecksUtf8AcrossPartsAndFallsBackToTheCodePage)
{
    const std::string euro = "\xE2\x82\xAC"; // U+20AC in UTF-8
    const std::string eAcute = "\xC3\xA9";   // U+00E9 in UTF-8
    const std::string ansiEAcute = "\xE9";   // U+00E9 in Windows-1252
    const std::string ansiEuro = "\x80";     // U+20AC in Windows-1252
    struct TCase
    {
        const char* name;
        std::string bytes;
        std::string text;
        int restarts;
        bool isAnsi;
        bool hasBom;
    };
    const TCase cases[] = {
        {"empty", "", "", 0, false, false},
        {"ascii", "M1 d g s b nch\n", "M1 d g s b nch\n", 0, false, false},
        {"utf8 split across parts", "* " + euro + euro + eAcute + euro + "\n",
         "* " + euro + euro + eAcute + euro + "\n", 0, false, false},
        {"byte-order mark dropped", "\xEF\xBB\xBF* a" + euro, "* a" + euro, 0, false, true},
        {"only a byte-order mark", "\xEF\xBB\xBF", "", 0, false, true},
        // ASCII before the bad byte reads the same in the code page: no restart.
        {"ansi after ascii", "* cafe " + ansiEAcute + " x", "* cafe " + eAcute + " x", 0, true, false},
        // UTF-8 given out before the bad byte meant something else in the code page.
        {"ansi after utf8", "* " + eAcute + " then " + ansiEuro + " end",
         "* " + std::string("\xC3\x83\xC2\xA9") + " then " + euro + " end", 1, true, false},
        {"character cut off at the end", "* x " + euro.substr(0, 2), "* x \xC3\xA2\xE2\x80\x9A", 0, true,
         false},
        {"lone continuation byte", "ab\x80", "ab" + euro, 0, true, false},
        // In the code page the mark is three characters of text, kept for the save.
        {"ansi with a byte-order mark", "\xEF\xBB\xBF" + ansiEAcute, "\xC3\xAF\xC2\xBB\xC2\xBF" + eAcute, 0,
         true, false},
        {"ansi after a mark and ascii",
         "\xEF\xBB\xBF"
         "ab" +
             ansiEAcute,
         "\xC3\xAF\xC2\xBB\xC2\xBF"
         "ab" +
             eAcute,
         1, true, false},
        {"zero bytes in utf8", std::string("a\0b\0", 4) + eAcute, std::string("a\0b\0", 4) + eAcute, 0, false,
         false},
        {"zero bytes in ansi", std::string("a\0b\0", 4) + ansiEAcute + std::string("\0c", 2),
         std::string("a\0b\0", 4) + eAcute + std::string("\0c", 2), 0, true, false},
    };
    for (const TCase& c : cases)
        for (const std::size_t partSize :
             {std::size_t{3}, std::size_t{4}, std::size_t{5}, std::size_t{1} << 16})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", parts of " << partSize);
            const TReadAll read = gReadAll(Write(c.bytes), partSize);
            EXPECT_EQ(read.text, c.text);
            EXPECT_EQ(read.restarts, partSize >= c.bytes.size() ? 0 : c.restarts);
            EXPECT_EQ(read.isAnsi, c.isAnsi);
            EXPECT_EQ(read.hasBom, c.hasBom);
            EXPECT_TRUE(read.isEveryPartUtf8);
        }
}

// A file in the code page comes back byte for byte: each of the 256 byte values, the five
// the code page leaves undefined, zero bytes and broken UTF-8 sequences.
TEST_F(EditorFileReader, EveryByteOfAFileInTheCodePageComesBack)
{
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    const char broken[] =
        "\xC3\x28 \xE2\x82 \xF0\x9F\x98 \xED\xA0\x80 \xC0\xAF \xFF\xFE\0\0\x81\x8D\x8F\x90\x9D\0\r\n\r\0";
    bytes.append(broken, sizeof broken - 1);
    for (const std::size_t partSize : {std::size_t{3}, std::size_t{64}, std::size_t{1} << 16})
    {
        SCOPED_TRACE(partSize);
        const TReadAll read = gReadAll(Write(bytes), partSize);
        ASSERT_TRUE(read.isAnsi);
        std::string back;
        EXPECT_TRUE(gTextToAnsi(read.text, back));
        EXPECT_EQ(back, bytes);
    }
    // A character the code page lacks has no byte: the caller keeps the text as UTF-8.
    std::string back;
    EXPECT_TRUE(gTextToAnsi("caf\xC3\xA9 \xE2\x82\xAC", back));
    EXPECT_EQ(back, "caf\xE9 \x80");
    for (const char* text : {"\xC5\x82", "\xF0\x9F\x98\x80", "\xC2\x80", "\xC3", "\xE9"})
        EXPECT_FALSE(gTextToAnsi(text, back)) << text;
}

// Beyond the line limit a line's characters are dropped up to its end (LF or CR), whole
// characters only, across part boundaries; nothing is cut within the limit.
TEST_F(EditorFileReader, CutsLinesBeyondTheLimit)
{
    const std::string euro = "\xE2\x82\xAC";
    const struct
    {
        const char* name;
        std::string bytes;
        std::string text;
        bool hasCutLines;
    } cases[] = {
        {"within the limit", "abcd\nefgh\r\nij", "abcd\nefgh\r\nij", false},
        {"lines cut", "abcdefgh\nxy\rzzzzzz\r\n12345", "abcd\nxy\rzzzz\r\n1234", true},
        {"characters of several bytes", euro + euro + euro + euro + euro + "\n" + euro,
         euro + euro + euro + euro + "\n" + euro, true},
        {"code page", "ab\xE9\xE9\xE9\xE9\n", "ab\xC3\xA9\xC3\xA9\n", true},
    };
    for (const auto& c : cases)
        for (const std::size_t partSize : {std::size_t{3}, std::size_t{5}, std::size_t{1} << 16})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", parts of " << partSize);
            const TReadAll read = gReadAll(Write(c.bytes), partSize, 4);
            EXPECT_EQ(read.text, c.text);
            EXPECT_EQ(read.hasCutLines, c.hasCutLines);
            EXPECT_TRUE(read.isEveryPartUtf8);
        }
}

TEST_F(EditorFileReader, RefusesWhatIsNoRegularFileOrTooLarge)
{
    ASSERT_EQ(mkfifo((m_folder.Path() / "pipe").c_str(), 0600), 0);
    const fs::path big = Write(std::string(100, 'x'));
    struct
    {
        fs::path path;
        std::int64_t limit;
        TEditorFileReader::TOpenResult result;
    } const cases[] = {
        {m_folder.Path(), 1000, TEditorFileReader::TOpenResult::kCannotRead},
        {m_folder.Path() / "pipe", 1000, TEditorFileReader::TOpenResult::kCannotRead},
        {m_folder.Path() / "missing", 1000, TEditorFileReader::TOpenResult::kCannotRead},
        {"/dev/null", 1000, TEditorFileReader::TOpenResult::kCannotRead},
        {big, 99, TEditorFileReader::TOpenResult::kTooLarge},
        {big, 100, TEditorFileReader::TOpenResult::kOpened},
    };
    for (const auto& c : cases)
    {
        TEditorFileReader reader;
        EXPECT_EQ(reader.Open(c.path.string(), c.limit), c.result) << c.path;
    }
}

// A file that grows past the limit while it is read fails instead of being read on.
TEST_F(EditorFileReader, FailsWhenTheFileGrowsBeyondTheLimit)
{
    const fs::path path = Write(std::string(10, 'x'));
    TEditorFileReader reader;
    ASSERT_EQ(reader.Open(path.string(), 10), TEditorFileReader::TOpenResult::kOpened);
    std::ofstream(path, std::ios::binary | std::ios::app) << "more";
    std::string part;
    EXPECT_EQ(reader.Read(part, 8), TStep::kPart);
    EXPECT_EQ(reader.Read(part, 8), TStep::kFailed);
}

} // namespace
