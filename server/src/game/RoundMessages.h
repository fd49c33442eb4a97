#pragma once
#include "game/Seat.h"
#include "rules/Offer.h"
#include "rules/RoundResult.h"
#include "rules/SeatState.h"

#include <array>
#include <json/json.h>
#include <vector>

namespace server {

// The round's messages as the clients read them, from the rules library's state.
class RoundMessages {
public:
    // A hand object: "hole_mjs", "form_mjs" (with "zu_mjs" and "zu_type"), "out_mjs", "gai_mjs".
    static Json::Value hand(const std::vector<rules::Tile>& hole,
                            const std::vector<rules::Meld>& melds,
                            const std::vector<rules::Tile>& discards,
                            const std::vector<rules::Tile>& covered);
    static Json::Value hand(const rules::SeatState& seat);
    // Adds the hand lists and "liang_dao_flag" to a player record (the re-entry snapshot).
    static void addSnapshot(const rules::SeatState& seat, Json::Value& player);
    // "players_score": every seat's new total and its change.
    static Json::Value playersScore(const std::array<Seat, 3>& seats,
                                    const rules::SeatScores& change);
    static Json::Value offerAfterDraw(int roomId, int seat, const rules::Offer& offer);
    static Json::Value offerAfterPeng(int roomId, int seat, const rules::Offer& offer);
    static Json::Value offerOnDiscard(int roomId, int seat, const rules::Offer& offer);
    static Json::Value offerRobGang(int roomId, int seat, const rules::Offer& offer);
    static Json::Value huTips(int roomId, const Seat& seat, int index,
                              const std::vector<rules::Tile>& waits);
    // The round result (2022); the seats already hold their new totals.
    static Json::Value roundEnd(int roomId, int boardChoose, int curBoard,
                                const rules::RoundResult& result, const std::array<Seat, 3>& seats);

private:
    static Json::Value tiles(const std::vector<rules::Tile>& tiles);
    static Json::Value liangDaoChoices(const rules::Offer& offer);
    static Json::Value winTypes(const rules::HandTypeSet& types);
};

} // namespace server
