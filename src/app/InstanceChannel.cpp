// The single-instance lock, the hand-over socket and its message.
#include "app/InstanceChannel.h"

#include "app/RegisteredMessages.h"
#include "util/DescriptorIo.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{

// Carries one length-prefixed message per connection over a local stream socket, answered by a
// single byte. The encoders write a header, a count and the texts; gDecodeInstanceMessage judges
// the bytes gathered so far as whole, unfinished or invalid. On the receiving side Start comes
// first, AcceptConnections then enters descriptors in m_connections, and ReadConnection is called
// for a descriptor again while it reports kReadPending. On the sending side gHandOver and
// gSendRegisteredMessage both encode and then go through gSendMessageBytes.
const std::string kHandOverHeader = "ZMC-HANDOVER 1\n";
const std::string kMessageHeader = "ZMC-MESSAGE 1\n";
const char kAccepted = 'K';

// How long a connection may take to send its message.
constexpr std::chrono::seconds kConnectionTimeLimit(10);

// Shifting picks the bytes lowest first whatever the machine's own byte order: 300 (0x012C) is
// appended as 2C 01 00 00.
void gAppendWord(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool gReadWord(const std::string& bytes, std::size_t& at, std::uint32_t& value)
{
    // The subtraction is unsigned, so at must not lie past the end; gDecodeTexts keeps to that by
    // checking a length before it advances. On a short read neither at nor value changes.
    if (bytes.size() - at < 4)
        return false;
    value = 0;
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into the
    // higher bits of value.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += 4;
    return true;
}

} // namespace

bool gInstancePaths(TInstancePaths& paths)
{
    const std::string folder = gPrivateRuntimeFolder("zmc64");
    if (folder.empty())
        return false;
    paths.folder = folder;
    paths.lockFile = folder + "/instance.lock";
    paths.socketFile = folder + "/instance.sock";
    return true;
}

namespace
{

std::string gEncodeTexts(const std::string& header, const TArgumentVector& texts)
{
    std::string bytes = header;
    gAppendWord(bytes, static_cast<std::uint32_t>(texts.size()));
    for (const CStringW& text : texts)
    {
        // The length written next counts UTF-8 bytes, not wide characters, so the conversion has
        // to come first: a lone "é" has length 2.
        const CStringA utf8 = CStringU(text).GetRaw();
        gAppendWord(bytes, static_cast<std::uint32_t>(utf8.size()));
        bytes += utf8;
    }
    return bytes;
}

// Decodes the texts that follow the header at `at`.
THandOverDecode gDecodeTexts(const std::string& bytes, std::size_t at, TArgumentVector& texts)
{
    std::uint32_t count = 0;
    if (!gReadWord(bytes, at, count))
        return kDecodeIncomplete;
    // The smallest valid message holds one text, which may be empty; an empty argument vector
    // encodes to count 0 and is refused here.
    if (count == 0 || count > kHandOverMaxArguments)
        return kDecodeInvalid;
    TArgumentVector read;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t length = 0;
        if (!gReadWord(bytes, at, length))
            return kDecodeIncomplete;
        // Checked before the wait for the text's bytes, so a length that can never be accepted is
        // refused at once instead of being reported as incomplete.
        if (length > kHandOverMaxArgumentBytes)
            return kDecodeInvalid;
        if (bytes.size() - at < length)
            return kDecodeIncomplete;
        const std::string text = bytes.substr(at, length);
        // NOTE: a text is text: a zero byte could cut a name short on its way to the file
        // system, so a message holding one is refused.
        if (text.find('\0') != std::string::npos)
            return kDecodeInvalid;
        read.push_back(CStringU(text.c_str()).ToWide());
        at += length;
    }
    // Bytes after the last text make the whole message invalid, so a second message cannot follow
    // on the same connection.
    if (at != bytes.size())
        return kDecodeInvalid;
    texts = std::move(read);
    return kDecodeDone;
}

// True when the bytes so far agree with the header (a prefix of it, or all of it).
bool gStartsLike(const std::string& bytes, const std::string& header)
{
    // Only the shared length is compared: "ZMC-" agrees with both headers, "ZMC-H" with the
    // hand-over header alone, and empty input with either.
    const std::size_t n = std::min(bytes.size(), header.size());
    return bytes.compare(0, n, header, 0, n) == 0;
}

} // namespace

std::string gEncodeHandOver(const TArgumentVector& argv)
{
    return gEncodeTexts(kHandOverHeader, argv);
}

std::string gEncodeRegisteredMessage(int message, std::int64_t number)
{
    // The number travels as decimal text so that both kinds share one layout: for -5 the count is
    // 2, then come the name and a text of length 2.
    return gEncodeTexts(kMessageHeader, {CStringU(gRegisteredMessageName(message)).ToWide(),
                                         CStringU(std::to_string(number).c_str()).ToWide()});
}

THandOverDecode gDecodeInstanceMessage(const std::string& bytes, TInstanceMessage& message)
{
    if (bytes.size() > kHandOverMaxBytes)
        return kDecodeInvalid;
    const bool maybeHandOver = gStartsLike(bytes, kHandOverHeader);
    const bool maybeMessage = gStartsLike(bytes, kMessageHeader);
    if (!maybeHandOver && !maybeMessage)
        return kDecodeInvalid;
    const std::string& header = maybeHandOver ? kHandOverHeader : kMessageHeader;
    // While both headers still fit, the choice made above is not settled, so the answer is to wait
    // for more bytes.
    if (bytes.size() < header.size() || (maybeHandOver && maybeMessage))
        return kDecodeIncomplete;
    TArgumentVector texts;
    const THandOverDecode state = gDecodeTexts(bytes, header.size(), texts);
    if (state != kDecodeDone)
        return state;
    TInstanceMessage decoded;
    if (maybeHandOver)
        decoded.argv = std::move(texts);
    else
    {
        // A registered message is its name and one decimal number, nothing else.
        const std::string number = texts.size() == 2 ? CStringU(texts[1]).GetRaw() : std::string();
        // from_chars accepts a leading minus but no plus sign or space, and reports overflow
        // through error. It stops at the first other character, so "12x" yields 12 and is refused
        // by the comparison with end.
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), decoded.number);
        decoded.isRegistered = true;
        // Any number of texts other than two gives -1 here, which the next check refuses.
        decoded.message = texts.size() == 2 ? gFindRegisteredMessage(CStringU(texts[0])) : -1;
        if (decoded.message < 0 || number.empty() || error != std::errc() ||
            end != number.data() + number.size())
            return kDecodeInvalid;
    }
    // The caller's message is written only on success; the returns above leave it as it was.
    message = std::move(decoded);
    return kDecodeDone;
}

TInstanceServer::TStart TInstanceServer::Start(const TInstancePaths& paths,
                                               std::unique_ptr<TInstanceServer>& server)
{
    // An early return destroys made, and its destructor closes what was opened so far, which also
    // gives up a lock already taken.
    std::unique_ptr<TInstanceServer> made(new TInstanceServer);
    // O_NOFOLLOW makes the open fail when the lock file's name is a symbolic link. O_CLOEXEC
    // matters because a program started from here would otherwise inherit the descriptor and keep
    // the lock held after this process ends.
    made->m_lockFd = open(paths.lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (made->m_lockFd < 0)
        return kUnavailable;
    if (flock(made->m_lockFd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? kOtherInstance : kUnavailable;
    sockaddr_un address{};
    if (!gFillUnixAddress(paths.socketFile, address))
        return kUnavailable;
    // The lock is ours, so any socket file left is a dead instance's.
    unlink(paths.socketFile.c_str());
    // bind refuses a path that already exists, so the unlink has to come before it, and after the
    // lock is won, or it would remove a running instance's socket.
    made->m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (made->m_listenFd < 0 ||
        bind(made->m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(made->m_listenFd, 16) != 0)
        return kUnavailable;
    // From here on the destructor removes the socket file; it skips that while this name is empty.
    made->m_socketFile = paths.socketFile;
    server = std::move(made);
    return kStarted;
}

TInstanceServer::~TInstanceServer()
{
    for (const auto& [fd, connection] : m_connections)
        close(fd);
    // The socket file is removed while the lock is still held. With the lock released first, a new
    // instance could already have bound its own socket at this path and would lose it here.
    if (m_listenFd >= 0)
    {
        close(m_listenFd);
        if (!m_socketFile.empty())
            unlink(m_socketFile.c_str());
    }
    // NOTE: closing the lock file releases the lock; the file itself stays, as another
    // instance may already have opened it.
    if (m_lockFd >= 0)
        close(m_lockFd);
}

std::vector<int> TInstanceServer::DropExpiredConnections()
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<int> dropped;
    // OpenConnections returns a copy of the descriptors, so Close may erase map entries during the
    // loop. Age counts from acceptance and arriving bytes do not renew it.
    for (int fd : OpenConnections())
        if (now - m_connections[fd].accepted > kConnectionTimeLimit)
        {
            Close(fd);
            dropped.push_back(fd);
        }
    return dropped;
}

std::vector<int> TInstanceServer::AcceptConnections()
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<int> accepted;
    for (;;)
    {
        // An accepted socket does not take over the listener's non-blocking flag, so it is asked
        // for here; without it the recv loop in ReadConnection would block once the data ran out.
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
        {
            if (errno == EINTR)
                continue;
            // An empty queue (EAGAIN) is the normal way out; another error also ends the round,
            // and the connections accepted before it are still returned.
            break;
        }
        if (!gIsPeerOwnUser(fd))
        {
            close(fd);
            continue;
        }
        m_connections[fd] = TConnection{std::string(), now};
        accepted.push_back(fd);
    }
    return accepted;
}

TInstanceServer::TRead TInstanceServer::ReadConnection(int fd, TInstanceMessage& message)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return kReadClosed;
    std::string& bytes = found->second.bytes;
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
        {
            bytes.append(buffer, static_cast<std::size_t>(n));
            // The limit can be passed by at most one buffer, 4096 bytes; the decoder below then
            // refuses the bytes and the connection is closed.
            if (bytes.size() > kHandOverMaxBytes)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            TInstanceMessage decoded;
            const THandOverDecode state = gDecodeInstanceMessage(bytes, decoded);
            if (state == kDecodeIncomplete)
                return kReadPending;
            if (state == kDecodeDone)
            {
                const char answer = kAccepted;
                // Without MSG_NOSIGNAL a peer that has gone away would raise SIGPIPE, which ends
                // the process by default. The result is ignored: the message counts as taken even
                // if the answer is lost.
                send(fd, &answer, 1, MSG_NOSIGNAL);
                message = std::move(decoded);
                // This destroys the map entry that bytes refers to, so bytes must not be used
                // afterwards.
                Close(fd);
                return kReadDone;
            }
        }
        break;
    }
    // The peer closed or failed, or the bytes are no message: a whole message that ended
    // with the connection still counts.
    TInstanceMessage decoded;
    // Invalid bytes from the branch above also arrive here and are refused again. An incomplete
    // message now counts as closed, since no more will be read.
    const bool complete = gDecodeInstanceMessage(bytes, decoded) == kDecodeDone;
    if (complete)
    {
        const char answer = kAccepted;
        send(fd, &answer, 1, MSG_NOSIGNAL);
        message = std::move(decoded);
    }
    Close(fd);
    return complete ? kReadDone : kReadClosed;
}

std::vector<int> TInstanceServer::OpenConnections() const
{
    std::vector<int> fds;
    for (const auto& [fd, connection] : m_connections)
        fds.push_back(fd);
    return fds;
}

void TInstanceServer::Close(int fd)
{
    // An entry left behind would be closed a second time by the destructor, when its number might
    // already belong to another descriptor.
    m_connections.erase(fd);
    close(fd);
}

namespace
{

THandOver gSendMessageBytes(const TInstancePaths& paths, const std::string& bytes, int timeoutMs)
{
    sockaddr_un address{};
    if (!gFillUnixAddress(paths.socketFile, address))
        return kNoInstance;
    // Connecting, sending and waiting share this one deadline: with 10000 ms, 3000 of them spent
    // connecting, 7000 remain for the rest.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // NOTE: the instance takes its lock a moment before it listens; a start in between
    // finds no socket yet and tries again until the deadline.
    int fd = -1;
    for (;;)
    {
        // The state of a socket after a failed connect is unspecified, so each try starts with a
        // new one.
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return kHandOverFailed;
        if (gConnectBefore(fd, address, deadline))
            break;
        // NOTE: a queue of waiting connections still full at the deadline is an instance
        // that runs but takes nothing (its window thread busy or stopped).
        const bool isBusy = errno == EAGAIN;
        // errno was read before this call because close may overwrite it.
        close(fd);
        if (isBusy)
            return kHandOverFailed;
        if (std::chrono::steady_clock::now() >= deadline)
            return kNoInstance;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    bool accepted = false;
    if (gSendAllBytes(fd, bytes, deadline))
    {
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd waiting{fd, POLLIN, 0};
            // The time left is checked first because poll takes a negative timeout as a wait
            // without end.
            if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
                break;
            char answer = 0;
            const ssize_t n = recv(fd, &answer, 1, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // n is 0 when the instance closes without answering, as ReadConnection does for an
            // invalid message; that ends as kHandOverFailed.
            accepted = n == 1 && answer == kAccepted;
            break;
        }
    }
    close(fd);
    return accepted ? kHandedOver : kHandOverFailed;
}

} // namespace

THandOver gHandOver(const TInstancePaths& paths, const TArgumentVector& argv, int timeoutMs)
{
    return gSendMessageBytes(paths, gEncodeHandOver(argv), timeoutMs);
}

THandOver gSendRegisteredMessage(const TInstancePaths& paths, int message, std::int64_t number, int timeoutMs)
{
    // The receiver looks a message up by its name, so one without a name is refused before a
    // connection is tried.
    if (gRegisteredMessageName(message)[0] == '\0')
        return kHandOverFailed;
    return gSendMessageBytes(paths, gEncodeRegisteredMessage(message, number), timeoutMs);
}
