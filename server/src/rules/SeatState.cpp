/*
 * Turns one seat's state into JSON and back. Both directions use the same keys, so a key changed
 * in one must change in the other. Restoring gathers failures in a FieldReader and yields a seat
 * only if none occurred; agreement between fields, such as nDrawn against vecHand, is not checked
 * here.
 */
#include "rules/SeatState.h"

#include "rules/FieldReader.h"

namespace rules {

namespace {

// Four sets of three and a pair: 4 * 3 + 2 = 14, fresh draw included.
constexpr std::size_t kMaxHand = 14;
constexpr std::size_t kMaxSets = 4;

Json::Value saveMeld(const Meld& meld)
{
    Json::Value v;
    v["tile"] = meld.nTile;
    v["kind"] = meld.zuType();
    v["from"] = meld.nFromSeat;
    return v;
}

bool restoreMeld(const Json::Value& state, Meld& out)
{
    FieldReader r(state);
    int nKind = 0;
    r.tile("tile", false, out.nTile);
    r.integer("kind", static_cast<int>(MeldKind::AddedGang), static_cast<int>(MeldKind::Peng),
              nKind);
    r.integer("from", -1, 2, out.nFromSeat);
    out.eKind = static_cast<MeldKind>(nKind);
    // A concealed gang must have -1 as its source and every other kind a seat from 0 to 2; a peng
    // with -1 is refused.
    return r.ok() && (out.nFromSeat >= 0) != (out.eKind == MeldKind::ConcealedGang);
}

} // namespace

Json::Value SeatState::save() const
{
    Json::Value v;
    v["hand"] = tileArray(vecHand);
    // Set explicitly so that a seat without melds still saves an empty array.
    v["melds"] = Json::Value(Json::arrayValue);
    for (const Meld& m : vecMelds) v["melds"].append(saveMeld(m));
    v["discards"] = tileArray(vecDiscards);
    v["covered"] = tileArray(vecCovered);
    v["drawn"] = nDrawn;
    v["liang_dao"] = bLiangDao;
    v["an_gangs"] = nAnGangs;
    v["ming_gangs"] = nMingGangs;
    return v;
}

std::optional<SeatState> SeatState::restore(const Json::Value& state)
{
    FieldReader r(state);
    SeatState seat;
    const Json::Value* melds = nullptr;
    r.tiles("hand", kMaxHand, seat.vecHand);
    r.tiles("discards", kWallSize, seat.vecDiscards);
    r.tiles("covered", kMaxSets, seat.vecCovered);
    r.tile("drawn", true, seat.nDrawn);
    r.flag("liang_dao", seat.bLiangDao);
    r.integer("an_gangs", 0, kMaxSets, seat.nAnGangs);
    r.integer("ming_gangs", 0, kMaxSets, seat.nMingGangs);
    if (r.array("melds", kMaxSets, melds))
        for (const Json::Value& m : *melds) {
            seat.vecMelds.emplace_back();
            // restoreMeld has its own reader, so its failure must be passed on to this one.
            if (!restoreMeld(m, seat.vecMelds.back())) r.fail();
        }
    if (!r.ok()) return std::nullopt;
    return seat;
}

} // namespace rules
