// The process-wide number-format settings that the engineering-number scanners and
// printers consult, the unit scales they print with, and the limits of the digit counts.
//
// The user's settings and their defaults:
//   suffix set for reading      SPICE suffixes (K, MEG, U, ...), not SI prefixes (k, M, u, ...)
//   digits                      4 significant digits (kept within 1..18)
//   unit scale                  SPICE (a f p n u m, k X G T), the scale that matches the
//                               default suffix set, so that a printed value reads back the same
//   remove trailing zeros       no: every requested digit is printed ("1.500k"), so columns
//                               of values keep one width and show their precision
//   remove zero exponents       yes: the Scientific and Engineering scales print 1 as
//                               "1.000" rather than "1.000e000"
// Each GetValid... member resolves a caller's request against these: a definite request
// (true, false, a real unit scale) is answered as it stands, an open one (indeterminate,
// kUnitScaleUndefined) by the user's setting. The object is in memory only; nothing here
// reads or writes a settings store.
#pragma once

#include "strings/CStringU.h"

#include <boost/logic/tribool.hpp>

// How engineering numbers print their power of ten.
enum TeUnitScale : int
{
    kUnitScaleSi = 0,          // SI prefixes y z a f p n u m, k M G T P E Z Y
    kUnitScaleSpice = 1,       // SPICE suffixes a f p n u m, k X G T
    kUnitScaleHSpice = 2,      // as SPICE, but MEG for 10^6
    kUnitScaleScientific = 3,  // one digit before the point and "e%03d"
    kUnitScaleEngineering = 4, // an exponent that is a multiple of 3, written "e%03d"
    kUnitScaleUndefined = 5,   // no scale chosen: the user's setting applies
};

// The digit count of the printer: significant digits, or digits after the point.
inline constexpr unsigned kEngineeringDigitsMin = 1;
inline constexpr unsigned kEngineeringDigitsMax = 18;
inline constexpr unsigned kEngineeringDigitsDefault = 4;
// A count of decimal places.
inline constexpr unsigned kEngineeringDecimalsMin = 0;
inline constexpr unsigned kEngineeringDecimalsMax = 17;
inline constexpr unsigned kEngineeringDecimalsDefault = 6;

// The count clamped into 1..18 (values below 1 give 1).
unsigned gClampEngineeringDigits(long long count);
// The count a text holds, clamped into 1..18: an optional sign and decimal digits, nothing
// else (no blank either); any other text, the empty one included, gives the default 4.
unsigned gParseEngineeringDigits(const CStringU& text);
// The count clamped into 0..17.
unsigned gClampEngineeringDecimals(long long count);
// As gParseEngineeringDigits, with the default 6, clamped into 0..17.
unsigned gParseEngineeringDecimals(const CStringU& text);

class TEngineeringFormatSettings
{
public:
    // ---- what the printers and scanners ask ----
    // The digit count to print with when the caller asks for 0 (the user's setting).
    unsigned GetDefaultEngineeringFormatDigits() const { return m_digits; }
    // The user's unit scale (always one of SI to Engineering).
    TeUnitScale GetDefaultEngineeringFormatUnitScale() const { return m_unitScale; }
    // The scale to use for a caller's request: the request itself when it is SI to
    // Engineering, the user's scale for kUnitScaleUndefined and every value out of range.
    TeUnitScale GetValidEngineeringFormatUnitScale(TeUnitScale scale) const;
    // The answers to a caller's tribool request: the request itself when it is true or
    // false, the user's setting when it is indeterminate.
    bool GetValidEngineeringFormatRemoveTrailingZeroes(boost::logic::tribool remove) const;
    bool GetValidEngineeringFormatRemoveZeroExponents(boost::logic::tribool remove) const;
    // True means SI prefixes.
    bool GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(boost::logic::tribool useSi) const;

    // ---- the user's settings ----
    // Stores the count clamped into 1..18.
    void SetDefaultEngineeringFormatDigits(unsigned digits) { m_digits = gClampEngineeringDigits(digits); }
    // Stores a scale from SI to Engineering; any other value leaves the setting unchanged.
    void SetDefaultEngineeringFormatUnitScale(TeUnitScale scale);
    bool GetRemoveTrailingZeroes() const { return m_removeTrailingZeroes; }
    void SetRemoveTrailingZeroes(bool remove) { m_removeTrailingZeroes = remove; }
    bool GetRemoveZeroExponents() const { return m_removeZeroExponents; }
    void SetRemoveZeroExponents(bool remove) { m_removeZeroExponents = remove; }
    // False: SPICE suffixes.
    bool GetUseSiSuffixInsteadOfSpice() const { return m_useSiSuffixInsteadOfSpice; }
    void SetUseSiSuffixInsteadOfSpice(bool useSi) { m_useSiSuffixInsteadOfSpice = useSi; }

private:
    unsigned m_digits = kEngineeringDigitsDefault; // digits printed when a caller asks for 0; 1..18
    TeUnitScale m_unitScale = kUnitScaleSpice;     // the scale for an undefined request; SI..Engineering
    bool m_removeTrailingZeroes = false;           // drop '0's at the end of the fraction
    bool m_removeZeroExponents = true;             // drop "e000" where no suffix stands for 10^0
    bool m_useSiSuffixInsteadOfSpice = false;      // the user's choice of SI prefixes over SPICE suffixes
};

// The settings object of the process, created on first use with the defaults.
TEngineeringFormatSettings& gGetEngineeringFormatSettings();
