// The autoplayer at a live table: it reads the ready button, the operation board, the local
// hand and the result dialogs of the room and taps them as a player would: ready; take a win,
// declare Liang Dao, otherwise pass; discard the least useful tile; continue after each round
// result; close the final standings. It refuses every dissolution vote and, when asked to,
// requests a dissolution through the settings dialog once in every round from a given one.
// Each step reports what it saw through the listener, and so does every rebuild of the table
// by a reconnection snapshot.
#pragma once

#include "Autoplay/AutoplayHandView.h"
#include "Layer/Room/GameRoomRebuildListener.h"

#include <vector>

namespace engine {
class Node;
namespace ui {
class Button;
} // namespace ui
} // namespace engine

class GameEndLayer;
class GameFinishLayer;
class GameRoomLayer;
class MidMahjongManager;
class MidDirMahjong;

class AutoplayTableListener {
public:
    virtual ~AutoplayTableListener() = default;
    virtual void onTableTapped() = 0;
    virtual void onTableRoom(int nRoomId) = 0;
    virtual void onTableRound(int nRound, const std::vector<int>& vecScores) = 0;
    virtual void onTableFinal(const std::vector<int>& vecTotals) = 0;
    // The table stands still showing pView ("waiting-table", "mid-round", "offer",
    // "round-result", "final-standings"); false: tap nothing now.
    virtual bool onTableShows(const char* pView) = 0;
    virtual void onTableRebuilt(int nUid, int nSeat, const AutoplayHandView& hand) = 0;
};

class AutoplayTable : public GameRoomRebuildListener {
public:
    // nDissolveFrom > 0: ask for a dissolution once in that round and in each one after it.
    explicit AutoplayTable(AutoplayTableListener& listener, int nDissolveFrom = 0)
        : m_listener(listener), m_nDissolveFrom(nDissolveFrom)
    {
    }

    // One look at the table; taps at most one widget.
    void play(GameRoomLayer* pRoom);
    void onRoomRebuilt(GameRoomLayer& room) override;

private:
    bool answerResults(GameRoomLayer* pRoom);
    bool answerDialogs(GameRoomLayer* pRoom);
    bool askDissolution(GameRoomLayer* pRoom, MidMahjongManager* pHand);
    void reportRound(GameRoomLayer* pRoom, GameEndLayer* pResult);
    bool answerBoard(GameRoomLayer* pRoom);
    bool playLiangDao(MidMahjongManager* pHand);
    bool discard(MidMahjongManager* pHand);
    void readyUp(engine::ui::Button* pReady);
    void forgetTaps();
    MidDirMahjong* tileToDiscard(MidMahjongManager* pHand) const;
    // The seats' running scores, by seat number.
    std::vector<int> scoresBySeat(GameRoomLayer* pRoom) const;
    void tap(const engine::Node* pNode);

    AutoplayTableListener& m_listener;
    int m_nDissolveFrom;
    int m_nDissolveAskedRound = 0;
    bool m_bSettingsToDismiss = false; // the settings dialog was opened to dismiss the room
    bool m_bConfirmDismiss = false;    // the next question is the dismiss one it asked for
    bool m_bRoomReported = false;
    bool m_bFinalReported = false;
    bool m_bReadySent = false; // asked to be ready; the button has not left since
    int m_nLastRound = 0;
    std::vector<int> m_vecLastScores;
    // The tiles tapped in this turn without the discard going out, so the next try takes
    // another (a tile may be one the rules hold back).
    std::vector<int> m_vecRefused;
    int m_nTriedCode = 0;
    int m_nTapsOnTried = 0;
    int m_nTurn = 0; // the hand's turn the taps belong to
};
