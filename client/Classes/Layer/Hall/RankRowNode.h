// One row of the leaderboard: place, nickname, total points and games of one player; the
// logged-in player's own row is highlighted.
#pragma once

#include <json/value.h>

#include "engine/scene/Node.h"

class RankRowNode : public engine::Node {
public:
    static constexpr float ROW_WIDTH = 1250.0f;
    static constexpr float ROW_HEIGHT = 64.0f;

    // Auto-released, or null when the layout cannot be built.
    static RankRowNode* create(const Json::Value& row, bool bOwn);
    bool initWithRow(const Json::Value& row, bool bOwn);

    bool isOwn() const { return m_bOwn; }

    RankRowNode() = default;

private:
    bool m_bOwn = false;
};
