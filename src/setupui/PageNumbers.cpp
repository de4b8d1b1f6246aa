// Thresholds and tolerances as texts, through the program's own formatter and scanners.
#include "setupui/PageNumbers.h"

#include "strings/Format.h"
#include "ui/AppText.h"
#include "util/EngineeringScan.h"

#include <charconv>
#include <cmath>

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
    const CStringW head = text.ToWide().substr(0, static_cast<std::size_t>(kToleranceReadLength));
    if (!gIsUnsignedDecimal(head))
        return std::nullopt;
    // Only digits and '.' remain, so the bytes are ASCII.
    const std::string digits = CStringU(head).GetRaw();
    double value = 0.0;
    // std::from_chars reads the C locale's form whatever the process locale; a lone "."
    // is no number for it and stays 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value < 0.0 || value > kMaxTolerance)
        return std::nullopt;
    return value;
}
