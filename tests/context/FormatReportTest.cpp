// The reporting variants: each delivers its formatted text to its service with its own
// arguments unchanged, the dispatcher's 32768-character guard (characters for UTF-8 text,
// bytes for plain text), and the bounded copy of gFormatToBuffer into fixed arrays.
#include "context/FormatReport.h"

#include "context/OutputServices.h"
#include "support/RecordingOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// count is the number of pieces, not bytes: 20000 copies of the three-byte kEuro make 60000 bytes.
std::string Repeat(const std::string& piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

const std::string kEuro = "\xE2\x82\xAC"; // U+20AC, three bytes

TEST(FormatReport, VariantsDeliverTheirTextWithTheirArgumentsUnchanged)
{
    TRecordingOutputScope output;
    gFormatOutput(0x104, true, CStringU("%s %d"), "class", 5);
    gFormatOutput(kMaskRunLog, false, CStringU("piece %ld"), 7);
    gFormatWarning(CStringU("%ld error(s), %ld warning(s)"), 2, 0);
    // A wide string can be passed for %s and arrives as UTF-8: U+00E9 becomes the two bytes C3 A9.
    gFormatMessage(kMsgWarning, CStringU("no position %s"), CStringW(u"\u00e9"));
    gFormatMessageAt(kMsgWarningAt, 12, CStringU("top.sp"), CStringU("at %d"), 3);
    // The recorder keeps the delivery before the exception leaves the call, so both fatal messages
    // still appear in the list below.
    EXPECT_THROW(gFormatMessage(kMsgErrorNoFile, CStringU("Bad %s"), "thing"), std::runtime_error);
    EXPECT_THROW(gFormatMessageAt(kMsgFlattenError, 40, CStringU("top.sp"), CStringU("device %s"), "M1"),
                 std::runtime_error);

    struct Expected
    {
        TDelivery::TWhat what;
        int mask;
        bool flush;
        const char* file;
        int line;
        int kind;
        std::string text;
    };
    // Arguments that a variant does not take are expected at their neutral values, 0, false or
    // empty, so a value that leaks from one service into another shows up.
    const Expected expected[] = {
        {TDelivery::kOutput, 0x104, true, "", 0, 0, "class 5"},
        {TDelivery::kOutput, kMaskRunLog, false, "", 0, 0, "piece 7"},
        {TDelivery::kWarning, 0, false, "", 0, 0, "2 error(s), 0 warning(s)"},
        {TDelivery::kWarning, 0, false, "", 0, 0, "no position \xC3\xA9"},
        {TDelivery::kWarning, 0, false, "top.sp", 12, 0, "at 3"},
        {TDelivery::kError, 0, false, "", 0, kErrorPlain, "Bad thing"},
        {TDelivery::kError, 0, false, "top.sp", 40, kErrorFlatten, "device M1"},
    };
    // The loop indexes deliveries by the expected table, so a shorter list must end the test
    // first.
    ASSERT_EQ(output.deliveries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const TDelivery& d = output.deliveries[i];
        const Expected& e = expected[i];
        EXPECT_EQ(d.what, e.what) << i;
        EXPECT_EQ(d.mask, e.mask) << i;
        EXPECT_EQ(d.flush, e.flush) << i;
        EXPECT_EQ(d.file.GetRaw(), e.file) << i;
        EXPECT_EQ(d.line, e.line) << i;
        EXPECT_EQ(d.kind, e.kind) << i;
        EXPECT_EQ(d.text.GetRaw(), e.text) << i;
    }
    // The fatal kind 8 reads as "Error: " and its text, without position.
    EXPECT_EQ((gErrorKindPrefix(output.deliveries[5].kind) + output.deliveries[5].text).GetRaw(),
              "Error: Bad thing");
}

TEST(FormatReport, MessagesOver32768CharactersArePrecededByOneOverflowWarning)
{
    const std::string overflow = "String overflow in printf: first 100 chars = ";
    struct Case
    {
        const char* name;
        int kind;
        std::string text;
        bool isWarned;
    };
    // The limit itself passes and one more warns. 32768 three-byte characters are 98304 bytes and
    // still pass, which shows that UTF-8 text is not measured in bytes. The long texts change
    // letter after 100 characters, as 100 + 32669 = 32769, so a quote that is one character too
    // long would show a b.
    const Case cases[] = {
        {"32768 bytes of plain text", kMsgWarning, Repeat("a", 32768), false},
        {"32769 bytes of plain text", kMsgWarning, Repeat("a", 100) + Repeat("b", 32669), true},
        {"20000 three-byte characters", kMsgWarning, Repeat(kEuro, 20000), false},
        {"32768 three-byte characters", kMsgWarning, Repeat(kEuro, 32768), false},
        {"32769 three-byte characters", kMsgWarning, Repeat(kEuro, 100) + Repeat("b", 32669), true},
        {"a kind that delivers nothing", 9, Repeat("a", 100) + Repeat("b", 32669), true},
        {"a fatal kind", kMsgErrorNoFile, Repeat("a", 100) + Repeat("b", 32669), true},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case keeps the deliveries of one out of the next.
        TRecordingOutputScope output;
        bool ended = false;
        try
        {
            gFormatMessage(c.kind, CStringU("%s"), c.text.c_str());
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "fatal error") << c.name;
            ended = true;
        }
        EXPECT_EQ(ended, c.kind == kMsgErrorNoFile) << c.name;

        std::vector<std::string> expected;
        if (c.isWarned)
            expected.push_back(overflow + CStringU(c.text.c_str()).Mid(0, 100).GetRaw());
        // Kind 9 delivers no message, yet its long text still causes the warning. The fatal kind
        // delivers warning and text, and then ends the call.
        if (c.kind != 9)
            expected.push_back(c.text); // delivered whole after the warning
        std::vector<std::string> delivered;
        for (const TDelivery& d : output.deliveries)
            delivered.push_back(d.text.GetRaw());
        EXPECT_EQ(delivered, expected) << c.name;
    }
}

TEST(FormatReport, FormatToBufferCutsInsideTheArrayAndWarnsOnce)
{
    const std::string overflow = "String overflow in printf: first 100 bytes = ";
    // 99 'a', U+20AC over bytes 99-101, 96 'b', U+20AC over bytes 198-200: 201 bytes.
    const std::string straddling = Repeat("a", 99) + kEuro + Repeat("b", 96) + kEuro;
    struct Case
    {
        const char* name;
        std::string text; // formatted by "%s"
        std::size_t size;
        std::string copied;
        std::string warning; // empty for none
    };
    // Size includes the terminator, so 200 leaves room for 199 bytes. In the straddling text the
    // copy ends after byte 198, the first byte of the second U+20AC. The quote would end after
    // byte 99, inside the first one, and is extended to 102 bytes to keep that character whole.
    const Case cases[] = {
        {"199 bytes into 200", Repeat("x", 199), 200, Repeat("x", 199), ""},
        {"200 bytes into 200", Repeat("x", 100) + Repeat("y", 100), 200, Repeat("x", 100) + Repeat("y", 99),
         overflow + Repeat("x", 100)},
        {"UTF-8 arrives without its marker", "a\xC3\xA9", 200, "a\xC3\xA9", ""},
        {"the copy may split a character, the quote never", straddling, 200, straddling.substr(0, 199),
         overflow + straddling.substr(0, 102)},
        {"size 1 keeps only the NUL", "x", 1, "", overflow + "x"},
        {"size 0 writes nothing", "x", 0, "", overflow + "x"},
    };
    for (const Case& c : cases)
    {
        TRecordingOutputScope output;
        std::array<char, 300> buffer;
        // The array is larger than the largest size tried, and the filler makes a write beyond the
        // given size visible.
        buffer.fill('#');
        // With size 0 nothing is written, so this terminator is what lets the buffer be read as an
        // empty string.
        buffer[0] = '\0';
        gFormatToBuffer(buffer.data(), c.size, CStringU("%s"), c.text.c_str());
        EXPECT_EQ(std::string(buffer.data()), c.copied) << c.name;
        // For size 200 this looks at buffer[200], the first byte past the limit. For size 0 it
        // looks at index 1, because index 0 holds the terminator set above.
        EXPECT_EQ(buffer[std::max<std::size_t>(c.size, 1)], '#') << c.name << ": wrote past the array";
        const std::vector<std::string> expected =
            c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning};
        EXPECT_EQ(output.Texts(TDelivery::kWarning), expected) << c.name;
    }
}

} // namespace
