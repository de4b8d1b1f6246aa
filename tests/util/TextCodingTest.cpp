// A text file and the UTF-8 code page code text alike: random text over the whole code-point
// range (a fixed seed) is written to the same bytes by both and read back whole; a surrogate
// on its own is kept by the file and shown as '?' by the code page; bytes that are no UTF-8
// become U+FFFD in the code page, one for each byte, never a character they do not hold, and
// a file gives them back as they were.
#include "platform/CodePage.h"
#include "strings/Utf8Bytes.h"
#include "util/TextFile.h"

#include "support/ProgramRun.h"
#include "support/RandomText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

std::string gCodePageBytes(const std::u16string& units)
{
    return gWideToMultiByte(kCodePageUtf8, units.data(), units.size());
}

std::u16string gCodePageUnits(const std::string& bytes)
{
    return gMultiByteToWide(kCodePageUtf8, bytes.data(), bytes.size());
}

class TextCoding : public ::testing::Test
{
protected:
    CStringU Name() const { return CStringU::FromRaw((folder.Path() / "text.txt").string()); }

    // The bytes a UTF-8 text file holds after the lines were written.
    std::string Written(const std::vector<CStringU>& lines) const
    {
        {
            TTextFile file(Name(), kTextUtf8);
            for (const CStringU& line : lines)
                EXPECT_TRUE(file.WriteString(line + "\n"));
        }
        std::ifstream in(folder.Path() / "text.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The lines a UTF-8 text file of these bytes reads as.
    std::vector<CStringU> Read(const std::string& bytes) const
    {
        std::ofstream(folder.Path() / "text.txt", std::ios::binary) << bytes;
        TTextFile file(Name());
        EXPECT_TRUE(file.SetEncoding(kTextUtf8));
        std::vector<CStringU> lines;
        for (CStringU line; file.ReadLine(line);)
            lines.push_back(line);
        return lines;
    }

    TTempFolder folder{"zmc-textcoding"};
};

TEST_F(TextCoding, FileAndCodePageCodeRandomTextAlike)
{
    std::mt19937 random(4660);
    std::vector<std::u16string> texts;
    std::vector<CStringU> lines;
    std::string expected;
    for (int i = 0; i < 300; ++i)
    {
        texts.push_back(gRandomText(random, 1 + i % 40).text);
        lines.emplace_back(texts.back());
        const std::string bytes = gCodePageBytes(texts.back());
        bool isMalformed = true;
        ASSERT_EQ(gUtf8WellFormedPrefix(bytes, isMalformed), bytes.size()) << i;
        EXPECT_EQ(gCodePageUnits(bytes), texts.back()) << i;
        expected += bytes + "\n";
    }
    EXPECT_TRUE(Written(lines) == expected);
    const std::vector<CStringU> read = Read(expected);
    ASSERT_EQ(read.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(read[i], lines[i]) << i;
        EXPECT_EQ(read[i].ToWide(), texts[i]) << i;
    }
}

TEST_F(TextCoding, ASurrogateOnItsOwnStaysInAFileAndIsAQuestionMarkInTheCodePage)
{
    std::mt19937 random(4660);
    std::vector<std::u16string> texts;
    std::vector<CStringU> lines;
    int withLoneSurrogates = 0;
    for (int i = 0; i < 100; ++i)
    {
        const TRandomText sample = gRandomText(random, 20, u'?');
        withLoneSurrogates += sample.text != sample.shown ? 1 : 0;
        EXPECT_EQ(gCodePageBytes(sample.text), gCodePageBytes(sample.shown)) << i;
        texts.push_back(sample.text);
        lines.emplace_back(sample.text);
    }
    EXPECT_GT(withLoneSurrogates, 80);
    const std::vector<CStringU> read = Read(Written(lines));
    ASSERT_EQ(read.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(read[i].ToWide(), texts[i]) << i;
    // A high surrogate's 3 bytes before a low one's are the 4-byte character in a file.
    EXPECT_EQ(Written({CStringU(std::u16string(u"\xD83D") + u"\xDE00")}), "\xF0\x9F\x98\x80\n");
}

TEST_F(TextCoding, BytesThatAreNoUtf8)
{
    struct TCase
    {
        const char* bytes;
        const char16_t* units; // as the code page reads them
    };
    const TCase cases[] = {
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong '/'
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"}, // overlong zero
        {"\xF0\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a\xE2\x82z", u"a\uFFFD\uFFFDz"}, // cut off
        {"x\x80\xFF", u"x\uFFFD\uFFFD"},
        {"\xC3(\xC3\xA9", u"\uFFFD(\u00E9"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(gCodePageUnits(c.bytes), std::u16string(c.units));
        // A file keeps the bytes; only a surrogate pair's 3-byte halves become one character.
        const std::vector<CStringU> read = Read(std::string(c.bytes) + "\n");
        ASSERT_EQ(read.size(), 1u);
        const bool isPair = std::string(c.bytes).size() == 6;
        EXPECT_EQ(Written(read), isPair ? std::string("\xF0\x9F\x98\x80\n") : std::string(c.bytes) + "\n");
    }

    // Random bytes: what the code page reads is whole UTF-16, whatever the bytes, and a file
    // gives back what it read.
    std::mt19937 random(4660);
    for (int i = 0; i < 200; ++i)
    {
        // NOTE: a line begins with ASCII: a first byte 0x80 is CStringU's UTF-8 marker.
        std::string bytes = "x";
        for (int k = 1; k < 64; ++k)
        {
            const auto byte =
                static_cast<char>(random() % 2 == 0 ? 0x80 + random() % 0x80 : 0x20 + random() % 0x60);
            bytes += byte;
        }
        const std::u16string units = gCodePageUnits(bytes);
        for (std::size_t k = 0; k < units.size();)
        {
            int length = 0;
            ASSERT_FALSE(gIsSurrogate(gUtf16CodePointAt(units, k, length))) << i << " at " << k;
            k += static_cast<std::size_t>(length);
        }
        EXPECT_TRUE(Written(Read(bytes + "\n")) == bytes + "\n") << i;
    }
}

} // namespace
