/*
 * Accepts a voice link only if its scheme, host, port and path match this server's and the upload
 * store gives the user as the clip's owner.
 */
#include "game/VoiceUrlCheck.h"

#include "store/UploadStore.h"

namespace server {

bool VoiceUrlCheck::issued(const std::string& url, int uid, const std::string& localIp) const
{
    std::string rest;
    int port = 0;
    if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
        port = m_nHttpPort;
    } else if (url.rfind("https://", 0) == 0) {
        rest = url.substr(8);
        port = m_nHttpsPort;
    } else {
        return false;
    }
    std::string host = m_strPublicHost.empty() ? localIp : m_strPublicHost;
    // An IPv6 address needs brackets before the port: ::1 becomes [::1].
    if (host.find(':') != std::string::npos && host[0] != '[') host = "[" + host + "]";
    std::string prefix = host + ":" + std::to_string(port) + "/voice/";
    // A port still at 0 refuses every link of its scheme.
    if (port == 0 || rest.compare(0, prefix.size(), prefix) != 0) return false;
    std::string file = rest.substr(prefix.size());
    // The first dot splits the name: a.b.c looks up a and needs the suffix b.c.
    size_t dot = file.find('.');
    if (dot == std::string::npos) return false;
    std::string suffix;
    int owner = 0;
    return m_uploads.owner(file.substr(0, dot), owner, suffix) && owner == uid &&
        suffix == file.substr(dot + 1);
}

} // namespace server
