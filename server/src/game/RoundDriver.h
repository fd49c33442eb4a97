#pragma once
#include "game/RoomTimer.h"
#include "game/Scheduler.h"
#include "rules/BotLevel.h"
#include "rules/Round.h"

#include <array>
#include <cstdint>
#include <json/json.h>
#include <memory>
#include <vector>

namespace server {

class RoundContext;

// Runs one round of the rules library from the network: turns requests into actions, the
// events that come back into the room's messages, sends each seat its offers and hints, and
// lets bots (and, when asked, silent humans) move after a delay.
class RoundDriver {
public:
    struct Config {
        int nGameType = 1;
        int nBankerSeat = 0;
        int nBotDelayMs = 800;
        rules::BotLevel eBotLevel = rules::BotLevel::Normal;
        int nAutoPlayAfterMs = 0;
        uint64_t nSeed = 0;
        int nCurBoard = 1;
        int nRestBoard = 0;
        int nBoardChoose = 8;
        std::array<int, 3> arrTickets{};
    };

    RoundDriver(RoundContext& room, Scheduler& scheduler, const Config& config);
    ~RoundDriver();
    RoundDriver(const RoundDriver&) = delete;
    RoundDriver& operator=(const RoundDriver&) = delete;

    void start();
    // A seated human's play request (cmd 1003-1011, 1015, 1017). Illegal ones are refused
    // with a log line and the player is sent the current state again.
    void onRequest(int seat, int cmd, const Json::Value& msg);
    void snapshotSeat(int seat, Json::Value& player) const;
    // The seat's player acted outside the play (its auto-play mark is gone): his move waits
    // the whole time again.
    void onSeatBack(int seat);
    // Sends the seat its pending offer again (after a re-entry).
    void resendOffer(int seat);
    int restTiles() const { return m_round.rest(); }
    int nextBankerSeat() const { return m_round.result().nNextBanker; }
    const rules::Round& round() const { return m_round; }

    // The round under way with its config and the counter the table shows; its move timers go
    // to the room's list (the room arms them again in the list's order: restoreMove).
    Json::Value save() const;
    void saveTimers(SavedTimers& out) const;
    // Null when the state is malformed.
    static std::unique_ptr<RoundDriver> restore(RoundContext& room, Scheduler& scheduler,
                                                const Json::Value& state);
    void restoreMove(int seat, int delayMs) { armMove(seat, delayMs); }

private:
    static Json::Value saveConfig(const Config& config);
    static bool restoreConfig(const Json::Value& state, Config& out);
    bool toAction(int seat, int cmd, const Json::Value& msg, rules::Action& out) const;
    bool apply(const rules::Action& action);
    void publish(const std::vector<rules::Event>& events);
    void publishEvent(const std::vector<rules::Event>& events, size_t index);
    Json::Value seatMessage(int cmd, const std::vector<rules::Event>& events, size_t index) const;
    Json::Value handAt(int seat, const std::vector<rules::Event>& events, size_t index) const;
    void publishDeal();
    void publishDraw(int seat, rules::Tile tile, bool bFromWall);
    void publishGang(int cmd, const char* key, const std::vector<rules::Event>& events,
                     size_t index);
    void publishHints(const std::vector<rules::Event>& events);
    void finishRound();
    void sendOffer(int seat);
    void updateStatuses();
    // The wait before the server moves for the seat; -1: never (a human without auto-play).
    int moveDelayMs(int seat, bool bAfterClaim) const;
    void scheduleMoves(bool bAfterClaim);
    void scheduleMove(int seat, bool bAfterClaim);
    void armMove(int seat, int delayMs);
    void moveFor(int seat);

    RoundContext& m_room;
    Scheduler& m_scheduler;
    Config m_config;
    rules::Round m_round;
    int m_nRest = 0;
    std::array<RoomTimer, 3> m_arrTimers{};
};

} // namespace server
