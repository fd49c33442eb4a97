#pragma once
#include "game/DissolutionVote.h"
#include "game/RoomTimer.h"
#include "game/RoundContext.h"
#include "game/Scheduler.h"
#include "game/Seat.h"
#include "rules/BotLevel.h"

#include <array>
#include <cstdint>
#include <json/json.h>
#include <memory>
#include <vector>

namespace server {

class RoomHost;
class RoundDriver;

// One private room in memory: three seats, readiness, rounds (driven by a RoundDriver), chat
// and voice relay, the same-IP reminder, the dissolution vote, the ticket charge and the end.
class Room : public RoundContext {
public:
    struct Config {
        int nRoomId = 0;
        int nGameType = 1;
        int nBoardChoose = 8;
        int nCreatorUid = 0;
        int nTicketCost = 1;
        bool bBots = true;
        int nFillBotsAfterMs = 5000;
        int nBotDelayMs = 800;
        rules::BotLevel eBotLevel = rules::BotLevel::Normal;
        int nAutoPlayAfterMs = 0;
        int nVoteTimeoutMs = 120000;
        uint64_t nSeed = 0;
    };

    Room(const Config& config, RoomHost& host, Scheduler& scheduler);
    ~Room() override;
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    bool full() const;
    bool ended() const { return m_eState == State::Ended; }
    int seatOf(int uid) const;
    // Seats a human in the first free seat and tells the room; -1 when full.
    int addHuman(const Seat& who);
    // The full state for a player already seated (re-entry).
    void sendSnapshot(int uid);
    // Every in-room request of a seated player.
    void onRequest(int uid, const Json::Value& msg);
    void onOnlineChanged(int uid);
    bool anyHumanOnline() const;
    // Ends the room at once (no human left to play it); an unfinished round is dropped
    // without a charge.
    void close(const char* why);
    // The end of a finished or dissolved room as it was broadcast (round result, final
    // standings, dissolution result), and the humans who were not connected to get it.
    const std::vector<Json::Value>& endMessages() const { return m_vecEndMessages; }
    const std::vector<int>& absentAtEnd() const { return m_vecAbsentAtEnd; }

    // RoundContext
    int roomId() const override { return m_config.nRoomId; }
    Seat& seat(int index) override { return m_arrSeats[index]; }
    void broadcast(const Json::Value& msg) override;
    void sendToSeat(int index, const Json::Value& msg) override;
    void onRoundOver(const Json::Value& result) override;
    void resync(int index) override { sendSnapshot(m_arrSeats[index].nUid); }

private:
    friend class RoomState;
    enum class State { Waiting, Playing, Ended };
    struct Restoring {};

    // A room about to be given a saved state: nothing is armed.
    Room(const Config& config, RoomHost& host, Scheduler& scheduler, Restoring);
    static Json::Value saveConfig(const Config& config);
    static bool restoreConfig(const Json::Value& state, Config& out);
    Json::Value save() const;
    bool restore(const Json::Value& state);
    bool restoreSeats(const Json::Value& list);
    bool restoreEnd(const Json::Value& state);
    bool restoreTimers(const Json::Value& list);
    bool restoreTimer(const Json::Value& entry);
    bool fitsState() const;

    Json::Value roomBroadcast(int cmd) const;
    void broadcastPlayers();
    void remindSameIp(int newSeat);
    void fillWithBots();
    void scheduleBotReady(int index);
    void armFill(int delayMs);
    void armReady(int index, int delayMs);
    void armVoteTimeout(int delayMs);
    void armChargeRetry(int delayMs);
    void onReady(int index);
    void startRoundIfAllReady();
    // Charges the room's tickets once its first round has ended; false while that fails.
    bool chargeIfDue();
    void onChat(int index, const Json::Value& msg);
    void onVoice(int index, const Json::Value& msg);
    void onDissolutionRequest(int index);
    void onDissolutionVote(int index, bool agree);
    void settleVote(DissolutionVote::Outcome outcome);
    // Broadcasts the end and keeps it for the absent.
    void endRoom(std::vector<Json::Value> vecEnd);
    bool isHuman(int index) const;
    bool online(int index) const;
    int ticketsOf(int index) const;

    Config m_config;
    RoomHost& m_host;
    Scheduler& m_scheduler;
    std::array<Seat, 3> m_arrSeats;
    State m_eState = State::Waiting;
    int m_nRoundsPlayed = 0;
    int m_nBankerSeat = 0;
    bool m_bCharged = false;
    std::unique_ptr<RoundDriver> m_pRound;
    DissolutionVote m_vote;
    Json::Value m_lastResult;
    std::vector<Json::Value> m_vecEndMessages;
    std::vector<int> m_vecAbsentAtEnd;
    RoomTimer m_fillTimer;
    RoomTimer m_voteTimer;
    RoomTimer m_chargeTimer;
    std::array<RoomTimer, 3> m_arrBotTimers{};
};

} // namespace server
