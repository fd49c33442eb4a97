#pragma once

#include "engine/net/HttpRequest.h"

#include <string>
#include <vector>

namespace engine {

// The outcome of one transfer. Succeeded means the exchange completed with a 2xx status;
// otherwise getErrorBuffer() says why (a transport error or the HTTP status).
class HttpResponse {
public:
    explicit HttpResponse(const HttpRequest& request) : m_request(request) {}

    const HttpRequest* getHttpRequest() const { return &m_request; }

    bool isSucceed() const { return m_bSucceed; }
    // The HTTP status; 0 when no answer arrived.
    long getResponseCode() const { return m_nResponseCode; }
    std::vector<char>* getResponseData() { return &m_vecData; }
    std::string getResponseDataString() const
    {
        return std::string(m_vecData.begin(), m_vecData.end());
    }
    const char* getErrorBuffer() const { return m_strError.c_str(); }
    // The answer's Content-Type header as sent; empty without one.
    const std::string& getContentType() const { return m_strContentType; }

    void setSucceed(bool bSucceed) { m_bSucceed = bSucceed; }
    void setResponseCode(long nCode) { m_nResponseCode = nCode; }
    void setErrorBuffer(const std::string& strError) { m_strError = strError; }
    void setContentType(const std::string& strType) { m_strContentType = strType; }

private:
    HttpRequest m_request;
    bool m_bSucceed = false;
    long m_nResponseCode = 0;
    std::vector<char> m_vecData;
    std::string m_strError;
    std::string m_strContentType;
};

} // namespace engine
