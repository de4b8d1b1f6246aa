// Reading engineering numbers: a decimal number with an optional exponent and an optional
// scale suffix, in the SPICE suffix set (case-insensitive K, MEG, U, P, ...) or the SI
// prefix set (case-sensitive k, M, m, u, ...). This is the one scanner for numeric values
// read from netlists, options and setup fields.
//
// The scanners replace the C library's strtod: they accumulate at most 18 digits in a
// 64-bit integer, counted from the first non-zero digit (leading zeros, before or after
// the point, only place the point), and scale by a table of powers of ten; they never
// consult the locale, and count only ASCII characters as white space, digits, signs or
// suffix letters (the one exception is U+03BC, micro, in the SI set of the 16-bit forms).
// They allocate nothing but the returned error text and keep no state.
//
// Error texts: empty on success, "Not a number" when no digit was found (the value is
// then 0.0 and the end position is not written), "Exponent overflow" when the decimal
// exponent's magnitude reached 511 (the value is still written: infinite or zero; over
// 511, errno is also set to ERANGE).
#pragma once

#include "strings/CStringU.h"

#include <boost/logic/tribool.hpp>

#include <cstdint>
#include <optional>

// The error texts of the scanners.
inline constexpr const char16_t* kEngineeringNotANumber = u"Not a number";
inline constexpr const char16_t* kEngineeringExponentOverflow = u"Exponent overflow";

// Scans the number at the start of text (after white space). *value receives the value;
// *end, when end is not null, the first character not consumed. useSi selects the SI
// prefix set, otherwise the SPICE suffix set. A null text is not a number.
CStringW gScanEngineeringNumberW(const char16_t* text, double* value, const char16_t** end, bool useSi);
CStringW gScanEngineeringNumber(const char* text, double* value, const char** end, bool useSi);

// Reads an SI-set suffix at position (the character after a number). Returns its power of
// ten: -2 for "%", 0 for "ft" and "mil", whose effect is the factor written to *factor
// (1.0 for every other suffix, and when there is none; factor may be null); -1 when there
// is no suffix. The position is left on the last character of the suffix, or one
// character before where it started when there is none, so that the caller steps one
// character forward in either case. position must not stand at the start of its text.
int gScanSiSuffixW(const char16_t*& position, double* factor);
int gScanSiSuffix(const char*& position, double* factor);

// The SI power of ten of one prefix character (case-sensitive: M mega, m milli, ...),
// -1 when it is none.
int gGetSiSuffixExponent(char16_t ch);

// The factor of the SPICE suffix at position (letters in either case): "%" 0.01, "k"
// 1000, "meg" 1e6, "mil" 2.54e-5, ...; -1.0 when there is none.
double gSpiceSuffixFactor(const char16_t* position);

// gScanEngineeringNumberW with the suffix set resolved through the number-format settings
// (indeterminate: the user's setting); the error text as a CStringU.
CStringU gScanEngineeringNumberWU(const char16_t* text, double* value, boost::logic::tribool useSi);
// The same for a CStringU, read through its UTF-16 form.
CStringU gScanEngineeringNumberU(const CStringU& text, double* value, boost::logic::tribool useSi);

// An engineering number read from the start of a string (SPICE suffixes when
// spiceSuffixes, else SI prefixes); the iterator, when given, is left after the number.
double gParseEngineering(const CStringU& text, bool spiceSuffixes, TUtf8Iter* iter = nullptr);

// What may stand after the number in a text that must be one number.
enum class TNumberTail : int
{
    kNothing = 0,     // nothing but white space
    kUnitLetters = 1, // ASCII letters right after the number: a unit, as in "10pF", "2kohm", "0V"
};

// The value of a text that is one engineering number and nothing else: white space around
// it allowed, and after the number only what tail allows; the value finite. Nothing for
// any other text: no digit, anything else before or after the number, an exponent beyond
// the double range. A null text is no number. This is the one rule for a text read as a
// whole value (netlist values and node names, the prematch file, command-line numbers), so
// that "abc", "8[0]" or "5x1" is never taken as the number at its start.
std::optional<double> gScanWholeEngineeringNumber(const char* text, bool useSi, TNumberTail tail);
std::optional<double> gScanWholeEngineeringNumberW(const char16_t* text, bool useSi, TNumberTail tail);
// The same with the suffix set of the user's number-format setting.
std::optional<double> gReadWholeEngineeringNumber(const char* text, TNumberTail tail);
std::optional<double> gReadWholeEngineeringNumberW(const char16_t* text, TNumberTail tail);

// The node a name that is wholly a number stands for ("007", "1k", "0.4"), read by
// gReadWholeEngineeringNumber: its value truncated toward zero, 0 meaning ground.
struct TNodeNumber
{
    bool isNumber = false;   // the name is wholly a number
    bool isTooLarge = false; // the number needs more than 32 bits: it names no node number,
                             // because converting it would name some other node
    std::int32_t value = 0;  // when isNumber and not isTooLarge
};
TNodeNumber gReadNodeNumber(const char* name);

// The engine's number reader (option values, prematch entries, numeric node names): the
// number at the start of the text, read with the suffix set of the user's number-format
// setting. A text that does not start with a number gives 0; what follows the number is
// ignored; an exponent beyond the double range gives an infinite value or 0.
double gParseEngineeringNumber(const CStringW& text);
