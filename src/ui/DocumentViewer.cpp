// The desktop viewer: xdg-open started with posix_spawnp and waited for on a thread.
#include "ui/DocumentViewer.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

TDocumentViewer* gRegisteredViewer = nullptr;

// The exit status of a waited-for process, a signal counted as the shell counts it.
int gExitStatus(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return 1;
}

} // namespace

bool TDesktopViewer::Open(const CStringU& path, CStringU& error, TEnded ended)
{
    std::string program(m_program);
    std::string target = path.GetRaw();
    std::vector<char*> argv{program.data(), target.data(), nullptr};
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (result != 0)
    {
        error = CStringU((program + ": " + std::strerror(result)).c_str());
        return false;
    }
    // NOTE: the starter may stay until the viewer it started ends (xdg-open does on a desktop
    // it does not know), so it is waited for away from the caller's thread.
    std::thread(
        [pid, ended = std::move(ended)]
        {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0)
            {
                if (errno != EINTR)
                    return;
            }
            if (ended)
                ended(gExitStatus(status));
        })
        .detach();
    return true;
}

TDocumentViewer& gDocumentViewer()
{
    static TDesktopViewer desktop;
    return gRegisteredViewer ? *gRegisteredViewer : desktop;
}

TDocumentViewer* gSetDocumentViewer(TDocumentViewer* viewer)
{
    TDocumentViewer* previous = gRegisteredViewer;
    gRegisteredViewer = viewer;
    return previous;
}
