/*
 * Fetches voice and avatar files into memory and hands the bytes to a listener, tying the two
 * together by an id. download checks the URL, registers the listener in m_mapListeners and sends;
 * the response callback checks success and type, then onDownloaded looks up the id and calls the
 * listener at most once. Calling removeLisener before the answer arrives keeps the listener from
 * being called.
 */
#include "Http/HttpFileDownload.h"

#include "Utility/LogUtility.h"
#include "Utility/TextCut.h"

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

int HttpFileDownload::download(const std::string& url, HttpListener* listener,
                               FetchPolicy::Kind eKind)
{
    if (!FetchPolicy::isAllowedUrl(eKind, url)) {
        TLOG_ERROR("### %s is not fetched: only http(s) from the game's own hosts",
                   TextCut::notice(url).c_str());
        // Nothing was registered, so the listener will not hear of this request; the -1 is the
        // caller's only sign.
        return -1;
    }
    const int id = m_nNextId++;
    // Registered before the request goes out, so the answer finds its listener.
    m_mapListeners[id] = listener;
    engine::HttpRequest request;
    request.setUrl(url);
    request.setRequestType(engine::HttpRequest::Type::GET);
    request.setMaxResponseBytes(FetchPolicy::maxBytes(eKind));
    // Only the first URL is checked, and a redirect could lead to a host that isAllowedUrl never
    // saw.
    request.setFollowRedirects(false);
    request.setResponseCallback(
        [this, id, eKind](engine::HttpClient*, engine::HttpResponse* pResponse) {
            const bool bSucceeded = pResponse != nullptr && pResponse->isSucceed();
            if (pResponse != nullptr && !bSucceeded)
                TLOG_ERROR("### download %d failed: %s", id, pResponse->getErrorBuffer());
            const bool bTyped =
                bSucceeded && FetchPolicy::isAllowedType(eKind, pResponse->getContentType());
            if (bSucceeded && !bTyped)
                TLOG_ERROR("### download %d is dropped: its type \"%s\" is not expected", id,
                           TextCut::notice(pResponse->getContentType()).c_str());
            // Null stands for a missing response, a failed request and an unexpected type alike.
            onDownloaded(id, bTyped ? pResponse->getResponseData() : nullptr);
        });
    engine::HttpClient::getInstance()->sendImmediate(request);
    return id;
}

// The request itself runs on; its answer finds no entry and is dropped in onDownloaded.
void HttpFileDownload::removeLisener(int id) { m_mapListeners.erase(id); }

void HttpFileDownload::onDownloaded(int id, std::vector<char>* pData)
{
    auto it = m_mapListeners.find(id);
    if (it == m_mapListeners.end()) return;
    HttpListener* pListener = it->second;
    // Erased before the call, because the listener may start or remove downloads from inside it
    // and so change the map.
    m_mapListeners.erase(it);
    pListener->onHttpDownloaded(id, pData);
}
