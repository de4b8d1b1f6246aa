// The process-wide number-format settings that the engineering-number scanners and
// printers consult. Only the user's choice of scale suffixes is held so far: SPICE
// suffixes (K, MEG, U, ...) by default, or SI prefixes (k, M, u, ...).
#pragma once

#include <boost/logic/tribool.hpp>

class TEngineeringFormatSettings
{
public:
    // The suffix set to use for a caller's request: the request itself when it is true
    // or false, the user's setting when it is indeterminate. True means SI prefixes.
    bool GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(boost::logic::tribool useSi) const;

    // The user's setting (false: SPICE suffixes).
    bool GetUseSiSuffixInsteadOfSpice() const { return m_useSiSuffixInsteadOfSpice; }
    void SetUseSiSuffixInsteadOfSpice(bool useSi) { m_useSiSuffixInsteadOfSpice = useSi; }

private:
    bool m_useSiSuffixInsteadOfSpice = false; // the user's choice of SI prefixes over SPICE suffixes
};

// The settings object of the process, created on first use with the defaults.
TEngineeringFormatSettings& gGetEngineeringFormatSettings();
