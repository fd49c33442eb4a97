// One player's card of the final standings: avatar, name, id and the game's totals.
#pragma once

#include "engine/scene/Node.h"

#include <json/value.h>

class PlayerAchievementNode : public engine::Node {
public:
    // Auto-released, or null when the layout cannot be built.
    static PlayerAchievementNode* create(Json::Value& player);
    bool initWithJson(Json::Value& player);
};
