// Cross-probing in the window application: this instance's probe socket, served from the
// toolkit's event loops (the main loop, modal dialogs and a run's pumps alike), and the one
// probe client through which the result list's layout and schematic lines reach the sibling
// tools. The client's questions are the application's windows: the "Choose Target to Probe"
// dialog, an OK/Cancel question before a tool is started and an error box when it cannot be.
//
// The socket and every connection waiting for its request are watched apart, and a timer lets
// go of a connection whose time ran out, so that a peer that connects and says nothing holds
// up neither the other peers nor the rest of the application.
//
// The application makes the service at start-up and registers it (gSetProbeService); the
// verification window asks gProbeService(), which is null while none is registered (then a
// jump to a tool does nothing). The socket answers the main window's title, so that a
// sibling tool's search sees this instance for what it is, and takes no probes.
#pragma once

#include "results/ProbeClient.h"
#include "results/ProbeJump.h"
#include "results/ProbePeers.h"

#include <wx/timer.h>

#include <map>
#include <memory>

class wxEventLoopSource;

class TProbeService : private TProbeEndpointHandler, private TProbeUserChoice
{
public:
    // Opens this instance's socket in the folder and watches it; the client starts tools
    // from the program folder. Without a usable folder (empty) nothing listens and every
    // send fails.
    TProbeService(const CStringU& folder, const CStringU& programFolder);
    ~TProbeService() override;
    TProbeService(const TProbeService&) = delete;
    TProbeService& operator=(const TProbeService&) = delete;

    // True while the socket is open.
    bool IsListening() const { return m_endpoint != nullptr; }
    // The socket's name in the folder; empty when none is open.
    std::string SocketName() const;
    TProbeClient& Client() { return *m_client; }
    // The instance each target's last probe went to.
    const TProbeTargetWindows& TargetWindows() const { return m_targetWindows; }

    // Jumps from the item to its tool (results/ProbeJump.h): the layout netlist (an absolute
    // path, empty for none) locates a layout element first. The item keeps the changes the
    // jump makes (split name, context, script). True when an instance took the probe; when
    // none did, a message says so unless the user was just asked (the start question, the
    // chooser) or shown the start error.
    bool JumpToTool(CVerifListItemData& item, const CStringU& layoutNetlist);
    // True when a jump to the target's tool can reach it: an instance runs, or the tool is
    // installed beside this program to be started.
    bool CanReach(int target);

private:
    class TSourceHandler;
    // Serves the socket, then watches what now waits and arms the timer for the first
    // deadline.
    void Serve();
    void WatchWaitingConnections();

    // ---- TProbeEndpointHandler ----
    CStringU ProbeTitle() override;
    bool ReceiveProbe(std::uint64_t number) override;
    std::uint32_t AnswerLibDefs() override;

    // ---- TProbeUserChoice ----
    std::string ChooseTarget(const std::vector<TProbeCandidate>& candidates) override;
    bool AskToLaunch(const CStringU& question) override;
    void ShowLaunchError(const CStringU& text) override;

    // One descriptor watched by the event loops: the handler called, and the watch (owned).
    struct TWatch
    {
        std::unique_ptr<TSourceHandler> handler;
        wxEventLoopSource* source = nullptr;
    };

    std::unique_ptr<TProbeEndpoint> m_endpoint;
    std::map<int, TWatch> m_watches; // the socket's and each waiting connection's, by descriptor
    wxTimer m_deadlineTimer;         // lets go of the first waiting connection in its time
    std::unique_ptr<TProbeClient> m_client;
    TProbeTargetWindows m_targetWindows;
    bool m_wasUserAsked = false; // the jump in progress asked the user or showed an error
};

// The registered service; null when none is.
TProbeService* gProbeService();
// Registers the service (null: none).
void gSetProbeService(TProbeService* service);
