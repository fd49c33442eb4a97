#pragma once
#include <cstdint>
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
    // The desktop stand-in for WeChat Pay confirms its own orders (local play); off, no order
    // is ever credited.
    bool bSimulatedPayConfirm = true;
    // Host (name or address) in the links this server hands out; empty: the address of this
    // server that the client reached.
    std::string strPublicHost;

    // Limits against hostile or broken peers (server/README.md lists them).
    int nMaxConnections = 0; // game and API together; 0: the descriptor limit less a reserve
    int nMaxConnectionsPerAddress = 0; // 0: a quarter of the cap
    int nLoginGraceS = 5; // at the cap, connections not logged in this long are closed first
    int64_t nHttpBodyBudgetBytes = 64ll * 1024 * 1024; // request bodies in flight, all together
    // Chat and voice messages, and dissolution requests, of one seat: a burst, then a rate.
    int nChatBurst = 10;
    int nChatPerMinute = 120;
    int nDissolutionBurst = 3;
    int nDissolutionPerMinute = 6;
    // Wrong room numbers in enter requests, per user and per connection: a burst, a rate, and
    // how long the source is refused once it has used them up.
    int nRoomGuessBurst = 10;
    int nRoomGuessPerMinute = 10;
    int nRoomGuessLockoutS = 300;
    int nHttpMaxHeaderBytes = 16 * 1024; // request line and headers together
    int nHttpMaxHeaders = 64;
    int nHttpRequestTimeoutS = 30; // to receive a whole request (and to send its answer)
    int nFrameTimeoutS = 60;       // a game connection completing no frame this long
    int64_t nPendingFrameBudgetBytes = 64ll * 1024 * 1024; // unfinished frames, all connections
    int64_t nUploadQuotaPerUserBytes = 20ll * 1024 * 1024;
    int64_t nUploadQuotaTotalBytes = 1024ll * 1024 * 1024;
    int nUploadKeepDays = 7;
    int nMaxRooms = 100000;
    int nRoomIdleCloseS = 30 * 60; // a room no human has been connected to this long is closed
    int nLogRepeatIntervalS = 10;  // repeated bad input from one source: one line per interval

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
    void readLimits(const Json::Value& value);
};

} // namespace server
