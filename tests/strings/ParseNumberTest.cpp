// Number reading at an iterator: integers of every width with their radix prefixes, signs,
// digits of other scripts and overflow stops, pinned as value and stop position; the
// yes/no words; decimal and engineering numbers read in the C locale.
#include "strings/CStringU.h"
#include "util/EngineeringScan.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace
{

// The template parameter is the result type of the parse under test, so one row layout serves all
// four integer widths.
template <class T> struct IntCase
{
    const char* text; // UTF-8
    T value;
    std::int64_t stop; // byte position the iterator is left on
};

// Value and stop are checked together because the value alone is ambiguous: "ab" and "0x" both
// read as 0, but the first leaves the iterator at 0 and the second at 2, after the prefix.
template <class T, class Parse> void ExpectParses(const IntCase<T>* begin, const IntCase<T>* end, Parse parse)
{
    for (const IntCase<T>* c = begin; c != end; ++c)
    {
        // The iterator reads from this string, so it is a named local that lives until both checks
        // are done.
        const CStringU s(c->text);
        TUtf8Iter it = s.Begin();
        EXPECT_EQ(parse(it), c->value) << '"' << c->text << '"';
        EXPECT_EQ(it.GetPosition(), c->stop) << '"' << c->text << '"';
    }
}

// An overflowing number is not clamped to the limit. Reading stops before the digit that no longer
// fits: "2147483648" gives 214748364 at byte 9, with the 8 left unread. The negative side reaches
// one further, so "-2147483648" is read whole.
TEST(ParseInt, SignsPrefixesDigitsAndStops)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Stops count bytes, not characters: two Arabic-Indic digits of 2 bytes each end at 4, two
    // fullwidth digits of 3 bytes each at 6. Only one sign is taken, so "+-5" yields 0 and stops
    // at 1, on the minus.
    const IntCase<std::int32_t> cases[] = {
        {"42", 42, 2},
        {"  -0x1F", -31, 7},
        {"0x1F", 31, 4},
        {"00x1F", 31, 5},
        {"x1F", 31, 3},
        {"X1f", 31, 3},
        {"#1F", 31, 3},
        {"-#10", -16, 4},
        {"5x", 5, 1},
        {"0x", 0, 2},
        {"0x1g", 1, 3},
        {"ab", 0, 0}, // letters are digits only after a prefix
        {"1a", 1, 1},
        {"12ab", 12, 2},
        {"1 2", 1, 1},
        {"+-5", 0, 1},
        {"- 5", 0, 1}, // after the sign no white space is taken
        {" +7", 7, 3},
        {"-", 0, 1},
        {"   ", 0, 3},
        {"", 0, 0},
        {"2147483647", kMax, 10},
        {"2147483648", 214748364, 9},
        {"-2147483648", kMin, 11},
        {"-2147483649", -214748364, 10},
        {"0x7FFFFFFF", kMax, 10},
        {"0x80000000", 0x8000000, 9},
        {"-0x80000000", kMin, 11},
        {"\xD9\xA3\xD9\xA4", 34, 4},         // Arabic-Indic three and four
        {"\xEF\xBC\x91\xEF\xBC\x92", 12, 6}, // fullwidth one and two
        {"\xEF\xBD\x98\xEF\xBC\xA6", 15, 6}, // fullwidth x, then fullwidth F
        {"0x\xD9\xA1\xEF\xBD\x81", 26, 7},   // Arabic-Indic one, fullwidth a
        {"\u3000\u22127", -7, 7},            // U+3000, U+2212 minus sign
        {"\uFF0B8", 8, 4},                   // fullwidth plus sign
    };
    ExpectParses(std::begin(cases), std::end(cases), [](TUtf8Iter& it) { return it.ParseInt(); });
}

// A minus is not consumed here, so "-5" stops at 0, where the signed form would move past the
// sign. The hexadecimal overflow row keeps eight digits: prefix and digits make byte 10, and the
// ninth digit would need a 33rd bit.
TEST(ParseInt, UnsignedFormsKnowNoMinusSign)
{
    const IntCase<std::uint32_t> cases[] = {
        {"-5", 0, 0},
        {"+5", 5, 2},
        {"4294967295", 4294967295u, 10},
        {"4294967296", 429496729u, 9},
        {"0xFFFFFFFF", 0xFFFFFFFFu, 10},
        {"0x100000000", 0x10000000u, 10},
    };
    ExpectParses(std::begin(cases), std::end(cases), [](TUtf8Iter& it) { return it.ParseUInt(); });
}

// The overflow rule is the same at 64 bits: one past the maximum drops the last digit, so 19
// digits stop at 18. The minimum in hexadecimal takes a sign, two prefix bytes and 16 digits, 19
// bytes in all.
TEST(ParseInt, SixtyFourBitForms)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const IntCase<std::int64_t> signedCases[] = {
        {"9223372036854775807", kMax, 19},
        {"9223372036854775808", 922337203685477580, 18},
        {"-9223372036854775808", kMin, 20},
        {"-0x8000000000000000", kMin, 19},
        {"-12", -12, 3},
    };
    ExpectParses(std::begin(signedCases), std::end(signedCases),
                 [](TUtf8Iter& it) { return it.ParseInt64(); });

    const IntCase<std::uint64_t> unsignedCases[] = {
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max(), 20},
        {"18446744073709551616", 1844674407370955161u, 19},
        {"-1", 0, 0},
    };
    ExpectParses(std::begin(unsignedCases), std::end(unsignedCases),
                 [](TUtf8Iter& it) { return it.ParseUInt64(); });
}

// When an iterator is passed, its string is the one read, from byte 0 whatever its position, and
// the string argument is ignored. The iterator starts at 3, on "34", yet the result is 12; reading
// the argument would give 999.
TEST(ParseInt, StringFormsReadFromTheStartOfTheIteratorsString)
{
    EXPECT_EQ(gParseInt(CStringU(" -17 apples")), -17);

    const CStringU text("12 34");
    const CStringU unused("999");
    TUtf8Iter it(&text, 3);
    EXPECT_EQ(gParseUInt(unused, &it), 12u);
    EXPECT_EQ(it.GetPosition(), 2);
    // Moved off 2 again, so that the next position check can pass only if the call itself sets the
    // position.
    it.SetPosition(4);
    EXPECT_EQ(gParseInt64(unused, &it), 12);
    EXPECT_EQ(it.GetPosition(), 2);
    it.SetPosition(4);
    EXPECT_EQ(gParseUInt64(unused, &it), 12u);
    EXPECT_EQ(it.GetPosition(), 2);

    // Without an iterator the string argument is the one read.
    EXPECT_EQ(gParseUInt(text), 12u);
    EXPECT_EQ(gParseInt64(text), 12);
    EXPECT_EQ(gParseUInt64(text), 12u);
}

TEST(ParseBool, WordsAndTheDefault)
{
    // For a recognised word the default is the opposite of the result, so falling back to the
    // default cannot pass for recognition. "0" is such a word but "1" is not, and blanks or extra
    // letters prevent a match. The empty text gives false even when the default is true.
    struct
    {
        const char* text;
        bool defaultValue;
        bool result;
    } const cases[] = {
        {"FALSE", true, false}, {"no", true, false}, {"Nil", true, false}, {"f", true, false},
        {"N", true, false},     {"0", true, false},  {"Yes", false, true}, {"TRUE", false, true},
        {"t", false, true},     {"1", false, false}, {"1", true, true},    {" yes", false, false},
        {"yess", true, true},   {"", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gParseBool(CStringU(c.text), c.defaultValue), c.result) << '"' << c.text << '"';
}

// The expected values, such as 0.5 and -125, are exact in binary, which is why they can be
// compared with plain equality.
struct DoubleCase
{
    const char* text; // UTF-8
    double value;
    std::int64_t stop; // byte position the iterator is left on
};

// The stop covers white space, sign and exponent: in "  -1.25e2x" two blanks and seven characters
// of number end at 9. A comma ends the number, so "1,5" is 1 with stop 1.
TEST(ParseDouble, ReadsFromTheStartAndMovesTheIterator)
{
    const DoubleCase cases[] = {
        {"0.5", 0.5, 3},     {"  -1.25e2x", -125.0, 9}, {"1,5", 1.0, 1}, {"abc", 0.0, 0},
        {"", 0.0, 0},        {"2.5\xC2\xB5m", 2.5, 3}, // UTF-8 text, read through its ANSI copy
        {"\u00E91", 0.0, 0},
    };
    for (const DoubleCase& c : cases)
    {
        const CStringU s(c.text);
        TUtf8Iter it = s.Begin();
        EXPECT_EQ(gParseDouble(s, &it), c.value) << '"' << c.text << '"';
        EXPECT_EQ(it.GetPosition(), c.stop) << '"' << c.text << '"';
        EXPECT_EQ(gParseDouble(s), c.value) << '"' << c.text << '"';
    }
}

// The flag changes the meaning of M: 0.001 with it, 1e6 without. A unit after the suffix is left
// unread, so "10pF" stops at 3, on the F.
TEST(ParseEngineering, ReadsWithTheChosenSuffixSet)
{
    struct
    {
        const char* text;
        bool spice;
        double value;
        std::int64_t stop;
    } const cases[] = {
        {"10pF", true, 10e-12, 3},  {"1M", true, 0.001, 2},          {"1M", false, 1e6, 2},
        {"1mil", true, 2.54e-5, 3}, {"1k\xCE\xA9", true, 1000.0, 2}, // UTF-8 text: 1k followed by U+03A9
        {"abc", true, 0.0, 0},
    };
    for (const auto& c : cases)
    {
        const CStringU s(c.text);
        TUtf8Iter it = s.Begin();
        // Scaling by a suffix can round in the last bits, so this comparison allows a few units in
        // the last place.
        EXPECT_DOUBLE_EQ(gParseEngineering(s, c.spice, &it), c.value) << '"' << c.text << '"';
        EXPECT_EQ(it.GetPosition(), c.stop) << '"' << c.text << '"';
    }
}

// Switches LC_ALL to a locale whose decimal point is a comma, when one is installed, and
// restores the previous locale on every exit.
class TCommaLocale
{
public:
    // A null name only queries the locale. The result points to storage that a later setlocale may
    // overwrite, so it is copied into a string before the constructor tries other names.
    TCommaLocale() : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR",
                                 "nl_NL.UTF-8", "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"})
        {
            // An uninstalled name returns null and changes nothing. An installed one with another
            // decimal point is passed over, and the search goes on.
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point == std::string(","))
            {
                m_active = true;
                return;
            }
        }
        // A rejected name may already have been set by the loop, so the saved locale is put back
        // here too.
        std::setlocale(LC_ALL, m_saved.c_str());
    }
    // The locale belongs to the whole process; without this, later tests would run with a decimal
    // comma.
    ~TCommaLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    bool IsActive() const { return m_active; }

private:
    std::string m_saved;
    bool m_active = false;
};

TEST(ParseDouble, CommaDecimalLocaleDoesNotChangeHowNumbersRead)
{
    const TCommaLocale locale;
    // Under a decimal point the checks below would prove nothing about the comma, so the test is
    // skipped. The skip returns from the function, and the destructor still runs.
    if (!locale.IsActive())
        GTEST_SKIP() << "no comma-decimal locale is installed";
    // A reader that followed the locale would stop at the point and give 0 for "0.5", and would
    // take "1,5" as 1.5.
    const CStringU half("0.5");
    TUtf8Iter it = half.Begin();
    EXPECT_EQ(gParseDouble(half, &it), 0.5);
    EXPECT_EQ(it.GetPosition(), 3);
    EXPECT_EQ(gParseDouble(CStringU("1,5")), 1.0);
    EXPECT_EQ(gParseEngineering(CStringU("0.5k"), true), 500.0);
}

} // namespace
