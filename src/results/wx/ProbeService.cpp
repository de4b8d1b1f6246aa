// This instance's probe socket in the event loops, and the probe client with its dialogs.
#include "results/wx/ProbeService.h"

#include "results/wx/ProbeChooser.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "ui/wx/AppServices.h"
#include "ui/wx/WxText.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/mdi.h>

namespace
{

TProbeService* gRegisteredService = nullptr;

const char16_t* const kTextNotReached =
    u"__$$Translatable$$_No running %s could be reached, and none could be started.";

} // namespace

class TProbeService::TSourceHandler : public wxEventLoopSourceHandler
{
public:
    explicit TSourceHandler(TProbeEndpoint& endpoint) : m_endpoint(endpoint) {}
    void OnReadWaiting() override { m_endpoint.Serve(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { m_endpoint.Serve(); }

private:
    TProbeEndpoint& m_endpoint;
};

TProbeService::TProbeService(const CStringU& folder, const CStringU& programFolder)
{
    m_endpoint = TProbeEndpoint::Open(folder, *this);
    if (m_endpoint)
    {
        m_sourceHandler = std::make_unique<TSourceHandler>(*m_endpoint);
        m_source = wxEventLoopBase::AddSourceForFD(m_endpoint->ListenFd(), m_sourceHandler.get(),
                                                   wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
    }
    TProbeSettings settings;
    settings.folder = folder;
    settings.programFolder = programFolder;
    settings.ownSocket = SocketName();
    m_client = std::make_unique<TProbeClient>(settings, static_cast<TProbeUserChoice&>(*this));
}

TProbeService::~TProbeService()
{
    if (gRegisteredService == this)
        gRegisteredService = nullptr;
    // NOTE: the watch goes before the socket it watches is closed.
    delete m_source;
    m_endpoint.reset();
}

std::string TProbeService::SocketName() const
{
    return m_endpoint ? m_endpoint->SocketName() : std::string();
}

bool TProbeService::JumpToTool(CVerifListItemData& item, const CStringU& layoutNetlist)
{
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

CStringU TProbeService::ProbeTitle()
{
    IAppServices* app = gAppServices();
    wxMDIParentFrame* frame = app ? app->MainWindow() : nullptr;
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
