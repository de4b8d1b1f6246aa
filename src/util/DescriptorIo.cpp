// Whole-buffer transfers of descriptors, socket addresses and peer checks.
#include "util/DescriptorIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

bool gIsPrivateFolder(const std::string& folder)
{
    struct stat info
    {
    };
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

bool gMakePrivateFolder(const std::string& folder)
{
    if (folder.empty() || (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST))
        return false;
    return gIsPrivateFolder(folder);
}

std::string gPrivateRuntimeFolder(const std::string& name)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && gIsPrivateFolder(runtime))
        folder = std::string(runtime) + "/" + name;
    else
        folder = "/tmp/" + name + "-" + std::to_string(getuid());
    return gMakePrivateFolder(folder) ? folder : std::string();
}

bool gFillUnixAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool gIsPeerOwnUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

bool gSendAllBytes(int fd, const std::string& bytes, std::chrono::steady_clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
        {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd waiting{fd, POLLOUT, 0};
            if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool gWriteAllBytes(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Connects the blocking socket and makes it non-blocking; false, with errno set, when the
// connection is refused or the listener's queue stays full until the deadline.
bool gConnectBefore(int fd, const sockaddr_un& address, std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        // NOTE: a Unix-domain connect to a listener whose queue of unaccepted connections is
        // full waits for room as long as the send time-out allows. A busy peer (its window
        // thread occupied, or peers that say nothing filling the queue) is then waited for
        // within the caller's time, neither given up at once nor waited for without end. A
        // zero time-out would wait without end, so the last try still waits a millisecond.
        const auto untilDeadline = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const long long left = std::clamp<long long>(untilDeadline.count(), 1, 60000);
        const timeval limit{static_cast<time_t>(left / 1000), static_cast<suseconds_t>((left % 1000) * 1000)};
        if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0)
            return false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
        if (errno != EINTR || std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}
