/*
 * Splits a query at '&' and at the first '=' of each piece, and decodes only afterwards, so an
 * escaped separator such as "%26" stays part of a name or value.
 */
#include "api/UrlQuery.h"

namespace server {
namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::string UrlQuery::decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An incomplete or non-hexadecimal escape is kept as it stands: "%41%4" becomes "A%4".
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::map<std::string, std::string> UrlQuery::parse(const std::string& query)
{
    std::map<std::string, std::string> members;
    size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop; an empty query passes once and
    // adds nothing.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string piece = query.substr(start, end - start);
        if (!piece.empty()) {
            size_t eq = piece.find('=');
            std::string key = decode(piece.substr(0, eq));
            std::string value =
                eq == std::string::npos ? std::string() : decode(piece.substr(eq + 1));
            // emplace() keeps the first of several equal names: "a=1&a=2" gives "1". A piece
            // without '=' gets an empty value.
            members.emplace(key, value);
        }
        start = end + 1;
    }
    return members;
}

} // namespace server
