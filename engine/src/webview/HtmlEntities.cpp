/*
 * Copies text through while replacing character references, in a single pass from left to right.
 * Plain stretches are appended whole, and a reference is looked up only when its semicolon is
 * close enough.
 */
#include "HtmlEntities.h"

#include "engine/render/Utf8.h"

#include <cstdlib>
#include <map>

namespace engine {

namespace {

// Limits the body between ampersand and semicolon, so a stray ampersand does not pull in distant
// text.
constexpr size_t MAX_REFERENCE_LENGTH = 12;

const std::map<std::string, char32_t>& namedReferences()
{
    static const std::map<std::string, char32_t> s_mapNames = {
        {"amp", U'&'},     {"lt", U'<'},      {"gt", U'>'},       {"quot", U'"'},
        {"apos", U'\''},   {"nbsp", 0xA0},    {"copy", 0xA9},     {"reg", 0xAE},
        {"middot", 0xB7},  {"laquo", 0xAB},   {"raquo", 0xBB},    {"times", 0xD7},
        {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018},  {"rsquo", 0x2019},
        {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026}, {"bull", 0x2022}};
    return s_mapNames;
}

// The code point of a reference body ("amp", "#233", "#x4E2D"), or 0 when it names none.
char32_t codePointOf(const std::string& strBody)
{
    if (strBody.size() > 1 && strBody[0] == '#') {
        bool bHex = strBody[1] == 'x' || strBody[1] == 'X';
        std::string strDigits = strBody.substr(bHex ? 2 : 1);
        if (strDigits.empty()) return 0;
        char* pEnd = nullptr;
        unsigned long nValue = std::strtoul(strDigits.c_str(), &pEnd, bHex ? 16 : 10);
        // strtoul() accepts a sign and wraps negative numbers, so signs are refused here, as are
        // trailing characters.
        if (*pEnd != '\0' || strDigits[0] == '-' || strDigits[0] == '+') return 0;
        bool bValid = nValue > 0 && nValue <= 0x10FFFF && (nValue < 0xD800 || nValue > 0xDFFF);
        // Zero, surrogates and values past the Unicode range become the replacement character, so
        // "&#0;" is replaced rather than left as written.
        return bValid ? static_cast<char32_t>(nValue) : 0xFFFD;
    }
    auto it = namedReferences().find(strBody);
    return it == namedReferences().end() ? 0 : it->second;
}

} // namespace

std::string decodeEntities(const std::string& strText)
{
    std::string strOut;
    strOut.reserve(strText.size());
    size_t nPos = 0;
    while (nPos < strText.size()) {
        size_t nAmp = strText.find('&', nPos);
        if (nAmp == std::string::npos) break;
        strOut.append(strText, nPos, nAmp - nPos);
        size_t nSemi = strText.find(';', nAmp + 1);
        char32_t nCode = 0;
        if (nSemi != std::string::npos && nSemi - nAmp - 1 <= MAX_REFERENCE_LENGTH)
            nCode = codePointOf(strText.substr(nAmp + 1, nSemi - nAmp - 1));
        if (nCode == 0) {
            // Only the ampersand is passed over, so a reference right behind it still counts:
            // "&&lt;" gives "&<".
            strOut.push_back('&');
            nPos = nAmp + 1;
            continue;
        }
        strOut += utf8::encode({nCode});
        // Decoded text is not scanned again: "&amp;lt;" becomes "&lt;".
        nPos = nSemi + 1;
    }
    strOut.append(strText, nPos, std::string::npos);
    return strOut;
}

} // namespace engine
