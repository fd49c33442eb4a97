/*
 * Decides from a URL's text whether it may be fetched, and from the Content-Type whether the
 * answer may be used. isAllowedUrl reduces the URL through authorityOf to lower-case "host:port"
 * and compares that whole text with the API host, reduced the same way, or for avatars with the
 * avatar host through matchesHost. An empty authority means refusal.
 */
#include "Http/FetchPolicy.h"

#include "Config/GameConfig.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowered(std::string strText)
{
    // The unsigned char matters: tolower is undefined for the negative values a plain char can
    // hold.
    std::transform(strText.begin(), strText.end(), strText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strText;
}

bool startsWith(const std::string& strText, const std::string& strPrefix)
{
    return strText.compare(0, strPrefix.size(), strPrefix) == 0;
}

// A configured "host" without a port stands for the scheme's usual ports.
bool matchesHost(const std::string& strAuthority, const std::string& strConfigured)
{
    if (strConfigured.empty()) return false;
    const std::string strHost = lowered(strConfigured);
    // A configured port has to match exactly. Without one, "pics" accepts pics:80 and pics:443 but
    // not pics:8080.
    if (strHost.find(':') != std::string::npos) return strAuthority == strHost;
    return strAuthority == strHost + ":80" || strAuthority == strHost + ":443";
}

} // namespace

std::size_t FetchPolicy::maxBytes(Kind eKind)
{
    return eKind == Kind::VOICE ? VOICE_MAX_BYTES : AVATAR_MAX_BYTES;
}

std::string FetchPolicy::authorityOf(const std::string& strUrl)
{
    const std::string strLower = lowered(strUrl);
    const char* pPort = startsWith(strLower, "http://") ? "80"
        : startsWith(strLower, "https://")              ? "443"
                                                        : nullptr;
    if (pPort == nullptr) return "";
    const std::size_t nStart = strLower.find("//") + 2;
    // When none of these characters follows, npos goes on to substr as the length and takes the
    // rest of the text.
    const std::size_t nEnd = strLower.find_first_of("/?#\\", nStart);
    std::string strAuthority =
        strLower.substr(nStart, nEnd == std::string::npos ? nEnd : nEnd - nStart);
    // A user part is no host: "http://api@elsewhere/" goes to elsewhere.
    const std::size_t nAt = strAuthority.rfind('@');
    if (nAt != std::string::npos) strAuthority.erase(0, nAt + 1);
    if (strAuthority.empty() || strAuthority.front() == ':') return "";
    const std::size_t nBracket = strAuthority.rfind(']'); // an IPv6 address holds colons
    const std::size_t nColon = strAuthority.find(':', nBracket == std::string::npos ? 0 : nBracket);
    return nColon != std::string::npos ? strAuthority : strAuthority + ":" + pPort;
}

bool FetchPolicy::isAllowedUrl(Kind eKind, const std::string& strUrl)
{
    const std::string strAuthority = authorityOf(strUrl);
    if (strAuthority.empty()) return false;
    const GameConfig* pConfig = GameConfig::getInstance();
    // The configured API host needs its http(s) scheme here: without one it reduces to an empty
    // text, which never equals the non-empty strAuthority.
    if (strAuthority == authorityOf(pConfig->getHttpHost())) return true;
    return eKind == Kind::AVATAR && matchesHost(strAuthority, pConfig->getAvatarHost());
}

bool FetchPolicy::isAllowedType(Kind eKind, const std::string& strContentType)
{
    // Cuts the parameters off, then strips blanks: "Image/PNG ; q=1" becomes "image/png". An empty
    // type suits neither kind.
    std::string strType = lowered(strContentType.substr(0, strContentType.find(';')));
    strType.erase(std::remove_if(strType.begin(), strType.end(),
                                 [](unsigned char c) { return std::isspace(c) != 0; }),
                  strType.end());
    if (eKind == Kind::AVATAR) return startsWith(strType, "image/");
    return startsWith(strType, "audio/") || strType == "application/octet-stream";
}
