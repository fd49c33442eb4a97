#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <memory>
#include <string>

namespace engine {

class CurlWorker;
class Scheduler;

// The engine's HTTP client. Transfers run on one worker thread that drives every request in
// flight at the same time, so a request never waits behind another; each response callback runs
// on the main thread, handed over through the Director's scheduler.
//
// Default time-outs: connecting 30 s, the whole transfer 60 s. TLS peers are always verified,
// against the system's certificate store or the CA file of the request.
class HttpClient {
public:
    static constexpr int DEFAULT_CONNECT_TIMEOUT_SECONDS = 30;
    static constexpr int DEFAULT_READ_TIMEOUT_SECONDS = 60;

    static HttpClient* getInstance();
    // Stops the worker; transfers in flight are dropped and their callbacks never run.
    static void destroyInstance();

    // Starts the transfer at once (main thread). A copy of the request travels with it.
    void sendImmediate(const HttpRequest& request);

    void setTimeoutForConnect(int nSeconds) { m_nConnectTimeout = nSeconds; }
    int getTimeoutForConnect() const { return m_nConnectTimeout; }
    // Limit for the whole transfer once it has started, connection included.
    void setTimeoutForRead(int nSeconds) { m_nReadTimeout = nSeconds; }
    int getTimeoutForRead() const { return m_nReadTimeout; }

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    void deliver(Scheduler* pScheduler, std::unique_ptr<HttpResponse> pResponse);

    int m_nConnectTimeout = DEFAULT_CONNECT_TIMEOUT_SECONDS;
    int m_nReadTimeout = DEFAULT_READ_TIMEOUT_SECONDS;
    // Callbacks handed to the main thread check it, so none runs after the client is gone.
    std::shared_ptr<int> m_pAlive;
    std::unique_ptr<CurlWorker> m_pWorker;
};

} // namespace engine
