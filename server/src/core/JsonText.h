#pragma once
#include <json/json.h>
#include <string>

namespace server {

// JSON text in and out for every message, answer and setting file of the server.
class JsonText {
public:
    // Deeper nesting than any message or setting needs is refused (far below the reader's own
    // limit, so a hostile text costs little stack).
    static constexpr int kMaxDepth = 32;
    // Parses text that must hold one JSON object and nothing after it but white space; false
    // (out untouched) otherwise. Never throws.
    static bool parseObject(const std::string& text, Json::Value& out);
    // The member as an int when it is one; fallback for anything else (a peer's text, an
    // array, a number out of range), which asInt() would throw on.
    static int intOr(const Json::Value& value, int fallback);
    // One line, UTF-8 kept as is.
    static std::string compact(const Json::Value& value);
};

} // namespace server
