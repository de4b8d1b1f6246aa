// One window application per user: the first window start holds a lock and listens on a
// local socket; a later window start hands its arguments to it over that socket and ends.
// This takes the place of the desktop's DDE conversation and the shell's COM drop server.
//
// Where: the folder "zmc64" under $XDG_RUNTIME_DIR (made with mode 0700), holding
// "instance.lock" and "instance.sock". Without a usable XDG_RUNTIME_DIR the folder is
// /tmp/zmc64-<uid>, used only when it is a real folder owned by the user and closed to
// everybody else. The lock (flock on the lock file) is held for the running instance's whole
// life, so it can never be left behind by a crash; the socket of a dead instance is replaced.
//
// Two kinds of message travel: the hand-over of a later start's arguments, and a registered
// message by name (app/RegisteredMessages.h) with one number. Each is a header line
// ("ZMC-HANDOVER 1\n" or "ZMC-MESSAGE 1\n"), a count and every text as a 32-bit
// little-endian length and its UTF-8 bytes (for a registered message: its name and its
// number in decimal). A hand-over is data, never a command: the receiver plans a window
// start from the arguments as if they were its own command line, and only ever opens the one
// file such a start opens: nothing in it can run a comparison, name an option, or reach a
// shell. A registered message does only what its receiver's handler of that name does.
// Messages are limited in size, count and time; the receiver takes messages from processes
// of its own user only, and answers "K" once it has taken one.
#pragma once

#include "run/CommandLine.h"
#include "strings/CStringU.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The files of the single-instance channel.
struct TInstancePaths
{
    std::string folder;
    std::string lockFile;
    std::string socketFile;
};

// Finds (and makes, when missing) the channel's folder; false when no safe folder exists
// (the program then runs without the single-instance channel).
bool gInstancePaths(TInstancePaths& paths);

// One message of the channel.
struct TInstanceMessage
{
    bool isRegistered = false; // a registered message; else a hand-over
    TArgumentVector argv;      // the hand-over's arguments (argv[0] included)
    int message = -1;          // the registered message (TRegisteredMessage)
    std::int64_t number = 0;   // the registered message's number
};

// The hand-over message of the arguments (argv[0] included).
std::string gEncodeHandOver(const TArgumentVector& argv);
// A registered message with its number.
std::string gEncodeRegisteredMessage(int message, std::int64_t number);

enum THandOverDecode : int
{
    kDecodeIncomplete = 0, // more bytes may complete the message
    kDecodeDone = 1,       // a whole message: the message is filled
    kDecodeInvalid = 2,    // not a message, beyond its limits, or a name no table holds
};
// Decodes a message from the bytes received so far.
THandOverDecode gDecodeInstanceMessage(const std::string& bytes, TInstanceMessage& message);

// The most bytes, arguments and bytes of one argument a message may hold.
inline constexpr std::size_t kHandOverMaxBytes = 1 << 20;
inline constexpr std::uint32_t kHandOverMaxArguments = 1024;
inline constexpr std::uint32_t kHandOverMaxArgumentBytes = 64 * 1024;

// The running instance's end of the channel: the lock, the listening socket and the
// connections being read.
class TInstanceServer
{
public:
    enum TStart : int
    {
        kStarted = 0,       // this process is the instance now
        kOtherInstance = 1, // another process holds the lock
        kUnavailable = 2,   // the channel cannot be set up; run without it
    };
    // Takes the lock and listens; server is set when kStarted.
    static TStart Start(const TInstancePaths& paths, std::unique_ptr<TInstanceServer>& server);
    ~TInstanceServer();
    TInstanceServer(const TInstanceServer&) = delete;
    TInstanceServer& operator=(const TInstanceServer&) = delete;

    int ListenFd() const { return m_listenFd; }
    // Accepts every waiting connection of the user's own processes; returns their
    // descriptors (non-blocking).
    std::vector<int> AcceptConnections();
    // Closes the connections that took longer than the time limit; returns them.
    std::vector<int> DropExpiredConnections();

    enum TRead : int
    {
        kReadPending = 0, // wait for more bytes
        kReadDone = 1,    // a whole message: message filled, "K" sent, the connection closed
        kReadClosed = 2,  // the connection ended or sent no valid message; it is closed
    };
    // Reads what the connection has sent so far.
    TRead ReadConnection(int fd, TInstanceMessage& message);
    // The connections being read.
    std::vector<int> OpenConnections() const;

private:
    TInstanceServer() = default;
    void Close(int fd);

    struct TConnection
    {
        std::string bytes;                              // received so far
        std::chrono::steady_clock::time_point accepted; // when it was accepted
    };
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::string m_socketFile;
    std::map<int, TConnection> m_connections;
};

enum THandOver : int
{
    kHandedOver = 0,     // the running instance took the arguments
    kNoInstance = 1,     // no instance listens
    kHandOverFailed = 2, // an instance runs but did not take them in time
};
// Sends the arguments to the running instance and waits for its answer.
THandOver gHandOver(const TInstancePaths& paths, const TArgumentVector& argv, int timeoutMs = 10000);
// Sends a registered message to the running instance and waits for its answer.
THandOver gSendRegisteredMessage(const TInstancePaths& paths, int message, std::int64_t number,
                                 int timeoutMs = 10000);
