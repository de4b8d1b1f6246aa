// Thresholds and tolerances as texts, through the program's own formatter and scanners.
#include "setupui/PageNumbers.h"

#include "strings/Format.h"
#include "util/EngineeringScan.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{

// True when the text is not empty and holds only the digits 0 to 9 and at most one '.';
// a lone "." passes (and reads as 0).
bool gIsPlainDecimal(const char* text, std::size_t length)
{
    if (length == 0)
        return false;
    bool hasPoint = false;
    for (std::size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        if (c == '.' && !hasPoint)
            hasPoint = true;
        else if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

CStringU gFormatThreshold(double value)
{
    return gFormat(CStringU("%#g"), value);
}

double gReadThreshold(const CStringU& text)
{
    return gParseEngineeringNumber(text.ToWide());
}

bool gIsAcceptedThreshold(double value)
{
    return std::isfinite(value) && value >= 0.0;
}

CStringU gFormatTolerance(double value)
{
    // NOTE: the formatter grows its text as needed, so a value far outside 0 to 100 read
    // from a setup file (1e20 has 25 characters here) shows whole.
    return gFormat(CStringU("%.*f"), 3, value);
}

std::optional<double> gReadTolerance(const CStringU& text)
{
    // A plain decimal is ASCII, so the first characters are the first bytes; a text that
    // holds other characters among them is refused by the test below anyway.
    const std::size_t length = static_cast<std::size_t>(std::min(text.GetByteLength(), kToleranceReadLength));
    const char* digits = text.GetUtf8();
    if (!gIsPlainDecimal(digits, length))
        return std::nullopt;
    double value = 0.0;
    // std::from_chars reads the C locale's form whatever the process locale; a lone "."
    // is no number for it and stays 0.
    std::from_chars(digits, digits + length, value);
    if (value < 0.0 || value > kMaxTolerance)
        return std::nullopt;
    return value;
}
