// The single-instance channel watched by the toolkit's event loops.
#include "app/wx/InstanceListener.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

class TInstanceListener::TSourceHandler : public wxEventLoopSourceHandler
{
public:
    TSourceHandler(TInstanceListener& owner, int fd) : m_owner(owner), m_fd(fd) {}
    void OnReadWaiting() override { Dispatch(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { Dispatch(); }

private:
    void Dispatch()
    {
        if (m_fd == m_owner.m_server->ListenFd())
            m_owner.OnListenReadable();
        else
            m_owner.OnConnectionReadable(m_fd);
    }

    TInstanceListener& m_owner;
    int m_fd;
};

TInstanceListener::TInstanceListener(std::unique_ptr<TInstanceServer> server, THandler handler)
    : m_server(std::move(server)), m_handler(std::move(handler))
{
    Watch(m_server->ListenFd());
}

TInstanceListener::~TInstanceListener()
{
    for (auto& [fd, source] : m_sources)
        delete source.second;
}

void TInstanceListener::Watch(int fd)
{
    auto handler = std::make_unique<TSourceHandler>(*this, fd);
    wxEventLoopSource* source =
        wxEventLoopBase::AddSourceForFD(fd, handler.get(), wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
    m_sources[fd] = {std::move(handler), source};
}

void TInstanceListener::Unwatch(int fd)
{
    const auto found = m_sources.find(fd);
    if (found == m_sources.end())
        return;
    delete found->second.second;
    // NOTE: the handler may be the one running now; it is deleted after its callback.
    TSourceHandler* handler = found->second.first.release();
    m_sources.erase(found);
    wxTheApp->CallAfter([handler] { delete handler; });
}

void TInstanceListener::OnListenReadable()
{
    // NOTE: connections that took too long are forgotten before new ones are accepted, as
    // a new connection may get the number of one just closed.
    for (int fd : m_server->DropExpiredConnections())
        Unwatch(fd);
    for (int fd : m_server->AcceptConnections())
        Watch(fd);
}

void TInstanceListener::OnConnectionReadable(int fd)
{
    TInstanceMessage message;
    const TInstanceServer::TRead state = m_server->ReadConnection(fd, message);
    if (state == TInstanceServer::kReadPending)
        return;
    Unwatch(fd);
    if (state == TInstanceServer::kReadDone && m_handler)
        wxTheApp->CallAfter([handler = m_handler, message] { handler(message); });
}
