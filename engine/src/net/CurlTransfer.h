#pragma once

#include "engine/net/HttpResponse.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace engine {

struct CurlTransferOptions {
    long nConnectTimeoutMs = 0;
    long nTimeoutMs = 0;
    std::string strCaFile;
};

// One libcurl easy handle set up for a request, collecting its response.
class CurlTransfer {
public:
    static std::unique_ptr<CurlTransfer> create(const HttpRequest& request,
                                                const CurlTransferOptions& options);
    ~CurlTransfer();

    CURL* getHandle() const { return m_pEasy; }
    // Fills in status, success and error text from the transfer's result code.
    std::unique_ptr<HttpResponse> finish(CURLcode eResult);

private:
    explicit CurlTransfer(const HttpRequest& request);
    bool setUp(const CurlTransferOptions& options);
    bool setUpBody();
    static size_t onData(char* pData, size_t nSize, size_t nCount, void* pUser);

    std::unique_ptr<HttpResponse> m_pResponse;
    CURL* m_pEasy = nullptr;
    curl_slist* m_pHeaders = nullptr;
    char m_szError[CURL_ERROR_SIZE] = {};
    bool m_bTooLarge = false;
};

} // namespace engine
