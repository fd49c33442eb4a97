// One client connection through the fault proxy and its own connection to the game server.
// Frames are cut out of both streams with the wire decoder and forwarded whole; the server's
// messages are read for the cut triggers and the snapshots the log keeps. A cut closes both
// sides at once; after a trigger it waits until the triggering frame has left for the client
// and forwards nothing more.
#pragma once

#include "wire/TcpFrameDecoder.h"

#include <event2/util.h>

class FaultProxy;
struct bufferevent;
struct event;
struct event_base;

class ProxyLink {
public:
    ProxyLink(FaultProxy& proxy, event_base* pBase, int nId, evutil_socket_t nClientFd);
    ~ProxyLink();
    ProxyLink(const ProxyLink&) = delete;
    ProxyLink& operator=(const ProxyLink&) = delete;

    // Connects to the server; nLifeMs > 0 or nLifeFrames > 0 arms the random cut. False: the
    // link is already gone.
    bool start(int nLifeMs, int nLifeFrames);

private:
    static void onRead(bufferevent* pBev, void* pContext);
    static void onEvent(bufferevent* pBev, short nWhat, void* pContext);
    static void onFlushed(bufferevent* pBev, void* pContext);
    static void onLifeOver(evutil_socket_t, short, void* pContext);

    void forward(bool bFromClient);
    // The reason to cut after this server message, or null.
    const char* triggerOf(int nCmd);
    void cutAfterFlush(const char* pReason);
    void cut(const char* pReason);
    void close();

    FaultProxy& m_proxy;
    int m_nId;
    bufferevent* m_pClient = nullptr;
    bufferevent* m_pServer = nullptr;
    event* m_pLifeTimer = nullptr;
    TcpFrameDecoder m_fromClient;
    TcpFrameDecoder m_fromServer;
    int m_nLastToClient = 0;
    int m_nLastToServer = 0;
    int m_nFramesLeft = 0; // before the random cut; 0: none by frames
    const char* m_pPendingCut = nullptr;
    bool m_bClosed = false;
};
