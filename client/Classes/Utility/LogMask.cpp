#include "Utility/LogMask.h"

#include <cstring>

namespace {

constexpr std::size_t kShownChars = 2;
constexpr std::size_t kShortestShown = 8;
constexpr std::string_view kSecretKeys[] = {"skey",   "udid",         "wx_id",        "unionid",
                                            "openid", "access_token", "refresh_token"};

bool isSecretKey(std::string_view key)
{
    for (std::string_view secret : kSecretKeys)
        if (key == secret) return true;
    return false;
}

std::size_t skipSpaces(std::string_view text, std::size_t nAt)
{
    while (nAt < text.size() && std::strchr(" \t\r\n", text[nAt]) != nullptr) ++nAt;
    return nAt;
}

// The end of the JSON string that opens at nQuote (the closing quote), or npos: the next quote
// not escaped by an odd run of backslashes.
std::size_t stringEnd(std::string_view text, std::size_t nQuote)
{
    for (std::size_t nAt = text.find('"', nQuote + 1); nAt != std::string_view::npos;
         nAt = text.find('"', nAt + 1)) {
        std::size_t nSlashes = 0;
        while (text[nAt - 1 - nSlashes] == '\\') ++nSlashes;
        if (nSlashes % 2 == 0) return nAt;
    }
    return std::string_view::npos;
}

// Where the string value of the member whose key ends at nKeyEnd opens, or npos when the
// string is no key or its value no string.
std::size_t stringValueAfter(std::string_view text, std::size_t nKeyEnd)
{
    const std::size_t nColon = skipSpaces(text, nKeyEnd + 1);
    if (nColon >= text.size() || text[nColon] != ':') return std::string_view::npos;
    const std::size_t nValue = skipSpaces(text, nColon + 1);
    if (nValue >= text.size() || text[nValue] != '"') return std::string_view::npos;
    return nValue;
}

} // namespace

std::string LogMask::masked(std::string_view secret)
{
    if (secret.size() < kShortestShown) return "***";
    return std::string(secret.substr(0, kShownChars)) + "***";
}

std::string LogMask::secretsMasked(const std::string& strJson)
{
    std::string strOut;
    return maskSecrets(strJson, strOut) ? strOut : strJson;
}

bool LogMask::maskSecrets(std::string_view json, std::string& strOut)
{
    bool bFound = false;
    std::size_t nCopied = 0; // json before this is in strOut already, once a secret was found
    std::size_t nAt = 0;
    while (nAt < json.size()) {
        const std::size_t nQuote = json.find('"', nAt);
        const std::size_t nEnd = nQuote == json.npos ? nQuote : stringEnd(json, nQuote);
        if (nEnd == json.npos) break;
        nAt = nEnd + 1;
        const std::size_t nValue = stringValueAfter(json, nEnd);
        if (nValue == json.npos || !isSecretKey(json.substr(nQuote + 1, nEnd - nQuote - 1))) {
            continue;
        }
        if (!bFound) strOut.clear();
        bFound = true;
        strOut.append(json, nCopied, nValue + 1 - nCopied);
        // A text cut short inside the secret shows none of it.
        const std::size_t nValueEnd = stringEnd(json, nValue);
        if (nValueEnd == json.npos) {
            strOut += "***";
            return true;
        }
        strOut += masked(json.substr(nValue + 1, nValueEnd - nValue - 1));
        strOut += '"';
        nCopied = nAt = nValueEnd + 1;
    }
    if (bFound) strOut.append(json, nCopied);
    return bFound;
}
