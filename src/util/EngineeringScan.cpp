// The engineering-number scanners of both widths, the SPICE and SI suffix tables, and the
// suffix helpers. One template serves the 8-bit and the 16-bit text; a number costs one
// pass over its characters and at most nine multiplications for its power of ten.
//
// NOTE: the value is built from our own digit accumulation and power table rather than
// strtod, so that no locale can change how "0.5" reads; the price is that a result may
// differ from the correctly rounded one in the last bit for exponents beyond 10^22, and
// that scaling underflows to zero a little before the smallest subnormal double.
#include "util/EngineeringScan.h"

#include "strings/AsciiChars.h"
#include "util/EngineeringFormatSettings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace
{

// 10^(2^i) for i = 0 to 8: any 10^k with k <= 511 is the product of the entries for the
// bits set in k.
constexpr double kPowersOfTen[9] = {1e1, 1e2, 1e4, 1e8, 1e16, 1e32, 1e64, 1e128, 1e256};
constexpr std::int64_t kMaxExponent = 511;
// The mantissa keeps this many digits; further digits only move the decimal exponent.
constexpr int kMaxMantissaDigits = 18;
// Exponent digits saturate here, far beyond any limit, so that accumulating them never
// overflows whatever their count.
constexpr std::int64_t kExponentDigitsCap = 1000000000;
constexpr double kFeetFactor = 0.305;  // "ft": feet in metres, as the SPICE tools round it
constexpr double kMilFactor = 2.54e-5; // "mil": a thousandth of an inch in metres
constexpr char16_t kMicroSign = 0x03BC;

// A suffix read at a position: its power of ten, its factor and how many characters it
// takes (0: no suffix).
struct TSuffix
{
    int power = 0;
    double factor = 1.0;
    int length = 0;
};

constexpr TSuffix gPowerSuffix(int power, int length)
{
    return TSuffix{power, 1.0, length};
}

constexpr TSuffix gFactorSuffix(double factor, int length)
{
    return TSuffix{0, factor, length};
}

// A character as its unsigned code, so that 8-bit text above 0x7F never looks negative.
template <class Ch> unsigned gCodeUnit(Ch ch)
{
    return static_cast<std::make_unsigned_t<Ch>>(ch);
}

// The unit with ASCII case folded, as the suffix letters compare.
template <class Ch> unsigned gFoldedUnit(Ch ch)
{
    return gAsciiToLower(gCodeUnit(ch));
}

// The suffix forms both sets share: "%", FT (feet), MEG, MIL (as MI) and X, letters in
// either case. A character after the first is read only when the one before it matched,
// so the terminator is never passed.
template <class Ch> bool gReadSharedForm(const Ch* p, TSuffix& suffix)
{
    switch (gFoldedUnit(p[0]))
    {
    case '%':
        suffix = gPowerSuffix(-2, 1);
        return true;
    case 'f':
        if (gFoldedUnit(p[1]) != 't')
            return false;
        suffix = gFactorSuffix(kFeetFactor, 2);
        return true;
    case 'm':
        if (gFoldedUnit(p[1]) == 'e' && gFoldedUnit(p[2]) == 'g')
            suffix = gPowerSuffix(6, 3);
        else if (gFoldedUnit(p[1]) == 'i')
            suffix = gFactorSuffix(kMilFactor, 2);
        else
            return false;
        return true;
    case 'x':
        suffix = gPowerSuffix(6, 1);
        return true;
    default:
        return false;
    }
}

template <class Ch> TSuffix gReadSpiceSuffix(const Ch* p)
{
    TSuffix suffix;
    if (gReadSharedForm(p, suffix))
        return suffix;
    switch (gFoldedUnit(p[0]))
    {
    case 'a':
        return gPowerSuffix(-18, 1);
    case 'f':
        return gPowerSuffix(-15, 1);
    case 'g':
        return gPowerSuffix(9, 1);
    case 'k':
        return gPowerSuffix(3, 1);
    case 'm':
        return gPowerSuffix(-3, 1);
    case 'n':
        return gPowerSuffix(-9, 1);
    case 'p':
        return gPowerSuffix(-12, 1);
    case 't':
        return gPowerSuffix(12, 1);
    case 'u':
        return gPowerSuffix(-6, 1);
    default:
        return TSuffix{};
    }
}

template <class Ch> TSuffix gReadSiSuffix(const Ch* p)
{
    TSuffix suffix;
    if (gReadSharedForm(p, suffix))
        return suffix;
    const int power = gGetSiSuffixExponent(static_cast<char16_t>(gCodeUnit(p[0])));
    return power == -1 ? TSuffix{} : gPowerSuffix(power, 1);
}

// 10^magnitude for 0 <= magnitude <= 511.
double gPowerOfTen(std::int64_t magnitude)
{
    double power = 1.0;
    for (int bit = 0; bit < 9; ++bit)
    {
        if ((magnitude >> bit) & 1)
            power *= kPowersOfTen[bit];
    }
    return power;
}

template <class Ch> CStringW gScan(const Ch* text, double* value, const Ch** end, bool useSi)
{
    if (!text)
    {
        if (value)
            *value = 0.0;
        return kEngineeringNotANumber;
    }
    const Ch* p = text;
    while (gIsAsciiSpace(gCodeUnit(*p)))
        ++p;
    bool negative = false;
    if (gCodeUnit(*p) == '-' || gCodeUnit(*p) == '+')
    {
        negative = gCodeUnit(*p) == '-';
        ++p;
    }

    // The mantissa: digits with at most one '.' among them.
    std::int64_t mantissa = 0;
    std::int64_t digitCount = 0;     // every digit of the run, leading zeros included
    std::int64_t integerDigits = -1; // digits before the '.'; -1 while none was seen
    std::int64_t leadingZeros = 0;   // zeros before the first non-zero digit
    int keptDigits = 0;              // digits in the mantissa, from the first non-zero one
    for (;; ++p)
    {
        if (gIsAsciiDigit(*p))
        {
            if (keptDigits < kMaxMantissaDigits)
            {
                // NOTE: a leading zero holds no digit of the value; counted among the 18 it
                // pushed the digits that matter out ("0.000000000000001209" read as 1.20f).
                const unsigned digit = gCodeUnit(*p) - '0';
                if (keptDigits == 0 && digit == 0)
                    ++leadingZeros;
                else
                {
                    mantissa = mantissa * 10 + digit;
                    ++keptDigits;
                }
            }
            ++digitCount;
        }
        else if (gCodeUnit(*p) == '.' && integerDigits < 0)
            integerDigits = digitCount;
        else
            break;
    }
    if (digitCount == 0)
    {
        if (value)
            *value = 0.0;
        return kEngineeringNotANumber;
    }
    if (integerDigits < 0)
        integerDigits = digitCount;
    // The value is the mantissa with its point after the last digit it took. A run of zeros
    // alone is zero at any exponent; it keeps the one of its first 18 digits, so that a long
    // run never reads as an exponent overflow.
    const std::int64_t digitsTaken =
        mantissa == 0 ? std::min<std::int64_t>(digitCount, kMaxMantissaDigits) : leadingZeros + keptDigits;
    std::int64_t exponent = integerDigits - digitsTaken;

    // The exponent counts only with a digit; otherwise the number ends at the 'E'.
    if (gFoldedUnit(*p) == 'e')
    {
        const Ch* q = p + 1;
        bool exponentNegative = false;
        if (gCodeUnit(*q) == '-' || gCodeUnit(*q) == '+')
        {
            exponentNegative = gCodeUnit(*q) == '-';
            ++q;
        }
        if (gIsAsciiDigit(*q))
        {
            std::int64_t digits = 0;
            for (; gIsAsciiDigit(*q); ++q)
            {
                digits = digits * 10 + (gCodeUnit(*q) - '0');
                if (digits > kExponentDigitsCap)
                    digits = kExponentDigitsCap;
            }
            exponent += exponentNegative ? -digits : digits;
            p = q;
        }
    }

    const TSuffix suffix = useSi ? gReadSiSuffix(p) : gReadSpiceSuffix(p);
    exponent += suffix.power;
    p += suffix.length;

    std::int64_t magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude > kMaxExponent)
    {
        errno = ERANGE;
        magnitude = kMaxExponent;
    }
    const double scaled = static_cast<double>(mantissa) * suffix.factor;
    const double power = gPowerOfTen(magnitude);
    double result = exponent < 0 ? scaled / power : scaled * power;
    if (negative)
        result = -result;

    if (end)
        *end = p;
    if (value)
        *value = result;
    return magnitude >= kMaxExponent ? CStringW(kEngineeringExponentOverflow) : CStringW();
}

template <class Ch> std::optional<double> gScanWhole(const Ch* text, bool useSi, TNumberTail tail)
{
    double value = 0.0;
    const Ch* end = nullptr;
    if (text == nullptr || !gScan(text, &value, &end, useSi).empty() || end == nullptr)
        return std::nullopt;
    if (tail == TNumberTail::kUnitLetters)
        while (gIsAsciiLetter(gCodeUnit(*end)))
            ++end;
    while (gIsAsciiSpace(gCodeUnit(*end)))
        ++end;
    if (*end != Ch(0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whether the user's number-format setting reads numbers with the SI prefix set.
bool gUsersSuffixSetIsSi()
{
    return gGetEngineeringFormatSettings().GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(
        boost::logic::indeterminate);
}

template <class Ch> int gScanSiSuffixAt(const Ch*& position, double* factor)
{
    const TSuffix suffix = gReadSiSuffix(position);
    if (factor)
        *factor = suffix.factor;
    if (suffix.length == 0)
    {
        --position;
        return -1;
    }
    position += suffix.length - 1;
    return suffix.power;
}

} // namespace

CStringW gScanEngineeringNumberW(const char16_t* text, double* value, const char16_t** end, bool useSi)
{
    return gScan(text, value, end, useSi);
}

CStringW gScanEngineeringNumber(const char* text, double* value, const char** end, bool useSi)
{
    return gScan(text, value, end, useSi);
}

std::optional<double> gScanWholeEngineeringNumber(const char* text, bool useSi, TNumberTail tail)
{
    return gScanWhole(text, useSi, tail);
}

std::optional<double> gScanWholeEngineeringNumberW(const char16_t* text, bool useSi, TNumberTail tail)
{
    return gScanWhole(text, useSi, tail);
}

std::optional<double> gReadWholeEngineeringNumber(const char* text, TNumberTail tail)
{
    return gScanWhole(text, gUsersSuffixSetIsSi(), tail);
}

std::optional<double> gReadWholeEngineeringNumberW(const char16_t* text, TNumberTail tail)
{
    return gScanWhole(text, gUsersSuffixSetIsSi(), tail);
}

TNodeNumber gReadNodeNumber(const char* name)
{
    TNodeNumber number;
    const std::optional<double> read = gReadWholeEngineeringNumber(name, TNumberTail::kNothing);
    if (!read)
        return number;
    number.isNumber = true;
    const double value = std::trunc(*read);
    if (!(std::fabs(value) < 2147483648.0))
        number.isTooLarge = true;
    else
        number.value = static_cast<std::int32_t>(value);
    return number;
}

int gScanSiSuffixW(const char16_t*& position, double* factor)
{
    return gScanSiSuffixAt(position, factor);
}

int gScanSiSuffix(const char*& position, double* factor)
{
    return gScanSiSuffixAt(position, factor);
}

int gGetSiSuffixExponent(char16_t ch)
{
    switch (ch)
    {
    case u'Y':
        return 24;
    case u'Z':
        return 21;
    case u'E':
    case u'e':
        return 18;
    case u'P':
        return 15;
    case u'T':
    case u't':
        return 12;
    case u'G':
    case u'g':
        return 9;
    case u'M':
        return 6;
    case u'K':
    case u'k':
        return 3;
    case u'm':
        return -3;
    case u'U':
    case u'u':
    case kMicroSign:
        return -6;
    case u'N':
    case u'n':
        return -9;
    case u'p':
        return -12;
    case u'F':
    case u'f':
        return -15;
    case u'a':
        return -18;
    case u'z':
        return -21;
    case u'y':
        return -24;
    default:
        return -1;
    }
}

double gSpiceSuffixFactor(const char16_t* position)
{
    if (!position)
        return -1.0;
    const TSuffix suffix = gReadSpiceSuffix(position);
    if (suffix.length == 0)
        return -1.0;
    const double power = gPowerOfTen(suffix.power < 0 ? -suffix.power : suffix.power);
    return suffix.power < 0 ? suffix.factor / power : suffix.factor * power;
}

CStringU gScanEngineeringNumberWU(const char16_t* text, double* value, boost::logic::tribool useSi)
{
    const bool si = gGetEngineeringFormatSettings().GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(useSi);
    return CStringU(gScanEngineeringNumberW(text, value, nullptr, si));
}

CStringU gScanEngineeringNumberU(const CStringU& text, double* value, boost::logic::tribool useSi)
{
    const CStringW wide = text.ToWide();
    return gScanEngineeringNumberWU(wide.c_str(), value, useSi);
}

double gParseEngineering(const CStringU& text, bool spiceSuffixes, TUtf8Iter* iter)
{
    return gReadNumberAtStart(
        text, iter,
        [](const char* start, const char** end, bool spice)
        {
            double value = 0.0;
            // "Not a number" leaves end at the start: nothing is consumed.
            gScanEngineeringNumber(start, &value, end, !spice);
            return value;
        },
        spiceSuffixes);
}

double gParseEngineeringNumber(const CStringW& text)
{
    // The error text is dropped: "Not a number" leaves the value at 0, an exponent
    // overflow still writes its infinite or zero value.
    double value = 0.0;
    gScanEngineeringNumberWU(text.c_str(), &value, boost::logic::indeterminate);
    return value;
}
