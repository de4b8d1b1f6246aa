// Helpers of the page-rule and setup-document tests: a guard that switches the process to a
// comma-decimal locale, as the window application's translations may do, and restores the
// previous one; and the text of a CStringU for comparisons. Temporary folders come from
// support/ProgramRun.h.
#pragma once

#include "strings/CStringU.h"

#include <clocale>
#include <locale>
#include <string>

// Switches the C and C++ global locales to a comma-decimal locale when one is installed
// (IsActive tells), and restores both on destruction.
class TDecimalCommaLocale
{
public:
    TDecimalCommaLocale() : m_c(std::setlocale(LC_ALL, nullptr)), m_cpp(std::locale())
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',')
            {
                m_isActive = true;
                std::locale::global(std::locale(name));
                return;
            }
        }
        std::setlocale(LC_ALL, m_c.c_str());
    }
    ~TDecimalCommaLocale()
    {
        std::locale::global(m_cpp);
        std::setlocale(LC_ALL, m_c.c_str());
    }
    TDecimalCommaLocale(const TDecimalCommaLocale&) = delete;
    TDecimalCommaLocale& operator=(const TDecimalCommaLocale&) = delete;

    bool IsActive() const { return m_isActive; }

private:
    std::string m_c;
    std::locale m_cpp;
    bool m_isActive = false;
};

// Text of a CStringU for comparisons: its UTF-8 bytes.
inline std::string gUtf8Text(const CStringU& text)
{
    return text.GetUtf8();
}
