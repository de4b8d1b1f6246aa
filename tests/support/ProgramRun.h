// Running the program as a user or a script starts it, in a scratch folder of its own, and
// reading back what it wrote.
#pragma once

#include "platform/AddressSanitizer.h"

#include <filesystem>
#include <string>

// A new empty folder under the temporary folder, removed with everything in it at the end;
// Path() is empty when it could not be made.
class TTempFolder
{
public:
    explicit TTempFolder(const char* prefix = "zmc");
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// What a run of the program printed (standard output and error together, unless kept
// apart) and its exit status (-1 when it did not exit normally or could not be started).
struct TProgramRun
{
    int status = -1;
    std::string output;
    std::string errors; // standard error, when it was kept apart from output
};

// Whose runtime and settings folders (XDG_RUNTIME_DIR, XDG_CONFIG_HOME) a program run uses.
enum class TProgramFolders
{
    kOwn,    // folders of its own: it never meets a window instance or anyone's settings
    kCaller, // the caller's: a window test's later start meets the test's own instance
};

// Runs the program with the arguments (a shell text), in the folder when one is given,
// without a display (DISPLAY and WAYLAND_DISPLAY unset).
TProgramRun gRunProgram(const std::string& arguments, const std::filesystem::path& folder = {},
                        TProgramFolders folders = TProgramFolders::kOwn);

// gRunProgram of a file of the program (ZMC_BINARY or a copy of it) in the current folder,
// with the environment variables given ("NAME=value ...", a shell text) set for it alone.
TProgramRun gRunProgramFile(const std::filesystem::path& program, const std::string& arguments,
                            const std::string& variables = {});

// gRunProgram in the current folder with bounds on the run: it is killed once it has used
// processorSeconds of processor time (status 137 or 152), so that a run that loops is
// stopped however busy the machine is, and it may take at most megabytes of address space
// (not under AddressSanitizer, whose shadow memory takes a vast one), where an allocation
// beyond them fails. A run that waits without working is killed after kMostWaitingSeconds
// (status 137), a time that no busy machine needs for a run within the processor bound.
TProgramRun gRunProgramBounded(const std::string& arguments, int processorSeconds, int megabytes);

// gRunProgramBounded with standard error kept apart: output holds standard output alone,
// errors standard error.
TProgramRun gRunProgramBoundedApart(const std::string& arguments, int processorSeconds, int megabytes);

// The wall-clock time after which gRunProgramBounded ends a run that waits without working.
inline constexpr int kMostWaitingSeconds = 600;

// The bounds of a run of a small input for gRunProgramBounded: processor time, not wall
// time, so that a machine busy with other work never stops a run that does what it should
// (the slowest such run takes under 3 s of processor time), and address space.
#if defined(ZMC_ADDRESS_SANITIZER)
inline constexpr int kMostProcessorSeconds = 30; // the sanitizers' own cost
#else
inline constexpr int kMostProcessorSeconds = 10;
#endif
inline constexpr int kMostMegabytes = 1024;

// Whether the text holds the part.
inline bool gContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A standard output that takes nothing.
enum class TLostConsole
{
    kPipeWithoutReader, // a pipe whose reading end was closed before the program started
    kFullDevice,        // /dev/full, where every write fails for want of space
    kClosed,            // no standard output at all: the descriptor is closed
};

// gRunProgram in the current folder with its standard output as given; output holds what
// the program wrote to standard error alone.
TProgramRun gRunProgramToLostConsole(const std::string& arguments, TLostConsole console);

// The whole file as bytes; empty when it cannot be read.
std::string gReadFile(const std::filesystem::path& path);
