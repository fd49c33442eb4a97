// The local player's hand at the bottom of the table: the standing row, the drawn tile apart
// from it, the exposed melds, the discards in front, the deal and the claim effects, and the
// touches that raise and play tiles (discard, concealed gang, the Liang Dao pick).
// MidMahjongManager.cpp takes the server's events; the layout, the input and the effects
// are in MidMahjongLayout.cpp, MidMahjongInput.cpp and MidMahjongEffects.cpp.
//
// Every position is a tile's bottom-left corner in table design units. The lists hold plain
// pointers into the manager's own node tree.
#pragma once

#include "Mahjong/LiangDaoSelection.h"
#include "Mahjong/Mahjong.h"
#include "Mahjong/MahjongManager.h"
#include "Mahjong/MahjongRequest.h"
#include "Mahjong/MidHandRaiseListener.h"

#include "engine/base/Vec2.h"

#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class Touch;
} // namespace engine

namespace ClaimEffect {
struct Kind;
} // namespace ClaimEffect

class LiangTipNode;
class MidDirMahjong;

// Hand tile tags of the picks.
enum MidMjTag {
    mj_liang_dao_tag = 100, // may be played with the Liang Dao declaration
    mj_an_gang_tag = 101,   // may be chosen for a concealed gang
    mj_gai_tag = 102,       // may be covered in the Liang Dao hand
    mj_not_gai_tag = 103,   // may not be covered
};

class MidMahjongManager : public MahjongManager {
public:
    static MidMahjongManager* create();
    bool init() override;
    ~MidMahjongManager() override;
    void onEnter() override;
    void onExit() override;

    void onSetMMStatus(MahjongManagerStatus eStatus) override { m_eStatus = eStatus; }
    MahjongManagerStatus onGetMMStatus() override { return m_eStatus; }
    void onGameBegin() override;
    void onGetInHandMj(std::vector<int>& vecInHandMjs) override;
    void onRefreshMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                     std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onPlayOutOneMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                        std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                        int nMjValue, MahjongIndicate* pIndicate) override;
    void onGetOneMj(int nMjValue) override;
    void onPeng(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                int nMjValue) override;
    void onBePenged(int nMjValue) override { removeLastPlayOutMj(nMjValue); }
    void onFangGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                    std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                    int nMjValue) override;
    void onBeFangGanged(int nMjValue) override { removeLastPlayOutMj(nMjValue); }
    void onMingGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                    std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                    int nMjValue) override;
    void onAnGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                  std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                  int nMjValue) override;
    void onLiangDao(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                    std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onZiMoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                  std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onFangPaoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                     std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onBeFangPaoHued(int nMjValue) override { removeLastPlayOutMj(nMjValue); }
    void onQiangGangHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                       std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs) override;
    void onGameOver() override;

    // Operations only the local seat offers.
    void setRoomID(int nRoomID) { m_nRoomID = nRoomID; }
    void setCanPlayOut() { openTurn(); }
    // The turn is another seat's, or the local player passed: no discard until the next draw.
    void stopPlayOut()
    {
        m_bCanPlayOut = false;
        tellLowered();
    }
    void playerSelectAnGang(std::vector<int>& vecCodes);
    void playerSelectLiang(std::vector<LiangDaoSelection>* pChoices);
    void setShowingDialog(bool bShowing) { m_bShowingDialog = bShowing; }
    void selectGaiMj(MidDirMahjong* pTile);
    void onSendLiangDao();

    // The drawing steps, also used by the picks and the discard.
    void refreshInHandMj(std::vector<int>& vecCoveredMjs, std::vector<int>& vecInHandMjs);
    void refreshShowOutMj(std::vector<MahjongForm>& vecForms);
    void refreshPlayOutMj(std::vector<int>& vecPlayOutMjs);
    void sortInHandMj();
    void showInHandMjInGameBegin();
    void coverMjAction();

    // Touches and requests.
    bool isTouchTheMj(engine::Touch* pTouch, MidDirMahjong* pTile);
    bool onBaseLayerTouchBegan(engine::Touch* pTouch, engine::Event* pEvent);
    void onBaseLayerTouchMoved(engine::Touch* pTouch, engine::Event* pEvent);
    void onBaseLayerTouchEnded(engine::Touch* pTouch, engine::Event* pEvent);
    void sendPlayOutMj(MidDirMahjong* pTile);
    // Keyboard play: nStep -1 or +1 chooses the neighbouring pickable tile (wrapping at the
    // ends) and raises it as a tap does; the play goes the way of a second tap. False when
    // the hand takes no pick now.
    bool chooseByKey(int nStep);
    bool playChosenByKey();
    // The Liang Dao prompt's done button, once the covers are being chosen.
    bool confirmLiangByKey();
    void sendAnGang(MidDirMahjong* pTile);
    void showPlayOutMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                       std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                       MidDirMahjong* pTile, MahjongIndicate* pIndicate);

    // Requests go to the game connection unless a test or tool routes them elsewhere.
    void setRequestSender(MahjongRequest::Sender sender) { m_requestSender = std::move(sender); }
    // Null: nobody is told. The listener must outlive the manager or be reset first.
    void setRaiseListener(MidHandRaiseListener* pListener) { m_pRaiseListener = pListener; }

    const std::vector<MidDirMahjong*>& getInHandMjs() const { return m_vecInHandMjs; }
    const std::vector<MidDirMahjong*>& getPlayOutMjs() const { return m_vecPlayOutMjs; }
    const std::vector<MidDirMahjong*>& getShowOutMjs() const { return m_vecShowOutMjs; }
    MidDirMahjong* getDrawnMj() const { return m_pDrawnMj; }
    LiangTipNode* getLiangTipNode() const { return m_pLiangTip; }
    const std::vector<int>& getLiangCoverSelection() const { return m_vecLiangCoverSelection; }
    int getInHandStartX() const { return m_nInHandStartX; }
    int getPlayOutCount() const { return m_nPlayOutCount; }
    bool canPlayOut() const { return m_bCanPlayOut; }
    // Turns in which the hand was allowed to discard, counted as each one opens.
    int getTurnCount() const { return m_nTurnCount; }

    // Where discard n lies, and its drawing order.
    static engine::Vec2 playOutPlace(int nIndex);
    static int playOutZOrder(int nIndex);

protected:
    MidMahjongManager() = default;

private:
    void listenToTouches(bool bListen);
    void openTurn();
    MidDirMahjong* addTile(MJ_STATUS eStatus, int nMjValue, const engine::Vec2& at);
    void Gang(int nMjValue, std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
              std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs);
    void Hu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
            std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs);
    void showClaimEffect(const ClaimEffect::Kind& kind, int nMjValue);
    void removeDrawnMj();
    void removeLastPlayOutMj(int nMjValue);
    void forgetRemovedTiles(const std::vector<MidDirMahjong*>& vecRemoved);
    void dropPendingPick();

    // Picks and the discard.
    void mergeDrawnMj();
    bool mayPick(MidDirMahjong* pTile) const;
    bool mayPickDrawn() const;
    // Neither a dialog nor a replay, an animation or an unanswered discard holds the picks.
    bool takesPicks() const;
    std::vector<MidDirMahjong*> keyChoices() const;
    MidDirMahjong* keyChosen(const std::vector<MidDirMahjong*>& vecChoices) const;
    MidDirMahjong* pickAt(engine::Touch* pTouch);
    void raise(MidDirMahjong* pTile);
    void tellLowered();
    void playTouchedMj(MidDirMahjong* pTile);
    void toggleGaiMj(MidDirMahjong* pTile);
    MidDirMahjong* takeTileShowing(int nMjValue);
    engine::FiniteTimeAction* endOfPlayOut(std::vector<MahjongForm>& vecForms,
                                           std::vector<int>& vecInHandMjs,
                                           std::vector<int>& vecCoveredMjs, MidDirMahjong* pTile,
                                           int nIndex);
    void finishPlayOut(MidDirMahjong* pTile, int nIndex);
    void shiftInHand(int nFirst, int nLast, float fDx, const MidDirMahjong* pSkip);
    void insertDrawnMj(MidDirMahjong* pDrawn, engine::FiniteTimeAction* pEnd);
    int indexInHand(const MidDirMahjong* pTile) const;

    engine::Vec2 m_lastTouchLocation;
    engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
    bool m_bListening = false;
    MidDirMahjong* m_pTouchedMj = nullptr;
    // The keyboard's choice among tiles to cover, which are raised only once covered.
    MidDirMahjong* m_pKeyChosenGai = nullptr;
    MidDirMahjong* m_pDrawnMj = nullptr;
    LiangTipNode* m_pLiangTip = nullptr;
    std::vector<MidDirMahjong*> m_vecInHandMjs;
    std::vector<MidDirMahjong*> m_vecPlayOutMjs;
    std::vector<MidDirMahjong*> m_vecShowOutMjs;
    MidDirMahjong* m_pLiangDaoMj = nullptr;
    std::vector<int> m_vecLiangCoverSelection;
    int m_nDealProgress = 0;
    int m_nTouchedMjIndex = -1;
    int m_nInHandStartX = 31;
    int m_nPlayOutCount = 0;
    bool m_bCanPlayOut = false;
    int m_nTurnCount = 0;
    bool m_bLiangSelecting = false;
    bool m_bGangSelecting = false;
    int m_nRoomID = -1;
    MahjongManagerStatus m_eStatus = MM_STATUS_NORMAL;
    bool m_bShowingDialog = false;

    // Guards that keep touches from racing the animations and the server.
    bool m_bDealing = false;         // the deal's tiles are still falling or face down
    bool m_bAwaitingPlayOut = false; // a discard was sent and the server has not answered yet
    int m_nPlayOutSerial = 0;        // discards sent so far, so a late effect opens no new turn
    MahjongRequest::Sender m_requestSender = MahjongRequest::sendToGameServer;
    MidHandRaiseListener* m_pRaiseListener = nullptr;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
