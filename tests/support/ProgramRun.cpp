// Scratch folders and program runs for the tests that start the program; see ProgramRun.h.
#include "support/ProgramRun.h"

#include "platform/AddressSanitizer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// The shell command that runs the program (the file program) as gRunProgram says, after the
// shell text bounds (empty, or commands that end with a blank and take the program's command
// as their operand), with its runtime and settings folders in home for TProgramFolders::kOwn
// and the environment variables ("NAME=value ..." or empty).
std::string gProgramCommand(const std::string& bounds, const std::string& arguments, const fs::path& folder,
                            TProgramFolders folders, const TTempFolder& home,
                            const std::string& program = ZMC_BINARY, const std::string& variables = {})
{
    // NOTE: without a display, as on a build machine: an engine command line must not need
    // one, and a window start must say that it cannot open its window instead of opening it.
    const std::string own = home.Path().string();
    const std::string ownFolders = folders == TProgramFolders::kOwn
                                       ? "XDG_RUNTIME_DIR='" + own + "' XDG_CONFIG_HOME='" + own + "' "
                                       : "";
    std::string command = bounds + "env -u DISPLAY -u WAYLAND_DISPLAY " + ownFolders + variables + " '" +
                          program + "' " + arguments;
    if (!folder.empty())
        command = "cd '" + folder.string() + "' && " + command;
    return command;
}

// How a program run's standard error is taken.
enum class TStandardError
{
    kWithOutput, // into the same pipe as standard output
    kApart,      // into a file of its own, read back into TProgramRun::errors
};

// Runs the program as gRunProgram says, after the shell text bounds (see gProgramCommand).
TProgramRun gRunProgramAfter(const std::string& bounds, const std::string& arguments, const fs::path& folder,
                             TProgramFolders folders,
                             TStandardError standardError = TStandardError::kWithOutput,
                             const std::string& program = ZMC_BINARY, const std::string& variables = {})
{
    const TTempFolder home("zmc-run-home");
    const fs::path errorsFile = home.Path() / "standard-error.txt";
    const std::string redirect =
        standardError == TStandardError::kApart ? " 2>'" + errorsFile.string() + "'" : " 2>&1";
    const std::string command =
        gProgramCommand(bounds, arguments + redirect, folder, folders, home, program, variables);
    TProgramRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (standardError == TStandardError::kApart)
        run.errors = gReadFile(errorsFile);
    return run;
}

// The shell text that bounds a run as gRunProgramBounded says.
std::string gBoundsText(int processorSeconds, int megabytes)
{
    std::string bounds = "ulimit -t " + std::to_string(processorSeconds) + " && ";
#if !defined(ZMC_ADDRESS_SANITIZER)
    bounds += "ulimit -v " + std::to_string(megabytes * 1024) + " && ";
#else
    (void)megabytes;
#endif
    return bounds + "timeout -s KILL " + std::to_string(kMostWaitingSeconds) + " ";
}

} // namespace

TProgramRun gRunProgram(const std::string& arguments, const fs::path& folder, TProgramFolders folders)
{
    return gRunProgramAfter("", arguments, folder, folders);
}

TProgramRun gRunProgramFile(const fs::path& program, const std::string& arguments,
                            const std::string& variables)
{
    return gRunProgramAfter("", arguments, {}, TProgramFolders::kOwn, TStandardError::kWithOutput,
                            program.string(), variables);
}

TProgramRun gRunProgramBounded(const std::string& arguments, int processorSeconds, int megabytes)
{
    return gRunProgramAfter(gBoundsText(processorSeconds, megabytes), arguments, {}, TProgramFolders::kOwn);
}

TProgramRun gRunProgramBoundedApart(const std::string& arguments, int processorSeconds, int megabytes)
{
    return gRunProgramAfter(gBoundsText(processorSeconds, megabytes), arguments, {}, TProgramFolders::kOwn,
                            TStandardError::kApart);
}

TProgramRun gRunProgramToLostConsole(const std::string& arguments, TLostConsole console)
{
    const TTempFolder home("zmc-run-home");
    const std::string command = gProgramCommand("", arguments, {}, TProgramFolders::kOwn, home);
    TProgramRun run;
    int errors[2];
    int output[2] = {-1, -1};
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return run;
    if (console == TLostConsole::kPipeWithoutReader && ::pipe2(output, O_CLOEXEC) == 0)
        ::close(output[0]);
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Only calls that are safe between fork and exec.
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[1]);
        if (console == TLostConsole::kPipeWithoutReader)
            ::dup2(output[1], STDOUT_FILENO);
        else if (console == TLostConsole::kFullDevice)
        {
            const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            ::dup2(full, STDOUT_FILENO);
        }
        else
            ::close(STDOUT_FILENO);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errors[1]);
    if (output[1] >= 0)
        ::close(output[1]);
    if (child < 0)
    {
        ::close(errors[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) != 0;)
    {
        if (n > 0)
            run.output.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(errors[0]);
    int raw = 0;
    while (::waitpid(child, &raw, 0) < 0 && errno == EINTR)
        ;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string gReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
