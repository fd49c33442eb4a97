/*
 * Sends HTTP requests in the background and brings their results back to the main thread.
 * sendImmediate passes a request to the CurlWorker, whose completion calls deliver, and deliver
 * queues the request's callback on the scheduler. A liveness token lets queued callbacks notice
 * that the client is gone.
 */
#include "engine/net/HttpClient.h"

#include "CurlWorker.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/time/Scheduler.h"

#include <mutex>

namespace engine {

namespace {

std::unique_ptr<HttpClient>& instanceSlot()
{
    // Static storage: at process exit its destructor stops the worker before the libraries
    // it uses are torn down, so requests still in flight cannot crash the exit.
    static std::unique_ptr<HttpClient> s_pInstance;
    return s_pInstance;
}

} // namespace

// Creates the client on first use, and again if it is asked for after destroyInstance.
HttpClient* HttpClient::getInstance()
{
    std::unique_ptr<HttpClient>& pInstance = instanceSlot();
    if (!pInstance) pInstance.reset(new HttpClient());
    return pInstance.get();
}

void HttpClient::destroyInstance() { instanceSlot().reset(); }

// The value behind m_pAlive has no meaning; what counts is that the token dies with the client. If
// the worker cannot start, the client still exists and answers requests with a failure.
HttpClient::HttpClient() : m_pAlive(std::make_shared<int>(0))
{
    static std::once_flag s_curlInit;
    // curl's global setup belongs to the process, so it must not be repeated when a destroyed
    // client is created anew.
    std::call_once(s_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_pWorker = CurlWorker::create();
    if (!m_pWorker) log(LogLevel::Error, "HttpClient: cannot start the transfer thread");
}

HttpClient::~HttpClient() = default;

void HttpClient::sendImmediate(const HttpRequest& request)
{
    // Fetched on the calling thread, so the worker thread does not have to go through the
    // Director.
    Scheduler* pScheduler = Director::getInstance()->getScheduler();
    if (!m_pWorker) {
        auto pResponse = std::make_unique<HttpResponse>(request);
        pResponse->setErrorBuffer("the HTTP client is not running");
        deliver(pScheduler, std::move(pResponse));
        return;
    }
    CurlTransferOptions options;
    // The settings are in seconds and curl takes milliseconds: 30 becomes 30000.
    options.nConnectTimeoutMs = m_nConnectTimeout * 1000L;
    options.nTimeoutMs = m_nReadTimeout * 1000L;
    options.strCaFile = request.getSslCaFile();
    m_pWorker->start(request, options, [this, pScheduler](std::unique_ptr<HttpResponse> pResponse) {
        deliver(pScheduler, std::move(pResponse));
    });
}

void HttpClient::deliver(Scheduler* pScheduler, std::unique_ptr<HttpResponse> pResponse)
{
    std::weak_ptr<int> pAlive = m_pAlive;
    // A shared_ptr keeps the lambda copyable, as std::function requires; a captured unique_ptr
    // would not.
    std::shared_ptr<HttpResponse> pShared(std::move(pResponse));
    pScheduler->performFunctionInMainThread([this, pAlive, pShared] {
        // Tested before this is used, so a result arriving after the client's end is dropped
        // without a callback. The test holds as long as the client is destroyed on the main thread
        // too.
        if (pAlive.expired()) return;
        const HttpResponseCallback& callback = pShared->getHttpRequest()->getResponseCallback();
        if (callback) callback(this, pShared.get());
    });
}

} // namespace engine
