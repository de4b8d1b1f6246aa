// This instance's probe socket in the event loops, and the probe client with its dialogs.
#include "results/wx/ProbeService.h"

#include "results/wx/ProbeChooser.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "ui/wx/AppServices.h"
#include "ui/wx/WxText.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/mdi.h>

namespace
{

// Not owned: gSetProbeService stores the pointer as given, and the destructor of the registered
// service clears it, so gProbeService returns null before registration and after that service is
// gone.
TProbeService* gRegisteredService = nullptr;

const char16_t* const kTextNotReached =
    u"__$$Translatable$$_No running %s could be reached, and none could be started.";

} // namespace

// Passes readable and exceptional conditions on a watched descriptor to the owner's Serve. It
// holds a plain reference, so the service must outlive every source that uses it.
class TProbeService::TSourceHandler : public wxEventLoopSourceHandler
{
public:
    explicit TSourceHandler(TProbeService& owner) : m_owner(owner) {}
    void OnReadWaiting() override { m_owner.Serve(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { m_owner.Serve(); }

private:
    TProbeService& m_owner;
};

TProbeService::TProbeService(const CStringU& folder, const CStringU& programFolder)
{
    // The result can be null; the service then watches nothing, but the client below is still
    // created and jumps can still be sent.
    m_endpoint = TProbeEndpoint::Open(folder, *this);
    m_deadlineTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Serve(); });
    if (m_endpoint)
        WatchWaitingConnections();
    TProbeSettings settings;
    settings.folder = folder;
    settings.programFolder = programFolder;
    // Needs the endpoint opened above, because SocketName returns an empty string without one.
    settings.ownSocket = SocketName();
    m_client = std::make_unique<TProbeClient>(settings, static_cast<TProbeUserChoice&>(*this));
}

TProbeService::~TProbeService()
{
    // Another service may have been registered since; its registration must survive this
    // destructor.
    if (gRegisteredService == this)
        gRegisteredService = nullptr;
    m_deadlineTimer.Stop();
    // NOTE: the watches go before the descriptors they watch are closed.
    for (auto& [fd, watch] : m_watches)
        delete watch.source;
    m_watches.clear();
    m_endpoint.reset();
}

void TProbeService::Serve()
{
    if (!m_endpoint)
        return;
    m_endpoint->Serve();
    WatchWaitingConnections();
}

// Brings the watches in line with the endpoint's current descriptors: drops those no longer
// listed, adds the new ones and rearms the deadline timer. It dereferences m_endpoint unchecked,
// so callers test it first.
void TProbeService::WatchWaitingConnections()
{
    std::vector<int> fds = m_endpoint->WaitingConnections();
    fds.push_back(m_endpoint->ListenFd());
    for (auto it = m_watches.begin(); it != m_watches.end();)
    {
        if (std::find(fds.begin(), fds.end(), it->first) != fds.end())
        {
            ++it;
            continue;
        }
        delete it->second.source;
        // NOTE: the handler may be the one running now; it goes after its callback returns.
        wxTheApp->CallAfter([handler = it->second.handler.release()] { delete handler; });
        it = m_watches.erase(it);
    }
    for (const int fd : fds)
    {
        // A descriptor already watched keeps its source and handler, so repeated calls never
        // register it twice.
        if (m_watches.count(fd) != 0)
            continue;
        TWatch watch;
        watch.handler = std::make_unique<TSourceHandler>(*this);
        watch.source = wxEventLoopBase::AddSourceForFD(fd, watch.handler.get(),
                                                       wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
        m_watches.emplace(fd, std::move(watch));
    }
    m_deadlineTimer.Stop();
    if (const auto deadline = m_endpoint->NextDeadline())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        // The cast to milliseconds drops the fraction, so one is added to keep the timer from
        // firing before the deadline: 250.7 ms left becomes 250, then 251. A deadline already past
        // is raised to 0 and fires after 1 ms.
        m_deadlineTimer.StartOnce(static_cast<int>(std::max<long long>(left.count(), 0)) + 1);
    }
}

std::string TProbeService::SocketName() const
{
    return m_endpoint ? m_endpoint->SocketName() : std::string();
}

bool TProbeService::JumpToTool(CVerifListItemData& item, const CStringU& layoutNetlist)
{
    // Cleared for each jump; ChooseTarget, AskToLaunch and ShowLaunchError set it when the client
    // calls back during gJumpToTool, and the test below then holds back a second message.
    m_wasUserAsked = false;
    const bool isSent = gJumpToTool(item, layoutNetlist, *m_client, m_targetWindows);
    // NOTE: a jump that reached no tool says so, unless the user has just answered why (a
    // start declined, the chooser cancelled, the start error shown).
    if (!isSent && !m_wasUserAsked && item.probe.target != ProbeTargetFile)
    {
        const TProbeTargetTool* tool = gProbeTargetTool(item.probe.target);
        gMessageBox(gFormat(gTranslateU(kTextNotReached), tool ? tool->displayName : ""),
                    kBoxOk | kBoxIconWarning);
    }
    return isSent;
}

bool TProbeService::CanReach(int target)
{
    const auto cached = m_targetWindows.find(target);
    // Without a remembered window for this target, the client gets an empty name.
    return m_client->CanReach(target, cached == m_targetWindows.end() ? std::string() : cached->second);
}

CStringU TProbeService::ProbeTitle()
{
    IAppServices* app = gAppServices();
    wxMDIParentFrame* frame = app ? app->MainWindow() : nullptr;
    // With no main window, or one still hidden, the title is empty.
    if (!frame || !frame->IsShown())
        return CStringU();
    return gFromWx(frame->GetTitle());
}

bool TProbeService::ReceiveProbe(std::uint64_t)
{
    // NOTE: nothing probes this application; a probe announced to it stays for its tool.
    return false;
}

std::uint32_t TProbeService::AnswerLibDefs()
{
    return 0;
}

std::string TProbeService::ChooseTarget(const std::vector<TProbeCandidate>& candidates)
{
    // Set whatever the user answers, so a cancelled chooser also counts as asked.
    m_wasUserAsked = true;
    return gChooseProbeTarget(candidates);
}

bool TProbeService::AskToLaunch(const CStringU& question)
{
    m_wasUserAsked = true;
    return gMessageBox(question, kBoxOkCancel | kBoxIconQuestion) == kAnswerOk;
}

void TProbeService::ShowLaunchError(const CStringU& text)
{
    m_wasUserAsked = true;
    gMessageBox(text, kBoxOk | kBoxIconError);
}

TProbeService* gProbeService()
{
    return gRegisteredService;
}

void gSetProbeService(TProbeService* service)
{
    gRegisteredService = service;
}
