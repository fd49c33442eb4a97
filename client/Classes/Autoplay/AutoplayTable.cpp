#include "Autoplay/AutoplayTable.h"

#include "Autoplay/AutoplayTouch.h"
#include "Autoplay/DiscardPolicy.h"

#include "GameApp.h"
#include "GameNode/OperateBoard.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameConfirmDialog.h"
#include "Layer/Hall/GameSettingLayer.h"
#include "Layer/Results/GameEndLayer.h"
#include "Layer/Results/GameFinishLayer.h"
#include "Layer/Room/GameRoomLayer.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomWidgets.h"
#include "Mahjong/LiangTipNode.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongManager.h"
#include "Tcp/TcpClient.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using AutoplayTouch::findShown;
using AutoplayTouch::isSettled;
using AutoplayTouch::isShown;

namespace {

constexpr int kSeats = 3;
// Taps on one tile in one turn before it counts as held back: one raises it, one plays it.
constexpr int kTapsPerTile = 3;
// Own discards on the table before it counts as mid-round for its picture.
constexpr std::size_t kMidRoundDiscards = 3;

// Searches the room's direct children only and returns the first match, or null. The cast also
// accepts subclasses, so a base type must be asked for after the more special ones.
template <typename T>
T* shownDialog(GameRoomLayer* pRoom)
{
    for (engine::Node* pChild : pRoom->getChildren())
        if (auto* pDialog = dynamic_cast<T*>(pChild); pDialog != nullptr && isShown(pDialog))
            return pDialog;
    return nullptr;
}

// Puts the drawn tile, if there is one, in front of a copy of the hand. Searches that take the
// first match therefore prefer it to an equal tile in the hand.
std::vector<MidDirMahjong*> tilesOf(MidMahjongManager* pHand)
{
    std::vector<MidDirMahjong*> vecTiles = pHand->getInHandMjs();
    if (MidDirMahjong* pDrawn = pHand->getDrawnMj()) vecTiles.insert(vecTiles.begin(), pDrawn);
    return vecTiles;
}

// No tile of the hand is on its way: a discard's flight ends by redrawing the hand from the
// server's list, which would drop a pick begun meanwhile.
bool isHandStill(MidMahjongManager* pHand)
{
    for (MidDirMahjong* pTile : tilesOf(pHand))
        if (pTile->getNumberOfRunningActions() > 0) return false;
    for (MidDirMahjong* pTile : pHand->getPlayOutMjs())
        if (pTile->getNumberOfRunningActions() > 0) return false;
    return true;
}

// A request made while the connection is down is dropped: a player waits for it to come back.
bool isConnected()
{
    GameApp* pApp = GameApp::getInstance();
    TcpClient* pClient = pApp != nullptr ? pApp->getTcpClient() : nullptr;
    return pClient != nullptr && pClient->getStatus() == TcpClient::STATUS_CONNECTED;
}

std::vector<int> codesOf(const std::vector<MidDirMahjong*>& vecTiles)
{
    std::vector<int> vecCodes;
    for (MidDirMahjong* pTile : vecTiles) vecCodes.push_back(pTile->getMjValue());
    return vecCodes;
}

} // namespace

void AutoplayTable::play(GameRoomLayer* pRoom)
{
    GameRoomModel& model = pRoom->getModel();
    pRoom->setRebuildListener(this);
    if (!m_bRoomReported && model.m_nRoomID != 0) {
        m_bRoomReported = true;
        m_listener.onTableRoom(model.m_nRoomID);
    }
    if (answerResults(pRoom)) return;
    engine::ui::Button* pReady = pRoom->getWidgets().getReadyButton();
    const bool bReadyShown = pReady != nullptr && isShown(pReady);
    // The button leaves with the server's answer: a new round may ask again.
    if (!bReadyShown) m_bReadySent = false;
    if (bReadyShown && isSettled(pReady)) {
        if (m_vecLastScores.empty()) m_vecLastScores = scoresBySeat(pRoom);
        if (m_listener.onTableShows("waiting-table")) readyUp(pReady);
        return;
    }
    auto* pHand = dynamic_cast<MidMahjongManager*>(model.manager(DIR_MYSELF));
    if (pHand == nullptr || !isHandStill(pHand)) return;
    if (askDissolution(pRoom, pHand) || answerBoard(pRoom) || playLiangDao(pHand)) return;
    discard(pHand);
}

void AutoplayTable::onRoomRebuilt(GameRoomLayer& room)
{
    // The snapshot tells whether the seat is ready; a request lost on the way is made again.
    m_bReadySent = false;
    GameRoomModel& model = room.getModel();
    auto* pHand = dynamic_cast<MidMahjongManager*>(model.manager(DIR_MYSELF));
    if (pHand == nullptr) return;
    // A discard tapped while the connection was down never reached the server: the tile is
    // not one the rules hold back, and the rebuilt hand starts the count afresh.
    forgetTaps();
    AutoplayHandView hand;
    hand.m_vecHand = codesOf(tilesOf(pHand));
    hand.m_vecMelds = codesOf(pHand->getShowOutMjs());
    hand.m_vecDiscards = codesOf(pHand->getPlayOutMjs());
    m_listener.onTableRebuilt(model.loginPlayer().uid, model.m_nSeatID, hand);
}

void AutoplayTable::readyUp(engine::ui::Button* pReady)
{
    // Once until the server answers: the button stays up for the round trip.
    if (m_bReadySent || !isConnected()) return;
    m_bReadySent = true;
    tap(pReady);
}

void AutoplayTable::forgetTaps()
{
    m_vecRefused.clear();
    m_nTriedCode = 0;
    m_nTapsOnTried = 0;
}

bool AutoplayTable::askDissolution(GameRoomLayer* pRoom, MidMahjongManager* pHand)
{
    // Once a round, from the one asked for, after the first own discard.
    const int nRound = m_nLastRound + 1;
    // The connection is tested before the round is marked, or a try made offline would use up the
    // round's only request.
    if (m_nDissolveFrom <= 0 || nRound < m_nDissolveFrom || m_nDissolveAskedRound == nRound ||
        pHand->getPlayOutMjs().empty() || !isConnected())
        return false;
    m_nDissolveAskedRound = nRound;
    // The request takes two steps: this tap opens the settings, and answerDialogs sees the flag on
    // a later call and taps the dissolve button there.
    m_bSettingsToDismiss = true;
    tap(pRoom->getWidgets().getSettingButton());
    return true;
}

bool AutoplayTable::answerResults(GameRoomLayer* pRoom)
{
    if (GameEndLayer* pResult = shownDialog<GameEndLayer>(pRoom)) {
        if (!isSettled(pResult)) return true;
        reportRound(pRoom, pResult);
        if (!m_listener.onTableShows("round-result")) return true;
        // Continuing asks to be ready: only while the table's button behind has not asked.
        engine::Node* pContinue = findShown(pResult, "btn_continue_game");
        engine::ui::Button* pReady = pRoom->getWidgets().getReadyButton();
        if (m_bReadySent || pReady == nullptr || !isShown(pReady)) pContinue = nullptr;
        if (pContinue != nullptr) m_bReadySent = true;
        tap(pContinue != nullptr ? pContinue : findShown(pResult, "btn_close"));
        return true;
    }
    if (GameFinishLayer* pFinal = shownDialog<GameFinishLayer>(pRoom)) {
        if (!isSettled(pFinal)) return true;
        if (!m_bFinalReported) {
            m_bFinalReported = true;
            m_listener.onTableFinal(scoresBySeat(pRoom));
        }
        if (m_listener.onTableShows("final-standings")) tap(findShown(pFinal, "btn_close"));
        return true;
    }
    return answerDialogs(pRoom);
}

bool AutoplayTable::answerDialogs(GameRoomLayer* pRoom)
{
    if (GameSettingLayer* pSetting = shownDialog<GameSettingLayer>(pRoom)) {
        if (!isSettled(pSetting)) return true;
        const bool bAsk = m_bSettingsToDismiss;
        m_bSettingsToDismiss = false;
        // The settings ask "确定要解散房间吗？" before they send: the next question is that one.
        m_bConfirmDismiss = bAsk;
        tap(findShown(pSetting, bAsk ? "btn_dimiss_room" : "btn_close"));
        return true;
    }
    // Our own dismiss question is confirmed; a dissolution vote always refused, so the game goes
    // on.
    if (GameConfirmDialog* pQuestion = shownDialog<GameConfirmDialog>(pRoom)) {
        if (!isSettled(pQuestion)) return true;
        tap(findShown(pQuestion, m_bConfirmDismiss ? "Btn_confirm" : "btn_cancel"));
        m_bConfirmDismiss = false;
        return true;
    }
    // Any other notice at the table (the same-address warning, say) is acknowledged.
    if (GameBaseDialogLayer* pDialog = shownDialog<GameBaseDialogLayer>(pRoom)) {
        if (isSettled(pDialog)) tap(findShown(pDialog, "Btn_confirm"));
        return true;
    }
    return false;
}

// Reports what each seat won or lost in the round, as the difference from the scores kept last
// time. From 20, -10, -10 to 25, -25, 0 the round gives 5, -15, 10.
void AutoplayTable::reportRound(GameRoomLayer* pRoom, GameEndLayer* pResult)
{
    auto* pRounds = dynamic_cast<engine::ui::Text*>(pResult->findChild("txt_play_time"));
    // The text reads "K / N".
    const int nRound = pRounds != nullptr ? std::atoi(pRounds->getString().c_str()) : 0;
    if (nRound <= m_nLastRound) return;
    m_nLastRound = nRound;
    const std::vector<int> vecScores = scoresBySeat(pRoom);
    // With no base taken at a ready button the scores are measured from zero, so the first report
    // shows the full totals.
    if (m_vecLastScores.size() != vecScores.size()) m_vecLastScores.assign(kSeats, 0);
    std::vector<int> vecRound(vecScores.size());
    for (std::size_t i = 0; i < vecScores.size(); ++i)
        vecRound[i] = vecScores[i] - m_vecLastScores[i];
    m_vecLastScores = vecScores;
    m_listener.onTableRound(nRound, vecRound);
}

// True also while the board is moving or the tap is held back, so no tile is thrown with an offer
// open. False when none of the three buttons is shown, and play goes on to the hand.
bool AutoplayTable::answerBoard(GameRoomLayer* pRoom)
{
    OperateBoard* pBoard = pRoom->getWidgets().getBoard();
    if (pBoard == nullptr || !isShown(pBoard)) return false;
    if (!isSettled(pBoard) || !m_listener.onTableShows("offer")) return true;
    // A win first, then the declaration; every other offer is passed.
    for (const char* pName : {"btn_hu", "btn_liang", "btn_pass"}) {
        engine::Node* pButton = pBoard->getBackground()->getChildByName(pName);
        if (pButton != nullptr && isShown(pButton)) {
            tap(pButton);
            return true;
        }
    }
    return false;
}

bool AutoplayTable::playLiangDao(MidMahjongManager* pHand)
{
    LiangTipNode* pTip = pHand->getLiangTipNode();
    if (pTip == nullptr || !isShown(pTip)) return false;
    // Covering nothing is always allowed: the choice of tiles ends at once.
    if (engine::Node* pDone = findShown(pTip, "btn_select_done")) {
        tap(pDone);
        return true;
    }
    // Only the tiles tagged for the declaration may be picked, so the discard order is worked out
    // from these alone. With none tagged, play goes on to a normal discard.
    std::vector<MidDirMahjong*> vecOffered;
    for (MidDirMahjong* pTile : pHand->getInHandMjs())
        if (pTile->getTag() == mj_liang_dao_tag) vecOffered.push_back(pTile);
    if (vecOffered.empty()) return false;
    const int nCode = DiscardPolicy::discardOrder(codesOf(vecOffered)).front();
    // If no tile of the chosen code has settled, nothing is tapped and the next call tries again.
    for (MidDirMahjong* pTile : vecOffered)
        if (pTile->getMjValue() == nCode && isSettled(pTile)) {
            tap(pTile);
            break;
        }
    return true;
}

bool AutoplayTable::discard(MidMahjongManager* pHand)
{
    // Each turn counts its taps afresh: the frames between two turns may never show the hand
    // closed, and a tile played last turn may be drawn again at once.
    if (!pHand->canPlayOut() || pHand->getTurnCount() != m_nTurn) {
        m_nTurn = pHand->getTurnCount();
        forgetTaps();
        if (!pHand->canPlayOut()) return false;
    }
    MidDirMahjong* pTile = tileToDiscard(pHand);
    // Every tile held back: the hand changed under the taps; start over.
    if (pTile == nullptr) m_vecRefused.clear();
    if (pTile == nullptr || !isSettled(pTile)) return false;
    if (pHand->getPlayOutMjs().size() >= kMidRoundDiscards && !m_listener.onTableShows("mid-round"))
        return true;
    if (pTile->getMjValue() != m_nTriedCode) {
        m_nTriedCode = pTile->getMjValue();
        m_nTapsOnTried = 0;
    }
    if (++m_nTapsOnTried >= kTapsPerTile) m_vecRefused.push_back(m_nTriedCode);
    tap(pTile);
    return true;
}

// Returns the first tile of the best code not refused, or null when the hand is empty or every
// code is refused.
MidDirMahjong* AutoplayTable::tileToDiscard(MidMahjongManager* pHand) const
{
    const std::vector<MidDirMahjong*> vecTiles = tilesOf(pHand);
    for (int nCode : DiscardPolicy::discardOrder(codesOf(vecTiles))) {
        if (std::find(m_vecRefused.begin(), m_vecRefused.end(), nCode) != m_vecRefused.end())
            continue;
        for (MidDirMahjong* pTile : vecTiles)
            if (pTile->getMjValue() == nCode) return pTile;
    }
    return nullptr;
}

// Places each score by the player's seat number, not by the side of the screen: a left neighbour
// in seat 2 fills slot 2. A missing player or a seat outside 0 to 2 leaves 0 in the list.
std::vector<int> AutoplayTable::scoresBySeat(GameRoomLayer* pRoom) const
{
    std::vector<int> vecScores(kSeats, 0);
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT}) {
        const PlayerInfo* pPlayer = pRoom->getModel().player(eDir);
        if (pPlayer != nullptr && pPlayer->seatId >= 0 && pPlayer->seatId < kSeats)
            vecScores[static_cast<std::size_t>(pPlayer->seatId)] = pPlayer->score;
    }
    return vecScores;
}

// A null node is accepted and does nothing, so callers can pass on the result of a search
// directly. The listener is told only of taps really made, and after them.
void AutoplayTable::tap(const engine::Node* pNode)
{
    if (pNode == nullptr) return;
    const auto* pTile = dynamic_cast<const MidDirMahjong*>(pNode);
    engine::log(engine::LogLevel::Debug, "autoplay: tap %s",
                pTile != nullptr
                    ? std::to_string(const_cast<MidDirMahjong*>(pTile)->getMjValue()).c_str()
                    : pNode->getName().c_str());
    AutoplayTouch::tap(pNode);
    m_listener.onTableTapped();
}
