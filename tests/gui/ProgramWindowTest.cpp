// The program's own window start: the program loads the window application from its library
// and the application opens its windows on the display. (The other window tests link the
// window classes into their own binary; this one runs the program as a user starts it.)
#include "gui/GuiTestSupport.h"
#include "gui/ScreenPopups.h"
#include "support/ProgramRun.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

using ProgramWindowTest = TGuiTest;

TEST_F(ProgramWindowTest, TheProgramOpensTheWindowApplicationFromItsLibrary)
{
    // NOTE: runtime and settings folders of its own: it must not hand over to this test's
    // application, which is the running instance of the test's folders.
    const fs::path own = Folder() / "own";
    fs::create_directories(own);
    fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        if (text.rfind("XDG_RUNTIME_DIR=", 0) != 0 && text.rfind("XDG_CONFIG_HOME=", 0) != 0)
            variables.push_back(text);
    }
    variables.push_back("XDG_RUNTIME_DIR=" + own.string());
    variables.push_back("XDG_CONFIG_HOME=" + own.string());
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program = ZMC_BINARY;
    char* arguments[] = {program.data(), nullptr};
    const fs::path log = Folder() / "program.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);

    int status = 0;
    bool ended = false;
    const bool shown = gWaitFor(
        [&]
        {
            ended = ended || waitpid(pid, &status, WNOHANG) == pid;
            return ended || gProcessShowsAWindow(pid);
        });
    if (!ended)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(shown && !ended) << "status " << status << ": " << gReadFile(log);
}

} // namespace
