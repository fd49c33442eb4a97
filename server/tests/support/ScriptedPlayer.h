#pragma once
#include "WireClient.h"

#include <json/json.h>
#include <vector>

// A player that answers the server like a plain human would: readies, discards its draw, wins
// whenever offered, declares Liang Dao when offered, passes on peng and gang; back at the table
// (a re-entry snapshot) it discards or readies when the table waits for that from it.
class ScriptedPlayer {
public:
    ScriptedPlayer(WireClient& client, int uid) : m_client(client), m_nUid(uid) {}

    // Handles everything in the inbox; false once the peer closed.
    bool step(int timeoutMs);
    void react(const Json::Value& msg);

    int roomId() const { return m_nRoomId; }
    int seat() const { return m_nSeat; }
    int roundsStarted() const { return m_nRoundsStarted; }
    int roundsEnded() const { return m_nRoundsEnded; }
    bool finished() const { return m_bFinished; }
    const std::vector<Json::Value>& results() const { return m_vecResults; }
    const Json::Value& standings() const { return m_standings; }
    void setAutoReady(bool b) { m_bAutoReady = b; }

private:
    Json::Value roomRequest(int cmd) const;
    void discard(int tile);
    void onOwnDraw(const Json::Value& msg);
    void onOfferAfterDraw(const Json::Value& msg);
    bool declareLiangDao(const Json::Value& msg);
    void onRebind(const Json::Value& msg);

    WireClient& m_client;
    int m_nUid;
    int m_nRoomId = 0;
    int m_nSeat = -1;
    bool m_bAutoReady = true;
    bool m_bLiangDao = false;
    int m_nPendingDiscard = 0;
    Json::Value m_lastHole;
    int m_nRoundsStarted = 0;
    int m_nRoundsEnded = 0;
    bool m_bFinished = false;
    std::vector<Json::Value> m_vecResults;
    Json::Value m_standings;
};
