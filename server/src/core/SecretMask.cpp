/*
 * Shortens secrets for log lines, as single strings or as listed members of a JSON message.
 */
#include "core/SecretMask.h"

#include "core/JsonText.h"

namespace server {
namespace {
const char* const kSecretKeys[] = {"skey",         "udid",          "wx_id", "unionid",
                                   "access_token", "refresh_token", "code",  "secret"};
constexpr size_t kShown = 4;
} // namespace

std::string SecretMask::mask(const std::string& secret)
{
    // Up to 8 characters are hidden whole; 9 show their first 4.
    if (secret.size() <= kShown * 2) return "***";
    return secret.substr(0, kShown) + "***";
}

std::string SecretMask::maskedJson(const Json::Value& msg)
{
    if (!msg.isObject()) return JsonText::compact(msg);
    // Masking a copy leaves the caller's message with its real values.
    Json::Value copy = msg;
    for (const char* key : kSecretKeys)
        if (copy.isMember(key)) copy[key] = mask(copy[key].isString() ? copy[key].asString() : "");
    return JsonText::compact(copy);
}

} // namespace server
