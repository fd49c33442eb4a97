#pragma once

#include "CurlTransfer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// One thread driving a curl multi handle: every started transfer runs alongside the others.
// The completion runs on the worker thread. Destroying the worker drops what is still in flight.
class CurlWorker {
public:
    using Completion = std::function<void(std::unique_ptr<HttpResponse>)>;

    static std::unique_ptr<CurlWorker> create();
    ~CurlWorker();

    // Thread-safe; a request that cannot even be set up completes at once as a failure.
    void start(const HttpRequest& request, const CurlTransferOptions& options,
               Completion completion);

private:
    struct Job {
        std::unique_ptr<CurlTransfer> pTransfer;
        Completion completion;
    };

    CurlWorker() = default;
    void run();
    void adoptNewJobs();
    void finishDoneJobs();

    CURLM* m_pMulti = nullptr;
    std::mutex m_mutex;
    std::vector<Job> m_vecNewJobs;
    bool m_bStop = false;
    std::map<CURL*, Job> m_mapRunning; // worker thread only
    std::thread m_thread;
};

} // namespace engine
