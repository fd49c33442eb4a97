/*
 * Prepares one libcurl easy handle for an HTTP request and gathers the answer into a response
 * object. create() builds the object and sets the options, libcurl then feeds body bytes to
 * onData() while the transfer runs, and finish() turns the result code into a success flag or an
 * error text. The request is read back through the response throughout, so the response has to
 * stay in place until finish() hands it over. libcurl holds raw pointers into this object, which
 * must therefore outlive the transfer.
 */
#include "CurlTransfer.h"

namespace engine {

std::unique_ptr<CurlTransfer> CurlTransfer::create(const HttpRequest& request,
                                                   const CurlTransferOptions& options)
{
    std::unique_ptr<CurlTransfer> pTransfer(new CurlTransfer(request));
    // On either failure the unique_ptr runs the destructor, which releases whatever was already
    // acquired.
    if (!pTransfer->m_pEasy || !pTransfer->setUp(options)) return nullptr;
    return pTransfer;
}

CurlTransfer::CurlTransfer(const HttpRequest& request)
    : m_pResponse(std::make_unique<HttpResponse>(request)), m_pEasy(curl_easy_init())
{
}

CurlTransfer::~CurlTransfer()
{
    // The handle goes first because it still refers to the header list. Freeing a null list is
    // harmless.
    if (m_pEasy) curl_easy_cleanup(m_pEasy);
    curl_slist_free_all(m_pHeaders);
}

bool CurlTransfer::setUp(const CurlTransferOptions& options)
{
    const HttpRequest& request = *m_pResponse->getHttpRequest();
    bool bOk = curl_easy_setopt(m_pEasy, CURLOPT_URL, request.getUrl().c_str()) == CURLE_OK;
    // Keeps libcurl from using signals for timeouts, which is unsuitable when transfers run on a
    // worker thread.
    curl_easy_setopt(m_pEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_pEasy, CURLOPT_ERRORBUFFER, m_szError);
    curl_easy_setopt(m_pEasy, CURLOPT_WRITEFUNCTION, &CurlTransfer::onData);
    curl_easy_setopt(m_pEasy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_pEasy, CURLOPT_USERAGENT, "Tessaly");
    // URLs come from servers (avatars, voice messages): only the web's own schemes may be fetched.
    curl_easy_setopt(m_pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_pEasy, CURLOPT_FOLLOWLOCATION, request.getFollowRedirects() ? 1L : 0L);
    curl_easy_setopt(m_pEasy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(m_pEasy, CURLOPT_CONNECTTIMEOUT_MS, options.nConnectTimeoutMs);
    curl_easy_setopt(m_pEasy, CURLOPT_TIMEOUT_MS, options.nTimeoutMs);
    curl_easy_setopt(m_pEasy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_pEasy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.strCaFile.empty())
        curl_easy_setopt(m_pEasy, CURLOPT_CAINFO, options.strCaFile.c_str());
    return bOk && setUpBody();
}

bool CurlTransfer::setUpBody()
{
    const HttpRequest& request = *m_pResponse->getHttpRequest();
    // Without this, curl waits for a "100 Continue" that some servers never send.
    m_pHeaders = curl_slist_append(m_pHeaders, "Expect:");
    for (const std::string& strHeader : request.getHeaders())
        m_pHeaders = curl_slist_append(m_pHeaders, strHeader.c_str());
    if (!m_pHeaders) return false;
    // libcurl keeps this pointer and does not copy the list, hence the member that is freed only
    // in the destructor.
    curl_easy_setopt(m_pEasy, CURLOPT_HTTPHEADER, m_pHeaders);
    if (request.getRequestType() != HttpRequest::Type::POST) return true;
    const std::vector<char>& vecBody = request.getRequestData();
    curl_easy_setopt(m_pEasy, CURLOPT_POST, 1L);
    curl_easy_setopt(m_pEasy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(vecBody.size()));
    // The body is not copied either; libcurl reads it from the request during the transfer. An
    // empty vector may give a null pointer, which would make libcurl ask a read callback for the
    // body, so a literal stands in.
    curl_easy_setopt(m_pEasy, CURLOPT_POSTFIELDS, vecBody.empty() ? "" : vecBody.data());
    return true;
}

size_t CurlTransfer::onData(char* pData, size_t nSize, size_t nCount, void* pUser)
{
    auto* pTransfer = static_cast<CurlTransfer*>(pUser);
    std::vector<char>* pBody = pTransfer->m_pResponse->getResponseData();
    const size_t nLimit = pTransfer->m_pResponse->getHttpRequest()->getMaxResponseBytes();
    // A limit of 0 means unlimited. The stored body never exceeds the limit, so the subtraction
    // cannot wrap: with a limit of 100 and 80 bytes stored, a block of 30 is more than the
    // remaining 20 and is refused.
    if (nLimit != 0 && nSize * nCount > nLimit - pBody->size()) {
        // Returning less than given stops the transfer; what came so far is dropped.
        pTransfer->m_bTooLarge = true;
        std::vector<char>().swap(*pBody);
        return 0;
    }
    pBody->insert(pBody->end(), pData, pData + nSize * nCount);
    return nSize * nCount;
}

// Call once, after the transfer has ended: the response is moved out, and onData() would then have
// nothing to write to.
std::unique_ptr<HttpResponse> CurlTransfer::finish(CURLcode eResult)
{
    long nStatus = 0;
    curl_easy_getinfo(m_pEasy, CURLINFO_RESPONSE_CODE, &nStatus);
    m_pResponse->setResponseCode(nStatus);
    const char* pType = nullptr;
    if (curl_easy_getinfo(m_pEasy, CURLINFO_CONTENT_TYPE, &pType) == CURLE_OK && pType)
        m_pResponse->setContentType(pType);
    // Tested first because the refused block also makes libcurl report a write error, whose text
    // would hide the real reason.
    if (m_bTooLarge) {
        m_pResponse->setErrorBuffer(
            "answer larger than " +
            std::to_string(m_pResponse->getHttpRequest()->getMaxResponseBytes()) + " bytes");
    } else if (eResult != CURLE_OK) {
        // libcurl does not fill the buffer for every error, so the generic text for the code is
        // the fallback.
        m_pResponse->setErrorBuffer(m_szError[0] ? m_szError : curl_easy_strerror(eResult));
    } else if (nStatus < 200 || nStatus > 299) {
        m_pResponse->setErrorBuffer("HTTP status " + std::to_string(nStatus));
    } else {
        m_pResponse->setSucceed(true);
    }
    return std::move(m_pResponse);
}

} // namespace engine
