// The local sockets through which cross-probing processes reach each other. Every
// participating process (this application and its sibling tools) listens on "<pid>.sock" in
// the per-user probe folder (results/ProbeFiles.h) and answers one-line requests: its title,
// a "probe N" notice of a probe file, and the "libdefs" handshake that names a response
// file. ProbeProtocol.md beside this file gives the wire form.
//
// Requests go only to sockets of this user and are answered only for this user's processes
// (the peer's credentials are checked on both ends). A socket that nobody listens on any more
// is removed when it is met. Every exchange is bounded in bytes and time.
#pragma once

#include "strings/CStringU.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The longest request and answer line, without its line feed.
inline constexpr std::size_t kMaxPeerRequestBytes = 256;
inline constexpr std::size_t kMaxPeerAnswerBytes = 4096;

// The sockets of the folder other than ownSocket (a name, "<pid>.sock"), of this user,
// ordered by their process number.
std::vector<std::string> gListProbePeers(const CStringU& folder, const std::string& ownSocket);

// Removes the sockets of the folder, other than ownSocket, that nobody listens on any more.
void gRemoveDeadProbePeers(const CStringU& folder, const std::string& ownSocket);

// Sends one request line to the peer and returns its answer line; none when the peer does
// not answer in time. A peer whose queue of connections waiting to be accepted is full is
// waited for within the same time. A socket that nobody listens on is removed.
std::optional<std::string> gAskProbePeer(const CStringU& folder, const std::string& socketName,
                                         const std::string& request, std::chrono::milliseconds timeout);

// The three requests.
std::optional<CStringU> gAskPeerTitle(const CStringU& folder, const std::string& socketName,
                                      std::chrono::milliseconds timeout);
// True when the peer took probe file N.
bool gPostProbeToPeer(const CStringU& folder, const std::string& socketName, std::uint64_t number,
                      std::chrono::milliseconds timeout);
// The peer's answer to the handshake: 0 (not ready, or no answer) or the number of the
// response file it wrote.
std::uint32_t gAskPeerLibDefs(const CStringU& folder, const std::string& socketName,
                              std::chrono::milliseconds timeout);

// What this process answers.
class TProbeEndpointHandler
{
public:
    virtual ~TProbeEndpointHandler() = default;
    // The title of the main window; empty while no window is shown (the process is then not
    // offered as a target).
    virtual CStringU ProbeTitle() = 0;
    // Probe file N was announced: true when it was taken.
    virtual bool ReceiveProbe(std::uint64_t number) = 0;
    // The handshake: 0, or A after the response file "QuenbyProbeResponse<A>" was written.
    virtual std::uint32_t AnswerLibDefs() = 0;
};

// This process's socket. The window application watches ListenFd and every waiting
// connection for reading, calls Serve when one is readable, and calls it again at
// NextDeadline, so that a peer that says nothing is let go in its time.
class TProbeEndpoint
{
public:
    // The longest a peer may take to send its request line.
    static constexpr std::chrono::milliseconds kRequestTimeLimit{200};
    // The most connections kept waiting for their request at once; further ones are closed
    // as they come.
    static constexpr std::size_t kMaxWaitingConnections = 64;

    // Listens on "<pid>.sock" in the folder (a socket left there by a dead process of the
    // same number is replaced) and removes the sockets of other ended processes; null when
    // that cannot be done. Each peer gets requestTimeLimit to send its request.
    static std::unique_ptr<TProbeEndpoint>
    Open(const CStringU& folder, TProbeEndpointHandler& handler,
         std::chrono::milliseconds requestTimeLimit = kRequestTimeLimit);
    ~TProbeEndpoint();
    TProbeEndpoint(const TProbeEndpoint&) = delete;
    TProbeEndpoint& operator=(const TProbeEndpoint&) = delete;

    int ListenFd() const { return m_listenFd; }
    // The socket's name in the folder, to leave out of this process's own searches.
    const std::string& SocketName() const { return m_socketName; }
    // Accepts the connections waiting to be accepted, reads what every open connection has
    // sent, answers each whose request line is complete and closes it, and closes those that
    // ran out of time or sent no request. Never waits for a peer: one that says nothing
    // holds up no other.
    void Serve();
    // The accepted connections still waiting for their request line.
    std::vector<int> WaitingConnections() const;
    // When the first waiting connection runs out of time; none while none waits.
    std::optional<std::chrono::steady_clock::time_point> NextDeadline() const;

private:
    TProbeEndpoint(TProbeEndpointHandler& handler) : m_handler(handler) {}
    void AcceptConnections(std::chrono::steady_clock::time_point now);
    // Reads what the connection has sent; true when it is done with (answered or refused).
    bool ReadConnection(int fd, std::string& received);
    std::string Answer(const std::string& request);

    struct TWaiting
    {
        std::string received;                           // the request's bytes so far
        std::chrono::steady_clock::time_point deadline; // when it is closed unanswered
    };

    TProbeEndpointHandler& m_handler;
    std::chrono::milliseconds m_requestTimeLimit{kRequestTimeLimit};
    std::map<int, TWaiting> m_waiting; // the connections waiting for their request, by descriptor
    int m_listenFd = -1;
    std::string m_socketPath;
    std::string m_socketName;
};
