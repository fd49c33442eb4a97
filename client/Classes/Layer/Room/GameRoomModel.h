// What the table knows: the room's own state, the three seats' player records by screen
// direction, and the steps that take the server's room number, seat and player lists into
// it. Each step changes the model first, then calls view operations by kind (GameRoomView)
// and the seats' hand managers; nothing here needs a screen.
#pragma once

#include "GameRecorder.h"
#include "Layer/Room/GameRoomDirection.h"
#include "Layer/Room/GameRoomSeatManagers.h"
#include "PlayerInfo.h"

#include <json/value.h>

#include <memory>

class GameRoomView;

class GameRoomModel {
public:
    // Rule variants ("game_type").
    enum RULE { RULE_BASIC = 1, RULE_FOUR_TIMES = 2, RULE_ALL_CHANNEL = 3 };

    // The view and the login player are borrowed and must outlive the model.
    GameRoomModel(GameRoomView& view, PlayerInfo& loginPlayer, GameRoomSeats seats);

    void setRoomAndSeatID(int nRoomId, int nSeatId);
    // True when the message's "roomid" is this room's; otherwise logged for caller.
    bool checkRoomID(const char* pCaller, const Json::Value& msg) const;
    // False (and logged) for a message that names another room: once the room is known only
    // its own messages count, and before that only a check-in answer, an entry, a player list
    // or a snapshot may name the room. A message naming no room (0 or none) counts.
    bool isForThisRoom(int nCmd, const Json::Value& msg) const;
    // A player list (2002) or a reconnection snapshot (2017, which also restores the hands,
    // flags, counters and turn clock).
    void onHandlePlayers(const Json::Value& msg);
    void updatePlayers();
    void setPlayerPositionWhenGameStart();
    void setPlayerPositionWhenGameReady();

    // The seat a message's "seatid" names: left, right, then the local seat. False (and
    // logged) for a seat the room does not know.
    bool findSeatDirection(const char* pCaller, const Json::Value& msg, PLAYER_DIR& eDir) const;
    // The seat whose record holds uid (left, right, local); false when none does.
    bool findUidDirection(int nUid, PLAYER_DIR& eDir) const;
    // The seat whose record has both seatId and uid (local, left, right); null when none does.
    PlayerInfo* findRecord(int nSeatId, int nUid, PLAYER_DIR& eDir) const;

    PlayerInfo* player(PLAYER_DIR eDir) const { return m_players[eDir].get(); }
    MahjongManager* manager(PLAYER_DIR eDir) const { return m_seats.m_managers[eDir]; }
    GameRoomLocalHand& localHand() const { return *m_seats.m_pLocalHand; }
    PlayerInfo& loginPlayer() const { return m_loginPlayer; }
    GameRoomView& view() const { return m_view; }

    int m_nRoomID = 0;
    int m_nSeatID = -1;
    int m_nGameType = 0;
    int m_nBoardChoose = 0;
    int m_nLastOutMj = 0;
    int m_nCurMj = 0;
    MahjongManager* m_lastOutManager = nullptr;
    Json::Value m_initRecordJson;
    bool m_bNoRoomBroadcast = true;
    bool m_bReplay = false;
    bool m_bBackToHallPending = false;
    std::unique_ptr<GameRecorder> m_recorder = std::make_unique<GameRecorder>();

private:
    void takePlayer(const Json::Value& player, int nCmd, bool bDissolving, int nBankerSeat);
    void restoreSeat(PLAYER_DIR eDir, const Json::Value& player);
    void restoreRound(const Json::Value& msg);
    void showSeatRecord(PLAYER_DIR eDir);
    bool isLocalRecord(const PlayerInfo& record) const;

    GameRoomView& m_view;
    PlayerInfo& m_loginPlayer;
    GameRoomSeats m_seats;
    std::unique_ptr<PlayerInfo> m_players[PLAYER_DIR_COUNT];
};
