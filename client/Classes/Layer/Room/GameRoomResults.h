// The room's end of a round (2022), end of the game (2027) and the dissolution vote (2018,
// 2019, 2020, the dismiss-room button): the result dialogs, the seats' scores, the round's
// record and the stored round results, the vote dialog and its answers. A won round is first
// shown on the table (the winning tile marked, the win's effect) for WIN_SECONDS, unless the
// setting SHOW_WIN_KEY is off or a tap skips it; then the result dialog opens.
#pragma once

#include "Layer/Results/GameEndLayer.h"
#include "Layer/Results/GameFinishLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

#include <json/value.h>

#include <string>

class GameBaseDialogLayer;
class GameRoomLayer;

class GameRoomResults {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    // Stored setting (bool, default true): show a won round on the table before its result.
    static constexpr const char* SHOW_WIN_KEY = "show_win_on_table";
    static constexpr float WIN_SECONDS = 2.0f;

    explicit GameRoomResults(GameRoomLayer& room) : m_room(room) {}
    ~GameRoomResults();

    void onServerGameEnd(Json::Value& msg);                // 2022
    void onServerGameAllEnd(Json::Value& msg);             // 2027
    void onDissolutionRoomReq(Json::Value& msg);           // 2018
    void onServerDissolutionRoomConfirm(Json::Value& msg); // 2019
    void onServerDissolutionRoomResult(Json::Value& msg);  // 2020

    void onDimissRoomBtnClick(engine::Ref* pSender, TouchEventType eType);
    void onConfirmDimissRoomCb(engine::Ref* pSender, TouchEventType eType, bool bConfirmed);
    // The one vote dialog, for a 2018 and for a vote found running after a reconnection.
    void showDissolutionVote(const std::string& strText);
    // The result dialog now, when the win is still being shown on the table.
    void skipWinOnTable();
    bool isShowingWin() const { return m_pTapCatcher != nullptr; }
    void onConfirmDimissRoomClick(engine::Ref* pSender, TouchEventType eType);
    void onRefuseDimissRoomClick(engine::Ref* pSender, TouchEventType eType);
    // Removes the dialog that holds the pressed button.
    static void closeDialogOf(engine::Ref* pSender);

private:
    void updateScores(const Json::Value& msg);
    // True when the round had a winner at this table and the win is now shown on it.
    bool showWinOnTable(const Json::Value& msg);
    void openResultDialog();
    void storeRound(const Json::Value& msg);
    void vote(engine::Ref* pSender, TouchEventType eType, int nConfirm);

    GameRoomLayer& m_room;
    // The last round result dialog and its round: a reconnection between rounds brings the
    // result again, which must not open a second dialog over the one still open.
    engine::RefPtr<GameEndLayer> m_pResultDialog;
    int m_nResultRound = 0;
    // Over the table while the win is shown: its tap opens the result at once.
    engine::RefPtr<engine::Node> m_pTapCatcher;
    // The final standings that came while the win was shown: they follow the round's result.
    engine::RefPtr<GameFinishLayer> m_pPendingStandings;
    // The vote dialog while it is open: a vote found again after a reconnection asks nothing new.
    engine::RefPtr<GameBaseDialogLayer> m_pVoteDialog;
};
