// Keeps the discard hint in step with the local hand: each raise for a discard reads the table
// once (TableSightReader), works out the advice (DiscardHint) and shows it in the strip; any
// lowering hides it. Silent in replays and while the setting "出牌提示" is off.
#pragma once

#include "Mahjong/MidHandRaiseListener.h"

#include "engine/base/RefPtr.h"

#include <functional>
#include <memory>

namespace engine {
class Node;
} // namespace engine

struct DiscardAdvice;
class DiscardHintStrip;
class GameRoomModel;
class MidMahjongManager;
class SideMahjongManager;

class DiscardHintWatch : public MidHandRaiseListener {
public:
    // Null when the local hand is no MidMahjongManager or the strip cannot be made. The strip
    // goes on pTable, the node the hands stand on; the model must outlive the watch. pStandsIn
    // (may be null): the node in the strip's place, the table's own winning-tile hint, hidden
    // while the strip shows and given back its visibility afterwards.
    static std::unique_ptr<DiscardHintWatch> create(GameRoomModel& model, engine::Node* pTable,
                                                    engine::Node* pStandsIn);
    ~DiscardHintWatch() override;

    void onDiscardRaised(MidDirMahjong* pTile) override;
    void onDiscardLowered() override;

    DiscardHintStrip* getStrip() const { return m_pStrip.get(); }

    // The hands are borrowed from the table; isReplay tells whether the table shows a replay.
    struct Hands {
        MidMahjongManager* pMine;
        SideMahjongManager* pLeft;
        SideMahjongManager* pRight;
    };
    DiscardHintWatch(const Hands& hands, DiscardHintStrip* pStrip, std::function<bool()> isReplay,
                     engine::Node* pStandsIn = nullptr);

private:
    engine::RefPtr<MidMahjongManager> m_pMine;
    SideMahjongManager* m_pLeft;
    SideMahjongManager* m_pRight;
    std::function<bool()> m_isReplay;
    engine::RefPtr<DiscardHintStrip> m_pStrip;
    engine::RefPtr<engine::Node> m_pStandsIn;
    bool m_bStandingIn = false;
    bool m_bStoodInVisible = false;

    void show(const DiscardAdvice& advice, MidDirMahjong* pTile);
    void hide();
};
