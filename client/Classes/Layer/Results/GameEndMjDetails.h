// One player's row of the round result: name, the winning hand's description, multiplier,
// gang score, round score and every tile of the final hand; the winner's row stands out.
#pragma once

#include "engine/scene/Node.h"

#include <json/value.h>

#include <string>

class GameEndMjDetails : public engine::Node {
public:
    // Auto-released, or null when the layout cannot be built.
    static GameEndMjDetails* create(Json::Value& player);
    bool initWithJson(Json::Value& player);
    // Appends the hand's labels (GBK text, each ending with a blank) to out.
    static void getWinDesc(Json::Value& player, std::string& out);
    // The final hand as a line of small face-up tiles: covered triplets, melds, standing hand.
    void parseMjsInfo(Json::Value& player);

private:
    bool setTexts(engine::Node* pRoot, Json::Value& player);
};
