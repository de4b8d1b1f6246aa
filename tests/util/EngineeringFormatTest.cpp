// The engineering-number printer: its texts pinned as one table of values and options
// (suffixes of each unit scale, exponents, zero, carries, alignment, the zero rules), the
// same table under comma-decimal locales, non-finite values, the settings it falls back
// on, the style codes, the distinguishing printer and the unit-scale helpers.
#include "util/EngineeringFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

namespace
{

using boost::logic::indeterminate;
using boost::logic::tribool;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The printer's texts are ASCII; anything else shows as '?' in a failure message.
std::string Narrow(const CStringW& wide)
{
    std::string text;
    // One character comes out for each UTF-16 unit, so the size checks on the result count the
    // units of the printed text.
    for (char16_t unit : wide)
        text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return text;
}

// Starts a test from the documented settings and restores the process's settings on
// every exit.
class TSettingsGuard
{
public:
    // The copy is taken in the initializer list, before the body overwrites the process's settings
    // with the defaults.
    TSettingsGuard() : m_saved(gGetEngineeringFormatSettings())
    {
        gGetEngineeringFormatSettings() = TEngineeringFormatSettings();
    }
    ~TSettingsGuard() { gGetEngineeringFormatSettings() = m_saved; }
    // Both operators reach the live settings the printer reads, not the saved copy, so a change
    // through the guard takes effect at once.
    TEngineeringFormatSettings& operator*() { return gGetEngineeringFormatSettings(); }
    TEngineeringFormatSettings* operator->() { return &gGetEngineeringFormatSettings(); }

private:
    TEngineeringFormatSettings m_saved;
};

// Restores both the C and the C++ global locale.
class TLocaleGuard
{
public:
    // A null name only asks for the current C locale. The answer is copied into a string because a
    // later setlocale call may overwrite the buffer it points to.
    TLocaleGuard() : m_c(std::setlocale(LC_ALL, nullptr)), m_cpp(std::locale()) {}
    ~TLocaleGuard()
    {
        // The order matters: installing a named C++ locale also sets the C locale, so the C locale
        // is put back last.
        std::locale::global(m_cpp);
        std::setlocale(LC_ALL, m_c.c_str());
    }

private:
    std::string m_c;
    std::locale m_cpp;
};

// A facet that makes 1234567.5 print as 1.234.567,5 through a stream using it, so a printer that
// leans on the global locale fails visibly.
struct TCommaNumpunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The grouping is a byte of value 3, meaning groups of three digits, not the character '3'.
    std::string do_grouping() const override { return "\3"; }
};

constexpr bool kSig = true;  // digits count significant digits
constexpr bool kDec = false; // digits count places after the point
constexpr bool kAlign = true;

// One call of gFormatEngineering and its text. The fields stand in the order of the arguments; the
// neighbouring flags are all bool, so two swapped values in a row would still compile.
struct TFormatCase
{
    double value;
    // A count of significant digits below 3 is raised to 3 for a value other than zero: 1234.56
    // with 1 digit prints 1.23k, while 0.0 with 1 digit prints "0.".
    unsigned digits;
    bool significant;
    // The aligned width is 9 plus the converted digits. 12.5 with 4 significant digits takes 13
    // characters; 99.996 with 2 places carries to 100.00, has 5 converted digits and takes 14.
    bool aligned;
    // Without alignment the point goes with the zeros, so 470.u becomes 470u; aligned text keeps
    // the point, as in "1." for 1.
    bool removeTrailingZeros;
    // A suffix scale whose table has no entry for the power falls back to an exponent: in SPICE
    // 1e12 is still 1.000T but 1e15 prints 1.000e015.
    TeUnitScale scale;
    // Affects only an exponent of zero: in the engineering scale 1 prints 1.000 instead of
    // 1.000e000, and other exponents stay.
    bool removeZeroExponent;
    const char* text;
};

constexpr TeUnitScale kSi = kUnitScaleSi;
constexpr TeUnitScale kSpice = kUnitScaleSpice;
constexpr TeUnitScale kHSpice = kUnitScaleHSpice;
constexpr TeUnitScale kSci = kUnitScaleScientific;
constexpr TeUnitScale kEng = kUnitScaleEngineering;

// Every option is given, so the settings play no part here.
const TFormatCase kFormatCases[] = {
    // Suffixes of the three tables; the exponent of the first digit picks the suffix.
    {1234.56, 4, kSig, false, false, kSpice, false, "1.235k"},
    {1e6, 4, kSig, false, false, kSpice, false, "1.000X"},
    {1e6, 4, kSig, false, false, kHSpice, false, "1.000MEG"},
    {1e6, 4, kSig, false, false, kSi, false, "1.000M"},
    {-2.2e-9, 4, kSig, false, false, kSpice, false, "-2.200n"},
    {12.5, 4, kSig, false, false, kSpice, false, "12.50"},
    {0.00047, 3, kSig, false, false, kSpice, false, "470.u"},
    {0.00047, 3, kSig, false, true, kSpice, false, "470u"},
    {1.5e-6, 4, kSig, false, true, kSi, false, "1.5u"},
    {2e3, 4, kSig, false, true, kSpice, false, "2k"},
    {1e-18, 4, kSig, false, false, kSpice, false, "1.000a"},
    {1e12, 4, kSig, false, false, kHSpice, false, "1.000T"},
    {1e13, 4, kSig, false, false, kSpice, false, "10.00T"},
    {1e-24, 4, kSig, false, false, kSi, false, "1.000y"},
    {999e24, 4, kSig, false, false, kSi, false, "999.0Y"},
    // Beyond a table: an exponent rounded down to a multiple of 3.
    {1e-21, 4, kSig, false, false, kSpice, false, "1.000e-021"},
    {1e15, 4, kSig, false, false, kSpice, false, "1.000e015"},
    {1e16, 4, kSig, false, false, kHSpice, false, "10.00e015"},
    {1e-25, 4, kSig, false, false, kSi, false, "100.0e-027"},
    {1e27, 4, kSig, false, false, kSi, false, "1.000e027"},
    {4.9e-324, 4, kSig, false, false, kSpice, false, "4.941e-324"},
    {1.7976931348623157e308, 4, kSig, false, false, kSpice, false, "179.8e306"},
    // Scientific: one digit before the point, the exact exponent; Engineering: multiples of 3.
    {47000, 4, kSig, false, false, kSci, false, "4.700e004"},
    {47000, 4, kSig, false, false, kEng, false, "47.00e003"},
    {-0.0047, 4, kSig, false, false, kSci, false, "-4.700e-003"},
    {0.047, 4, kSig, false, false, kEng, false, "47.00e-003"},
    {1, 4, kSig, false, false, kEng, false, "1.000e000"},
    {1, 4, kSig, false, false, kEng, true, "1.000"},
    {123, 2, kDec, false, false, kSci, false, "1.2300e002"},
    // Zero: the requested zeros, exponent 0.
    {0.0, 4, kSig, false, false, kSpice, false, "0.000"},
    {0.0, 4, kSig, false, false, kSci, false, "0.000e000"},
    {0.0, 4, kSig, false, false, kSci, true, "0.000"},
    {0.0, 4, kSig, false, true, kSpice, false, "0"},
    {0.0, 2, kDec, false, false, kSpice, false, "0.00"},
    {0.0, 1, kSig, false, false, kSpice, false, "0."},
    {-0.0, 4, kSig, false, false, kSpice, false, "-0.000"},
    // Significant digits: never fewer than 3 for a value that is not zero.
    {1234.56, 1, kSig, false, false, kSpice, false, "1.23k"},
    {1.0 / 3, 18, kSig, false, false, kSpice, false, "333.333333333333315m"},
    // Rounding carries into a new leading digit and a new power.
    {999.96, 4, kSig, false, false, kSpice, false, "1.000k"},
    {0.99999, 4, kSig, false, false, kSpice, false, "1.000"},
    {99.996, 2, kDec, false, false, kSpice, false, "100.00"},
    {-99.996, 2, kDec, false, false, kSpice, false, "-100.00"},
    {9.996, 2, kDec, false, false, kSpice, false, "10.00"},
    {999.996, 2, kDec, false, false, kSpice, false, "1.00k"},
    {0.0099996, 2, kDec, false, false, kSi, false, "10.00m"},
    // Places after the point.
    {47000, 4, kDec, false, false, kSpice, false, "47.0000k"},
    {123456, 1, kDec, false, false, kSpice, false, "123.5k"},
    {1.25, 3, kDec, false, true, kSpice, false, "1.25"},
    // Aligned: pad to three integer places, a sign column, the blank 10^0 suffix, then
    // blanks up to 9 + the converted digit count.
    {12.5, 4, kSig, kAlign, false, kSpice, false, "  12.50      "},
    {-1234.56, 4, kSig, kAlign, false, kSpice, false, "  -1.235k    "},
    {123e3, 4, kSig, kAlign, false, kSpice, false, " 123.0k      "},
    {1, 4, kSig, kAlign, true, kSpice, false, "   1.        "},
    {1e-21, 4, kSig, kAlign, false, kSpice, false, "   1.000e-021"},
    {99.996, 2, kDec, kAlign, false, kSpice, false, " 100.00       "},
    {0.0, 4, kSig, kAlign, false, kSci, false, "   0.000e000 "},
};

// Kept apart from the tests so that the same rows run under the default locale and under
// comma-decimal C++ and C locales. The expectations do not stop the loop, so one run reports every
// failing row together with its inputs.
void ExpectFormatCases()
{
    for (const TFormatCase& c : kFormatCases)
        EXPECT_EQ(Narrow(gFormatEngineering(c.value, c.digits, c.significant, c.aligned,
                                            c.removeTrailingZeros, c.scale, c.removeZeroExponent)),
                  c.text)
            << "value " << c.value << ", digits " << c.digits << (c.significant ? " significant" : " places")
            << (c.aligned ? ", aligned" : "") << ", scale " << c.scale;
}

TEST(EngineeringFormat, PrintsTheTableOfValuesAndOptions)
{
    ExpectFormatCases();
}

TEST(EngineeringFormat, PlacesAreRoundedFromTheValueNotFromRoundedDigits)
{
    // Rounding the four converted digits "1250" a second time would give "1.3".
    EXPECT_EQ(Narrow(gFormatEngineering(1.2496, 1, kDec, false, false, kSpice, false)), "1.2");
    // The same rounding after scaling: the value is 1.2496m, so the single place must come from
    // 1.2496 and not from 1.250.
    EXPECT_EQ(Narrow(gFormatEngineering(0.0012496, 1, kDec, false, false, kSpice, false)), "1.2m");
}

TEST(EngineeringFormat, TableIgnoresACommaDecimalCppGlobalLocale)
{
    const TLocaleGuard guard;
    // The new locale owns the facet and deletes it with its last reference, so there is no delete
    // here. The guard must be declared before this line to save the earlier locale.
    std::locale::global(std::locale(std::locale::classic(), new TCommaNumpunct));
    ExpectFormatCases();
}

TEST(EngineeringFormat, TableIgnoresACommaDecimalCLocale)
{
    const TLocaleGuard guard;
    // Locale names are spelled differently from system to system, so several spellings and
    // languages are tried until one works.
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                "de_DE",       "fr_FR",      "nl_NL.UTF-8", "ru_RU.UTF-8"};
    bool isCommaLocale = false;
    // setlocale returns null and changes nothing when a name is unknown. On success the locale is
    // already active, so the decimal point is checked at once and the loop stops there, leaving
    // the comma locale set for the checks below.
    for (const char* name : candidates)
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',')
        {
            isCommaLocale = true;
            break;
        }
    // The test depends on what the machine has installed, so a missing locale skips it instead of
    // failing. The skip returns from the test, and the guard still restores both locales.
    if (!isCommaLocale)
        GTEST_SKIP() << "no comma-decimal locale is installed";
    ExpectFormatCases();
    EXPECT_EQ(gFormatDouble18(0.5), "0.5");
}

TEST(EngineeringFormat, NonFiniteValuesPrintAsWordsNotDigitGarbage)
{
    struct TCase
    {
        double value;
        const char* text;
        const char* alignedText; // 4 significant digits: 13 characters
    };
    // Infinity keeps its sign and NaN loses it. The aligned forms put the minus or a blank in the
    // first column and fill up to 13 characters, 9 plus the 4 digits asked for.
    const TCase cases[] = {
        {kInf, "inf", " inf         "},
        {-kInf, "-inf", "-inf         "},
        {kNaN, "nan", " nan         "},
        {-kNaN, "nan", " nan         "},
    };
    for (const TCase& c : cases)
        for (int scale = kUnitScaleSi; scale <= kUnitScaleEngineering; ++scale)
            for (bool significant : {true, false})
                for (bool remove : {true, false})
                {
                    const TeUnitScale s = static_cast<TeUnitScale>(scale);
                    // The same flag is passed for trailing zeros and for the zero exponent;
                    // neither may touch a word, nor may the scale add a suffix or exponent.
                    EXPECT_EQ(Narrow(gFormatEngineering(c.value, 4, significant, false, remove, s, remove)),
                              c.text)
                        << "scale " << scale;
                    // This call fixes the digits as significant because alignedText is written for
                    // that width.
                    EXPECT_EQ(Narrow(gFormatEngineering(c.value, 4, true, true, remove, s, remove)),
                              c.alignedText)
                        << "scale " << scale;
                }
    EXPECT_EQ(Narrow(gFormatEngineeringSi18(-kInf)), "-inf");
    // Two NaNs never compare equal, yet their texts agree at every digit count, so the search for
    // a difference has to end by itself.
    EXPECT_EQ(gFormatEngineeringDistinct(kNaN, kNaN, kUnitScaleSi), CStringU("nan"));
    EXPECT_EQ(gFormatEngineeringDistinct(kInf, 1.0, kUnitScaleSi), CStringU("inf"));
}

TEST(EngineeringFormat, HugeDigitCountsAreCutToTheConversionBuffer)
{
    const unsigned huge = std::numeric_limits<unsigned>::max();
    // 348 significant digits: 3 before the point, 345 after it.
    const std::string significant =
        Narrow(gFormatEngineering(123456.0, huge, kSig, false, false, kSpice, false));
    // Three digits, the point, 345 places and the one-letter suffix make 350 characters.
    EXPECT_EQ(significant.size(), 3 + 1 + 345 + 1u);
    EXPECT_EQ(significant.substr(0, 8), "123.4560");
    EXPECT_EQ(significant.back(), 'k');
    // 345 places after the point, aligned to 348 + 9 characters.
    const std::string places = Narrow(gFormatEngineering(-0.5, huge, kDec, kAlign, false, kSpice, false));
    // -0.5 prints as -500 thousandths, so 3 integer digits and 345 places give the 348 converted
    // digits, and alignment adds 9.
    EXPECT_EQ(places.size(), 348 + 9u);
    EXPECT_EQ(places.substr(0, 8), "-500.000");
    // The text "-500." fills positions 0 to 4. Searching from 5 skips the 345 zeros and must stop
    // at position 350, where the suffix stands.
    EXPECT_EQ(places.find_first_not_of('0', 5), 5 + 345u);
}

TEST(EngineeringFormat, OpenOptionsFollowTheSettings)
{
    TSettingsGuard settings;
    // The documented defaults: 4 digits, SPICE, trailing zeros kept, zero exponent removed.
    EXPECT_EQ(Narrow(gFormatEngineeringDefault(1.5e6)), "1.500X");
    // A digit count of 0 asks for the setting, here 4. The zero exponent is left open too, and the
    // default removes it.
    EXPECT_EQ(Narrow(gFormatEngineering(1.5, 0, kSig, false, indeterminate, kEng, indeterminate)), "1.500");

    settings->SetDefaultEngineeringFormatDigits(6);
    settings->SetDefaultEngineeringFormatUnitScale(kUnitScaleHSpice);
    settings->SetRemoveTrailingZeroes(true);
    settings->SetRemoveZeroExponents(false);
    // Six digits would give 1.50000MEG; the setting that removes trailing zeros shortens it to
    // 1.5MEG.
    EXPECT_EQ(Narrow(gFormatEngineeringDefault(1.5e6)), "1.5MEG");
    EXPECT_EQ(
        Narrow(gFormatEngineering(1.5e6, 0, kSig, false, indeterminate, kUnitScaleUndefined, indeterminate)),
        "1.5MEG");
    EXPECT_EQ(Narrow(gFormatEngineering(1.5, 0, kSig, false, indeterminate, kEng, indeterminate)), "1.5e000");
    // A definite request wins over the setting.
    EXPECT_EQ(Narrow(gFormatEngineering(1.5e6, 0, kSig, false, false, kUnitScaleUndefined, true)),
              "1.50000MEG");
    // An explicit count of 3 wins over the setting of 6, just as the definite flags do.
    EXPECT_EQ(Narrow(gFormatEngineering(1.5, 3, kSig, false, false, kEng, true)), "1.50");
    // An out-of-range scale is no scale: the setting's.
    EXPECT_EQ(Narrow(gFormatEngineering(1.5e6, 4, kSig, false, false, static_cast<TeUnitScale>(42), false)),
              "1.500MEG");
}

TEST(EngineeringFormat, StyleCodesSetOneOptionEach)
{
    TSettingsGuard settings;
    // With Engineering as the setting, a code that names no scale prints an exponent, which sets
    // it apart from codes 6 to 8 with their suffixes.
    settings->SetDefaultEngineeringFormatUnitScale(kUnitScaleEngineering);
    struct TCase
    {
        int style;
        double value;
        const char* text;
    };
    // Code 0 counts places, 1 aligns, 2 and 3 remove or keep trailing zeros, 4 and 5 remove or
    // keep a zero exponent, and 6 to 10 choose the scale. Codes 4 and 5 use 1.5 because only an
    // exponent of zero shows them. Codes 9 and 10 use 15e6 because 1.5e6 would read the same in
    // both: e007 against e006 tells them apart. The remaining codes leave the settings in force.
    const TCase cases[] = {
        {0, 1.5e6, "1.5000e006"}, {1, 1.5e6, "   1.500e006 "}, {2, 1.5e6, "1.5e006"},
        {3, 1.5e6, "1.500e006"},  {4, 1.5, "1.500"},           {5, 1.5, "1.500e000"},
        {6, 1.5e6, "1.500M"},     {7, 1.5e6, "1.500X"},        {8, 1.5e6, "1.500MEG"},
        {9, 15e6, "1.500e007"},   {10, 15e6, "15.00e006"},     {11, 1.5e6, "1.500e006"},
        {-1, 1.5e6, "1.500e006"}, {99, 1.5e6, "1.500e006"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Narrow(gFormatEngineeringStyle(c.value, 4, c.style)), c.text) << "style " << c.style;
    // A count of 0 and code 11 leave everything to the settings, so the text must equal the
    // default printer's.
    EXPECT_EQ(Narrow(gFormatEngineeringStyle(1.5e6, 0, 11)), Narrow(gFormatEngineeringDefault(1.5e6)));

    // Applying a code changes its own option only.
    bool significant = true;
    bool aligned = false;
    tribool trailing = indeterminate;
    tribool zeroExponent = indeterminate;
    TeUnitScale scale = kUnitScaleUndefined;
    gApplyEngineeringStyle(significant, aligned, trailing, zeroExponent, scale, 8);
    EXPECT_EQ(scale, kUnitScaleHSpice);
    // Applied on top of code 8 with the same variables, so the check below also shows that neither
    // call touched the other options.
    gApplyEngineeringStyle(significant, aligned, trailing, zeroExponent, scale, 3);
    // For an open tribool the negation is open as well and does not count as true, so this passes
    // only for a definite false.
    EXPECT_TRUE(!trailing);
    EXPECT_TRUE(significant && !aligned && indeterminate(zeroExponent));
}

TEST(EngineeringFormat, Si18AndDistinctPrinters)
{
    // The distinguishing printer takes its trailing-zero rule, and an undefined scale, from the
    // settings, so the expected texts need the defaults.
    TSettingsGuard settings;
    EXPECT_EQ(Narrow(gFormatEngineeringSi18(1.5e6)), "1.5M");
    // 1.5e6 is exact in binary and shortens to 1.5M, while 1.5e-6 is not, and 18 digits bring out
    // the difference.
    EXPECT_EQ(Narrow(gFormatEngineeringSi18(1.5e-6)), "1.50000000000000004u");
    EXPECT_EQ(Narrow(gFormatEngineeringSi18(1.0 / 3)), "333.333333333333315m");

    // The first count at which the two texts differ; a's text is returned.
    EXPECT_EQ(gFormatEngineeringDistinct(1.0001, 1.0002, kUnitScaleSpice), CStringU("1.0001"));
    // Seven digits are needed, 1.000000M against 1.000001M. The text of the first value then loses
    // its zeros, so the result alone does not show how many digits it took.
    EXPECT_EQ(gFormatEngineeringDistinct(1e6, 1e6 + 1, kUnitScaleSi), CStringU("1M"));
    EXPECT_EQ(gFormatEngineeringDistinct(1.5e6, 2e6, kUnitScaleUndefined), CStringU("1.5X"));
    // Values adjacent as doubles are told apart within 17 digits.
    EXPECT_EQ(gFormatEngineeringDistinct(0.1, std::nextafter(0.1, 1.0), kUnitScaleSpice),
              CStringU("100.00000000000001m"));
    // Equal values: b with 17 digits under the scale's style (trailing zeros by the setting).
    EXPECT_EQ(gFormatEngineeringDistinct(2.5e3, 2.5e3, kUnitScaleHSpice), CStringU("2.5000000000000000k"));
}

TEST(EngineeringFormat, ScaleSuffixTables)
{
    struct TCase
    {
        int power;
        TeUnitScale scale;
        const char* suffix; // null: none
    };
    // The power is that of the first digit and is rounded down to a multiple of 3: 5 gives the
    // suffix of 3, and -1 gives that of -3, where a division cutting toward zero would give 0.
    // Each table therefore reaches two powers past its last entry, so 26 still has the SI suffix
    // of 24 and 27 has none. The extreme integers must give null as well.
    const TCase cases[] = {
        {0, kSi, " "},           {2, kSpice, " "},
        {-1, kSpice, "m"},       {-3, kHSpice, "m"},
        {5, kSi, "k"},           {6, kSpice, "X"},
        {8, kHSpice, "MEG"},     {6, kSi, "M"},
        {-6, kSi, "u"},          {-24, kSi, "y"},
        {26, kSi, "Y"},          {27, kSi, nullptr},
        {-25, kSi, nullptr},     {-18, kSpice, "a"},
        {-19, kSpice, nullptr},  {14, kHSpice, "T"},
        {15, kSpice, nullptr},   {0, kSci, nullptr},
        {3, kEng, nullptr},      {3, kUnitScaleUndefined, nullptr},
        {INT_MAX, kSi, nullptr}, {INT_MIN, kSi, nullptr},
    };
    for (const TCase& c : cases)
    {
        const char* suffix = gGetScaleSuffix(c.power, c.scale);
        if (c.suffix)
            EXPECT_STREQ(suffix, c.suffix) << c.power << " in scale " << c.scale;
        else
            EXPECT_EQ(suffix, nullptr) << c.power << " in scale " << c.scale;
    }
    // The UTF-16 tables differ only in the SI micro sign.
    EXPECT_EQ(std::u16string(gGetScaleSuffixW(-6, kSi)), u"\u03BC");
    EXPECT_EQ(std::u16string(gGetScaleSuffixW(-6, kSpice)), u"u");
    EXPECT_EQ(std::u16string(gGetScaleSuffixW(7, kHSpice)), u"MEG");
    EXPECT_EQ(gGetScaleSuffixW(-21, kHSpice), nullptr);
}

TEST(EngineeringFormat, UnitScaleHelpers)
{
    const char* names[] = {"si", "spice", "hspice", "scientific", "engineering", "undefined", "undefined"};
    const char* titles[] = {"SI", "Spice", "HSpice", "Scientific", "Engineering", "Undefined", "Undefined"};
    // Values 0 to 4 are the real scales, 5 is the undefined one and 6 lies outside the
    // enumeration; the last two must give the same answers.
    for (int scale = 0; scale <= 6; ++scale)
    {
        EXPECT_STREQ(gGetUnitScaleName(static_cast<TeUnitScale>(scale)), names[scale]);
        EXPECT_STREQ(gGetUnitScaleTitle(static_cast<TeUnitScale>(scale)), titles[scale]);
        // The style codes 6 to 10 follow the order of the scales, so reordering either side breaks
        // this sum. Without a real scale the code is 11, which sets no option.
        EXPECT_EQ(gGetUnitScaleStyle(static_cast<TeUnitScale>(scale)), scale <= 4 ? 6 + scale : 11);
    }
    EXPECT_EQ(gClampUnitScale(3), kUnitScaleScientific);
    EXPECT_EQ(gClampUnitScale(5), kUnitScaleUndefined);
    EXPECT_EQ(gClampUnitScale(6), kUnitScaleUndefined);
    EXPECT_EQ(gClampUnitScale(-1), kUnitScaleUndefined);

    // There is no entry for exponent 0: index 7 holds -3 and index 8 holds 3. A result of 0 can
    // therefore only mean an index out of range.
    const int exponents[] = {-24, -21, -18, -15, -12, -9, -6, -3, 3, 6, 9, 12, 15, 18, 21, 24};
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(gGetSiPrefixExponent(index), exponents[index]) << index;
    EXPECT_EQ(gGetSiPrefixExponent(-1), 0);
    EXPECT_EQ(gGetSiPrefixExponent(16), 0);

    // The flag helpers: both style codes print with every default.
    EXPECT_EQ(gSettingOrFalse(true).value, boost::logic::tribool::indeterminate_value);
    EXPECT_EQ(gSettingOrFalse(false).value, boost::logic::tribool::false_value);
    EXPECT_EQ(gDefaultStyleCode(true), 11);
    EXPECT_EQ(gDefaultStyleCode(false), 15);
    EXPECT_EQ(gFormatEngineeringStyle(1234.5, 4, gDefaultStyleCode(false)),
              gFormatEngineeringStyle(1234.5, 4, gDefaultStyleCode(true)));
    // The call returns the state from before it set the latch, so only the first caller sees
    // false.
    TOnceLatch latch;
    EXPECT_FALSE(latch.TestAndSet());
    EXPECT_TRUE(latch.TestAndSet());
}

TEST(EngineeringFormat, Double18UsesThePointAndTheShortestForm)
{
    const TLocaleGuard guard;
    std::locale::global(std::locale(std::locale::classic(), new TCommaNumpunct));
    // 0.1 has no exact binary form, so all 18 significant digits appear; values that are exact,
    // such as -2.5, come out short.
    EXPECT_EQ(gFormatDouble18(0.1), "0.100000000000000006");
    EXPECT_EQ(gFormatDouble18(-2.5), "-2.5");
    EXPECT_EQ(gFormatDouble18(1.0), "1");
    // The exponent form starts where 18 significant digits no longer reach the units place, and
    // for small values below 1e-4, as with the %g format of printf.
    EXPECT_EQ(gFormatDouble18(1e20), "1e+20");
    EXPECT_EQ(gFormatDouble18(1e-5), "1.00000000000000008e-05");
}

} // namespace
