// How the game server sends one seat's tiles: a hand object with "hole_mjs" (the concealed
// tiles), "form_mjs" (one object per exposed meld: "zu_mjs", "zu_type"), "out_mjs" (the
// discards in order) and "gai_mjs" (one code per triplet covered by a Liang Dao). A player
// list's player objects carry these keys themselves; play messages carry them in "mjs_info".
#pragma once

#include "Mahjong/MahjongForm.h"

#include <json/value.h>

#include <vector>

namespace RoomHandLists {

// Reads a player object of a snapshot. A hand holding a drawn tile (size mod 3 = 2) gives
// its last code as drawn, the rest as the hand; otherwise drawn is -1. Lists are appended to.
void parsePlayerMjs(const Json::Value& player, std::vector<MahjongForm>& vecForms,
                    std::vector<int>& vecHole, std::vector<int>& vecOut, std::vector<int>& vecGai,
                    int& nDrawn);
// Reads a play message's "mjs_info", the whole "hole_mjs" as the hand. Lists are appended to.
void parseMjsInfo(const Json::Value& msg, std::vector<MahjongForm>& vecForms,
                  std::vector<int>& vecHole, std::vector<int>& vecOut, std::vector<int>& vecGai);

} // namespace RoomHandLists
