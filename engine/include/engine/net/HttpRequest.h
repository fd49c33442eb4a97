#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

// Called on the main thread once the transfer has ended, whatever its outcome.
using HttpResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

// One request as the caller describes it; the client copies it when it is sent.
class HttpRequest {
public:
    enum class Type { GET, POST };

    void setUrl(const std::string& strUrl) { m_strUrl = strUrl; }
    const std::string& getUrl() const { return m_strUrl; }

    void setRequestType(Type eType) { m_eType = eType; }
    Type getRequestType() const { return m_eType; }

    // The POST body, taken byte for byte (zero bytes included).
    void setRequestData(const char* pData, size_t nSize) { m_vecData.assign(pData, pData + nSize); }
    const std::vector<char>& getRequestData() const { return m_vecData; }

    // Extra header lines such as "Content-Type: application/octet-stream".
    void setHeaders(const std::vector<std::string>& vecHeaders) { m_vecHeaders = vecHeaders; }
    const std::vector<std::string>& getHeaders() const { return m_vecHeaders; }

    // PEM file of the certificate authorities this request trusts instead of the system's
    // store (a service with its own CA); empty = the system's store.
    void setSslCaFile(const std::string& strPath) { m_strCaFile = strPath; }
    const std::string& getSslCaFile() const { return m_strCaFile; }

    // An answer body larger than this ends the transfer as failed as soon as it is exceeded;
    // 0 = no limit.
    void setMaxResponseBytes(size_t nBytes) { m_nMaxResponseBytes = nBytes; }
    size_t getMaxResponseBytes() const { return m_nMaxResponseBytes; }

    // Off: a redirect is an answer like any other (not 2xx), so a URL checked before the
    // request cannot lead elsewhere.
    void setFollowRedirects(bool bFollow) { m_bFollowRedirects = bFollow; }
    bool getFollowRedirects() const { return m_bFollowRedirects; }

    void setTag(const std::string& strTag) { m_strTag = strTag; }
    const std::string& getTag() const { return m_strTag; }

    void setResponseCallback(const HttpResponseCallback& callback) { m_callback = callback; }
    const HttpResponseCallback& getResponseCallback() const { return m_callback; }

private:
    std::string m_strUrl;
    Type m_eType = Type::GET;
    std::vector<char> m_vecData;
    std::vector<std::string> m_vecHeaders;
    std::string m_strCaFile;
    std::string m_strTag;
    size_t m_nMaxResponseBytes = 0;
    bool m_bFollowRedirects = true;
    HttpResponseCallback m_callback;
};

} // namespace engine
