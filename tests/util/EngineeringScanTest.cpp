// The engineering-number scanners: values, end positions and error texts of both suffix
// sets, pinned as one table that runs through the 8-bit and the 16-bit scanner alike;
// the suffix helpers; and the tribool entry points with the number-format settings.
#include "util/EngineeringScan.h"

#include "util/EngineeringFormatSettings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace
{

// Expected value of a number too large for a double; rows with a minus sign expect -kInf.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kNotANumber = -1; // end offset of a case that reads no number

// One row of the table: a text, the suffix set to read it with, and what the scanner must report.
// Rows are brace-initialised in member order, so reordering the fields changes the meaning of
// every row.
struct ScanCase
{
    const char* text; // ASCII, the same for both widths
    bool si;
    double value;
    int end; // offset of the first character not consumed, or kNotANumber
    // Compared as a whole string, so the exact wording is pinned, not just the fact of a failure.
    const char16_t* error;
};

// A scan that succeeds returns an empty text, so the empty string is an expectation like the other
// two.
const char16_t* const kOk = u"";
const char16_t* const kNan = u"Not a number";
const char16_t* const kOverflow = u"Exponent overflow";

// Each byte as one 16-bit unit.
std::u16string Widen(const char* text)
{
    std::u16string wide;
    // The loop stops at the terminating zero, so the text must not be null. The cast keeps a byte
    // above 0x7F from being sign-extended into a unit such as 0xFFCE.
    for (; *text; ++text)
        wide.push_back(static_cast<unsigned char>(*text));
    return wide;
}

// Infinity and zero are compared exactly, because EXPECT_DOUBLE_EQ accepts neighbours within 4
// units in the last place: the largest finite double would pass as infinity and a tiny denormal as
// zero. Since -0.0 equals 0.0, the sign of a zero goes unnoticed here.
void ExpectValue(double actual, double expected)
{
    if (std::isinf(expected) || expected == 0.0)
        EXPECT_EQ(actual, expected);
    else
        EXPECT_DOUBLE_EQ(actual, expected);
}

// Runs a case through the scanner of one width and checks value, end and error text.
template <class Ch, class Scan> void ExpectScan(const ScanCase& c, const Ch* text, Scan scan)
{
    // A start value that no row expects. Rows without a number expect 0.0, so this also proves
    // that the scanner writes the value when it fails.
    double value = 12345.0;
    // Stays null unless the scanner writes it, which is how the rows marked kNotANumber are told
    // apart from a number that ends at offset 0.
    const Ch* end = nullptr;
    const CStringW error = scan(text, &value, &end, c.si);
    EXPECT_EQ(error, CStringW(c.error));
    ExpectValue(value, c.value);
    if (c.end == kNotANumber)
        EXPECT_EQ(end, nullptr) << "the end position is not written";
    else
        EXPECT_EQ(end - text, c.end);
}

TEST(EngineeringScan, ValuesEndsAndErrorsInBothWidths)
{
    // The end offset shows how much of a suffix was taken. In "  -12k" two blanks, the sign, two
    // digits and the k make 6, and -12 times 1000 is -12000. "1mil" ends at 3 because "mi" is
    // enough and the l is left over. "1mEx" fails to match "meg" and falls back to m, ending at 2.
    // An e without digits is no exponent: "1e" ends at 1 with SPICE suffixes, while "2e" in the SI
    // set reads e as a prefix. "1E3" is an exponent in both.
    const ScanCase cases[] = {
        // SPICE suffixes: letters in either case.
        {"  -12k", false, -12000.0, 6, kOk},
        {"1MEG", false, 1e6, 4, kOk},
        {"1meg", false, 1e6, 4, kOk},
        {"1Meg", false, 1e6, 4, kOk},
        {"1M", false, 0.001, 2, kOk},
        {"1mil", false, 2.54e-5, 3, kOk},
        {"1mEx", false, 0.001, 2, kOk},
        {"3ft", false, 0.915, 3, kOk},
        {"2ft", false, 0.61, 3, kOk},
        {"2FT", false, 0.61, 3, kOk},
        {"2Ft", false, 0.61, 3, kOk},
        {"2f", false, 2e-15, 2, kOk},
        {"50%", false, 0.5, 3, kOk},
        {"4.7e-3u", false, 4.7e-9, 7, kOk},
        {"1U", false, 1e-6, 2, kOk},
        {"1A", false, 1e-18, 2, kOk},
        {"1G", false, 1e9, 2, kOk},
        {"1T", false, 1e12, 2, kOk},
        {"1n", false, 1e-9, 2, kOk},
        {"1p", false, 1e-12, 2, kOk},
        {"1x", false, 1e6, 2, kOk},
        {"10pF", false, 1e-11, 3, kOk},
        {"1kohm", false, 1000.0, 2, kOk},
        {"1e3k", false, 1e6, 4, kOk},
        {"1Y", false, 1.0, 1, kOk},
        {"1e", false, 1.0, 1, kOk},
        {"1e-x", false, 1.0, 1, kOk},
        {"1e+3", false, 1000.0, 4, kOk},
        {"1.2.3", false, 1.2, 3, kOk},
        {".5", false, 0.5, 2, kOk},
        {"5.", false, 5.0, 2, kOk},
        {"+2", false, 2.0, 2, kOk},
        {" \t\n\v\f\r7", false, 7.0, 7, kOk},
        {"10 ", false, 10.0, 2, kOk},
        {"10", false, 10.0, 2, kOk},
        // Digits count from the first non-zero one: leading zeros, before or after the point,
        // take no place among the 18 the mantissa keeps.
        {"0.0000000000000000001", false, 1e-19, 21, kOk},
        {"0.000000000000001209", false, 1.209e-15, 20, kOk},
        {"0000000000000000012k", false, 12000.0, 20, kOk},
        {"-00000000000000000000.00000000000000000000123456789012345678901u", false, -1.23456789012345678e-27,
         64, kOk},
        {"0000000000000000000000000", false, 0.0, 25, kOk},
        {"1234567890123456789", false, 1234567890123456780.0, 19, kOk},
        {"1e308", false, 1e308, 5, kOk},
        {"1e511", false, kInf, 5, kOverflow},
        {"1e600", false, kInf, 5, kOverflow},
        {"-1e600", false, -kInf, 6, kOverflow},
        {"1e-600", false, 0.0, 6, kOverflow},
        {"1e99999999999999999999", false, kInf, 22, kOverflow},
        {"1e-99999999999999999999", false, 0.0, 23, kOverflow},
        {"", false, 0.0, kNotANumber, kNan},
        {".", false, 0.0, kNotANumber, kNan},
        {"-", false, 0.0, kNotANumber, kNan},
        {"+-1", false, 0.0, kNotANumber, kNan},
        {"abc", false, 0.0, kNotANumber, kNan},
        {"e5", false, 0.0, kNotANumber, kNan},
        {"  ", false, 0.0, kNotANumber, kNan},
        // SI prefixes: case-sensitive, after the shared forms.
        {"1M", true, 1e6, 2, kOk},
        {"1m", true, 0.001, 2, kOk},
        {"1P", true, 1e15, 2, kOk},
        {"1p", true, 1e-12, 2, kOk},
        {"2e", true, 2e18, 2, kOk},
        {"1E", true, 1e18, 2, kOk},
        {"1E3", true, 1000.0, 3, kOk},
        {"1A", true, 1.0, 1, kOk},
        {"1a", true, 1e-18, 2, kOk},
        {"1Meg", true, 1e6, 4, kOk},
        {"1MEG", true, 1e6, 4, kOk},
        {"1mEx", true, 0.001, 2, kOk},
        {"1mil", true, 2.54e-5, 3, kOk},
        {"2ft", true, 0.61, 3, kOk},
        {"2f", true, 2e-15, 2, kOk},
        {"1u", true, 1e-6, 2, kOk},
        {"1U", true, 1e-6, 2, kOk},
        {"1Y", true, 1e24, 2, kOk},
        {"1y", true, 1e-24, 2, kOk},
        {"1Z", true, 1e21, 2, kOk},
        {"1z", true, 1e-21, 2, kOk},
        {"1k", true, 1000.0, 2, kOk},
        {"1K", true, 1000.0, 2, kOk},
        {"1X", true, 1e6, 2, kOk},
        {"1t", true, 1e12, 2, kOk},
        {"1g", true, 1e9, 2, kOk},
        {"1n", true, 1e-9, 2, kOk},
        {"50%", true, 0.5, 3, kOk},
        {"10 ", true, 10.0, 2, kOk},
        {"1h", true, 1.0, 1, kOk},
        {"abc", true, 0.0, kNotANumber, kNan},
    };
    // Widening turns one byte into one unit, so the same end offset holds for both scanners.
    for (const ScanCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << (c.si ? "SI" : "SPICE"));
        ExpectScan(c, c.text, gScanEngineeringNumber);
        const std::u16string wide = Widen(c.text);
        ExpectScan(c, wide.c_str(), gScanEngineeringNumberW);
    }
}

// Zeros before the first significant digit move only the decimal point, however many there
// are: a run of them alone is zero without an overflow, and a digit after 600 of them is
// as far below 1e-511 as it stands.
TEST(EngineeringScan, LongRunsOfLeadingZeros)
{
    // More zeros than the largest exponent the scanner accepts, so counting them as part of the
    // exponent would show up as an overflow.
    const std::string zeros(600, '0');
    // The zeros and the exponent have to cancel: 300 zeros after the point followed by 25 is
    // 25e-302, and e302 brings it back to 25.
    const struct
    {
        // Owns its text, since these strings are built at run time; ScanCase only borrows a
        // pointer.
        std::string text;
        double value;
        const char16_t* error;
    } cases[] = {
        {zeros + "1", 1.0, kOk},
        {zeros + "12.5k", 12500.0, kOk},
        {"0." + zeros, 0.0, kOk},
        {"0." + zeros + "e3", 0.0, kOk},
        {"0." + zeros.substr(0, 300) + "25e302", 25.0, kOk},
        {"0." + zeros + "1", 0.0, kOverflow},
    };
    for (const auto& c : cases)
    {
        // The last 12 characters tell the rows apart without printing hundreds of zeros. A text
        // shorter than 12 would make the start position wrap round and substr throw.
        SCOPED_TRACE(c.text.substr(c.text.size() - 12));
        // The expected end is the full length, so a row added here must be consumed to its last
        // character. The pointer stays valid because c outlives scan.
        const ScanCase scan{c.text.c_str(), false, c.value, static_cast<int>(c.text.size()), c.error};
        ExpectScan(scan, c.text.c_str(), gScanEngineeringNumber);
    }
}

// Needs its own test because the comparison in ExpectValue cannot tell -0.0 from 0.0.
TEST(EngineeringScan, MinusZeroKeepsItsSign)
{
    double value = 1.0;
    EXPECT_EQ(gScanEngineeringNumber("-0", &value, nullptr, false), CStringW());
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(std::signbit(value));
}

TEST(EngineeringScan, ErangeOnlyBeyondTheExponentLimit)
{
    double value = 0.0;
    // Cleared first, so that the zero expected after the next scan shows that the scan left errno
    // alone.
    errno = 0;
    // 1e511 is too large for a double, so the error text is returned, but the exponent is still
    // within the limit and errno stays 0. An exponent of 600 is past the limit and sets both.
    EXPECT_EQ(gScanEngineeringNumber("1e511", &value, nullptr, false), CStringW(kOverflow));
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(gScanEngineeringNumber("1e600", &value, nullptr, false), CStringW(kOverflow));
    EXPECT_EQ(errno, ERANGE);
    // Without this reset the ERANGE left by the 8-bit scan would satisfy the check on the 16-bit
    // one.
    errno = 0;
    EXPECT_EQ(gScanEngineeringNumberW(u"1e-600", &value, nullptr, true), CStringW(kOverflow));
    EXPECT_EQ(errno, ERANGE);
}

TEST(EngineeringScan, MicroSignOnlyInTheSiSetOfWideText)
{
    double value = 0.0;
    const char16_t* wideEnd = nullptr;
    // U+03BC is a single 16-bit unit, so digit and prefix together end at offset 2.
    const char16_t* micro = u"1\u03BC";
    EXPECT_EQ(gScanEngineeringNumberW(micro, &value, &wideEnd, true), CStringW());
    EXPECT_DOUBLE_EQ(value, 1e-6);
    EXPECT_EQ(wideEnd - micro, 2);
    // With SPICE suffixes the same text is still a valid number: the scan stops before the sign
    // and returns 1 without an error.
    EXPECT_EQ(gScanEngineeringNumberW(micro, &value, &wideEnd, false), CStringW());
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(wideEnd - micro, 1);

    // In 8-bit text the sign is two bytes, neither of which is a prefix.
    const char* utf8Micro = "1\xCE\xBC";
    const char* end = nullptr;
    EXPECT_EQ(gScanEngineeringNumber(utf8Micro, &value, &end, true), CStringW());
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(end - utf8Micro, 1);
}

// Null text is reported like text without a number, and the value is still set to zero. The second
// call shows that the output pointers may be null at the same time.
TEST(EngineeringScan, NullTextIsNotANumber)
{
    double value = 5.0;
    EXPECT_EQ(gScanEngineeringNumber(nullptr, &value, nullptr, false), CStringW(kNan));
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(gScanEngineeringNumberW(nullptr, nullptr, nullptr, true), CStringW(kNan));
}

struct SiSuffixCase
{
    const char* suffix; // read after the digit "1"
    // Power of ten of the suffix, or -1 for no suffix; no suffix in the table has the power -1.
    int power;
    // Multiplier on top of the power. "mil" and "ft" are not powers of ten, so they have power 0
    // and carry their whole size here; the others leave it at 1.
    double factor;
    int last; // offset of the position left, from the suffix start
};

// The scanner leaves the position on the last character of the suffix, so that one increment by
// the caller moves past it. For "meg" it stops at 2 and the step leads to 3. Without a suffix it
// steps back to -1, and the same increment returns to the start.
TEST(EngineeringScan, SiSuffixScannerLeavesThePositionForTheCallersStep)
{
    const SiSuffixCase cases[] = {
        {"k", 3, 1.0, 0},    {"M", 6, 1.0, 0},       {"m", -3, 1.0, 0},   {"meg", 6, 1.0, 2},
        {"MEGx", 6, 1.0, 2}, {"mil", 0, 2.54e-5, 1}, {"ft", 0, 0.305, 1}, {"%", -2, 1.0, 0},
        {"x", 6, 1.0, 0},    {"A", -1, 1.0, -1},     {"", -1, 1.0, -1},   {"d", -1, 1.0, -1},
    };
    for (const SiSuffixCase& c : cases)
    {
        SCOPED_TRACE(c.suffix);
        // The leading digit gives the step back a character to land on; with the suffix alone the
        // pointer would move before the start of the string.
        const std::string narrow = std::string("1") + c.suffix;
        const char* p = narrow.c_str() + 1;
        double factor = 0.0;
        EXPECT_EQ(gScanSiSuffix(p, &factor), c.power);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        EXPECT_EQ(p - (narrow.c_str() + 1), c.last);

        const std::u16string wide = Widen(narrow.c_str());
        const char16_t* w = wide.c_str() + 1;
        // The factor pointer may be null when only the power is wanted.
        EXPECT_EQ(gScanSiSuffixW(w, nullptr), c.power);
        EXPECT_EQ(w - (wide.c_str() + 1), c.last);
    }
}

// Looks up one character, so only single-letter prefixes count: X gives -1 here although the
// suffix scanner reads it as 6. Case decides between M and m, P and p, and a and A. Of the two
// look-alike micro characters, U+03BC is a prefix and U+00B5 is not.
TEST(EngineeringScan, SiPrefixExponents)
{
    const struct
    {
        char16_t ch;
        int power;
    } cases[] = {
        {u'Y', 24},  {u'Z', 21},   {u'E', 18},  {u'e', 18}, {u'P', 15},  {u'T', 12},  {u't', 12},
        {u'G', 9},   {u'g', 9},    {u'M', 6},   {u'K', 3},  {u'k', 3},   {u'm', -3},  {u'U', -6},
        {u'u', -6},  {0x03BC, -6}, {u'N', -9},  {u'n', -9}, {u'p', -12}, {u'F', -15}, {u'f', -15},
        {u'a', -18}, {u'z', -21},  {u'y', -24}, {u'A', -1}, {u'X', -1},  {u'h', -1},  {0x00B5, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gGetSiSuffixExponent(c.ch), c.power) << static_cast<char>(c.ch);
}

// Returns the complete multiplier, or -1.0 when the text starts with no suffix. The longer forms
// win over their first letter: "ft" is 0.305 while "F" is 1e-15, and "MEG" is 1e6 while "m" is
// 0.001.
TEST(EngineeringScan, SpiceSuffixFactors)
{
    const struct
    {
        const char16_t* suffix;
        double factor;
    } cases[] = {
        {u"%", 0.01},  {u"a", 1e-18},    {u"ft", 0.305}, {u"F", 1e-15}, {u"g", 1e9},       {u"K", 1000.0},
        {u"MEG", 1e6}, {u"mi", 2.54e-5}, {u"m", 0.001},  {u"N", 1e-9},  {u"p", 1e-12},     {u"t", 1e12},
        {u"U", 1e-6},  {u"x", 1e6},      {u"q", -1.0},   {u"", -1.0},   {u"\u03BC", -1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(gSpiceSuffixFactor(c.suffix), c.factor) << std::u16string(c.suffix).size();
}

// Sets the user's suffix choice for one test and restores it on every exit.
class TUserSuffixChoice
{
public:
    // The old choice is read in the initialiser list, before the body overwrites it.
    explicit TUserSuffixChoice(bool useSi)
        : m_saved(gGetEngineeringFormatSettings().GetUseSiSuffixInsteadOfSpice())
    {
        gGetEngineeringFormatSettings().SetUseSiSuffixInsteadOfSpice(useSi);
    }
    ~TUserSuffixChoice() { gGetEngineeringFormatSettings().SetUseSiSuffixInsteadOfSpice(m_saved); }

private:
    bool m_saved;
};

TEST(EngineeringScan, TriboolFormsFollowTheUserSettingWhenIndeterminate)
{
    // Stands for "use the user's setting"; a definite true or false overrides that setting, as the
    // second call in each block shows.
    const boost::logic::tribool unset = boost::logic::indeterminate;
    double value = 0.0;
    {
        // Each guard has its own block, so the first is undone before the second saves the current
        // choice. "1M" tells the sets apart: 0.001 with SPICE suffixes, 1e6 with SI prefixes.
        const TUserSuffixChoice spice(false);
        EXPECT_EQ(gScanEngineeringNumberWU(u"1M", &value, unset), CStringU(""));
        EXPECT_DOUBLE_EQ(value, 0.001);
        EXPECT_EQ(gScanEngineeringNumberWU(u"1M", &value, true), CStringU(""));
        EXPECT_DOUBLE_EQ(value, 1e6);
    }
    {
        const TUserSuffixChoice si(true);
        EXPECT_EQ(gScanEngineeringNumberU(CStringU("1M"), &value, unset), CStringU(""));
        EXPECT_DOUBLE_EQ(value, 1e6);
        EXPECT_EQ(gScanEngineeringNumberU(CStringU("1M"), &value, false), CStringU(""));
        EXPECT_DOUBLE_EQ(value, 0.001);
        // UTF-8 text goes through UTF-16, where the micro sign is a prefix.
        EXPECT_EQ(gScanEngineeringNumberU(CStringU(u"4.7\u03BC"), &value, unset), CStringU(""));
        EXPECT_DOUBLE_EQ(value, 4.7e-6);
    }
    // Both guards are gone here, so these texts must give the same result under either setting.
    EXPECT_EQ(gScanEngineeringNumberU(CStringU("volts"), &value, unset), CStringU("Not a number"));
    EXPECT_EQ(gScanEngineeringNumberWU(u"1e999", &value, unset), CStringU("Exponent overflow"));
}

TEST(EngineeringScan, EngineNumbersFollowTheUserSettingAndReadNothingAsZero)
{
    // This entry point returns only a value, so a text without a number gives 0 and an overflow
    // gives HUGE_VAL. Whatever follows the suffix is ignored: "-3k5" is -3000, not -3500, and
    // "4u7" is 4e-6.
    const std::pair<const char16_t*, double> spiceCases[] = {
        {u"1f", 1e-15}, {u" 2.5MEG", 2.5e6}, {u"-3k5", -3000}, {u"10%", 0.1},
        {u"4u7", 4e-6}, {u"abc", 0},         {u"", 0},         {u"1e999", HUGE_VAL},
    };
    {
        const TUserSuffixChoice spice(false);
        for (const auto& [text, value] : spiceCases)
            EXPECT_DOUBLE_EQ(gParseEngineeringNumber(text), value) << CStringU(text).GetRaw();
    }
    // Lives to the end of the test, so both calls below read with SI prefixes.
    const TUserSuffixChoice si(true);
    EXPECT_DOUBLE_EQ(gParseEngineeringNumber(u"1M"), 1e6);
    EXPECT_DOUBLE_EQ(gParseEngineeringNumber(u"1m"), 1e-3);
}

// A text read as a whole value is one number and nothing else: the number at its start is
// never taken for it. Both widths, both tails.
TEST(EngineeringScan, WholeNumbersTakeTheWholeText)
{
    // Marks a row that must yield no value; no row may use it as a real result.
    constexpr double kNone = -12345; // no number
    // Blanks around the number are allowed, but not a second number after one. With kUnitLetters,
    // letters may follow the suffix: in "10pF" p scales 10 to 1e-11 and F is the unit, and in "1A"
    // of the SI set A is no prefix, so it is a unit and the value is 1. A digit, bracket or
    // underscore after the number rejects the text: "5x1" fails on the 1 behind the suffix x.
    const struct
    {
        const char* text;
        bool si;
        double nothingAfter; // with TNumberTail::kNothing
        double unitAfter;    // with TNumberTail::kUnitLetters
    } cases[] = {
        {"10", false, 10, 10},          {" -1k\t", false, -1000, -1000}, {"007", false, 7, 7},
        {"10pF", false, kNone, 1e-11},  {"2kohm", false, kNone, 2000},   {"0mV", false, kNone, 0},
        {"1e", false, kNone, 1}, // an 'e' without digits is a letter after the number
        {"abc", false, kNone, kNone},   {"", false, kNone, kNone},       {"8[0]", false, kNone, kNone},
        {"8_a", false, kNone, kNone},   {"5x1", false, kNone, kNone},    {"1 2", false, kNone, kNone},
        {"1e999", false, kNone, kNone}, // beyond the double range
        {"1M", true, 1e6, 1e6},         {"1A", true, kNone, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::u16string wide = Widen(c.text);
        for (const auto& [tail, expected] : {std::pair{TNumberTail::kNothing, c.nothingAfter},
                                             std::pair{TNumberTail::kUnitLetters, c.unitAfter}})
        {
            const std::optional<double> narrow = gScanWholeEngineeringNumber(c.text, c.si, tail);
            const std::optional<double> wideRead = gScanWholeEngineeringNumberW(wide.c_str(), c.si, tail);
            // An exact comparison is right here, because expected is copied from the table and
            // never calculated.
            EXPECT_EQ(narrow.has_value(), expected != kNone);
            EXPECT_EQ(wideRead.has_value(), expected != kNone);
            // Reading an empty optional is undefined, so the values are compared only when both
            // exist; a missing one has already been reported above.
            if (narrow && wideRead)
            {
                EXPECT_DOUBLE_EQ(*narrow, expected);
                EXPECT_DOUBLE_EQ(*wideRead, expected);
            }
        }
    }
    EXPECT_FALSE(gScanWholeEngineeringNumber(nullptr, false, TNumberTail::kUnitLetters));
    // The two functions below take no suffix set as an argument, so the user's choice has to be
    // set for them.
    const TUserSuffixChoice si(true);
    // A missing number becomes 0, which fails the comparison instead of reading an empty optional.
    EXPECT_DOUBLE_EQ(gReadWholeEngineeringNumber("1M", TNumberTail::kNothing).value_or(0), 1e6);
    EXPECT_DOUBLE_EQ(gReadWholeEngineeringNumberW(u"1M", TNumberTail::kNothing).value_or(0), 1e6);
    // The micro sign is an SI prefix of 16-bit text only.
    EXPECT_DOUBLE_EQ(gReadWholeEngineeringNumberW(u"2\u03BC", TNumberTail::kNothing).value_or(0), 2e-6);
}

TEST(EngineeringFormatSettings, ValidSuffixChoiceResolvesTheTribool)
{
    // A separate object, so changing it does not touch the shared settings that other tests read.
    TEngineeringFormatSettings settings;
    EXPECT_FALSE(settings.GetUseSiSuffixInsteadOfSpice()); // SPICE suffixes by default
    EXPECT_FALSE(settings.GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(boost::logic::indeterminate));
    EXPECT_TRUE(settings.GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(true));
    settings.SetUseSiSuffixInsteadOfSpice(true);
    EXPECT_TRUE(settings.GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(boost::logic::indeterminate));
    // The stored choice is true at this point, so the result shows that a definite false wins over
    // it.
    EXPECT_FALSE(settings.GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(false));
    // Each call must return the same object; TUserSuffixChoice relies on this, since it saves,
    // sets and restores the choice through separate calls.
    EXPECT_EQ(&gGetEngineeringFormatSettings(), &gGetEngineeringFormatSettings());
}

} // namespace
