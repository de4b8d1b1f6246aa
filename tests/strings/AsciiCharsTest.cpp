// The ASCII case folds and character tests agree with the C locale's for every byte, in each
// character type the program holds a byte in, and leave every value beyond ASCII as it is
// (a UTF-8 byte, a 16-bit character whose low byte is a letter).
#include "strings/AsciiChars.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <locale.h>

namespace
{

TEST(AsciiChars, AgreeWithTheCLocaleForEveryByte)
{
    const locale_t c = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, static_cast<locale_t>(nullptr));
    for (int byte = 0; byte < 256; ++byte)
    {
        const auto asChar = static_cast<char>(byte);
        const auto asUnsigned = static_cast<unsigned char>(byte);
        const auto asUnit = static_cast<char16_t>(byte);
        const int lower = tolower_l(byte, c);
        const int upper = toupper_l(byte, c);
        EXPECT_EQ(static_cast<unsigned char>(gAsciiToLower(asChar)), lower) << byte;
        EXPECT_EQ(gAsciiToLower(asUnsigned), lower) << byte;
        EXPECT_EQ(gAsciiToLower(asUnit), lower) << byte;
        EXPECT_EQ(gAsciiToLower(byte), lower) << byte;
        EXPECT_EQ(static_cast<unsigned char>(gAsciiToUpper(asChar)), upper) << byte;
        EXPECT_EQ(gAsciiToUpper(asUnit), upper) << byte;
        EXPECT_EQ(gIsAsciiDigit(asChar), isdigit_l(byte, c) != 0) << byte;
        EXPECT_EQ(gIsAsciiLetter(asChar), isalpha_l(byte, c) != 0) << byte;
        EXPECT_EQ(gIsAsciiUpper(asUnit), isupper_l(byte, c) != 0) << byte;
        EXPECT_EQ(gIsAsciiSpace(asChar), isspace_l(byte, c) != 0) << byte;
        EXPECT_EQ(gIsAsciiSpace(asUnit), isspace_l(byte, c) != 0) << byte;
    }
    freelocale(c);
}

TEST(AsciiChars, LeaveValuesBeyondAsciiAsTheyAre)
{
    for (const char16_t unit : {u'\u0141', u'\u0161', u'\u00C0', u'\uFF21', u'\u0130', u'\u0131', u'\uFFFF'})
    {
        EXPECT_EQ(gAsciiToLower(unit), unit) << int(unit);
        EXPECT_EQ(gAsciiToUpper(unit), unit) << int(unit);
        EXPECT_FALSE(gIsAsciiLetter(unit)) << int(unit);
    }
    EXPECT_FALSE(gIsAsciiDigit(u'\u0660')); // ARABIC-INDIC DIGIT ZERO: gIsDigit's, not ASCII
    EXPECT_FALSE(gIsAsciiSpace(u'\u0120')); // its low byte is a blank
    EXPECT_FALSE(gIsAsciiSpace(u'\u3000')); // IDEOGRAPHIC SPACE: gIsWhiteSpace's, not ASCII
    EXPECT_EQ(gAsciiToLower(-1), -1);       // the end of a byte stream read as int
    EXPECT_EQ(gAsciiLowerCopy("Net<3>_\xC3\x89x"), "net<3>_\xC3\x89x");
    EXPECT_EQ(gAsciiUpperCopy("vdd!a\xC3\xA9"), "VDD!A\xC3\xA9");
}

} // namespace
