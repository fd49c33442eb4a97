#pragma once
#include <json/json.h>
#include <string>

namespace server {

// JSON text in and out for every message, answer and setting file of the server.
class JsonText {
public:
    // Parses text that must hold one JSON object; false (out untouched) otherwise, also for text
    // nested too deep. Never throws.
    static bool parseObject(const std::string& text, Json::Value& out);
    // The member as an int when it is one; fallback for anything else (a peer's text, an
    // array, a number out of range), which asInt() would throw on.
    static int intOr(const Json::Value& value, int fallback);
    // One line, UTF-8 kept as is.
    static std::string compact(const Json::Value& value);
};

} // namespace server
