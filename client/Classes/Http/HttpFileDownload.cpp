/*
 * Hands out a number per download and keeps the waiting listeners in a map under it. The response
 * callback finds its listener through that number. The map holds plain pointers, so a listener
 * must call removeLisener before it is destroyed.
 */
#include "Http/HttpFileDownload.h"

#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"

HttpFileDownload* HttpFileDownload::getInstance()
{
    // Lives for the process; held by its own reference.
    static HttpFileDownload* s_pInstance = [] {
        auto* p = new HttpFileDownload();
        p->init();
        return p;
    }();
    return s_pInstance;
}

int HttpFileDownload::download(const std::string& url, HttpListener* listener)
{
    const int id = m_nNextId++;
    // Registered before the request is sent, so the answer can find its listener.
    m_mapListeners[id] = listener;
    engine::HttpRequest request;
    request.setUrl(url);
    request.setRequestType(engine::HttpRequest::Type::GET);
    // Captures the id rather than the listener, so an answer after removeLisener finds no entry
    // and touches no freed object.
    request.setResponseCallback([this, id](engine::HttpClient*, engine::HttpResponse* pResponse) {
        onDownloaded(id, pResponse != nullptr && pResponse->isSucceed(),
                     pResponse != nullptr ? pResponse->getResponseData() : nullptr);
    });
    engine::HttpClient::getInstance()->sendImmediate(request);
    return id;
}

void HttpFileDownload::removeLisener(int id) { m_mapListeners.erase(id); }

void HttpFileDownload::onDownloaded(int id, bool bSucceeded, std::vector<char>* pData)
{
    if (!bSucceeded) return;
    auto it = m_mapListeners.find(id);
    if (it == m_mapListeners.end()) return;
    HttpListener* pListener = it->second;
    // Erased before the call, so the listener may start or remove downloads from inside it without
    // disturbing this iterator.
    m_mapListeners.erase(it);
    pListener->onHttpDownloaded(id, pData);
}
