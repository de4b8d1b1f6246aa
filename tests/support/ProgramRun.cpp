// Scratch folders and program runs for the tests that start the program; see ProgramRun.h.
#include "support/ProgramRun.h"

#include "platform/AddressSanitizer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

TTempFolder::TTempFolder(const char* prefix)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

TTempFolder::~TTempFolder()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

namespace
{

// Runs the program as gRunProgram says, after the shell text bounds (empty, or commands that
// end with a blank and take the program's command as their operand).
TProgramRun gRunProgramAfter(const std::string& bounds, const std::string& arguments, const fs::path& folder,
                             TProgramFolders folders)
{
    // NOTE: without a display, as on a build machine: an engine command line must not need
    // one, and a window start must say that it cannot open its window instead of opening it.
    const TTempFolder home("zmc-run-home");
    const std::string own = home.Path().string();
    const std::string ownFolders = folders == TProgramFolders::kOwn
                                       ? "XDG_RUNTIME_DIR='" + own + "' XDG_CONFIG_HOME='" + own + "' "
                                       : "";
    std::string command = bounds + "env -u DISPLAY -u WAYLAND_DISPLAY " + ownFolders +
                          std::string(ZMC_BINARY) + " " + arguments + " 2>&1";
    if (!folder.empty())
        command = "cd '" + folder.string() + "' && " + command;
    TProgramRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

} // namespace

TProgramRun gRunProgram(const std::string& arguments, const fs::path& folder, TProgramFolders folders)
{
    return gRunProgramAfter("", arguments, folder, folders);
}

TProgramRun gRunProgramBounded(const std::string& arguments, int seconds, int megabytes)
{
    // NOTE: the bound is processor time, which a machine busy with other work does not make
    // longer; the wall-clock bound behind it only ends a run that waits for ever, and leaves a
    // margin no load reaches.
    constexpr int kWallClockMargin = 60;
    std::string bounds = "ulimit -t " + std::to_string(seconds) + " && ";
#if !defined(ZMC_ADDRESS_SANITIZER)
    bounds += "ulimit -v " + std::to_string(megabytes * 1024) + " && ";
#else
    (void)megabytes;
#endif
    bounds += "timeout -s KILL " + std::to_string(seconds * kWallClockMargin) + " ";
    return gRunProgramAfter(bounds, arguments, {}, TProgramFolders::kOwn);
}

std::string gReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
