// The table's view operations by kind. The room's steps first change its model, then call
// these; GameRoomWidgets carries them out on the layout's widgets (one SeatView per
// direction), and tests can record them to run the model without a screen.
#pragma once

#include "Layer/Room/GameRoomDirection.h"

#include "engine/base/Vec2.h"

#include <json/value.h>

#include <string>
#include <vector>

class MahjongIndicate;

class GameRoomView {
public:
    virtual ~GameRoomView() = default;

    // One seat (SeatView).
    virtual void showSeat(PLAYER_DIR eDir, bool bShow) = 0;
    virtual void placeSeat(PLAYER_DIR eDir, const engine::Vec2& position) = 0;
    virtual void setSeatName(PLAYER_DIR eDir, const std::string& strName) = 0;
    virtual void setSeatCoin(PLAYER_DIR eDir, int nScore) = 0;
    virtual void refreshAvatar(PLAYER_DIR eDir, const std::string& strUrl) = 0;
    virtual void showReadyMark(PLAYER_DIR eDir, bool bShow) = 0;
    virtual void showBankerFlag(PLAYER_DIR eDir, bool bShow) = 0;
    virtual void showTingFlag(PLAYER_DIR eDir, bool bShow) = 0;
    // An empty list hides the seat's hu tips.
    virtual void showHuTips(PLAYER_DIR eDir, std::vector<int>& vecCodes) = 0;
    virtual void hideHuTips(PLAYER_DIR eDir) = 0;
    // A floating "+ n" / "- n" at the seat (or at the table's corner when eDir is null).
    virtual void showScoreChange(const PLAYER_DIR* pDir, int nAddScore) = 0;

    // The table.
    virtual void setRuleLabel(const std::string& strText) = 0;
    virtual void setRoomNumber(const std::string& strText) = 0;
    virtual void showReadyButton(bool bShow) = 0;
    virtual void showDismissButton(bool bShow) = 0;
    virtual void showInviteButton(bool bShow) = 0;
    virtual bool isWeChatInstalled() = 0;
    virtual void showTilesLeft(const std::string& strNumber) = 0;
    virtual void showRoundsLeft(const std::string& strNumber) = 0;
    virtual void showDissolutionVote(const std::string& strText) = 0;

    // Turn clock, operation board, last discard.
    virtual void clockTick(PLAYER_DIR eDir) = 0;
    virtual void clockCancel() = 0;
    // The four offers (2006, 2007, 2008, 2024) go to the board as they came.
    virtual void offerToBoard(int nCmd, Json::Value& msg) = 0;
    virtual void hideBoard() = 0;
    virtual MahjongIndicate* getIndicator() = 0;
    virtual void detachIndicator() = 0;
    // Shown at the discarding seat's place, hidden again 3 s later.
    virtual void showLastDiscard(PLAYER_DIR eDir, int nCode) = 0;
    virtual void hideLastDiscard() = 0;
};
