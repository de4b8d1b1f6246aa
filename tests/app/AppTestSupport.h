// Helpers of the window application's display-free tests: a settings store of the test's
// own for the scope's lifetime.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

// Points XDG_CONFIG_HOME at a fresh folder for the scope's lifetime, so the user's settings
// are never read or written; the folder is removed and the variable restored at the end.
class TSettingsScope
{
public:
    TSettingsScope()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zmc-app-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        if (const char* value = std::getenv("XDG_CONFIG_HOME"))
            m_saved = value;
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
    }
    ~TSettingsScope()
    {
        if (m_saved)
            ::setenv("XDG_CONFIG_HOME", m_saved->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    TSettingsScope(const TSettingsScope&) = delete;
    TSettingsScope& operator=(const TSettingsScope&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::optional<std::string> m_saved;
};
