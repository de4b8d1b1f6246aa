// Cross-probe sending, instance discovery and tool start.
#include "results/ProbeClient.h"

#include "results/ProbePeers.h"
#include "strings/Format.h"
#include "strings/Utf8Search.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Delivers a probe to another running tool, starting one if needed. Send writes the probe to a
// file once, and from then on only its number travels: Deliver offers it to the remembered window,
// then to the one ChooseTarget finds or launches, and finally to every listed peer. Peers are
// recognised by the title they answer with and, when a document is given, by the path they report
// in a response file. The pids of started tools are shared by the whole process under a mutex, so
// that ended children can be collected later.
extern char** environ;

namespace
{

using TClock = std::chrono::steady_clock;

// The probe's target number is the index, so the order is fixed. Slots without a name hold numbers
// that gProbeTargetTool refuses.
const std::array<TProbeTargetTool, 7> kTools{{
    {nullptr, nullptr, false},
    {"Plexa", "plexa64", true},
    {"Brevix", "brevix64", true},
    {"Quenby Drumlin Scope", "Drumlin64", true},
    {nullptr, nullptr, false},
    {"Quenby Kilnor", "kilnor64", false},
    {"Ferrox", "ferrox64", true},
}};

// The tools started by this process that may not have ended yet.
std::mutex gStartedMutex;
std::vector<pid_t> gStartedTools;

// The kind is tested as well because a directory also passes the X_OK check.
bool gIsExecutableFile(const std::string& path)
{
    return gEntryKind(path) == TEntryKind::kRegular && access(path.c_str(), X_OK) == 0;
}

bool gIsAskedBeforeStart(int kind)
{
    return kind == ProbeDeviceForeground || kind == ProbeNetForeground || kind == ProbePortForeground ||
           kind == ProbePromptLaunchTargetApp;
}

// For these kinds the search only makes sure that an instance is running; Deliver then posts to
// all peers instead of the one found.
bool gIsBroadcastAfterSearch(int kind)
{
    return kind == ProbeLaunchTargetApp || kind == ProbePromptLaunchTargetApp;
}

bool gIsSearchRetried(int kind)
{
    return kind == ProbeRunTcl || kind == ProbeRunSimulation || kind == ProbeSimulationStatus;
}

std::string gTrimmed(std::string_view text)
{
    const auto isSpace = [](char ch)
    { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Polls without blocking: waitpid gives 0 while the child runs, its pid once it has ended, and -1
// when there is no such child to wait for, which counts as ended. A collected pid leaves the list
// at once, since the system may give the number to another process.
bool gHasExited(pid_t pid)
{
    int status = 0;
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    if (reaped != pid)
        return reaped < 0;
    std::lock_guard lock(gStartedMutex);
    std::erase(gStartedTools, pid);
    return true;
}

} // namespace

const TProbeTargetTool* gProbeTargetTool(int target)
{
    if (target < 0 || static_cast<std::size_t>(target) >= kTools.size() ||
        !kTools[static_cast<std::size_t>(target)].displayName)
        return nullptr;
    return &kTools[static_cast<std::size_t>(target)];
}

CStringU gProbeTitleName(int target)
{
    const TProbeTargetTool* tool = gProbeTargetTool(target);
    return tool ? CStringU((std::string(tool->displayName) + " " + kSiblingVersion).c_str()) : CStringU();
}

// The name must be the whole title or everything before one of its dashes, blanks trimmed. Each
// dash is tried because the name may hold one itself: for the name "A-B 1" and the title "A-B 1 -
// x", the first dash yields "A" and the second yields "A-B 1".
bool gTitleMatches(const CStringU& title, const CStringU& titleName)
{
    const std::string_view text(title.GetUtf8(), static_cast<std::size_t>(title.GetByteLength()));
    const std::string_view name(titleName.GetUtf8(), static_cast<std::size_t>(titleName.GetByteLength()));
    if (gTrimmed(text) == name)
        return true;
    const std::size_t firstDash = text.find('-');
    if (firstDash == 0)
        return false;
    for (std::size_t dash = firstDash; dash != std::string_view::npos; dash = text.find('-', dash + 1))
        if (gTrimmed(text.substr(0, dash)) == name)
            return true;
    return false;
}

void gReapStartedTools()
{
    std::vector<pid_t> started;
    {
        std::lock_guard lock(gStartedMutex);
        // The list is copied because gHasExited locks the same mutex and erases from the list;
        // holding the lock across the loop would deadlock.
        started = gStartedTools;
    }
    for (pid_t pid : started)
        gHasExited(pid);
}

bool TProbeClient::Post(const std::string& window, std::uint64_t number) const
{
    return gPostProbeToPeer(m_settings.folder, window, number, m_settings.peerTimeout);
}

// Getting an answer is what counts; an empty title passes here, though FindTargetInstances rejects
// it.
bool TProbeClient::IsAlive(const std::string& window) const
{
    return gAskPeerTitle(m_settings.folder, window, m_settings.peerTimeout).has_value();
}

bool TProbeClient::HandshakeAndPost(const std::string& window, std::uint64_t number) const
{
    // NOTE: an instance that keeps answering 0, or names a response file it never writes,
    // gets a bounded number of tries with a pause between them before the search takes over.
    for (int attempt = 0; attempt < m_settings.handshakeAttempts; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(m_settings.handshakePause);
        if (!IsAlive(window))
            return false;
        const std::uint32_t answer = gAskPeerLibDefs(m_settings.folder, window, m_settings.peerTimeout);
        if (answer == 0)
            continue;
        const std::string response = gResponseFilePath(m_settings.folder, answer).GetRaw();
        struct stat info
        {
        };
        if (lstat(response.c_str(), &info) != 0)
            continue;
        // Only the presence of the response file matters here; it is removed unread, so that none
        // is left behind for each handshake.
        unlink(response.c_str());
        if (Post(window, number))
            return true;
    }
    return false;
}

bool TProbeClient::Broadcast(std::uint64_t number) const
{
    // NOTE: the broadcast counts as delivered only when some instance took the file; with
    // nobody listening it is a failure, not a success.
    bool isTaken = false;
    for (const std::string& window : gListProbePeers(m_settings.folder, m_settings.ownSocket))
        isTaken = Post(window, number) || isTaken;
    return isTaken;
}

bool TProbeClient::Send(const TProbe& probe, const CStringU* document, std::string* cachedWindow)
{
    const std::uint64_t number = gWriteProbeFile(m_settings.folder, probe, m_settings.probeFileAge);
    if (number == 0)
        return false;
    // NOTE: a probe no instance took is never read: its file goes at once instead of
    // waiting for the next sender to reclaim it.
    if (Deliver(probe, document, cachedWindow, number))
        return true;
    gDeleteProbeFile(m_settings.folder, number);
    return false;
}

// The cached window is tried first, with a handshake when a document is involved. If that fails,
// the search result replaces it, so a later call given the same string starts there. A failed post
// to the found window ends the search and falls through to the broadcast.
bool TProbeClient::Deliver(const TProbe& probe, const CStringU* document, std::string* cachedWindow,
                           std::uint64_t number)
{
    if (cachedWindow && !cachedWindow->empty())
    {
        if (document ? HandshakeAndPost(*cachedWindow, number) : Post(*cachedWindow, number))
            return true;
    }
    const auto start = TClock::now();
    for (int attempt = 0; attempt < m_settings.searchAttempts; ++attempt)
    {
        const std::string window = ChooseTarget(probe, document);
        if (!window.empty())
        {
            if (gIsBroadcastAfterSearch(probe.kind))
                break;
            if (cachedWindow)
                *cachedWindow = window;
            if (Post(window, number))
                return true;
            break;
        }
        // The time limit is checked between searches only, so a search or launch under way is not
        // cut short.
        if (!gIsSearchRetried(probe.kind) || TClock::now() - start > m_settings.searchWindow)
            break;
        std::this_thread::sleep_for(m_settings.searchPause);
    }
    return Broadcast(number);
}

// An empty result means no target: an unknown tool, no instance and no permission to start one, a
// failed launch, or a choice that names no candidate. A single candidate is taken without asking;
// several are sorted by the bytes of their titles, with equal titles kept in the order found.
std::string TProbeClient::ChooseTarget(const TProbe& probe, const CStringU* document)
{
    const CStringU titleName = gProbeTitleName(probe.target);
    if (titleName.IsEmpty())
        return std::string();
    std::vector<TProbeCandidate> candidates = FindTargetInstances(titleName, document);
    if (candidates.empty())
        return probe.allowsNewProcess ? LaunchTarget(probe, titleName, document) : std::string();
    if (candidates.size() == 1)
        return candidates.front().window;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TProbeCandidate& a, const TProbeCandidate& b)
                     { return std::strcmp(a.title.GetUtf8(), b.title.GetUtf8()) < 0; });
    const std::string chosen = m_choice.ChooseTarget(candidates);
    const bool isCandidate =
        std::any_of(candidates.begin(), candidates.end(),
                    [&](const TProbeCandidate& candidate) { return candidate.window == chosen; });
    return isCandidate ? chosen : std::string();
}

// The title is checked first, so only peers of the wanted tool are asked for their document. Paths
// are compared cleaned and without regard to case; a peer that answers 0 or whose response file
// cannot be taken is left out. Without a document the title alone decides.
std::vector<TProbeCandidate> TProbeClient::FindTargetInstances(const CStringU& titleName,
                                                               const CStringU* document)
{
    const CStringU wanted = document ? gCleanPath(*document) : CStringU();
    std::vector<TProbeCandidate> candidates;
    for (const std::string& window : gListProbePeers(m_settings.folder, m_settings.ownSocket))
    {
        const std::optional<CStringU> title =
            gAskPeerTitle(m_settings.folder, window, m_settings.peerTimeout);
        if (!title || title->IsEmpty() || !gTitleMatches(*title, titleName))
            continue;
        if (document)
        {
            const std::uint32_t answer = gAskPeerLibDefs(m_settings.folder, window, m_settings.peerTimeout);
            CStringU open;
            if (answer == 0 || !gTakeResponseFile(m_settings.folder, answer, open) ||
                gUtf8CompareNoCase(gCleanPath(open).GetUtf8(), wanted.GetUtf8()) != 0)
                continue;
        }
        candidates.push_back(TProbeCandidate{window, *title});
    }
    return candidates;
}

std::string TProbeClient::ExecutablePath(const TProbeTargetTool& tool) const
{
    std::string folder = m_settings.programFolder.GetRaw();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    for (const char* suffix : {"", "d"})
        if (const std::string executable = folder + tool.executable + suffix; gIsExecutableFile(executable))
            return executable;
    return std::string();
}

// Starts nothing and goes from the cheapest test to the dearest: a look at the program folder, one
// question to the cached window, then questions to the listed peers.
bool TProbeClient::CanReach(int target, const std::string& cachedWindow)
{
    const TProbeTargetTool* tool = gProbeTargetTool(target);
    if (!tool)
        return false;
    if (tool->isStarted && !ExecutablePath(*tool).empty())
        return true;
    if (!cachedWindow.empty() && IsAlive(cachedWindow))
        return true;
    return !FindTargetInstances(gProbeTitleName(target), nullptr).empty();
}

// The executable is looked up before the user is asked, so nobody confirms a start that cannot
// happen. After the start the peers are searched repeatedly until a matching one answers, the tool
// ends or the tries run out.
std::string TProbeClient::LaunchTarget(const TProbe& probe, const CStringU& titleName,
                                       const CStringU* document)
{
    const TProbeTargetTool* tool = gProbeTargetTool(probe.target);
    if (!tool)
        return std::string();
    const std::string executable = ExecutablePath(*tool);
    if (executable.empty() || !tool->isStarted)
        return std::string();
    if (gIsAskedBeforeStart(probe.kind) &&
        !m_choice.AskToLaunch(gFormat("Launch a new instance of %s?", tool->displayName)))
        return std::string();
    // An ended child stays in the process table until it is waited for, so earlier tools are
    // collected before another is added.
    gReapStartedTools();
    // NOTE: the tool gets its arguments as a vector, never through a shell, so a document
    // path with blanks or quotes reaches it as one argument.
    std::vector<std::string> arguments{executable, "-n", "-norestore"};
    if (document && !document->IsEmpty())
        arguments.push_back(document->GetRaw());
    // These pointers lead into the strings of arguments, which must not be changed or grown until
    // posix_spawn has returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns the error number itself, so strerror gets that value and not errno.
    if (error != 0)
    {
        m_choice.ShowLaunchError(
            CStringU((std::string("CreateProcess failed: ") + "\n" + std::strerror(error)).c_str()));
        return std::string();
    }
    {
        std::lock_guard lock(gStartedMutex);
        gStartedTools.push_back(pid);
    }
    for (int attempt = 0; attempt < m_settings.launchTries; ++attempt)
    {
        const std::vector<TProbeCandidate> candidates = FindTargetInstances(titleName, document);
        if (!candidates.empty())
            return candidates.front().window;
        // NOTE: a tool that ended before its window appeared will not show one; waiting on
        // would only hold the window application still.
        if (gHasExited(pid))
            break;
        std::this_thread::sleep_for(m_settings.launchTryPause);
    }
    return std::string();
}
