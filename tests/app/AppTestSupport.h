// Helpers of the window application's display-free tests: a settings store of the test's
// own for the scope's lifetime, the application's windows without a verification window, and what it takes to
// hold a run's outputs against those of the same comparison run from the command line.
#pragma once

#include "app/RunHosting.h"
#include "run/CommandLine.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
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

// A file a run wrote, as runs of the same comparison agree on it: without its first line
// (the header, which names the setup and the time in a window or queue run), without the
// run time, and with the program's path taken off the echoed command line.
inline std::string gComparableOutput(const std::filesystem::path& file)
{
    std::istringstream lines(gReadFile(file));
    std::string kept;
    std::string line;
    std::getline(lines, line);
    bool isCommandLine = false;
    while (std::getline(lines, line))
    {
        if (isCommandLine)
            line = line.substr(line.find(' ') + 1);
        isCommandLine = line == "Command line:";
        if (!line.starts_with("Run time:"))
            kept += line + "\n";
    }
    return kept;
}

// The arguments of an engine argument vector after the program name, as single-quoted
// shell words.
inline std::string gShellWords(const TArgumentVector& argv)
{
    std::string words;
    for (std::size_t i = 1; i < argv.size(); ++i)
    {
        std::string quoted = "'";
        for (const char c : std::string(gToUtf8(argv[i])))
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        words += quoted + "' ";
    }
    return words;
}

// The application's windows without a verification window of their own: the recording
// window services stand for it.
class TNoWindows : public TRunWindows
{
public:
    TVerificationWindow* VerificationWindow() override { return nullptr; }
    bool IsOwnWindowActive() override { return true; }
    void ShowMainWindow() override {}
    IEditorDocuments& EditorDocuments() override { return m_documents; }

private:
    class TNoDocuments : public IEditorDocuments
    {
    public:
        bool FindOpenDocument(const CStringU&, bool&) override { return false; }
        void CloseDocument(const CStringU&) override {}
    } m_documents;
};
