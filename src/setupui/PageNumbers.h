// The numbers of the setup pages as texts: parasitic thresholds and device-parameter
// tolerances, shown and read without the process locale. The window application sets a
// locale for its translations; a threshold must still show as "1.00000" and a tolerance as
// "5.000" there, and "0.5" typed on a comma-decimal desktop still reads as one half. Every
// function here goes through the program's own formatter and scanners, never through printf
// or strtod.
#pragma once

#include "strings/CStringU.h"

#include <optional>

// The highest tolerance the Device Parameters page accepts, in percent; the lowest is 0.
inline constexpr double kMaxTolerance = 100.0;
// The characters of a tolerance text the page reads; the rest is ignored.
inline constexpr std::int64_t kToleranceReadLength = 7;

// A threshold as the Parasitics page shows it: "%#g", six significant digits with trailing
// zeros and the point kept (1 gives "1.00000", 1e-15 gives "1.00000e-15").
CStringU gFormatThreshold(double value);

// A typed threshold: the engineering number at the start of the text, with the scale
// suffixes of the user's number-format setting ("1k" is 1000). A text that does not start
// with a number, the empty text included, reads as 0.
double gReadThreshold(const CStringU& text);

// True when a threshold value may be stored: a finite number of at least 0.
bool gIsAcceptedThreshold(double value);

// A tolerance as the Device Parameters page shows it: three decimals ("5.000"), however
// large the value a setup file holds.
CStringU gFormatTolerance(double value);

// A typed tolerance: the first kToleranceReadLength characters of the text, accepted when
// they are a plain unsigned decimal (digits and at most one '.', nothing else) whose value
// lies from 0 to kMaxTolerance. Nothing for a refused text, the empty text included.
std::optional<double> gReadTolerance(const CStringU& text);
