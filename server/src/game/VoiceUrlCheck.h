#pragma once
#include <string>

namespace server {

class UploadStore;

// The voice links a seat may send to its room: only those this server handed out for that
// user's own uploads (its public host or the address the client reached, one of its API ports,
// "/voice/NAME.SUFFIX" of a stored clip). Other clients fetch the link, so anything else would
// point them at any host.
class VoiceUrlCheck {
public:
    VoiceUrlCheck(UploadStore& uploads, const std::string& publicHost)
        : m_uploads(uploads), m_strPublicHost(publicHost)
    {
    }
    void setPorts(int httpPort, int httpsPort)
    {
        m_nHttpPort = httpPort;
        m_nHttpsPort = httpsPort;
    }
    bool issued(const std::string& url, int uid, const std::string& localIp) const;

private:
    UploadStore& m_uploads;
    std::string m_strPublicHost;
    int m_nHttpPort = 0;
    int m_nHttpsPort = 0;
};

} // namespace server
