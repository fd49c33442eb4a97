// The table's widgets, loaded from "GamePlayLayer.csb" and completed in code (avatars, the
// last-discard tile, turn clock, signal indicator, operation board, hu tips, last-discard
// marker), and the view operations of GameRoomView carried out on them.
#pragma once

#include "Layer/Room/GameRoomView.h"

#include <functional>
#include <memory>
#include <string>

class Clock;
class HuTips;
class IOpearte;
class MahjongIndicate;
class MidDirMahjong;
class OperateBoard;
class Signal;
class WebSprite;

namespace engine {
class Node;
class Sprite;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

class GameRoomWidgets : public GameRoomView {
public:
    // The widgets of one direction.
    struct SeatView {
        engine::Node* pNode = nullptr;
        engine::ui::Text* pCoin = nullptr;
        engine::ui::Text* pName = nullptr;
        WebSprite* pAvatar = nullptr;
        engine::Node* pReadyMark = nullptr;
        engine::Node* pChatPanel = nullptr;
        engine::ui::Button* pPortrait = nullptr;
        engine::Node* pBankerFlag = nullptr;
        engine::Node* pTingFlag = nullptr;
        HuTips* pHuTips = nullptr;
    };

    // Loads the layout onto pRoom and builds the widgets made in code up to the clock and
    // the signal indicator; null (logged) when the layout or a named widget is missing.
    static std::unique_ptr<GameRoomWidgets> create(engine::Node* pRoom);
    ~GameRoomWidgets() override;

    // The rest, after the hand managers are on the background: the last-discard marker,
    // the operation board on the room and the three hu tips views. False when one fails.
    bool createTableNodes(IOpearte* pOperate);

    // Called by showDissolutionVote (the room opens the vote dialog).
    void setDissolutionVoteHandler(std::function<void(const std::string&)> handler)
    {
        m_voteHandler = std::move(handler);
    }
    // The clock text: "%H %M" and "%H:%M" on alternate calls.
    void setTimeText(const std::string& strText);
    // A replay's table: the live controls (ready, invite, dismiss, chat, microphone, the
    // operation board) are hidden and stay so whatever the recorded messages ask.
    void setReplay();

    engine::Node* getRoot() const { return m_pRoot; }
    engine::Node* getBackground() const { return m_pBackground; }
    const SeatView& seat(PLAYER_DIR eDir) const { return m_seats[eDir]; }
    engine::ui::Button* getReadyButton() const { return m_pReadyButton; }
    engine::ui::Button* getInviteButton() const { return m_pInviteButton; }
    engine::ui::Button* getDismissButton() const { return m_pDismissButton; }
    engine::ui::Button* getSettingButton() const { return m_pSettingButton; }
    engine::ui::Button* getChatButton() const { return m_pChatButton; }
    engine::ui::Button* getMicButton() const { return m_pMicButton; }
    engine::Node* getTilesLeftBox() const { return m_pTilesLeftBox; }
    engine::ui::Text* getTilesLeftText() const { return m_pTilesLeftText; }
    engine::Node* getRoundsLeftBox() const { return m_pRoundsLeftBox; }
    engine::ui::Text* getRoundsLeftText() const { return m_pRoundsLeftText; }
    engine::ui::Text* getRoomIdText() const { return m_pRoomIdText; }
    engine::ui::Text* getRuleText() const { return m_pRuleText; }
    engine::ui::Text* getTimeText() const { return m_pTimeText; }
    engine::Node* getLastDiscardPanel() const { return m_pLastDiscardPanel; }
    MidDirMahjong* getLastDiscardTile() const { return m_pLastDiscardTile; }
    Clock* getClock() const { return m_pClock; }
    OperateBoard* getBoard() const { return m_pBoard; }
    Signal* getSignal() const { return m_pSignal; }

    // GameRoomView
    void showSeat(PLAYER_DIR eDir, bool bShow) override;
    void placeSeat(PLAYER_DIR eDir, const engine::Vec2& position) override;
    void setSeatName(PLAYER_DIR eDir, const std::string& strName) override;
    void setSeatCoin(PLAYER_DIR eDir, int nScore) override;
    void refreshAvatar(PLAYER_DIR eDir, const std::string& strUrl) override;
    void showReadyMark(PLAYER_DIR eDir, bool bShow) override;
    void showBankerFlag(PLAYER_DIR eDir, bool bShow) override;
    void showTingFlag(PLAYER_DIR eDir, bool bShow) override;
    void showHuTips(PLAYER_DIR eDir, std::vector<int>& vecCodes) override;
    void hideHuTips(PLAYER_DIR eDir) override;
    void showScoreChange(const PLAYER_DIR* pDir, int nAddScore) override;
    void setRuleLabel(const std::string& strText) override;
    void setRoomNumber(const std::string& strText) override;
    void showReadyButton(bool bShow) override;
    void showDismissButton(bool bShow) override;
    void showInviteButton(bool bShow) override;
    bool isWeChatInstalled() override;
    void showTilesLeft(const std::string& strNumber) override;
    void showRoundsLeft(const std::string& strNumber) override;
    void showDissolutionVote(const std::string& strText) override;
    void clockTick(PLAYER_DIR eDir) override;
    void clockCancel() override;
    void offerToBoard(int nCmd, Json::Value& msg) override;
    void hideBoard() override;
    MahjongIndicate* getIndicator() override { return m_pIndicator; }
    void detachIndicator() override;
    void showLastDiscard(PLAYER_DIR eDir, int nCode) override;
    void hideLastDiscard() override;

private:
    explicit GameRoomWidgets(engine::Node* pRoom) : m_pRoom(pRoom) {}
    bool findWidgets();
    bool findSeat(PLAYER_DIR eDir, const char* pSide);
    bool createInCode();
    void fitBackground();

    engine::Node* m_pRoom;
    bool m_bReplay = false;
    engine::Node* m_pRoot = nullptr;
    engine::Node* m_pBackground = nullptr;
    SeatView m_seats[PLAYER_DIR_COUNT];
    engine::ui::Button* m_pReadyButton = nullptr;
    engine::ui::Button* m_pInviteButton = nullptr;
    engine::ui::Button* m_pDismissButton = nullptr;
    engine::ui::Button* m_pSettingButton = nullptr;
    engine::ui::Button* m_pChatButton = nullptr;
    engine::ui::Button* m_pMicButton = nullptr;
    engine::Node* m_pTilesLeftBox = nullptr;
    engine::ui::Text* m_pTilesLeftText = nullptr;
    engine::Node* m_pRoundsLeftBox = nullptr;
    engine::ui::Text* m_pRoundsLeftText = nullptr;
    engine::ui::Text* m_pRoomIdText = nullptr;
    engine::ui::Text* m_pRuleText = nullptr;
    engine::ui::Text* m_pTimeText = nullptr;
    engine::Node* m_pLastDiscardPanel = nullptr;
    MidDirMahjong* m_pLastDiscardTile = nullptr;
    Clock* m_pClock = nullptr;
    Signal* m_pSignal = nullptr;
    OperateBoard* m_pBoard = nullptr;
    MahjongIndicate* m_pIndicator = nullptr; // retained: it moves between tiles and parents
    std::function<void(const std::string&)> m_voteHandler;
};
