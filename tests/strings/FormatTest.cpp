// Message formatting: the printf dialect of the format texts, how each argument type is
// adapted, how the result is marked, and that numbers never follow a locale.
#include "strings/Format.h"

#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <string>
#include <vector>

namespace
{

// Expected text that holds a zero byte has to be spelled byte by byte: a literal "a\0b" turned
// into a std::string would end after the 'a', while Bytes({'a', 0, 'b'}) keeps all three bytes.
const auto Bytes = gTestBytes;

// Restores the C and C++ global locales when a test leaves.
class LocaleGuard
{
public:
    // setlocale with a null name only asks for the current setting. The string it returns belongs
    // to the C library and may be overwritten by the next setlocale call, so m_c keeps a copy.
    LocaleGuard() : m_c(std::setlocale(LC_ALL, nullptr)), m_cpp(std::locale()) {}
    ~LocaleGuard()
    {
        // The order matters: installing a named C++ locale also sets the C locale, so the saved C
        // setting goes back last and is the one that stays.
        std::locale::global(m_cpp);
        std::setlocale(LC_ALL, m_c.c_str());
    }

private:
    std::string m_c;
    std::locale m_cpp;
};

// One row of a table. The formatting call runs while the table is being built, so all rows are
// formatted before the first comparison.
struct FormatCase
{
    const char* name;
    CStringA actual;
    std::string expected;
};

void ExpectCases(const std::vector<FormatCase>& cases)
{
    // The rows share one check, so the name is what tells which of them failed; EXPECT lets the
    // remaining rows run after a failure.
    for (const FormatCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(Format, ReadsTheDialectOfTheFormatTexts)
{
    // Needs more than 32 bits, so a conversion that cut it would print 705032704 instead.
    const std::int64_t fiveBillion = 5000000000;
    // The low half is 5 and the high half is not zero: %Iu has to print 4294967301 and %I32u just
    // 5.
    const std::uint64_t twoTo32Plus5 = (std::uint64_t{1} << 32) + 5;
    // Some results worked out: 70000 - 65536 = 4464 for %hd, and 300 - 256 = 44 for %hhd. A
    // negative '*' width means left alignment, so -5 pads 42 on the right to five places. %5.1s
    // first cuts "abc" to "a", then pads it. %#.3g turns to an exponent for 123456 because its
    // exponent 5 is not below the precision 3. %c of 0x141 writes the low byte 0x41, 'A'.
    ExpectCases({
        // length prefixes: "l" is 32-bit, "I" and "I64" 64-bit, "h" and "hh" cut
        {"%ld of -1", gFormatRaw("%ld", -1), "-1"},
        {"%lu of -1", gFormatRaw("%lu", -1), "4294967295"},
        {"%6ld", gFormatRaw("%6ld", 42), "    42"},
        {"%I64d", gFormatRaw("%I64d", fiveBillion), "5000000000"},
        {"%I64u of -1", gFormatRaw("%I64u", std::int64_t{-1}), "18446744073709551615"},
        {"%Iu", gFormatRaw("%Iu", twoTo32Plus5), "4294967301"},
        {"%Id of size_t", gFormatRaw("%Id", std::size_t{7}), "7"},
        {"%lld", gFormatRaw("%lld", -fiveBillion), "-5000000000"},
        {"%I32u of 64-bit", gFormatRaw("%I32u", twoTo32Plus5), "5"},
        {"%hd of 70000", gFormatRaw("%hd", 70000), "4464"},
        {"%hu of -1", gFormatRaw("%hu", -1), "65535"},
        {"%hhd of 300", gFormatRaw("%hhd", 300), "44"},
        {"%hhu of -1", gFormatRaw("%hhu", -1), "255"},
        // integer flags, width and precision
        {"%-6d|", gFormatRaw("%-6d|", 42), "42    |"},
        {"%06d", gFormatRaw("%06d", -42), "-00042"},
        {"%+d % d", gFormatRaw("%+d % d", 5, 5), "+5  5"},
        {"%+u", gFormatRaw("%+u", 5u), "5"},
        {"%.3d", gFormatRaw("%.3d", 7), "007"},
        {"%08.3d: precision turns '0' off", gFormatRaw("%08.3d", 7), "     007"},
        {"%.0d of 0", gFormatRaw("[%.0d]", 0), "[]"},
        {"%*d negative width", gFormatRaw("%*d|", -5, 42), "42   |"},
        {"%x %X of -1", gFormatRaw("%x %X", -1, 255), "ffffffff FF"},
        {"%#x %#X %#x", gFormatRaw("%#x %#X %#x", 255, 255, 0), "0xff 0XFF 0"},
        {"%#06x", gFormatRaw("%#06x", 10), "0x000a"},
        {"%o %#o %#o", gFormatRaw("%o %#o %#o", 8, 8, 0), "10 010 0"},
        {"%i", gFormatRaw("%i", -3), "-3"},
        // floating conversions
        {"%.*f", gFormatRaw("%.*f", 3, 3.14159), "3.142"},
        {"%*.*f", gFormatRaw("%*.*f|", 8, 2, 3.14159), "    3.14|"},
        {"%f", gFormatRaw("%f", -0.5), "-0.500000"},
        {"%lf", gFormatRaw("%lf", 1.5), "1.500000"},
        {"%f of 1e20", gFormatRaw("%f", 1e20), "100000000000000000000.000000"},
        {"%010.2f", gFormatRaw("%010.2f", -3.14159), "-000003.14"},
        {"%#.0f", gFormatRaw("%#.0f", 2.0), "2."},
        {"%g", gFormatRaw("%g %g %g %g", 100000.0, 1e6, 0.0001, 0.00001), "100000 1e+06 0.0001 1e-05"},
        {"%.12g", gFormatRaw("%.12g", 0.1), "0.1"},
        {"%#g", gFormatRaw("%#g", 1.0), "1.00000"},
        {"%#.3g", gFormatRaw("%#.3g %#.3g", 100.0, 123456.0), "100. 1.23e+05"},
        {"%G", gFormatRaw("%G", 1e-10), "1E-10"},
        {"%e %E", gFormatRaw("%e %E", 12345.678, 12345.678), "1.234568e+04 1.234568E+04"},
        {"%#.0e", gFormatRaw("%#.0e", 2.0), "2.e+00"},
        {"%+.1f", gFormatRaw("%+.1f", 2.0), "+2.0"},
        {"%a %A", gFormatRaw("%a %A", 1.0, -0.9375), "0x1p+0 -0X1.EP-1"},
        {"%.2a", gFormatRaw("%.2a", 1.0), "0x1.00p+0"},
        {"%f %F of infinity", gFormatRaw("%f %F", HUGE_VAL, -HUGE_VAL), "inf -INF"},
        // text and characters
        {"%-30s", gFormatRaw("%-30s|", "abc"), "abc                           |"},
        {"%5.1s", gFormatRaw("%5.1s", "abc"), "    a"},
        {"%05s pads with zeros", gFormatRaw("%05s", "ab"), "000ab"},
        {"%S", gFormatRaw("%S", CStringW(u"wide")), "wide"},
        {"%c of 0xE9", gFormatRaw("%c", '\xE9'), "\xE9"},
        {"%c of 0", gFormatRaw("a%cb", '\0'), Bytes({'a', 0, 'b'})},
        {"%c low byte", gFormatRaw("%c%c", 0x141, u'B'), "AB"},
        {"%3c", gFormatRaw("%3c", 'x'), "  x"},
        {"%%", gFormatRaw("100%% %d%%", 5), "100% 5%"},
    });
}

TEST(Format, TwelveArgumentsAllReachTheEngine)
{
    // A named object, because a CStringU argument is read in place and has to live until the call
    // is done.
    const CStringU text("twelve");
    // Each argument has a different value, so one that was dropped or moved by a place would show
    // in the text.
    EXPECT_EQ(gFormatRaw("%d %u %ld %I64d %Iu %g %c %s %s %S %hd %s", 1, 2u, 3, std::int64_t{4},
                         std::size_t{5}, 6.5, 'x', "eight", u"nine", CStringW(u"ten"), 11, text),
              "1 2 3 4 5 6.5 x eight nine ten 11 twelve");
}

// The format's conversions are not checked against the arguments; a conversion that meets
// a missing argument or one of another kind must still read only what the argument holds.
TEST(Format, MismatchedOrMissingArgumentsNeverReadMemory)
{
    ExpectCases({
        {"missing %s", gFormatRaw("[%s]"), "[(null)]"},
        {"missing %d", gFormatRaw("[%d]"), "[0]"},
        {"missing 64-bit", gFormatRaw("[%I64d %I64x]"), "[0 0]"},
        {"missing %f", gFormatRaw("[%f]"), "[0.000000]"},
        {"missing '*'", gFormatRaw("[%*d]"), "[0]"},
        {"second %s missing", gFormatRaw("%s %s", "one"), "one (null)"},
        {"thirteenth conversion",
         gFormatRaw("%d%d%d%d%d%d%d%d%d%d%d%d %d %s", 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2),
         "123456789012 0 (null)"},
        {"%s of a number", gFormatRaw("[%s|%s]", 42, 1.5), "[(null)|(null)]"},
        {"%d of a text", gFormatRaw("[%d %I64u %x]", "text", CStringU("u"), u"w"), "[0 0 0]"},
        {"%c of a text", gFormatRaw("[%c]", "text"), Bytes({'[', 0, ']'})},
        {"%f of a text", gFormatRaw("[%.1f]", "text"), "[0.0]"},
        {"%d of 64-bit takes the low half", gFormatRaw("%d", std::int64_t{5000000000}), "705032704"},
        {"%I64d of 32-bit widens by sign", gFormatRaw("%I64d %I64u", -5, 0xFFFFFFFFu), "-5 4294967295"},
        {"%p and %n are not read", gFormatRaw("%p %n %d", 7), "%p %n 7"},
    });
}

TEST(Format, MalformedConversionsAreWrittenAsTheyStand)
{
    // A conversion that can't be read is copied with its '%' and takes no argument, so the next
    // good one gets it: in "%5lq|%s" the "s" goes to %s. A width or precision of 99999999999 does
    // not fit an int and makes the conversion malformed too.
    ExpectCases({
        {"lone % at the end", gFormatRaw("50%"), "50%"},
        {"unfinished flags", gFormatRaw("a %-5", 1), "a %-5"},
        {"unfinished prefix", gFormatRaw("a %I6", 1), "a %I6"},
        {"unfinished precision", gFormatRaw("a %.*", 1), "a %.*"},
        {"unknown conversion takes no value", gFormatRaw("%y %d", 7), "%y 7"},
        {"unknown after prefix", gFormatRaw("%5lq|%s", "s"), "%5lq|s"},
        {"percent after a width", gFormatRaw("%5%|%d", 3), "%5%|3"},
        {"width beyond int", gFormatRaw("%99999999999d|%.99999999999f|%s", "s"),
         "%99999999999d|%.99999999999f|s"},
    });
}

struct AdaptCase
{
    const char* name;
    TFormatValue value;
    TFormatValue::TKind kind;
    // The value as 64 raw bits. Signed kinds are widened by sign, so a short of -2 has every bit
    // set but the lowest; a double is held as its bit pattern.
    std::uint64_t bits;
};

TEST(Format, ArgumentsAdaptByTheirType)
{
    // A char of 0xE9 is -23 as a signed byte and becomes 0xFFE9 in 16 bits; its low byte is still
    // 0xE9, which is what %c writes. The double 1.0 has the exponent field 0x3FF and an empty
    // fraction.
    const std::vector<AdaptCase> numbers = {
        {"char 0xE9 widens by sign to 16 bits", gFormatArg('\xE9').Value(), TFormatValue::kUInt32, 0xFFE9},
        {"char 'A'", gFormatArg('A').Value(), TFormatValue::kUInt32, 0x41},
        {"char16_t", gFormatArg(u'\xFFFF').Value(), TFormatValue::kUInt32, 0xFFFF},
        {"unsigned short", gFormatArg(static_cast<unsigned short>(0x8000)).Value(), TFormatValue::kUInt32,
         0x8000},
        {"short", gFormatArg(static_cast<short>(-2)).Value(), TFormatValue::kInt32, ~std::uint64_t{1}},
        {"int", gFormatArg(-1).Value(), TFormatValue::kInt32, ~std::uint64_t{0}},
        {"unsigned", gFormatArg(0xFFFFFFFFu).Value(), TFormatValue::kUInt32, 0xFFFFFFFF},
        {"bool", gFormatArg(true).Value(), TFormatValue::kInt32, 1},
        {"long is 64-bit", gFormatArg(-2L).Value(), TFormatValue::kInt64, ~std::uint64_t{1}},
        {"size_t", gFormatArg(std::size_t{1} << 40).Value(), TFormatValue::kUInt64, std::uint64_t{1} << 40},
        {"long long", gFormatArg(1LL << 40).Value(), TFormatValue::kInt64, std::uint64_t{1} << 40},
        {"double", gFormatArg(1.0).Value(), TFormatValue::kDouble, 0x3FF0000000000000},
    };
    for (const AdaptCase& c : numbers)
    {
        // The bits alone don't tell the rows apart: size_t and long long of 1 << 40 have the same
        // bits and differ in kind.
        EXPECT_EQ(c.value.kind, c.kind) << c.name;
        EXPECT_EQ(c.value.bits, c.bits) << c.name;
    }

    // A CStringU is read in place, after its marker.
    CStringU marked;
    // The text starts with an ASCII byte, so SetUtf8 stores a marker in front of it: five stored
    // bytes, four of them text.
    marked.SetUtf8("ab\xC3\xA9");
    // Points into the storage of marked, which must stay alive and unchanged while borrowed is
    // used.
    const TFormatArg borrowed = gFormatArg(marked);
    // Compares addresses, not characters: a copy of the text would fail here.
    EXPECT_EQ(borrowed.Value().text, marked.GetUtf8());
    // Counts bytes without the marker; the text has only three characters.
    EXPECT_EQ(borrowed.Value().length, 4u);

    // A null pointer that is passed prints as empty text, unlike a missing argument, which prints
    // "(null)". The variables give the null a character type, which a bare nullptr lacks.
    const char* nullText = nullptr;
    const char16_t* nullWide = nullptr;
    // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
    // \x80 escape.
    char array[] = "\x80"
                   "arr";
    ExpectCases({
        {"null const char*", gFormatRaw("[%s]", nullText), "[]"},
        {"null const char16_t*", gFormatRaw("[%s]", nullWide), "[]"},
        {"char array drops its marker", gFormatRaw("%s", array), "arr"},
        {"CStringA",
         gFormatRaw("%s", CStringA("\x80"
                                   "std")),
         "std"},
        {"char16_t array", gFormatRaw("%s", u"\u00E9"), "\xC3\xA9"},
        {"CStringW stops at its first zero unit", gFormatRaw("%s", CStringW(u"ab\0cd", 5)), "ab"},
        {"CStringIU", gFormatRaw("%s", CStringIU("name")), "name"},
    });
}

// The stored bytes of gFormat results, marker included.
TEST(Format, ResultIsMarkedWhenItHoldsAHighByte)
{
    CStringU markedFormat;
    markedFormat.SetUtf8("abc %d");
    // Without a marker on the format, the row that shows it is not carried over would prove
    // nothing.
    ASSERT_TRUE(markedFormat.IsMarked());
    CStringU markedArg;
    // Text whose first byte is high gets no marker from SetUtf8, so this holds C3 A9 alone;
    // markedChars has a marker written out in front of the same two bytes.
    markedArg.SetUtf8("\xC3\xA9");
    const char* markedChars = "\x80\xC3\xA9";

    struct MarkCase
    {
        const char* name;
        CStringU result;
        std::string stored;
    };
    // The marker is added when a high byte comes before the first zero and the first byte is
    // ASCII. Whether the high byte is valid UTF-8 plays no part, as "x\xE9" shows.
    const std::vector<MarkCase> cases = {
        {"ASCII stays plain", gFormat("%ld error(s), %ld warning(s)", 2, 0), "2 error(s), 0 warning(s)"},
        {"a marked format does not carry over", gFormat(markedFormat, 1), "abc 1"},
        {"high first byte stored as it is", gFormat("%s", markedChars), "\xC3\xA9"},
        {"CStringU argument", gFormat("%s", markedArg), "\xC3\xA9"},
        {"wide argument after ASCII gets the marker", gFormat(" %s", CStringW(u"\u00E9")),
         Bytes({0x80, ' ', 0xC3, 0xA9})},
        {"%c of 0xE9 marks an invalid byte", gFormat("x%c", '\xE9'), Bytes({0x80, 'x', 0xE9})},
        {"%c of 0 ends the result", gFormat("a%cb\xC3\xA9", '\0'), "a"},
        {"only bytes before a zero decide", gMarkFormatted(Bytes({'a', 0, 0xE9})), "a"},
    };
    for (const MarkCase& c : cases)
        EXPECT_EQ(c.result.Stored(), c.stored) << c.name;

    // gFormat gives what gFormatRaw followed by gMarkFormatted gives.
    EXPECT_EQ(gFormat("%s-%c", markedArg, 'z'), gMarkFormatted(gFormatRaw("%s-%c", markedArg, 'z')));
}

TEST(Format, FormatBuiltWithAFormatFillsLater)
{
    // An argument's text is not scanned for conversions, so "%6ld" survives the first call and is
    // filled by the second, which pads 42 to six places.
    const CStringU built = gFormat("value: %s;", "%6ld");
    EXPECT_EQ(built.Stored(), "value: %6ld;");
    EXPECT_EQ(gFormat(built, 42).Stored(), "value:     42;");

    // Yields "%c%s (%s)|%%": the "%%" passed as an argument stays doubled here and becomes a
    // single '%' in the next call.
    const CStringU piece = gFormat("%s|%s", "%c%s (%s)", "%%");
    EXPECT_EQ(gFormat(piece, 'A', "b", "c").Stored(), "Ab (c)|%");
}

TEST(Format, WideResultAndSetFormat)
{
    EXPECT_EQ(gFormatWide(" %g%%", 5.0), u" 5%");
    EXPECT_EQ(gFormatWide("%s", CStringW(u"\u00E9t\u00E9")), u"\u00E9t\u00E9");

    CStringU s("x=%d");
    // The string is format and destination at once, and in the next call both arguments as well,
    // so the result has to be complete before the old text is replaced.
    s.SetFormat(s, 5);
    EXPECT_EQ(s.Stored(), "x=5");
    s.SetFormat("[%s|%s]", s, s);
    EXPECT_EQ(s.Stored(), "[x=5|x=5]");

    // SetFormat keeps what follows an embedded zero; the marker rule reads up to it.
    s.SetFormat("a%c\xC3\xA9", '\0');
    // No marker, since only the 'a' stands before the zero; gFormat would have dropped the bytes
    // after it.
    EXPECT_EQ(s.Stored(), Bytes({'a', 0, 0xC3, 0xA9}));
    s.SetFormat("a%s", "\xC3\xA9");
    EXPECT_EQ(s.Stored(), Bytes({0x80, 'a', 0xC3, 0xA9}));
}

// Where the dialect agrees with standard C, floating text matches the C library's in the
// "C" locale, including precisions past a double's exact expansion.
TEST(Format, FloatingTextMatchesTheCLibrary)
{
    // The smallest double, 4.9e-324, has 1074 decimals when written out exactly, so %.1100f and
    // %.1500f also check the zeros that follow them.
    const char* formats[] = {"%f",      "%e",      "%g",       "%#g",     "%.0f",     "%.0e",    "%.0g",
                             "%#.0g",   "%.17g",   "%.3e",     "%+12.4f", "%-12.3g|", "%012.3e", "%.1100f",
                             "%.1500f", "%.1200e", "%#.1200g", "%.1200g", "%.40a",    "%#.0a",   "%A"};
    // Chosen for the edges: a signed zero, 2.5 as an exact tie for %.0f, and the smallest and
    // largest finite doubles.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             0.1,
                             2.5,
                             123456789.0,
                             1e-5,
                             1e-300,
                             4.9e-324,
                             1.7976931348623157e308,
                             -6.02214076e23,
                             0.000123456};
    // Must come before the setlocale call, or it would save "C" instead of the setting to be
    // restored.
    LocaleGuard guard;
    std::setlocale(LC_ALL, "C");
    // Room for the longest text: the largest double under %.1500f has 309 digits, a point and 1500
    // decimals, 1810 characters. snprintf would cut anything longer than the buffer and the
    // comparison would fail.
    std::vector<char> expected(4096);
    for (const char* format : formats)
        for (double value : values)
        {
            // The format is not a literal here, so each entry of the list has to take exactly one
            // double and no '*'.
            std::snprintf(expected.data(), expected.size(), format, value);
            EXPECT_EQ(gFormatRaw(format, value), expected.data()) << format << " of " << value;
        }
}

std::string FormatNumbers()
{
    // Covers both things a locale can change: the decimal point in %g, %f and %e, and digit
    // grouping in numbers long enough to be grouped.
    return gFormatRaw("%g %.2f %e %d %I64u", 0.5, 1234.5, 1.5, 1234567, std::uint64_t{1234567});
}
const char* const kNumbersText = "0.5 1234.50 1.500000e+00 1234567 1234567";

// Under this facet a C++ stream would write 1234567 as 1.234.567 and 0.5 as 0,5. The grouping
// string holds the byte value 3, a group size, not the digit '3'.
struct CommaNumpunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(Format, NumbersIgnoreTheCppGlobalLocale)
{
    LocaleGuard guard;
    // The new locale owns the facet and deletes it with its last copy, so there is no delete here.
    std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    EXPECT_EQ(FormatNumbers(), kNumbersText);
}

TEST(Format, NumbersIgnoreACommaDecimalCLocale)
{
    LocaleGuard guard;
    // Which locales are installed, and how their names are spelled, differs between systems, so
    // several are tried.
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                "de_DE",       "fr_FR",      "nl_NL.UTF-8", "ru_RU.UTF-8"};
    bool isCommaLocale = false;
    // setlocale returns null for a locale that is not installed and changes nothing. One that
    // loads but has no decimal comma is passed over as well.
    for (const char* name : candidates)
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',')
        {
            isCommaLocale = true;
            break;
        }
    // With a decimal point in force the check below would pass without testing anything, so the
    // test reports a skip instead. The skip returns from the test, and the guard still restores
    // the locales.
    if (!isCommaLocale)
        GTEST_SKIP() << "no comma-decimal locale is installed";
    EXPECT_EQ(FormatNumbers(), kNumbersText);
}

} // namespace
