#pragma once
#include <json/json.h>
#include <string>

namespace server {

// Settings kept in the data directory's "settings.json" (written with these defaults on first
// start, so they can be edited): announcements, goods, room prices, limits, the stand-in
// WeChat application id and the SHA-256 digest of its secret (the secret itself is never stored).
struct ServerSettings {
    Json::Value announcements; // array of {"content": text}
    Json::Value goods;         // array of {"id", "name", "rmb", "room_ticket", "discount"}
    int nTicketsFor8Rounds = 1;
    int nTicketsFor16Rounds = 2;
    int nUploadLimitBytes = 2 * 1024 * 1024;
    std::string strWeChatAppId;
    std::string strWeChatAppSecretSha256;

    static ServerSettings defaults();
    // Reads path, or writes the defaults there when it does not exist. False (with a log line)
    // when it exists but cannot be read.
    bool loadOrCreate(const std::string& path);
    int ticketsFor(int nRounds) const
    {
        return nRounds == 16 ? nTicketsFor16Rounds : nTicketsFor8Rounds;
    }

private:
    Json::Value toJson() const;
    void fromJson(const Json::Value& value);
};

} // namespace server
