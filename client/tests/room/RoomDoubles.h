// Stand-ins for what the table drives: a hand manager that records every call (and lays its
// seat's tiles out plainly, so pictures of the table show the hands), the local player's
// extras, and a view that records every view operation.
#pragma once

#include "Layer/Room/GameRoomLocalHand.h"
#include "Layer/Room/GameRoomSeatManagers.h"
#include "Layer/Room/GameRoomView.h"
#include "Mahjong/MahjongManager.h"

#include <string>
#include <vector>

// Each call as "name" or "name(args)"; lists as "[31,32]", melds as "31/1".
class RecordingManager : public MahjongManager {
public:
    // The constructor is private, so tests get their managers here; the friend declaration at the
    // end of the class is what lets engine::createAutoreleased construct one.
    static RecordingManager* create(PLAYER_DIR eDir);

    void onSetMMStatus(MahjongManagerStatus eStatus) override;
    // Answered in place from m_eStatus without touching m_vecCalls, so a test that compares the
    // call list is not disturbed by how often the table asks for the status.
    MahjongManagerStatus onGetMMStatus() override { return m_eStatus; }
    void onGameBegin() override;
    void onGetInHandMj(std::vector<int>& vecHole) override;
    void onRefreshMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                     std::vector<int>& vecOut, std::vector<int>& vecGai) override;
    void onPlayOutOneMj(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                        std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode,
                        MahjongIndicate* pIndicate) override;
    // A draw brings only the new code and no lists, unlike onRefreshMj or onPeng, which is why the
    // drawn tile has a field of its own, m_nDrawn, beside the four lists.
    void onGetOneMj(int nCode) override;
    void onPeng(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode) override;
    // The seat that loses its discard is told just the code, while the seat that claims it gets
    // its complete new lists through onPeng.
    void onBePenged(int nCode) override;
    void onFangGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                    std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode) override;
    void onBeFangGanged(int nCode) override;
    void onMingGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                    std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode) override;
    void onAnGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                  std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode) override;
    void onLiangDao(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                    std::vector<int>& vecOut, std::vector<int>& vecGai) override;
    void onZiMoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                  std::vector<int>& vecOut, std::vector<int>& vecGai) override;
    void onFangPaoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                     std::vector<int>& vecOut, std::vector<int>& vecGai) override;
    void onBeFangPaoHued(int nCode) override;
    void onQiangGangHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
                       std::vector<int>& vecOut, std::vector<int>& vecGai) override;
    void onGameOver() override;

    // The local player's extras, recorded into the same list.
    void setRoomID(int nRoomId);
    // These are declared without override, unlike the callbacks above, so a caller needs the
    // concrete type and not just a MahjongManager.
    void setCanPlayOut();
    void stopPlayOut();
    void playerSelectAnGang(std::vector<int>& vecCodes);
    void playerSelectLiang(std::vector<LiangDaoSelection>* pChoices);
    void setShowingDialog(bool bShowing);
    bool chooseByKey(int nStep);
    bool playChosenByKey();
    bool confirmLiangByKey();

    // Each manager has its own list, so it gives the order of calls within one seat but not the
    // order between two seats.
    std::vector<std::string> m_vecCalls;
    // What the seat shows now, as the last full state and the draws since.
    std::vector<MahjongForm> m_vecForms;
    std::vector<int> m_vecHole, m_vecOut, m_vecGai;
    // Starts at -1, which is no tile code; the same value is the default for nCode in take().
    int m_nDrawn = -1;

private:
    RecordingManager() = default;
    // The four lists are the ones that the full-state callbacks share. nCode has a default because
    // onRefreshMj, onLiangDao, onZiMoHu and others carry no code.
    void take(const char* pName, std::vector<MahjongForm>& vecForms, std::vector<int>& vecHole,
              std::vector<int>& vecOut, std::vector<int>& vecGai, int nCode = -1);
    void layOut();

    PLAYER_DIR m_eDir = DIR_MYSELF;
    MahjongManagerStatus m_eStatus = MM_STATUS_NORMAL;

    // Needed because the default constructor is private: without it the engine's factory template
    // could not build the object.
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};

// Three recording managers (left, right, local) and where a test finds them.
struct RecordingSeats {
    // Indexed by PLAYER_DIR and null at first. RoomLayerFixture::manager() dereferences an entry
    // unchecked, so a room must have been made with the installed creator before a test asks for
    // one.
    RecordingManager* m_pManagers[PLAYER_DIR_COUNT] = {nullptr, nullptr, nullptr};
    GameRoomSeats make();
    // Installs make() as the room's creator until the object goes.
    void install();
    ~RecordingSeats();
    bool m_bInstalled = false;
};

// Each operation as "name(args)" in order.
class RecordingView : public GameRoomView {
public:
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
    // Reads the flag below, so a test that wants the table to act as if WeChat were present must
    // set m_bWeChat before the table asks.
    bool isWeChatInstalled() override { return m_bWeChat; }
    void showTilesLeft(const std::string& strNumber) override;
    void showRoundsLeft(const std::string& strNumber) override;
    void showDissolutionVote(const std::string& strText) override;
    void clockTick(PLAYER_DIR eDir) override;
    void clockCancel() override;
    void offerToBoard(int nCmd, Json::Value& msg) override;
    void hideBoard() override;
    // Answered with null and not recorded, so code driven through this view has to cope with
    // having no indicator.
    MahjongIndicate* getIndicator() override { return nullptr; }
    void detachIndicator() override;
    void showLastDiscard(PLAYER_DIR eDir, int nCode) override;
    void hideLastDiscard() override;

    // The operations whose text starts with prefix.
    std::vector<std::string> calls(const std::string& strPrefix) const;
    bool has(const std::string& strCall) const;

    // One list serves all seats, with the seat as an argument, so unlike the managers' lists it
    // also keeps the order of operations between seats.
    std::vector<std::string> m_vecCalls;
    bool m_bWeChat = false;
};

// Available to tests as well, so the list part of an expected call can be built from codes instead
// of being spelled out.
std::string listText(const std::vector<int>& vecCodes);
