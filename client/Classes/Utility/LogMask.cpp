#include "Utility/LogMask.h"

#include <cstring>

namespace {

constexpr std::size_t kShownChars = 2;
constexpr std::size_t kShortestShown = 8;
constexpr const char* kSecretKeys[] = {"skey",   "udid",         "wx_id",        "unionid",
                                       "openid", "access_token", "refresh_token"};

bool isSecretKey(const std::string& strKey)
{
    for (const char* pKey : kSecretKeys)
        if (strKey == pKey) return true;
    return false;
}

std::size_t skipSpaces(const std::string& strText, std::size_t nAt)
{
    while (nAt < strText.size() && std::strchr(" \t\r\n", strText[nAt]) != nullptr) ++nAt;
    return nAt;
}

// The end of the JSON string that opens at nQuote (the closing quote), or npos.
std::size_t stringEnd(const std::string& strText, std::size_t nQuote)
{
    for (std::size_t i = nQuote + 1; i < strText.size(); ++i) {
        if (strText[i] == '\\') {
            ++i;
        } else if (strText[i] == '"') {
            return i;
        }
    }
    return std::string::npos;
}

} // namespace

std::string LogMask::masked(const std::string& strSecret)
{
    if (strSecret.size() < kShortestShown) return "***";
    return strSecret.substr(0, kShownChars) + "***";
}

std::string LogMask::secretsMasked(const std::string& strJson)
{
    std::string strOut;
    std::size_t nAt = 0;
    while (nAt < strJson.size()) {
        const std::size_t nQuote = strJson.find('"', nAt);
        const std::size_t nEnd = nQuote == std::string::npos ? nQuote : stringEnd(strJson, nQuote);
        if (nEnd == std::string::npos) break;
        strOut.append(strJson, nAt, nEnd + 1 - nAt);
        nAt = nEnd + 1;
        const std::size_t nColon = skipSpaces(strJson, nAt);
        if (nColon >= strJson.size() || strJson[nColon] != ':') continue;
        const std::size_t nValue = skipSpaces(strJson, nColon + 1);
        if (nValue >= strJson.size() || strJson[nValue] != '"') continue;
        if (!isSecretKey(strJson.substr(nQuote + 1, nEnd - nQuote - 1))) continue;
        strOut.append(strJson, nAt, nValue + 1 - nAt);
        // A text cut short inside the secret shows none of it.
        const std::size_t nValueEnd = stringEnd(strJson, nValue);
        if (nValueEnd == std::string::npos) return strOut + "***";
        strOut += masked(strJson.substr(nValue + 1, nValueEnd - nValue - 1));
        strOut += '"';
        nAt = nValueEnd + 1;
    }
    strOut.append(strJson, nAt, std::string::npos);
    return strOut;
}
