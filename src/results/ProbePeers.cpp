// Sockets of the cross-probing processes: listing, requests and this process's endpoint.
#include "results/ProbePeers.h"

#include "util/DescriptorIo.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

using std::chrono::milliseconds;
using TClock = std::chrono::steady_clock;

const char kSocketSuffix[] = ".sock";

std::string gJoin(const CStringU& folder, const std::string& name)
{
    std::string path = folder.GetRaw();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

// The process number of a socket name "<pid>.sock"; 0 for any other name.
std::uint64_t gSocketNumber(const std::string& name)
{
    if (!name.ends_with(kSocketSuffix))
        return 0;
    std::uint64_t number = 0;
    const char* end = name.data() + name.size() - (sizeof kSocketSuffix - 1);
    const auto [stop, error] = std::from_chars(name.data(), end, number);
    return error == std::errc() && stop == end ? number : 0;
}

int gMillisecondsLeft(TClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - TClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60000));
}

// Reads one line (without its line feed) of at most maxBytes; none on time-out, a longer
// line or an end before the line feed.
std::optional<std::string> gReceiveLine(int fd, std::size_t maxBytes, TClock::time_point deadline)
{
    std::string line;
    for (;;)
    {
        char buffer[512];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
        {
            line.append(buffer, static_cast<std::size_t>(n));
            const std::size_t end = line.find('\n');
            if (end != std::string::npos)
                return end <= maxBytes ? std::optional(line.substr(0, end)) : std::nullopt;
            if (line.size() > maxBytes)
                return std::nullopt;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        pollfd waiting{fd, POLLIN, 0};
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && gMillisecondsLeft(deadline) > 0 &&
            poll(&waiting, 1, gMillisecondsLeft(deadline)) > 0)
            continue;
        return std::nullopt;
    }
}

// Removes a socket nobody listens on, when it still is one of this user's sockets.
void gRemoveDeadSocket(const std::string& path)
{
    struct stat info
    {
    };
    if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid())
        unlink(path.c_str());
}

} // namespace

std::vector<std::string> gListProbePeers(const CStringU& folder, const std::string& ownSocket)
{
    std::vector<std::pair<std::uint64_t, std::string>> found;
    const std::string path = folder.GetRaw();
    DIR* directory = opendir(path.c_str());
    if (!directory)
        return {};
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        const std::uint64_t number = gSocketNumber(name);
        if (number == 0 || name == ownSocket)
            continue;
        struct stat info
        {
        };
        if (lstat(gJoin(folder, name).c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
            info.st_uid == getuid())
            found.emplace_back(number, name);
    }
    closedir(directory);
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& [number, name] : found)
        names.push_back(std::move(name));
    return names;
}

void gRemoveDeadProbePeers(const CStringU& folder, const std::string& ownSocket)
{
    for (const std::string& name : gListProbePeers(folder, ownSocket))
    {
        const std::string path = gJoin(folder, name);
        sockaddr_un address{};
        if (!gFillUnixAddress(path, address))
            continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return;
        // NOTE: a live process sees a connection that ends without a request, and answers
        // nothing.
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
            errno == ECONNREFUSED)
            gRemoveDeadSocket(path);
        close(fd);
    }
}

std::optional<std::string> gAskProbePeer(const CStringU& folder, const std::string& socketName,
                                         const std::string& request, milliseconds timeout)
{
    const std::string path = gJoin(folder, socketName);
    sockaddr_un address{};
    if (request.size() > kMaxPeerRequestBytes || !gFillUnixAddress(path, address))
        return std::nullopt;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    const auto deadline = TClock::now() + timeout;
    std::optional<std::string> answer;
    if (!gConnectBefore(fd, address, deadline))
    {
        // NOTE: a socket file without a listener is a process that ended without removing
        // it; a queue still full at the deadline (EAGAIN) is a live but busy one.
        if (errno == ECONNREFUSED)
            gRemoveDeadSocket(path);
    }
    else if (gIsPeerOwnUser(fd) && gSendAllBytes(fd, request + "\n", deadline))
        answer = gReceiveLine(fd, kMaxPeerAnswerBytes, deadline);
    close(fd);
    return answer;
}

std::optional<CStringU> gAskPeerTitle(const CStringU& folder, const std::string& socketName,
                                      milliseconds timeout)
{
    const std::optional<std::string> answer = gAskProbePeer(folder, socketName, "title", timeout);
    if (!answer)
        return std::nullopt;
    CStringU title;
    title.SetUtf8(answer->c_str(), answer->size());
    return title;
}

bool gPostProbeToPeer(const CStringU& folder, const std::string& socketName, std::uint64_t number,
                      milliseconds timeout)
{
    return gAskProbePeer(folder, socketName, "probe " + std::to_string(number), timeout) == "ok";
}

std::uint32_t gAskPeerLibDefs(const CStringU& folder, const std::string& socketName, milliseconds timeout)
{
    const std::optional<std::string> answer = gAskProbePeer(folder, socketName, "libdefs", timeout);
    std::uint32_t value = 0;
    if (!answer)
        return 0;
    const auto [end, error] = std::from_chars(answer->data(), answer->data() + answer->size(), value);
    return error == std::errc() && end == answer->data() + answer->size() ? value : 0;
}

std::unique_ptr<TProbeEndpoint> TProbeEndpoint::Open(const CStringU& folder, TProbeEndpointHandler& handler,
                                                     milliseconds requestTimeLimit)
{
    std::unique_ptr<TProbeEndpoint> endpoint(new TProbeEndpoint(handler));
    endpoint->m_requestTimeLimit = requestTimeLimit;
    endpoint->m_socketName = std::to_string(getpid()) + kSocketSuffix;
    endpoint->m_socketPath = gJoin(folder, endpoint->m_socketName);
    sockaddr_un address{};
    if (folder.IsEmpty() || !gFillUnixAddress(endpoint->m_socketPath, address))
        return nullptr;
    // NOTE: the name holds this process's number, so a socket already there was left by an
    // ended process of the same number.
    gRemoveDeadSocket(endpoint->m_socketPath);
    endpoint->m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (endpoint->m_listenFd < 0 ||
        bind(endpoint->m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return nullptr;
    if (listen(endpoint->m_listenFd, 16) != 0)
    {
        unlink(endpoint->m_socketPath.c_str());
        return nullptr;
    }
    // NOTE: the sockets of processes that ended without removing theirs (a crash, a kill)
    // would otherwise stay until some search happened to meet them.
    gRemoveDeadProbePeers(folder, endpoint->m_socketName);
    return endpoint;
}

TProbeEndpoint::~TProbeEndpoint()
{
    for (const auto& [fd, waiting] : m_waiting)
        close(fd);
    if (m_listenFd < 0)
        return;
    close(m_listenFd);
    struct stat info
    {
    };
    // Only a socket this endpoint bound is removed: a failed bind leaves m_socketPath alone.
    if (!m_socketPath.empty() && lstat(m_socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        unlink(m_socketPath.c_str());
}

void TProbeEndpoint::Serve()
{
    const auto now = TClock::now();
    for (auto it = m_waiting.begin(); it != m_waiting.end();)
    {
        if (now >= it->second.deadline || ReadConnection(it->first, it->second.received))
        {
            close(it->first);
            it = m_waiting.erase(it);
        }
        else
            ++it;
    }
    AcceptConnections(now);
}

void TProbeEndpoint::AcceptConnections(TClock::time_point now)
{
    for (;;)
    {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // NOTE: a connection beyond the limit is closed rather than left in the backlog,
        // where it would keep the socket readable and the event loop busy.
        if (!gIsPeerOwnUser(fd) || m_waiting.size() >= kMaxWaitingConnections)
        {
            close(fd);
            continue;
        }
        // Most peers have sent their request by the time it is accepted.
        std::string received;
        if (ReadConnection(fd, received))
            close(fd);
        else
            m_waiting.emplace(fd, TWaiting{std::move(received), now + m_requestTimeLimit});
    }
}

bool TProbeEndpoint::ReadConnection(int fd, std::string& received)
{
    for (;;)
    {
        char buffer[512];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (n <= 0)
            return true; // the peer ended, or the connection failed, before its line was whole
        received.append(buffer, static_cast<std::size_t>(n));
        const std::size_t end = received.find('\n');
        if (end == std::string::npos && received.size() <= kMaxPeerRequestBytes)
            continue;
        if (end != std::string::npos && end <= kMaxPeerRequestBytes)
        {
            // NOTE: an answer of a few kilobytes fits the fresh connection's buffer at once;
            // the time limit only bounds a peer that reads nothing of a full buffer.
            gSendAllBytes(fd, Answer(received.substr(0, end)) + "\n", TClock::now() + m_requestTimeLimit);
        }
        return true;
    }
}

std::vector<int> TProbeEndpoint::WaitingConnections() const
{
    std::vector<int> fds;
    for (const auto& [fd, waiting] : m_waiting)
        fds.push_back(fd);
    return fds;
}

std::optional<TClock::time_point> TProbeEndpoint::NextDeadline() const
{
    std::optional<TClock::time_point> first;
    for (const auto& [fd, waiting] : m_waiting)
        if (!first || waiting.deadline < *first)
            first = waiting.deadline;
    return first;
}

std::string TProbeEndpoint::Answer(const std::string& request)
{
    if (request == "title")
    {
        std::string title = m_handler.ProbeTitle().GetUtf8();
        // NOTE: a title is one line; a line end inside it would end the answer early.
        std::replace_if(
            title.begin(), title.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
        return title.substr(0, kMaxPeerAnswerBytes);
    }
    if (request == "libdefs")
        return std::to_string(m_handler.AnswerLibDefs());
    if (request.starts_with("probe "))
    {
        std::uint64_t number = 0;
        const char* begin = request.data() + 6;
        const char* end = request.data() + request.size();
        const auto [stop, error] = std::from_chars(begin, end, number);
        if (error == std::errc() && stop == end && number > 0)
            return m_handler.ReceiveProbe(number) ? "ok" : "no";
    }
    return "unknown";
}
