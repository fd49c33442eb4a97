/*
 * Decides whether a link leads to the same page, another local file or a remote address.
 * resolveWebLink() cuts off fragment and query, sorts out links with a scheme, joins relative
 * paths to the page's folder and has normalise() clean the result. It works on the text alone and
 * does not check that a file exists.
 */
#include "WebLocation.h"

#include <cctype>
#include <vector>

namespace engine {

namespace {

// A slash before the colon rules a scheme out, so "mailto:x" has one and "img/a:b.html" has not.
bool hasScheme(const std::string& strHref)
{
    size_t nColon = strHref.find(':');
    if (nColon == std::string::npos || nColon == 0) return false;
    for (size_t i = 0; i < nColon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(strHref[i])) && strHref[i] != '+' &&
            strHref[i] != '-' && strHref[i] != '.')
            return false;
    return true;
}

// Drops "." and resolves ".." (never above the start); a leading '/' stays.
std::string normalise(const std::string& strPath)
{
    std::vector<std::string> vecParts;
    size_t nStart = 0;
    // The <= lets the part after the last slash be read too; substr() accepts a start equal to the
    // size. "help/../a//b" comes out as "a/b".
    while (nStart <= strPath.size()) {
        size_t nSlash = strPath.find('/', nStart);
        if (nSlash == std::string::npos) nSlash = strPath.size();
        std::string strPart = strPath.substr(nStart, nSlash - nStart);
        if (strPart == "..") {
            if (!vecParts.empty()) vecParts.pop_back();
        } else if (!strPart.empty() && strPart != ".") {
            vecParts.push_back(strPart);
        }
        nStart = nSlash + 1;
    }
    std::string strOut;
    for (const std::string& strPart : vecParts) strOut += (strOut.empty() ? "" : "/") + strPart;
    // A path that cancels itself out gives an empty text even if it began with '/'.
    return !strPath.empty() && strPath[0] == '/' && !strOut.empty() ? "/" + strOut : strOut;
}

} // namespace

WebLocation resolveWebLink(const std::string& strPage, const std::string& strHref)
{
    std::string strPath = strHref.substr(0, strHref.find_first_of("#?"));
    const std::string strFileScheme = "file://";
    // Comes before hasScheme(), which would accept "file" as a scheme and make the link remote.
    if (strPath.compare(0, strFileScheme.size(), strFileScheme) == 0)
        strPath = strPath.substr(strFileScheme.size());
    else if (hasScheme(strHref))
        return WebLocation{WebLocation::Kind::Remote, strHref};
    // A link such as "#top" has no path left.
    if (strPath.empty()) return WebLocation{WebLocation::Kind::SamePage, strPage};
    if (strPath[0] != '/') {
        size_t nSlash = strPage.rfind('/');
        // From "help/rules.html", "../img/a.html" becomes "help/../img/a.html" and then
        // "img/a.html".
        strPath =
            (nSlash == std::string::npos ? std::string() : strPage.substr(0, nSlash + 1)) + strPath;
    }
    std::string strTarget = normalise(strPath);
    return strTarget.empty() ? WebLocation{WebLocation::Kind::SamePage, strPage}
                             : WebLocation{WebLocation::Kind::LocalFile, strTarget};
}

} // namespace engine
