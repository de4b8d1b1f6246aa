// Sending a cross-probe request to a sibling tool: the probe file is written, the tool's
// instance is found (the one last used, a running one whose title names the tool, the one
// the user chooses among several, or one started from the program folder) and told the
// file's number; as a last resort every live instance is told. Titles, executable names,
// the "-n -norestore" arguments and the retry, broadcast and question rules are those the
// sibling tools expect.
//
// Instances are named by their socket in the probe folder ("<pid>.sock", results/
// ProbePeers.h); an empty name stands for none. Folders, intervals and the program folder
// come from TProbeSettings so that tests run fast and side by side; the chooser among
// several instances, the question before a start and the start error go through
// TProbeUserChoice, which the window application implements with its dialogs.
#pragma once

#include "context/ListItem.h"
#include "results/ProbeFiles.h"
#include "strings/CStringU.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The version text every sibling tool's title carries after its name.
inline constexpr char kSiblingVersion[] = "2019.2";

// A sibling tool: its title's display name and executable base name.
struct TProbeTargetTool
{
    const char* displayName; // what the tool's main-window title starts with
    const char* executable;  // base name in the program folder
    bool isStarted;          // started when none runs
};
// The tool of a target; null for targets without a tool (0, 4 and unknown values).
const TProbeTargetTool* gProbeTargetTool(int target);
// The title name of a target's tool: display name, a blank and the version; empty for none.
CStringU gProbeTitleName(int target);
// True when the window title names the tool: equal to the title name once trimmed, or one of
// its cuts before a '-' (each '-' in turn; only when the first '-' is not the first
// character) equal to it once trimmed.
bool gTitleMatches(const CStringU& title, const CStringU& titleName);

// The settings of a client; the defaults are the tools' own intervals.
struct TProbeSettings
{
    CStringU folder;                                         // the per-user probe folder (gProbeFolder)
    CStringU programFolder;                                  // where the tools' executables are looked for
    std::string ownSocket;                                   // this process's own socket name, never a target
    std::chrono::milliseconds peerTimeout{2000};             // the longest wait for one answer
    int handshakeAttempts = 10;                              // handshakes with a known instance
    std::chrono::milliseconds handshakePause{500};           // between handshakes
    int searchAttempts = 5;                                  // searches before the broadcast
    std::chrono::milliseconds searchPause{100};              // between searches (kinds 13 to 15)
    std::chrono::milliseconds searchWindow{500};             // searches end once this has passed
    int launchTries = 30;                                    // looks for a started instance
    std::chrono::milliseconds launchTryPause{1000};          // between those looks
    std::chrono::seconds probeFileAge{kProbeFileReclaimAge}; // probe files older are reclaimed
};

// An instance offered to the user.
struct TProbeCandidate
{
    std::string window; // its socket name
    CStringU title;     // its window title
};

// What the user is asked; the window application shows its dialogs, tests script answers.
class TProbeUserChoice
{
public:
    virtual ~TProbeUserChoice() = default;
    // "Choose Target to Probe": the candidates in the order of their titles; returns the
    // chosen one's window, or empty for none (Cancel, or OK without a selection).
    virtual std::string ChooseTarget(const std::vector<TProbeCandidate>& candidates) = 0;
    // An OK/Cancel question with the question icon ("Launch a new instance of %s?"); true
    // for OK.
    virtual bool AskToLaunch(const CStringU& question) = 0;
    // An error box (a tool that could not be started).
    virtual void ShowLaunchError(const CStringU& text) = 0;
};

class TProbeClient
{
public:
    TProbeClient(const TProbeSettings& settings, TProbeUserChoice& choice)
        : m_settings(settings), m_choice(choice)
    {
    }

    const TProbeSettings& Settings() const { return m_settings; }

    // Sends the probe: true when an instance took its probe file. cachedWindow (may be null)
    // is the instance last used for the target; it is tried first and replaced by the one a
    // search finds. With a document (may be null) an instance is used only when it has that
    // document open. False when the probe file cannot be written (nothing is sent then) or
    // no instance took it (the probe file is then removed again).
    bool Send(const TProbe& probe, const CStringU* document, std::string* cachedWindow);

    // The instance for the probe: the only running one, the one chosen among several, or a
    // started one; empty for none.
    std::string ChooseTarget(const TProbe& probe, const CStringU* document);
    // The running instances whose titles name the tool (and, with a document, that have it
    // open), in socket order.
    std::vector<TProbeCandidate> FindTargetInstances(const CStringU& titleName, const CStringU* document);
    // True when a probe for the target can reach its tool: an instance of it runs (the one
    // last used, cachedWindow, may be empty), or the tool is one that is started and its
    // executable is in the program folder. Asks the running instances their titles only
    // when neither of the others holds.
    bool CanReach(int target, const std::string& cachedWindow);
    // Starts the target's tool ("-n -norestore" and the document when there is one) and
    // returns its instance once its title appears; empty for none.
    std::string LaunchTarget(const TProbe& probe, const CStringU& titleName, const CStringU* document);

private:
    // Announces probe file N: to the cached instance, to the one a search finds, or to every
    // instance; true when one took it.
    bool Deliver(const TProbe& probe, const CStringU* document, std::string* cachedWindow,
                 std::uint64_t number);
    bool Post(const std::string& window, std::uint64_t number) const;
    bool HandshakeAndPost(const std::string& window, std::uint64_t number) const;
    bool Broadcast(std::uint64_t number) const;
    bool IsAlive(const std::string& window) const;
    // The tool's executable in the program folder, as it is started; empty when there is none.
    std::string ExecutablePath(const TProbeTargetTool& tool) const;

    TProbeSettings m_settings;
    TProbeUserChoice& m_choice;
};

// Reaps the tools this process started that have ended since (called by every start).
void gReapStartedTools();
