/*
 * Turns the server's tile lists for one seat into plain vectors. The two parsers share appendForms
 * and differ in where the keys lie and in the drawn tile, which only the snapshot reader splits
 * off.
 */
#include "Layer/Room/GameRoomHandLists.h"

#include "Layer/Base/GameRoomJson.h"

namespace RoomHandLists {

namespace {

// A meld is its first tile code and its kind; the other codes of "zu_mjs" repeat it.
void appendForms(const Json::Value& hand, std::vector<MahjongForm>& vecForms)
{
    for (const Json::Value& form : RoomJson::arrayMember(hand, "form_mjs")) {
        const Json::Value& tiles = RoomJson::arrayMember(form, "zu_mjs");
        MahjongForm meld;
        // A meld sent without tiles keeps its place in the list with the code -1.
        meld.mjValue = tiles.empty() ? -1 : RoomJson::intOf(tiles[0]);
        meld.zuType = RoomJson::intMember(form, "zu_type");
        vecForms.push_back(meld);
    }
}

} // namespace

void parsePlayerMjs(const Json::Value& player, std::vector<MahjongForm>& vecForms,
                    std::vector<int>& vecHole, std::vector<int>& vecOut, std::vector<int>& vecGai,
                    int& nDrawn)
{
    std::vector<int> vecAll = RoomJson::intsMember(player, "hole_mjs");
    nDrawn = -1;
    // A hand of 14 codes leaves remainder 2: the last one becomes the drawn tile and 13 stay. With
    // one meld exposed the same holds for 11 and 10. A hand of 13 leaves remainder 1 and has no
    // drawn tile. The order of "hole_mjs" therefore matters.
    if (vecAll.size() % 3 == 2) {
        nDrawn = vecAll.back();
        vecAll.pop_back();
    }
    vecHole.insert(vecHole.end(), vecAll.begin(), vecAll.end());
    appendForms(player, vecForms);
    RoomJson::appendInts(player, "out_mjs", vecOut);
    RoomJson::appendInts(player, "gai_mjs", vecGai);
}

void parseMjsInfo(const Json::Value& msg, std::vector<MahjongForm>& vecForms,
                  std::vector<int>& vecHole, std::vector<int>& vecOut, std::vector<int>& vecGai)
{
    const Json::Value& info = RoomJson::member(msg, "mjs_info");
    appendForms(info, vecForms);
    RoomJson::appendInts(info, "hole_mjs", vecHole);
    RoomJson::appendInts(info, "out_mjs", vecOut);
    RoomJson::appendInts(info, "gai_mjs", vecGai);
}

} // namespace RoomHandLists
