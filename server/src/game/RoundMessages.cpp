/*
 * Builds the JSON messages that clients receive, from the rules library's state and the room's
 * seats, and keeps no state of its own. Small helpers turn tiles, melds and Liang Dao choices into
 * lists, and the larger messages are put together from them, so a hand has the same keys wherever
 * it appears. Yes/no values go out as the numbers 1 and 0, not as JSON booleans. Seat arrays are
 * indexed by seat number 0 to 2, and scores are copied as they stand, so totals must be updated
 * before a message is built.
 */
#include "game/RoundMessages.h"

#include "game/RoomMessages.h"
#include "rules/HandType.h"
#include "wire/TcpMessageCodes.h"

namespace server {

Json::Value RoundMessages::tiles(const std::vector<rules::Tile>& tiles)
{
    // The explicit array type makes an empty input go out as []; a default Json::Value would go
    // out as null.
    Json::Value list(Json::arrayValue);
    for (rules::Tile t : tiles) list.append(t);
    return list;
}

Json::Value RoundMessages::hand(const std::vector<rules::Tile>& hole,
                                const std::vector<rules::Meld>& melds,
                                const std::vector<rules::Tile>& discards,
                                const std::vector<rules::Tile>& covered)
{
    Json::Value h;
    h["hole_mjs"] = tiles(hole);
    // Set before the loop so that a seat without melds still sends an empty list instead of
    // lacking the key.
    h["form_mjs"] = Json::Value(Json::arrayValue);
    for (const rules::Meld& meld : melds) {
        Json::Value form;
        form["zu_mjs"] = tiles(meld.tiles());
        form["zu_type"] = meld.zuType();
        h["form_mjs"].append(form);
    }
    h["out_mjs"] = tiles(discards);
    h["gai_mjs"] = tiles(covered);
    return h;
}

Json::Value RoundMessages::hand(const rules::SeatState& seat)
{
    return hand(seat.vecHand, seat.vecMelds, seat.vecDiscards, seat.vecCovered);
}

void RoundMessages::addSnapshot(const rules::SeatState& seat, Json::Value& player)
{
    Json::Value h = hand(seat);
    // Copied key by key because assigning the whole hand object would wipe the fields the player
    // record already holds.
    for (const char* key : {"hole_mjs", "form_mjs", "out_mjs", "gai_mjs"}) player[key] = h[key];
    player["liang_dao_flag"] = seat.bLiangDao ? 1 : 0;
}

Json::Value RoundMessages::playersScore(const std::array<Seat, 3>& seats,
                                        const rules::SeatScores& change)
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 3; ++i) {
        Json::Value entry;
        entry["seatid"] = i;
        entry["uid"] = seats[i].nUid;
        entry["score"] = seats[i].nScore;
        // Not added to the score here: a seat that went from 10 to 14 must arrive with nScore 14
        // and a change of 4.
        entry["add_score"] = change[i];
        list.append(entry);
    }
    return list;
}

Json::Value RoundMessages::liangDaoChoices(const rules::Offer& offer)
{
    Json::Value list(Json::arrayValue);
    for (const rules::LiangDaoChoice& choice : offer.vecLiangDao) {
        Json::Value c;
        // Each discard travels with its own cover list, since the triplets that can stay covered
        // belong to that choice.
        c["pick_out_mj"] = choice.nPickOut;
        c["gai_mjs"] = tiles(choice.vecCover);
        list.append(c);
    }
    return list;
}

namespace {
Json::Value offerBase(int cmd, int roomId, int seat)
{
    Json::Value m;
    m["cmd"] = cmd;
    m["roomid"] = roomId;
    m["seatid"] = seat;
    return m;
}
} // namespace

Json::Value RoundMessages::offerAfterDraw(int roomId, int seat, const rules::Offer& offer)
{
    Json::Value m = offerBase(TcpCmd::SRV_OPERATE_CHECK_AFTER_GET_MJ, roomId, seat);
    m["getin_mj"] = offer.nTile;
    m["zi_mo_hu_flag"] = offer.bZiMoHu ? 1 : 0;
    m["liang_dao_flag"] = offer.bLiangDao ? 1 : 0;
    m["liang_dao_mj_choose"] = liangDaoChoices(offer);
    m["ang_gang_flag"] = offer.bAnGang ? 1 : 0;
    m["ang_gang_mj_choose"] = tiles(offer.vecAnGang);
    // No choice list is needed as for the concealed gang: the added gang uses offer.nTile, already
    // sent as getin_mj.
    m["ming_gang_flag"] = offer.bMingGang ? 1 : 0;
    return m;
}

// Nothing was drawn before this offer, so it has no getin_mj and no flags for a self-drawn win or
// an added gang.
Json::Value RoundMessages::offerAfterPeng(int roomId, int seat, const rules::Offer& offer)
{
    Json::Value m = offerBase(TcpCmd::SRV_OPERATE_CHECK_AFTER_PENG, roomId, seat);
    m["liang_dao_flag"] = offer.bLiangDao ? 1 : 0;
    m["liang_dao_mj_choose"] = liangDaoChoices(offer);
    m["ang_gang_flag"] = offer.bAnGang ? 1 : 0;
    m["ang_gang_mj_choose"] = tiles(offer.vecAnGang);
    return m;
}

Json::Value RoundMessages::offerOnDiscard(int roomId, int seat, const rules::Offer& offer)
{
    Json::Value m = offerBase(TcpCmd::SRV_OPERATE_CHECK_OTHERS_PUTOUT_MJ, roomId, seat);
    m["out_mj"] = offer.nTile;
    m["fang_pao_hu_flag"] = offer.bFangPaoHu ? 1 : 0;
    m["fang_gang_flag"] = offer.bFangGang ? 1 : 0;
    // The three flags are set independently, so one discard can offer several answers at once, all
    // about out_mj.
    m["peng_flag"] = offer.bPeng ? 1 : 0;
    return m;
}

// Carries no flags, because robbing the gang is the one thing offered and the message itself says
// so.
Json::Value RoundMessages::offerRobGang(int roomId, int seat, const rules::Offer& offer)
{
    Json::Value m = offerBase(TcpCmd::SRV_OPERATE_CHECK_QIANG_GANG_HU, roomId, seat);
    m["qgh_mj"] = offer.nTile;
    return m;
}

Json::Value RoundMessages::huTips(int roomId, const Seat& seat, int index,
                                  const std::vector<rules::Tile>& waits)
{
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_HU_TIPS;
    m["roomid"] = roomId;
    m["uid"] = seat.nUid;
    // The seat number is passed in separately because Seat does not store its own position.
    m["seatid"] = index;
    m["ting_mj"] = tiles(waits);
    return m;
}

Json::Value RoundMessages::winTypes(const rules::HandTypeSet& types)
{
    // Each type gets a key, with 0 when it is absent. If only bit 2 is set, the key of
    // handTypeAt(2) is 1 and the others are 0.
    Json::Value v(Json::objectValue);
    for (int i = 0; i < rules::kHandTypeCount; ++i)
        v[rules::handTypeKey(rules::handTypeAt(i))] = types.test(static_cast<size_t>(i)) ? 1 : 0;
    return v;
}

Json::Value RoundMessages::roundEnd(int roomId, int boardChoose, int curBoard,
                                    const rules::RoundResult& result,
                                    const std::array<Seat, 3>& seats)
{
    Json::Value m;
    m["cmd"] = TcpCmd::SRV_GAME_END;
    m["roomid"] = roomId;
    m["board_choose"] = boardChoose;
    m["cur_board"] = curBoard;
    m["time_str"] = RoomMessages::timeText();
    m["end_type"] = static_cast<int>(result.eEnd);
    m["hu_seatid"] = result.nWinner;
    m["hu_mj"] = result.nWinTile;
    m["players"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < 3; ++i) {
        const rules::SeatResult& r = result.arrSeats[i];
        // The result is given no discards, so the empty out_mjs that hand() writes is removed
        // below; otherwise it would read as a seat that discarded nothing.
        Json::Value p = hand(r.vecHand, r.vecMelds, {}, r.vecCovered);
        p.removeMember("out_mjs");
        p["uid"] = seats[i].nUid;
        p["seatid"] = i;
        p["nike_name"] = seats[i].strNickName;
        // The room's running total, unlike the cur_ fields, which come from this round's result.
        p["score"] = seats[i].nScore;
        p["cur_liang_dao_flag"] = r.bLiangDao ? 1 : 0;
        p["cur_pao_flag"] = static_cast<int>(r.ePao);
        p["WinMjType"] = winTypes(r.types);
        p["cur_type_rate"] = r.nTypeRate;
        p["cur_gang_score"] = r.nGangScore;
        p["cur_end_total_rate"] = r.nTotal;
        m["players"].append(p);
    }
    return m;
}

} // namespace server
