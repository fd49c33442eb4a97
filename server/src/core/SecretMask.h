#pragma once
#include <json/json.h>
#include <string>

namespace server {

// What the log may show of a secret (session key, device id, unionid, access token): enough
// of its start to tell two apart, never enough to use it.
class SecretMask {
public:
    static std::string mask(const std::string& secret);
    // The message as compact JSON with every secret member masked.
    static std::string maskedJson(const Json::Value& msg);
};

} // namespace server
