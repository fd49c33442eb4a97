/*
 * Runs many HTTP transfers on a single thread through a curl multi handle. start queues a job
 * under the mutex and wakes the thread; run then moves queued jobs into the multi handle, drives
 * them, and hands finished ones to their completions. The mutex guards the queue and the stop
 * flag, while the running map belongs to the thread until it has been joined.
 */
#include "CurlWorker.h"

namespace engine {

namespace {
constexpr int POLL_TIMEOUT_MS = 1000;
}

std::unique_ptr<CurlWorker> CurlWorker::create()
{
    std::unique_ptr<CurlWorker> pWorker(new CurlWorker());
    pWorker->m_pMulti = curl_multi_init();
    if (!pWorker->m_pMulti) return nullptr;
    // Started last, because run uses the multi handle from its first pass.
    pWorker->m_thread = std::thread(&CurlWorker::run, pWorker.get());
    return pWorker;
}

// Must not be reached from a completion on the worker thread, since the join would then wait for
// itself. Completions of dropped jobs are not called.
CurlWorker::~CurlWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    curl_multi_wakeup(m_pMulti);
    if (m_thread.joinable()) m_thread.join();
    // Easy handles have to leave the multi handle before clearing the map destroys them, and the
    // multi handle goes last.
    for (auto& [pEasy, job] : m_mapRunning) curl_multi_remove_handle(m_pMulti, pEasy);
    m_mapRunning.clear();
    curl_multi_cleanup(m_pMulti);
}

void CurlWorker::start(const HttpRequest& request, const CurlTransferOptions& options,
                       Completion completion)
{
    std::unique_ptr<CurlTransfer> pTransfer = CurlTransfer::create(request, options);
    if (!pTransfer) {
        auto pResponse = std::make_unique<HttpResponse>(request);
        pResponse->setErrorBuffer("cannot set up the request for " + request.getUrl());
        // Runs on the caller's thread, before start returns, unlike completions of queued jobs.
        completion(std::move(pResponse));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecNewJobs.push_back(Job{std::move(pTransfer), std::move(completion)});
    }
    // A wakeup sent while the thread is not polling makes its next poll return at once, so a job
    // queued just before the poll does not wait out the 1000 ms.
    curl_multi_wakeup(m_pMulti);
}

void CurlWorker::run()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bStop) return;
        }
        adoptNewJobs();
        int nRunning = 0;
        curl_multi_perform(m_pMulti, &nRunning);
        finishDoneJobs();
        curl_multi_poll(m_pMulti, nullptr, 0, POLL_TIMEOUT_MS, nullptr);
    }
}

void CurlWorker::adoptNewJobs()
{
    std::vector<Job> vecJobs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole queue keeps the lock short and lets a completion below call start
        // without deadlocking on the mutex.
        vecJobs.swap(m_vecNewJobs);
    }
    for (Job& job : vecJobs) {
        CURL* pEasy = job.pTransfer->getHandle();
        CURLMcode eCode = curl_multi_add_handle(m_pMulti, pEasy);
        if (eCode != CURLM_OK) {
            // The transfer never ran, so the response carries status 0 and curl's text for a
            // failed init.
            job.completion(job.pTransfer->finish(CURLE_FAILED_INIT));
            continue;
        }
        m_mapRunning.emplace(pEasy, std::move(job));
    }
}

void CurlWorker::finishDoneJobs()
{
    int nLeft = 0;
    while (CURLMsg* pMessage = curl_multi_info_read(m_pMulti, &nLeft)) {
        if (pMessage->msg != CURLMSG_DONE) continue;
        auto it = m_mapRunning.find(pMessage->easy_handle);
        if (it == m_mapRunning.end()) continue;
        // Copied out first, because the message does not survive curl_multi_remove_handle.
        CURLcode eResult = pMessage->data.result;
        curl_multi_remove_handle(m_pMulti, it->first);
        // Out of the map before the completion runs; the easy handle is freed when this local goes
        // out of scope, after its removal from the multi handle.
        Job job = std::move(it->second);
        m_mapRunning.erase(it);
        job.completion(job.pTransfer->finish(eResult));
    }
}

} // namespace engine
