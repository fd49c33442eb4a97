// Secrets never reach a log line in the clear: session keys, device ids, WeChat ids and
// tokens are shown masked wherever a logged text may hold them.
#pragma once

#include <string>
#include <string_view>

class LogMask {
public:
    // The value as a log shows it: its first two characters and "***" (only "***" when it is
    // shorter than eight), so two lines can still be told apart without giving it away.
    static std::string masked(std::string_view secret);
    // JSON text (any layout) with the string values of the secret members masked: "skey",
    // "udid", "wx_id", "unionid", "openid", "access_token", "refresh_token". Anything else is kept.
    static std::string secretsMasked(const std::string& strJson);
    // The same in one pass that copies nothing for a text without a secret member (most
    // received messages): false then, with strOut untouched; true with the masked text in
    // strOut (whose memory is reused) otherwise.
    static bool maskSecrets(std::string_view json, std::string& strOut);
};
