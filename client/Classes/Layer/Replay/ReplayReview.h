// The discard review on a replayed table: each discard the local player chose gets its mark on
// the tile ("优" the best; "-N" the useful unseen tiles given up; "慢" a hand left further from
// ready), and the round's end tells the summary ("15 手中 12 手最优"). A rewind starts over.
#pragma once

#include "Layer/Replay/DiscardReview.h"

class GameBaseLayer;
class MidMahjongManager;

class ReplayReview {
public:
    // The room and the local hand must outlive the review.
    ReplayReview(GameBaseLayer& room, MidMahjongManager& mine, int nLocalUid);

    // After the room has shown the message.
    void onPlayed(const Json::Value& msg);
    void onRewind() { m_review.reset(); }

    const DiscardReview& review() const { return m_review; }

private:
    void markLastDiscard(const DiscardMark& mark);

    GameBaseLayer& m_room;
    MidMahjongManager& m_mine;
    DiscardReview m_review;
};
