// What the room asks of the local player's hand manager beyond the common seat interface:
// the room id for its requests, the go-ahead to discard and its end, and the choices that
// need the player to pick tiles. The room calls these by name; LocalHandOf adapts any manager
// class that offers them.
#pragma once

#include "Mahjong/LiangDaoSelection.h"

#include <vector>

class GameRoomLocalHand {
public:
    virtual ~GameRoomLocalHand() = default;
    virtual void setRoomID(int nRoomId) = 0;
    virtual void setCanPlayOut() = 0;
    // Another seat is to move, or the player passed: no discard until the next draw.
    virtual void stopPlayOut() = 0;
    virtual void playerSelectAnGang(std::vector<int>& vecCodes) = 0;
    virtual void playerSelectLiang(std::vector<LiangDaoSelection>* pChoices) = 0;
    virtual void setShowingDialog(bool bShowing) = 0;
    // Keyboard play; false when the hand takes no pick now.
    virtual bool chooseByKey(int nStep) = 0;
    virtual bool playChosenByKey() = 0;
    virtual bool confirmLiangByKey() = 0;
};

// Borrows the manager: it belongs to the room's node tree.
template <typename Manager>
class LocalHandOf : public GameRoomLocalHand {
public:
    explicit LocalHandOf(Manager* pManager) : m_pManager(pManager) {}
    void setRoomID(int nRoomId) override { m_pManager->setRoomID(nRoomId); }
    void setCanPlayOut() override { m_pManager->setCanPlayOut(); }
    void stopPlayOut() override { m_pManager->stopPlayOut(); }
    void playerSelectAnGang(std::vector<int>& vecCodes) override
    {
        m_pManager->playerSelectAnGang(vecCodes);
    }
    void playerSelectLiang(std::vector<LiangDaoSelection>* pChoices) override
    {
        m_pManager->playerSelectLiang(pChoices);
    }
    void setShowingDialog(bool bShowing) override { m_pManager->setShowingDialog(bShowing); }
    bool chooseByKey(int nStep) override { return m_pManager->chooseByKey(nStep); }
    bool playChosenByKey() override { return m_pManager->playChosenByKey(); }
    bool confirmLiangByKey() override { return m_pManager->confirmLiangByKey(); }

private:
    Manager* m_pManager;
};
