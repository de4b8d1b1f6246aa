// The running instance's side of the single-instance channel in the event loop: the
// listening socket and every connection being read are watched by the toolkit's event
// loops (the main loop, modal dialogs and the pumps of a run alike); each message taken
// is handed to the application after the callback that read it has returned.
#pragma once

#include "app/InstanceChannel.h"

#include <functional>
#include <map>
#include <memory>

class wxEventLoopSource;

class TInstanceListener
{
public:
    using THandler = std::function<void(const TInstanceMessage& message)>;
    TInstanceListener(std::unique_ptr<TInstanceServer> server, THandler handler);
    ~TInstanceListener();
    TInstanceListener(const TInstanceListener&) = delete;
    TInstanceListener& operator=(const TInstanceListener&) = delete;

private:
    class TSourceHandler;
    void OnListenReadable();
    void OnConnectionReadable(int fd);
    void Watch(int fd);
    void Unwatch(int fd);

    std::unique_ptr<TInstanceServer> m_server;
    THandler m_handler;
    std::map<int, std::pair<std::unique_ptr<TSourceHandler>, wxEventLoopSource*>> m_sources;
};
