// This instance's probe socket in the event loops, and the probe client with its dialogs.
#include "results/wx/ProbeService.h"

#include "results/wx/ProbeChooser.h"
#include "ui/Prompts.h"
#include "ui/wx/AppServices.h"
#include "ui/wx/WxText.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/mdi.h>

namespace
{

TProbeService* gRegisteredService = nullptr;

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
    return gJumpToTool(item, layoutNetlist, *m_client, m_targetWindows);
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
    return gChooseProbeTarget(candidates);
}

bool TProbeService::AskToLaunch(const CStringU& question)
{
    return gMessageBox(question, kBoxOkCancel | kBoxIconQuestion) == kAnswerOk;
}

void TProbeService::ShowLaunchError(const CStringU& text)
{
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
