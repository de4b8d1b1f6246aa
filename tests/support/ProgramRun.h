// Running the program as a user or a script starts it, in a scratch folder of its own, and
// reading back what it wrote.
#pragma once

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

// What a run of the program printed (standard output and error together) and its exit
// status (-1 when it did not exit normally or could not be started).
struct TProgramRun
{
    int status = -1;
    std::string output;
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

// gRunProgram in the current folder with bounds on the run: it is killed after seconds of
// processor time, or after 60 times as many seconds of wall-clock time (a status above 128
// either way), and it may take at most megabytes of address space (not under
// AddressSanitizer, whose shadow memory takes a vast one), where an allocation beyond them
// fails.
TProgramRun gRunProgramBounded(const std::string& arguments, int seconds, int megabytes);

// The whole file as bytes; empty when it cannot be read.
std::string gReadFile(const std::filesystem::path& path);
