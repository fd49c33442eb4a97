#pragma once
#include <map>
#include <string>

namespace server {

// The members of a URL query ("a=1&b=x%20y"): percent escapes decoded, '+' read as a blank.
class UrlQuery {
public:
    static std::map<std::string, std::string> parse(const std::string& query);
    static std::string decode(const std::string& text);
};

} // namespace server
