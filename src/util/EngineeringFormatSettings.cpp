// The process-wide number-format settings object, the resolution of a caller's request
// against the user's settings, and the clamping and reading of the digit counts.
#include "util/EngineeringFormatSettings.h"

#include "strings/AsciiChars.h"

#include <algorithm>
#include <string_view>

namespace
{

bool gIsDefiniteScale(TeUnitScale scale)
{
    return scale >= kUnitScaleSi && scale <= kUnitScaleEngineering;
}

bool gResolve(boost::logic::tribool request, bool setting)
{
    if (boost::logic::indeterminate(request))
        return setting;
    return static_cast<bool>(request);
}

// The count of a text that is an optional sign and at least one ASCII digit; false for
// any other text. The magnitude saturates far beyond every limit, so a long digit run
// neither overflows nor wraps into range.
bool gReadCount(const CStringU& text, long long& count)
{
    std::string_view digits(text.GetUtf8(), static_cast<std::size_t>(text.GetByteLength()));
    bool isNegative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
    {
        isNegative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return false;
    constexpr long long kSaturation = 1000000000;
    long long magnitude = 0;
    for (char ch : digits)
    {
        if (!gIsAsciiDigit(ch))
            return false;
        magnitude = std::min(magnitude * 10 + (ch - '0'), kSaturation);
    }
    count = isNegative ? -magnitude : magnitude;
    return true;
}

} // namespace

unsigned gClampEngineeringDigits(long long count)
{
    return static_cast<unsigned>(std::clamp<long long>(count, kEngineeringDigitsMin, kEngineeringDigitsMax));
}

unsigned gParseEngineeringDigits(const CStringU& text)
{
    long long count = kEngineeringDigitsDefault;
    if (!gReadCount(text, count))
        count = kEngineeringDigitsDefault;
    return gClampEngineeringDigits(count);
}

unsigned gClampEngineeringDecimals(long long count)
{
    return static_cast<unsigned>(
        std::clamp<long long>(count, kEngineeringDecimalsMin, kEngineeringDecimalsMax));
}

unsigned gParseEngineeringDecimals(const CStringU& text)
{
    long long count = kEngineeringDecimalsDefault;
    if (!gReadCount(text, count))
        count = kEngineeringDecimalsDefault;
    return gClampEngineeringDecimals(count);
}

TeUnitScale TEngineeringFormatSettings::GetValidEngineeringFormatUnitScale(TeUnitScale scale) const
{
    return gIsDefiniteScale(scale) ? scale : m_unitScale;
}

bool TEngineeringFormatSettings::GetValidEngineeringFormatRemoveTrailingZeroes(
    boost::logic::tribool remove) const
{
    return gResolve(remove, m_removeTrailingZeroes);
}

bool TEngineeringFormatSettings::GetValidEngineeringFormatRemoveZeroExponents(
    boost::logic::tribool remove) const
{
    return gResolve(remove, m_removeZeroExponents);
}

bool TEngineeringFormatSettings::GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(
    boost::logic::tribool useSi) const
{
    return gResolve(useSi, m_useSiSuffixInsteadOfSpice);
}

void TEngineeringFormatSettings::SetDefaultEngineeringFormatUnitScale(TeUnitScale scale)
{
    if (gIsDefiniteScale(scale))
        m_unitScale = scale;
}

TEngineeringFormatSettings& gGetEngineeringFormatSettings()
{
    static TEngineeringFormatSettings settings;
    return settings;
}
