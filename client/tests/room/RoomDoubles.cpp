/*
 * Replaces the table's tile managers and its view with doubles that write the calls they receive
 * into a list of text lines, in call order, for tests to compare. The managers also keep the tile
 * lists last handed to them and draw a simple hand from these, while the view only records.
 * RecordingSeats makes one manager for each direction, registers itself as the creator the room's
 * seats come from, and holds a reference to each so a test can still read the log. It has to be
 * installed before those seats are created, and its destructor withdraws the creator again.
 */
#include "RoomDoubles.h"

#include "Mahjong/LeftDirMahjong.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/RightDirMahjong.h"

#include <algorithm>

// Joins the codes with commas in the order given: 5 and 7 become "[5,7]", an empty list "[]".
// Nothing is sorted, so a comparison also checks the order.
std::string listText(const std::vector<int>& vecCodes)
{
    std::string strText = "[";
    for (std::size_t i = 0; i < vecCodes.size(); ++i)
        strText += (i ? "," : "") + std::to_string(vecCodes[i]);
    return strText + "]";
}

namespace {

// Writes each form as value/type, so value 5 of type 0 followed by value 9 of type 1 gives
// "[5/0,9/1]".
std::string formsText(const std::vector<MahjongForm>& vecForms)
{
    std::string strText = "[";
    for (std::size_t i = 0; i < vecForms.size(); ++i)
        strText += (i ? "," : "") + std::to_string(vecForms[i].mjValue) + "/" +
            std::to_string(vecForms[i].zuType);
    return strText + "]";
}

// Used for calls with arguments. Those without any are logged as the bare name, so a test compares
// with "onGameOver" and not "onGameOver()".
std::string call(const std::string& strName, const std::string& strArgs)
{
    return strName + "(" + strArgs + ")";
}

const char* dirName(PLAYER_DIR eDir)
{
    // A direction that is neither left nor right comes out as "myself".
    return eDir == DIR_LEFT ? "left" : eDir == DIR_RIGHT ? "right" : "myself";
}

// A plain layout, for pictures only: the local hand along the bottom, the opponents' hands in
// columns at the sides, each seat's discards in rows in front of it.
Mahjong* makeTile(PLAYER_DIR eDir, MJ_STATUS eStatus, int nCode)
{
    if (eDir == DIR_LEFT) return LeftDirMahjong::create(eStatus, nCode);
    if (eDir == DIR_RIGHT) return RightDirMahjong::create(eStatus, nCode);
    return MidDirMahjong::create(eStatus, nCode);
}

} // namespace

RecordingManager* RecordingManager::create(PLAYER_DIR eDir)
{
    // The manager is autoreleased, so it lasts only if a parent or a retain holds it;
    // RecordingSeats::make adds that retain.
    RecordingManager* pManager = engine::createAutoreleased<RecordingManager>();
    if (pManager != nullptr) pManager->m_eDir = eDir;
    return pManager;
}

// The shared path of the calls that bring a full set of lists: log them, replace the stored tiles,
// redraw. The line holds forms, hole, out and gai separated by spaces, then the code if there is
// one, as in "onPeng([5/0] [1,2] [] [] 7)".
void RecordingManager::take(const char* pName, std::vector<MahjongForm>& vecForms,
                            std::vector<int>& vecHole, std::vector<int>& vecOut,
                            std::vector<int>& vecGai, int nCode)
{
    std::string strArgs = formsText(vecForms) + " " + listText(vecHole) + " " + listText(vecOut) +
        " " + listText(vecGai);
    // -1 stands for no code and is left out of the line.
    if (nCode != -1) strArgs += " " + std::to_string(nCode);
    m_vecCalls.push_back(call(pName, strArgs));
    m_vecForms = vecForms;
    m_vecHole = vecHole;
    m_vecOut = vecOut;
    m_vecGai = vecGai;
    // The new lists replace the whole hand, so a tile drawn before them is no longer kept apart.
    m_nDrawn = -1;
    layOut();
}

// Rebuilds all tiles from the stored lists on every call, so nothing has to be moved or matched
// with the previous state. Standing tiles run from forms through hole tiles to the drawn one, and
// the discards follow. m_vecGai is stored but not drawn.
void RecordingManager::layOut()
{
    removeAllChildren();
    const bool bMine = m_eDir == DIR_MYSELF;
    // The own hand is open at all times; an opponent's opens once its status is anything but
    // normal.
    const bool bOpen = bMine || m_eStatus != MM_STATUS_NORMAL;
    std::vector<int> vecStanding;
    // A form of type 0 takes three tiles, any other type four.
    for (const MahjongForm& form : m_vecForms)
        vecStanding.insert(vecStanding.end(), form.zuType == 0 ? 3 : 4, form.mjValue);
    vecStanding.insert(vecStanding.end(), m_vecHole.begin(), m_vecHole.end());
    if (m_nDrawn != -1) vecStanding.push_back(m_nDrawn);
    for (std::size_t i = 0; i < vecStanding.size(); ++i) {
        // Whatever comes before the hole tiles and the drawn tile belongs to a form. With one form
        // of three, ten hole tiles and a drawn one, 14 - 10 - 1 = 3, so indexes 0 to 2 are the
        // form. The subtraction cannot wrap, since vecStanding contains all the tiles taken off.
        const bool bMeld = i < vecStanding.size() - m_vecHole.size() - (m_nDrawn != -1);
        const MJ_STATUS eState =
            bMeld || (!bMine && bOpen) ? MJ_STATUS_SHOW_OUT : MJ_STATUS_IN_HAND;
        // A closed opponent tile gets -1 in place of its code, so its face is not given away,
        // while forms keep theirs even in a closed hand.
        Mahjong* pTile = makeTile(m_eDir, eState, bOpen || bMeld ? vecStanding[i] : -1);
        if (pTile == nullptr) continue;
        // Sets the drawn tile, which is last in the list, slightly apart from the others.
        const float fGap = (m_nDrawn != -1 && i + 1 == vecStanding.size()) ? 16.0f : 0.0f;
        if (bMine) {
            pTile->setScale(0.72f);
            // For example, a drawn tile after thirteen others has index 13 and lands at x = 170 +
            // 806 + 16 = 992.
            pTile->setPosition(170.0f + 62.0f * float(i) + fGap, 20.0f);
        } else {
            pTile->setScale(0.8f);
            const float fX = m_eDir == DIR_LEFT ? 200.0f : 1080.0f;
            // The left column runs down from y = 600 and the right one up from y = 150, so the two
            // opponents' hands grow in opposite directions.
            const float fY = m_eDir == DIR_LEFT ? 600.0f - 30.0f * float(i) - fGap
                                                : 150.0f + 30.0f * float(i) + fGap;
            pTile->setPosition(fX, fY);
            // The signs differ because the columns run in opposite directions: on both sides the
            // tile with the smaller y is drawn over its neighbour.
            pTile->setLocalZOrder(m_eDir == DIR_LEFT ? int(i) : -int(i));
        }
        addChild(pTile);
    }
    for (std::size_t i = 0; i < m_vecOut.size(); ++i) {
        Mahjong* pTile = makeTile(m_eDir, MJ_STATUS_PLAY_OUT, m_vecOut[i]);
        if (pTile == nullptr) continue;
        // Eight discards to a row: index 10 is column 2 of row 1. That puts it at (538, 148) for
        // the own seat, (376, 452) on the left and (904, 348) on the right, where rows and columns
        // swap axes for the side seats.
        const float fCol = float(i % 8), fRow = float(i / 8);
        if (bMine)
            pTile->setPosition(450.0f + 44.0f * fCol, 200.0f - 52.0f * fRow);
        else if (m_eDir == DIR_LEFT)
            pTile->setPosition(320.0f + 56.0f * fRow, 520.0f - 34.0f * fCol);
        else
            pTile->setPosition(960.0f - 56.0f * fRow, 280.0f + 34.0f * fCol);
        addChild(pTile);
    }
}

void RecordingManager::onSetMMStatus(MahjongManagerStatus eStatus)
{
    // Only stores the status; the tiles are not redrawn here, so a hand opens or closes with the
    // next call that lays it out.
    m_eStatus = eStatus;
    m_vecCalls.push_back(call("onSetMMStatus", std::to_string(eStatus)));
}

// Empties the tiles and closes the hands for a new round but keeps the log, so a test can follow
// calls across rounds.
void RecordingManager::onGameBegin()
{
    m_vecCalls.push_back("onGameBegin");
    m_vecForms.clear();
    m_vecHole.clear();
    m_vecOut.clear();
    m_vecGai.clear();
    m_nDrawn = -1;
    m_eStatus = MM_STATUS_NORMAL;
    layOut();
}

void RecordingManager::onGetInHandMj(std::vector<int>& vecHole)
{
    m_vecCalls.push_back(call("onGetInHandMj", listText(vecHole)));
    m_vecHole = vecHole;
    // Sorts the stored copy only. The line above was logged in the order received, and the
    // caller's list is left as it was.
    std::sort(m_vecHole.begin(), m_vecHole.end());
    layOut();
}

void RecordingManager::onRefreshMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                                   std::vector<int>& vecOut, std::vector<int>& vecGai)
{
    take("onRefreshMj", vecForms, vecHole, vecOut, vecGai);
}

void RecordingManager::onPlayOutOneMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                                      std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode,
                                      MahjongIndicate*)
{
    take("onPlayOutOneMj", vecForms, vecHole, vecOut, vecGai, nCode);
}

void RecordingManager::onGetOneMj(int nCode)
{
    m_vecCalls.push_back(call("onGetOneMj", std::to_string(nCode)));
    // The drawn tile is kept outside m_vecHole so that it can be shown apart; the next call that
    // goes through take clears it.
    m_nDrawn = nCode;
    layOut();
}

// No form is worked out here: the lists are expected to describe the hand as it stands after the
// move, and take stores them as they are. The gang calls below work the same way.
void RecordingManager::onPeng(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                              std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode)
{
    take("onPeng", vecForms, vecHole, vecOut, vecGai, nCode);
}

// Only the code is logged. The discards stay as they are until new lists arrive, and the same
// holds for the other onBe... calls.
void RecordingManager::onBePenged(int nCode)
{
    m_vecCalls.push_back(call("onBePenged", std::to_string(nCode)));
}

void RecordingManager::onFangGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                                  std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode)
{
    take("onFangGang", vecForms, vecHole, vecOut, vecGai, nCode);
}

void RecordingManager::onBeFangGanged(int nCode)
{
    m_vecCalls.push_back(call("onBeFangGanged", std::to_string(nCode)));
}

void RecordingManager::onMingGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                                  std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode)
{
    take("onMingGang", vecForms, vecHole, vecOut, vecGai, nCode);
}

void RecordingManager::onAnGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                                std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode)
{
    take("onAnGang", vecForms, vecHole, vecOut, vecGai, nCode);
}

void RecordingManager::onLiangDao(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                                  std::vector<int>& vecOut, std::vector<int>& vecGai)
{
    // Set before take, because take redraws the hand and an opponent's tiles would otherwise still
    // be drawn closed.
    m_eStatus = MM_STATUS_LIANG_DAO;
    take("onLiangDao", vecForms, vecHole, vecOut, vecGai);
}

// A win does not change the status, so an opponent's hand stays closed unless an earlier call
// opened it.
void RecordingManager::onZiMoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                                std::vector<int>& vecOut, std::vector<int>& vecGai)
{
    take("onZiMoHu", vecForms, vecHole, vecOut, vecGai);
}

void RecordingManager::onFangPaoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                                   std::vector<int>& vecOut, std::vector<int>& vecGai)
{
    take("onFangPaoHu", vecForms, vecHole, vecOut, vecGai);
}

void RecordingManager::onBeFangPaoHued(int nCode)
{
    m_vecCalls.push_back(call("onBeFangPaoHued", std::to_string(nCode)));
}

void RecordingManager::onQiangGangHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                                     std::vector<int>& vecOut, std::vector<int>& vecGai)
{
    take("onQiangGangHu", vecForms, vecHole, vecOut, vecGai);
}

// The final tiles stay in place; onGameBegin is what clears them.
void RecordingManager::onGameOver() { m_vecCalls.push_back("onGameOver"); }

void RecordingManager::setRoomID(int nRoomId)
{
    m_vecCalls.push_back(call("setRoomID", std::to_string(nRoomId)));
}

void RecordingManager::setCanPlayOut() { m_vecCalls.push_back("setCanPlayOut"); }
void RecordingManager::stopPlayOut() { m_vecCalls.push_back("stopPlayOut"); }

void RecordingManager::playerSelectAnGang(std::vector<int>& vecCodes)
{
    m_vecCalls.push_back(call("playerSelectAnGang", listText(vecCodes)));
}

void RecordingManager::playerSelectLiang(std::vector<LiangDaoSelection>* pChoices)
{
    // Logs the number of choices and not their contents. The pointer is read without a check, so
    // it must not be null.
    m_vecCalls.push_back(call("playerSelectLiang", std::to_string(pChoices->size())));
}

void RecordingManager::setShowingDialog(bool bShowing)
{
    m_vecCalls.push_back(call("setShowingDialog", bShowing ? "1" : "0"));
}

// Records the step and answers true whatever it is, without moving any selection. The two key
// calls below answer true in the same way.
bool RecordingManager::chooseByKey(int nStep)
{
    m_vecCalls.push_back(call("chooseByKey", std::to_string(nStep)));
    return true;
}

bool RecordingManager::playChosenByKey()
{
    m_vecCalls.push_back("playChosenByKey");
    return true;
}

bool RecordingManager::confirmLiangByKey()
{
    m_vecCalls.push_back("confirmLiangByKey");
    return true;
}

// Runs each time the creator is asked for seats. A later run replaces the managers of the earlier
// one, so a test that kept a pointer to an old manager has to fetch the new one.
GameRoomSeats RecordingSeats::make()
{
    GameRoomSeats seats;
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_RIGHT, DIR_MYSELF}) {
        // Gives up this object's reference only; a manager that a node tree still holds lives on
        // there.
        if (m_pManagers[eDir] != nullptr) m_pManagers[eDir]->release();
        m_pManagers[eDir] = RecordingManager::create(eDir);
        // Kept for the test, which may drive a model with no node tree around it.
        m_pManagers[eDir]->retain();
        seats.m_managers[eDir] = m_pManagers[eDir];
    }
    // Wraps the same manager that sits in the own seat, so calls through either route end up in
    // one log.
    seats.m_pLocalHand = std::make_unique<LocalHandOf<RecordingManager>>(m_pManagers[DIR_MYSELF]);
    return seats;
}

void RecordingSeats::install()
{
    // The creator captures this object, so it must not be moved or destroyed while installed; the
    // destructor withdraws it.
    GameRoomSeatManagers::setCreator([this] { return make(); });
    m_bInstalled = true;
}

RecordingSeats::~RecordingSeats()
{
    // Only an object that was installed clears the creator, so one used on its own does not remove
    // another's.
    if (m_bInstalled) GameRoomSeatManagers::setCreator(nullptr);
    // Balances the retain in make; directions never filled are still null and are skipped.
    for (RecordingManager* pManager : m_pManagers)
        if (pManager != nullptr) pManager->release();
}

// Flags are written as 1 or 0 after the seat, for example "showSeat(left,1)".
void RecordingView::showSeat(PLAYER_DIR eDir, bool bShow)
{
    m_vecCalls.push_back(call("showSeat", std::string(dirName(eDir)) + "," + (bShow ? "1" : "0")));
}

void RecordingView::placeSeat(PLAYER_DIR eDir, const engine::Vec2& position)
{
    // Coordinates are cut to whole numbers towards zero, so 12.9 is logged as 12 and small
    // fractions do not upset a comparison.
    m_vecCalls.push_back(call("placeSeat",
                              std::string(dirName(eDir)) + "," + std::to_string(int(position.x)) +
                                  "," + std::to_string(int(position.y))));
}

void RecordingView::setSeatName(PLAYER_DIR eDir, const std::string& strName)
{
    m_vecCalls.push_back(call("setSeatName", std::string(dirName(eDir)) + "," + strName));
}

void RecordingView::setSeatCoin(PLAYER_DIR eDir, int nScore)
{
    m_vecCalls.push_back(
        call("setSeatCoin", std::string(dirName(eDir)) + "," + std::to_string(nScore)));
}

void RecordingView::refreshAvatar(PLAYER_DIR eDir, const std::string& strUrl)
{
    m_vecCalls.push_back(call("refreshAvatar", std::string(dirName(eDir)) + "," + strUrl));
}

void RecordingView::showReadyMark(PLAYER_DIR eDir, bool bShow)
{
    m_vecCalls.push_back(
        call("showReadyMark", std::string(dirName(eDir)) + "," + (bShow ? "1" : "0")));
}

void RecordingView::showBankerFlag(PLAYER_DIR eDir, bool bShow)
{
    m_vecCalls.push_back(
        call("showBankerFlag", std::string(dirName(eDir)) + "," + (bShow ? "1" : "0")));
}

void RecordingView::showTingFlag(PLAYER_DIR eDir, bool bShow)
{
    m_vecCalls.push_back(
        call("showTingFlag", std::string(dirName(eDir)) + "," + (bShow ? "1" : "0")));
}

void RecordingView::showHuTips(PLAYER_DIR eDir, std::vector<int>& vecCodes)
{
    // The codes keep the order they came in, as in "showHuTips(right,[5,7])".
    m_vecCalls.push_back(call("showHuTips", std::string(dirName(eDir)) + "," + listText(vecCodes)));
}

void RecordingView::hideHuTips(PLAYER_DIR eDir)
{
    m_vecCalls.push_back(call("hideHuTips", dirName(eDir)));
}

void RecordingView::showScoreChange(const PLAYER_DIR* pDir, int nAddScore)
{
    // A null direction is accepted and written as "none": a change of -5 then reads
    // "showScoreChange(none,-5)".
    m_vecCalls.push_back(
        call("showScoreChange",
             std::string(pDir ? dirName(*pDir) : "none") + "," + std::to_string(nAddScore)));
}

void RecordingView::setRuleLabel(const std::string& strText)
{
    m_vecCalls.push_back(call("setRuleLabel", strText));
}

void RecordingView::setRoomNumber(const std::string& strText)
{
    m_vecCalls.push_back(call("setRoomNumber", strText));
}

void RecordingView::showReadyButton(bool bShow)
{
    m_vecCalls.push_back(call("showReadyButton", bShow ? "1" : "0"));
}

void RecordingView::showDismissButton(bool bShow)
{
    m_vecCalls.push_back(call("showDismissButton", bShow ? "1" : "0"));
}

void RecordingView::showInviteButton(bool bShow)
{
    m_vecCalls.push_back(call("showInviteButton", bShow ? "1" : "0"));
}

void RecordingView::showTilesLeft(const std::string& strNumber)
{
    // The number arrives as text and is logged unchanged, so its exact formatting is part of what
    // a test compares.
    m_vecCalls.push_back(call("showTilesLeft", strNumber));
}

void RecordingView::showRoundsLeft(const std::string& strNumber)
{
    m_vecCalls.push_back(call("showRoundsLeft", strNumber));
}

void RecordingView::showDissolutionVote(const std::string& strText)
{
    m_vecCalls.push_back(call("showDissolutionVote", strText));
}

void RecordingView::clockTick(PLAYER_DIR eDir)
{
    m_vecCalls.push_back(call("clockTick", dirName(eDir)));
}

void RecordingView::clockCancel() { m_vecCalls.push_back("clockCancel"); }

// Logs the command number only; the message that comes with it is neither read nor changed.
void RecordingView::offerToBoard(int nCmd, Json::Value&)
{
    m_vecCalls.push_back(call("offerToBoard", std::to_string(nCmd)));
}

void RecordingView::hideBoard() { m_vecCalls.push_back("hideBoard"); }

void RecordingView::detachIndicator() { m_vecCalls.push_back("detachIndicator"); }

void RecordingView::showLastDiscard(PLAYER_DIR eDir, int nCode)
{
    m_vecCalls.push_back(
        call("showLastDiscard", std::string(dirName(eDir)) + "," + std::to_string(nCode)));
}

void RecordingView::hideLastDiscard() { m_vecCalls.push_back("hideLastDiscard"); }

// Returns copies of the matching lines in call order. "showReady" finds both showReadyMark and
// showReadyButton, so a prefix that ends in "(" picks a single method, and an empty prefix returns
// the whole log.
std::vector<std::string> RecordingView::calls(const std::string& strPrefix) const
{
    std::vector<std::string> vecFound;
    for (const std::string& strCall : m_vecCalls)
        if (strCall.compare(0, strPrefix.size(), strPrefix) == 0) vecFound.push_back(strCall);
    return vecFound;
}

// The whole line must match, arguments included. It tells that the call happened at least once,
// not when or how often; calls() serves for that.
bool RecordingView::has(const std::string& strCall) const
{
    return std::find(m_vecCalls.begin(), m_vecCalls.end(), strCall) != m_vecCalls.end();
}
