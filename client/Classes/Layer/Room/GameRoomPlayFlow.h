// The table's handlers of the play: the deal, draws, discards, the offers handed to the
// operation board, claims, Liang Dao, wins, passes, score changes and winning-tile hints.
// The server has decided each event; a handler updates the room's model, hands the seat's
// new tiles to that seat's hand manager, moves the turn clock and plays the sounds.
#pragma once

#include <json/value.h>

#include <vector>

#include "Layer/Room/GameRoomDirection.h"
#include "Mahjong/MahjongForm.h"

class GameRoomModel;
class GameRoomView;
class MahjongManager;
struct PlayerInfo;

class GameRoomPlayFlow {
public:
    explicit GameRoomPlayFlow(GameRoomModel& model);

    void onServerGameStart(Json::Value& msg);                  // 2003
    void onServerGetOneMj(Json::Value& msg);                   // 2004
    void onServerOutOneMj(Json::Value& msg);                   // 2005
    void onServerOperateCheckAfterGetMj(Json::Value& msg);     // 2006
    void onServerOperateCheckOthersPutoutMj(Json::Value& msg); // 2007
    void onServerOperateCheckAfterPeng(Json::Value& msg);      // 2008
    void onServerAnGang(Json::Value& msg);                     // 2009
    void onServerMingGang(Json::Value& msg);                   // 2010
    void onServerZiMoHu(Json::Value& msg);                     // 2011
    void onServerLiangDao(Json::Value& msg);                   // 2012
    void onServerPeng(Json::Value& msg);                       // 2013
    void onServerFangGang(Json::Value& msg);                   // 2014
    void onServerFangPaoHu(Json::Value& msg);                  // 2015
    void onServerPass(Json::Value& msg);                       // 2016
    void onServerOperateCheckQiangGangHu(Json::Value& msg);    // 2024
    void onServerQiangGangHu(Json::Value& msg);                // 2025
    void onServerHuTips(Json::Value& msg);                     // 2031

    // "players_score": each non-zero change floats at its seat; the seat's score follows.
    void onPlayerScoreChange(const Json::Value& playersScore);

private:
    // One seat's lists after a claim or a win, read from the message's "mjs_info".
    struct SeatLists {
        std::vector<MahjongForm> vecForms;
        std::vector<int> vecHole;
        std::vector<int> vecOut;
        std::vector<int> vecGai;
    };

    // The common start of a claim or win: room check (unless skipped), board and panel
    // hidden, lists read, seat found. False when the message is to be ignored.
    bool beginClaim(const char* pCaller, Json::Value& msg, bool bCheckRoom, PLAYER_DIR& eDir,
                    SeatLists& lists);
    // The other two seats end their round, then the winner's or loser's sound.
    void finishWin(PLAYER_DIR eWinner);
    void offerToLocalSeat(int nCmd, const char* pLog, Json::Value& msg);
    void endLocalTurnUnless(PLAYER_DIR eMover);
    void dealSeat(const Json::Value& player);
    void showBanker(int nBankerSeat);

    MahjongManager* manager(PLAYER_DIR eDir) const;
    PlayerInfo* player(PLAYER_DIR eDir) const;
    bool isSeatManager(const MahjongManager* pManager) const;

    GameRoomModel& m_model;
    GameRoomView& m_view;
};
