// The engineering-number printer, its scale suffix tables, the style codes and the small
// unit-scale helpers of the number-format settings.
//
// The printer works on the value's decimal digits: std::to_chars in scientific form gives
// the first N digits (correctly rounded) and the power of ten of the first one; the
// mantissa, suffix and exponent are then cut from that digit string. Texts are built in
// 8-bit ASCII and widened at the end.
#include "util/EngineeringFormat.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

namespace
{

// The suffix tables run from 10^-24 to 10^24 in steps of 10^3.
constexpr int kSuffixPowerMin = -24;
constexpr int kSuffixPowerMax = 24;
constexpr int kSuffixCount = (kSuffixPowerMax - kSuffixPowerMin) / 3 + 1;

// One column per power, 10^-24 to 10^24. An empty entry (kNone) has no suffix. The 10^0
// entry is one blank: aligned columns keep it, other texts drop it.
constexpr std::nullptr_t kNone = nullptr;
// clang-format off
constexpr std::array<const char*, kSuffixCount> kSiSuffixes = {
    "y",   "z",   "a", "f", "p", "n", "u", "m", " ", "k", "M",   "G", "T", "P",   "E",   "Z",   "Y"};
constexpr std::array<const char*, kSuffixCount> kSpiceSuffixes = {
    kNone, kNone, "a", "f", "p", "n", "u", "m", " ", "k", "X",   "G", "T", kNone, kNone, kNone, kNone};
constexpr std::array<const char*, kSuffixCount> kHSpiceSuffixes = {
    kNone, kNone, "a", "f", "p", "n", "u", "m", " ", "k", "MEG", "G", "T", kNone, kNone, kNone, kNone};

// The same in UTF-16, with the micro sign for the SI 10^-6.
constexpr std::array<const char16_t*, kSuffixCount> kSiSuffixesW = {
    u"y",  u"z",  u"a", u"f", u"p", u"n", u"\u03BC", u"m", u" ", u"k", u"M",   u"G", u"T",
    u"P",  u"E",  u"Z", u"Y"};
constexpr std::array<const char16_t*, kSuffixCount> kSpiceSuffixesW = {
    kNone, kNone, u"a", u"f", u"p", u"n", u"u",      u"m", u" ", u"k", u"X",   u"G", u"T",
    kNone, kNone, kNone, kNone};
constexpr std::array<const char16_t*, kSuffixCount> kHSpiceSuffixesW = {
    kNone, kNone, u"a", u"f", u"p", u"n", u"u",      u"m", u" ", u"k", u"MEG", u"G", u"T",
    kNone, kNone, kNone, kNone};
// clang-format on

// The largest multiple of 3 not above power (rounding towards minus infinity).
int gFloorToMultipleOf3(int power)
{
    const int remainder = ((power % 3) + 3) % 3;
    return power - remainder;
}

// The table entry of a power in one of the scale's tables, or null.
template <class Ch>
const Ch* gLookUpSuffix(int power, TeUnitScale scale, const std::array<const Ch*, kSuffixCount>& si,
                        const std::array<const Ch*, kSuffixCount>& spice,
                        const std::array<const Ch*, kSuffixCount>& hspice)
{
    const std::array<const Ch*, kSuffixCount>* table = nullptr;
    switch (scale)
    {
    case kUnitScaleSi:
        table = &si;
        break;
    case kUnitScaleSpice:
        table = &spice;
        break;
    case kUnitScaleHSpice:
        table = &hspice;
        break;
    default: // Scientific, Engineering and Undefined write exponents, not suffixes
        return nullptr;
    }
    // NOTE: the bounds are checked before rounding, so that no power near the int limits
    // overflows on its way into the table.
    if (power < kSuffixPowerMin || power > kSuffixPowerMax + 2)
        return nullptr;
    return (*table)[static_cast<std::size_t>((gFloorToMultipleOf3(power) - kSuffixPowerMin) / 3)];
}

// The first digits of a value and the power of ten of the first one, as the C runtime's
// digit conversion gives them.
struct TDigits
{
    std::string digits;      // N decimal digits, the last one rounded
    int exponent = 0;        // power of ten of the first digit
    bool isNegative = false; // the sign bit was set
};

// count (1..kEngineeringMaxConvertedDigits) digits of a finite, non-zero value.
TDigits gConvertDigits(double value, unsigned count)
{
    // Sign, one digit, point, the further digits, 'e', sign and up to 3 exponent digits.
    std::array<char, kEngineeringMaxConvertedDigits + 16> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::scientific, static_cast<int>(count - 1));
    assert(error == std::errc());
    (void)error;

    TDigits result;
    const char* p = buffer.data();
    if (*p == '-')
    {
        result.isNegative = true;
        ++p;
    }
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.')
            result.digits.push_back(*p);
    // The exponent: 'e', a sign (from_chars reads '-' but not '+') and its digits.
    if (p != end)
        ++p;
    if (p != end && *p == '+')
        ++p;
    std::from_chars(p, end, result.exponent);
    return result;
}

// "e-%03d" or "e%03d" of a power.
std::string gExponentText(int power)
{
    std::array<char, 16> buffer{};
    const unsigned magnitude = power < 0 ? 0u - static_cast<unsigned>(power) : static_cast<unsigned>(power);
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
    (void)error;
    std::string text = power < 0 ? "e-" : "e";
    const std::size_t length = static_cast<std::size_t>(end - buffer.data());
    if (length < 3)
        text.append(3 - length, '0');
    text.append(buffer.data(), end);
    return text;
}

// NOTE: the C runtime's conversion turns infinities and NaN into digit strings such as
// "1#INF" that the engineering layout then cuts into garbage ("1.#INF", "inf.m"); these
// values print as the plain words instead. An aligned text keeps its sign column and
// stands in the three places of the integer part.
std::string gNonFiniteText(double value, bool aligned)
{
    std::string text;
    if (std::isnan(value))
        text = aligned ? " nan" : "nan";
    else if (value < 0)
        text = "-inf";
    else
        text = aligned ? " inf" : "inf";
    return text;
}

CStringW gWiden(const std::string& text)
{
    return CStringW(text.begin(), text.end());
}

} // namespace

CStringW gFormatEngineering(double value, unsigned digits, bool significant, bool aligned,
                            boost::logic::tribool removeTrailingZeros, TeUnitScale scale,
                            boost::logic::tribool removeZeroExponent)
{
    const TEngineeringFormatSettings& settings = gGetEngineeringFormatSettings();
    scale = settings.GetValidEngineeringFormatUnitScale(scale);
    const bool removeTrailing = settings.GetValidEngineeringFormatRemoveTrailingZeroes(removeTrailingZeros);
    const bool removeExponent = settings.GetValidEngineeringFormatRemoveZeroExponents(removeZeroExponent);
    const bool scientific = scale == kUnitScaleScientific;
    if (digits == 0)
        digits = settings.GetDefaultEngineeringFormatDigits();
    // NOTE: the count is cut so that the converted digits fit the conversion's buffer;
    // beyond it a double has no further digits worth printing.
    digits =
        std::min(digits, significant ? kEngineeringMaxConvertedDigits : kEngineeringMaxConvertedDigits - 3);
    const unsigned converted = significant ? std::max(digits, 3u) : digits + 3;
    const std::size_t width = converted + 9;

    std::string text;
    if (!std::isfinite(value))
    {
        text = gNonFiniteText(value, aligned);
        if (aligned && text.size() < width)
            text.append(width - text.size(), ' ');
        return gWiden(text);
    }

    TDigits number;
    int lead = 1; // digits before the point: 1, 2 or 3
    if (value == 0.0)
    {
        number.digits.assign(significant ? digits : digits + 1, '0');
        number.isNegative = std::signbit(value);
    }
    else
    {
        number = gConvertDigits(value, converted);
        lead = ((number.exponent % 3) + 3) % 3 + 1;
        // Digits after the point: the value keeps exactly digits places. When rounding
        // to them carries into a new leading digit (99.996 to "100.00"), the point moves
        // one place right and the text keeps its places after the point.
        // NOTE: the places are rounded from the value itself. Rounding the converted
        // digits a second time would print 1.2496 with one place as "1.3".
        if (!significant && lead < 3)
        {
            const TDigits rounded = gConvertDigits(value, digits + static_cast<unsigned>(lead));
            assert(rounded.exponent == number.exponent || rounded.exponent == number.exponent + 1);
            number.digits = rounded.digits;
            if (rounded.exponent != number.exponent)
            {
                number.digits.push_back('0');
                ++lead;
                ++number.exponent;
            }
        }
    }
    if (scientific && lead > 1)
        lead = 1;

    const std::string integerPart = number.digits.substr(0, static_cast<std::size_t>(lead));
    std::string fraction = number.digits.substr(static_cast<std::size_t>(lead));

    std::string suffix;
    if (const char* scaleSuffix = gGetScaleSuffix(number.exponent, scale))
        suffix = scaleSuffix;
    else
    {
        int power = scientific ? number.exponent : gFloorToMultipleOf3(number.exponent);
        if (power != 0 || !removeExponent)
            suffix = gExponentText(power);
    }

    std::string pad;
    if (aligned)
        pad.assign(static_cast<std::size_t>(3 - lead), ' ');
    else if (suffix == " ")
        suffix.clear();
    const char* sign = number.isNegative ? "-" : (aligned ? " " : "");

    const char* point = ".";
    if (removeTrailing)
    {
        fraction.erase(fraction.find_last_not_of('0') + 1);
        if (fraction.empty() && !aligned)
            point = "";
    }

    text = pad + sign + integerPart + point + fraction + suffix;
    if (aligned && text.size() < width)
        text.append(width - text.size(), ' ');
    return gWiden(text);
}

const char* gGetScaleSuffix(int power, TeUnitScale scale)
{
    return gLookUpSuffix(power, scale, kSiSuffixes, kSpiceSuffixes, kHSpiceSuffixes);
}

const char16_t* gGetScaleSuffixW(int power, TeUnitScale scale)
{
    return gLookUpSuffix(power, scale, kSiSuffixesW, kSpiceSuffixesW, kHSpiceSuffixesW);
}

void gApplyEngineeringStyle(bool& significant, bool& aligned, boost::logic::tribool& removeTrailingZeros,
                            boost::logic::tribool& removeZeroExponent, TeUnitScale& scale, int style)
{
    switch (style)
    {
    case kEngineeringStyleDecimals:
        significant = false;
        break;
    case kEngineeringStyleAligned:
        aligned = true;
        break;
    case kEngineeringStyleRemoveTrailingZeros:
        removeTrailingZeros = true;
        break;
    case kEngineeringStyleKeepTrailingZeros:
        removeTrailingZeros = false;
        break;
    case kEngineeringStyleRemoveZeroExponent:
        removeZeroExponent = true;
        break;
    case kEngineeringStyleKeepZeroExponent:
        removeZeroExponent = false;
        break;
    default:
        if (style >= kEngineeringStyleUnitScaleSi && style <= kEngineeringStyleUnitScaleEngineering)
            scale = static_cast<TeUnitScale>(style - kEngineeringStyleUnitScaleSi);
        else
            assert(!"style code outside 0 to 10");
        break;
    }
}

CStringW gFormatEngineeringStyle(double value, unsigned digits, int style)
{
    bool significant = true;
    bool aligned = false;
    boost::logic::tribool removeTrailingZeros = boost::logic::indeterminate;
    boost::logic::tribool removeZeroExponent = boost::logic::indeterminate;
    TeUnitScale scale = gGetEngineeringFormatSettings().GetDefaultEngineeringFormatUnitScale();
    if (style >= kEngineeringStyleDecimals && style < kEngineeringStyleDefault)
        gApplyEngineeringStyle(significant, aligned, removeTrailingZeros, removeZeroExponent, scale, style);
    return gFormatEngineering(value, digits, significant, aligned, removeTrailingZeros, scale,
                              removeZeroExponent);
}

CStringW gFormatEngineeringDefault(double value)
{
    return gFormatEngineeringStyle(value, 0, kEngineeringStyleDefault);
}

CStringW gFormatEngineeringSi18(double value)
{
    return gFormatEngineering(value, 18, true, false, true, kUnitScaleSi, boost::logic::indeterminate);
}

CStringU gFormatEngineeringDistinct(double a, double b, TeUnitScale scale)
{
    scale = gGetEngineeringFormatSettings().GetValidEngineeringFormatUnitScale(scale);
    if (a != b)
        for (unsigned digits = 3; digits <= 29; ++digits)
        {
            const CStringW textOfA =
                gFormatEngineering(a, digits, true, false, true, scale, boost::logic::indeterminate);
            if (textOfA !=
                gFormatEngineering(b, digits, true, false, true, scale, boost::logic::indeterminate))
                return CStringU(textOfA);
        }
    return CStringU(gFormatEngineeringStyle(b, 17, gGetUnitScaleStyle(scale)));
}

const char* gGetUnitScaleName(TeUnitScale scale)
{
    switch (scale)
    {
    case kUnitScaleSi:
        return "si";
    case kUnitScaleSpice:
        return "spice";
    case kUnitScaleHSpice:
        return "hspice";
    case kUnitScaleScientific:
        return "scientific";
    case kUnitScaleEngineering:
        return "engineering";
    default:
        return "undefined";
    }
}

const char* gGetUnitScaleTitle(TeUnitScale scale)
{
    switch (scale)
    {
    case kUnitScaleSi:
        return "SI";
    case kUnitScaleSpice:
        return "Spice";
    case kUnitScaleHSpice:
        return "HSpice";
    case kUnitScaleScientific:
        return "Scientific";
    case kUnitScaleEngineering:
        return "Engineering";
    default:
        return "Undefined";
    }
}

TeUnitScale gClampUnitScale(int scale)
{
    // NOTE: a negative value is no scale either; it clamps to Undefined like one above 5.
    if (scale < kUnitScaleSi || scale > kUnitScaleUndefined)
        return kUnitScaleUndefined;
    return static_cast<TeUnitScale>(scale);
}

int gGetUnitScaleStyle(TeUnitScale scale)
{
    if (scale >= kUnitScaleSi && scale <= kUnitScaleEngineering)
        return kEngineeringStyleUnitScaleSi + static_cast<int>(scale);
    return kEngineeringStyleDefault;
}

int gGetSiPrefixExponent(int index)
{
    if (index >= 0 && index < 8)
        return -24 + 3 * index;
    if (index >= 8 && index < 16)
        return 3 * (index - 7);
    return 0;
}

boost::logic::tribool gSettingOrFalse(bool useSetting)
{
    return useSetting ? boost::logic::tribool(boost::logic::indeterminate) : boost::logic::tribool(false);
}

int gDefaultStyleCode(bool flag)
{
    return flag ? kEngineeringStyleDefault : 15;
}

CStringA gFormatDouble18(double value)
{
    // Sign, 18 digits, point, 'e', sign and 3 exponent digits; "-nan" at most otherwise.
    std::array<char, 32> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 18);
    (void)error;
    return CStringA(buffer.data(), end);
}
