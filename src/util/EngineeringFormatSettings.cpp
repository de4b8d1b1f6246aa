// The process-wide number-format settings object and the resolution of a caller's
// tribool request against the user's setting.
#include "util/EngineeringFormatSettings.h"

bool TEngineeringFormatSettings::GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(
    boost::logic::tribool useSi) const
{
    if (boost::logic::indeterminate(useSi))
        return m_useSiSuffixInsteadOfSpice;
    return static_cast<bool>(useSi);
}

TEngineeringFormatSettings& gGetEngineeringFormatSettings()
{
    static TEngineeringFormatSettings settings;
    return settings;
}
