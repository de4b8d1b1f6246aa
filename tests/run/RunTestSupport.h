// Helpers of the run-control tests: a temporary working folder, argument vectors from UTF-8
// texts, and closing whatever run files a test left open.
#pragma once

#include "context/RunFiles.h"
#include "context/RunState.h"
#include "run/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh folder that is the working folder for the scope's lifetime; removed at the end.
class TTempWorkFolder
{
public:
    TTempWorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zmc-run-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        m_folder = pattern;
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
    }
    ~TTempWorkFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }
    TTempWorkFolder(const TTempWorkFolder&) = delete;
    TTempWorkFolder& operator=(const TTempWorkFolder&) = delete;

    const std::filesystem::path& Path() const { return m_folder; }
    std::string Under(const std::string& name) const { return (m_folder / name).string(); }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
};

// "zmc64" followed by the arguments, as UTF-16.
inline TArgumentVector gTestArguments(const std::vector<std::string>& arguments)
{
    TArgumentVector argv{u"zmc64"};
    for (const std::string& argument : arguments)
        argv.push_back(CStringU(argument.c_str()).ToWide());
    return argv;
}

// Closes every stream left in gRunFiles, without reporting; an output that would replace
// its target is discarded.
inline void gCloseTestRunFiles()
{
    for (RunFileRec& runFile : gRunFiles)
    {
        if (runFile.file != nullptr)
            gCloseStream(runFile.file, false);
        runFile.file = nullptr;
    }
}

inline std::string gReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void gWriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
