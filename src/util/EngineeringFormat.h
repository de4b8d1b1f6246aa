// Printing engineering numbers: a mantissa with one to three digits before the point and
// a power of ten that is a multiple of three, written as the unit scale's suffix ("k",
// "u", "MEG", ...) where the scale has one for that power, else as "e-%03d" or "e%03d".
// Digit count, unit scale and the two zero rules come from the number-format settings
// (util/EngineeringFormatSettings.h) unless the caller fixes them. The parameter listings
// print every element parameter this way.
//
// Digits come from std::to_chars, never from the C library's printf family, so that no
// locale can turn "0.5" into "0,5". A value costs one conversion of at most 348 digits and
// a few small strings; nothing is kept between calls. Infinities and NaN print as "inf",
// "-inf" and "nan".
#pragma once

#include "strings/CStringU.h"
#include "util/EngineeringFormatSettings.h"

#include <boost/logic/tribool.hpp>

// The most digits one conversion produces (a C runtime digit buffer of 349 characters
// less its terminator); larger digit counts are cut down to it.
inline constexpr unsigned kEngineeringMaxConvertedDigits = 348;

// Style codes of gFormatEngineeringStyle. Each sets one option; the others stay at:
// significant digits, not aligned, both zero rules by the setting, the default unit scale.
enum TeEngineeringStyle : int
{
    kEngineeringStyleDecimals = 0, // digits count the places after the point
    kEngineeringStyleAligned = 1,  // padded for column alignment
    kEngineeringStyleRemoveTrailingZeros = 2,
    kEngineeringStyleKeepTrailingZeros = 3,
    kEngineeringStyleRemoveZeroExponent = 4,
    kEngineeringStyleKeepZeroExponent = 5,
    kEngineeringStyleUnitScaleSi = 6, // 6 + a unit scale: 6 SI to 10 Engineering
    kEngineeringStyleUnitScaleEngineering = 10,
    kEngineeringStyleDefault = 11, // nothing set; so is every code outside 0..10
};

// The value in engineering notation.
//   digits        the digit count; 0 takes the settings' default
//   significant   true: digits counts significant digits (at least 3 are printed); false:
//                 digits counts the places after the point
//   aligned       pads the text for a column: blanks before the integer part up to three
//                 places, a blank in place of the sign of a non-negative value, the 10^0
//                 suffix kept as a blank, and blanks after it up to 9 + the converted digit
//                 count (max(digits, 3) or digits + 3)
//   removeTrailingZeros, removeZeroExponent   resolved through the settings when indeterminate
//   scale         kUnitScaleUndefined takes the settings' default
// The system's callers pass (value, 0, true, false, indeterminate, the default unit scale,
// indeterminate), which is style 11.
CStringW gFormatEngineering(double value, unsigned digits, bool significant, bool aligned,
                            boost::logic::tribool removeTrailingZeros, TeUnitScale scale,
                            boost::logic::tribool removeZeroExponent);

// The scale's suffix for a power of ten (rounded down to a multiple of 3 first): " " for
// 10^0, "k" for 10^3 and so on; null when the scale has no table (Scientific, Engineering,
// Undefined) or its table no entry for that power.
const char* gGetScaleSuffix(int power, TeUnitScale scale);
// The same in UTF-16, except that the SI entry for 10^-6 is U+03BC (micro).
const char16_t* gGetScaleSuffixW(int power, TeUnitScale scale);

// Sets the one option of a style code 0 to 10 (see TeEngineeringStyle) and leaves the
// others as they are. Codes outside 0 to 10 are a caller's error (asserted) and change nothing.
void gApplyEngineeringStyle(bool& significant, bool& aligned, boost::logic::tribool& removeTrailingZeros,
                            boost::logic::tribool& removeZeroExponent, TeUnitScale& scale, int style);

// gFormatEngineering with the defaults of the style codes and the one option of the code.
CStringW gFormatEngineeringStyle(double value, unsigned digits, int style);
// Style 11 with the settings' default digits.
CStringW gFormatEngineeringDefault(double value);
// 18 significant digits, not aligned, trailing zeros removed, SI prefixes, zero exponent
// by the setting.
CStringW gFormatEngineeringSi18(double value);

// A text of a that tells it apart from b: with the scale resolved through the settings,
// a is printed with 3, 4, ... up to 29 significant digits (trailing zeros removed, zero
// exponent by the setting) until its text differs from b's at the same count, and that
// text is returned. When a equals b, or no count up to 29 tells them apart, b is returned
// printed with 17 digits under the scale's style code.
CStringU gFormatEngineeringDistinct(double a, double b, TeUnitScale scale);

// "si", "spice", "hspice", "scientific", "engineering" for 0 to 4; "undefined" otherwise.
const char* gGetUnitScaleName(TeUnitScale scale);
// "SI", "Spice", "HSpice", "Scientific", "Engineering" for 0 to 4; "Undefined" otherwise.
const char* gGetUnitScaleTitle(TeUnitScale scale);
// The scale when it is 0 to 5; kUnitScaleUndefined for every other value.
TeUnitScale gClampUnitScale(int scale);
// Style code 6 to 10 for the scales 0 to 4, else 11.
int gGetUnitScaleStyle(TeUnitScale scale);
// The SI prefix powers without 10^0: index 0 to 15 gives -24, -21, ..., -3, 3, 6, ..., 24;
// any other index gives 0.
int gGetSiPrefixExponent(int index);

// ---- small flag helpers of the number-format options ----
// A "use the setting" flag as a three-valued option: set gives indeterminate (value 2, the
// setting decides), clear gives false (value 0).
boost::logic::tribool gSettingOrFalse(bool useSetting);
// A flag as a style code: set gives 11 (kEngineeringStyleDefault), clear 15; both codes
// set no option.
int gDefaultStyleCode(bool flag);
// A one-time latch: TestAndSet answers whether it was set before, and sets it.
class TOnceLatch
{
public:
    bool TestAndSet()
    {
        const bool wasSet = m_isSet;
        m_isSet = true;
        return wasSet;
    }

private:
    bool m_isSet = false; // set by the first TestAndSet
};

// The value with 18 significant digits in the shortest of plain and exponent form (the
// printf "%.18g" form, read with '.' whatever the locale).
CStringA gFormatDouble18(double value);
