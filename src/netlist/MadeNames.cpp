// Made names kept apart from written ones. See MadeNames.h.
#include "netlist/MadeNames.h"

bool TMadeNames::Reserve(std::string_view name)
{
    return m_filed.emplace(name).second;
}

bool TMadeNames::IsTaken(const std::string& name) const
{
    return (!m_filed.empty() && m_filed.find(name) != m_filed.end()) ||
           (m_isTakenElsewhere && m_isTakenElsewhere(name));
}

const std::string* TMadeNames::Filed(std::string_view name) const
{
    const auto found = m_filed.find(name);
    return found != m_filed.end() ? &*found : nullptr;
}

std::string TMadeNames::Make(const std::string& name)
{
    if (!IsTaken(name))
        return name;
    // NOTE: the names below the suffix taken last time are taken still: nothing is ever
    // unfiled, and what is taken elsewhere stays so while a caller makes names.
    std::int64_t& suffix = m_lastSuffix.try_emplace(name, 1).first->second;
    std::string made;
    for (;; ++suffix)
    {
        made.assign(name).append(1, kMadeNameMark).append(std::to_string(suffix));
        if (!IsTaken(made))
            return made;
    }
}

std::string TMadeNames::MakeNumbered(std::string_view prefix, std::int64_t& next,
                                     const TPassedOver& passedOver)
{
    std::string made;
    for (;; ++next)
    {
        made.assign(prefix).append(std::to_string(next));
        if (!IsTaken(made))
            break;
        if (passedOver)
            passedOver(made);
    }
    ++next;
    return made;
}

void TMadeNames::Clear()
{
    m_filed.clear();
    m_lastSuffix.clear();
}
