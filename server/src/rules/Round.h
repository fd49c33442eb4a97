#pragma once
// One round at a three-seat table: deal, turns, claims, wins and the result.
// Seats are 0, 1, 2 in playing order. The server feeds every request in as an Action and
// broadcasts the Events that come back; offer() tells what to offer each seat.
#include <array>
#include <cstdint>
#include <json/json.h>
#include <optional>
#include <vector>

#include "rules/Action.h"
#include "rules/Event.h"
#include "rules/Offer.h"
#include "rules/RoundResult.h"
#include "rules/SeatState.h"
#include "rules/Wall.h"

namespace rules {

struct RoundConfig {
    int nGameType = 1; // 1, 2 or 3: selects the cap
    int nBanker = 0;
    std::uint64_t nSeed = 0;
};

enum class Phase {
    NotStarted,
    Turn,      // turnSeat() must discard (or take one of its offers)
    Claims,    // waiting for answers to a discard
    RobWindow, // waiting for answers to an added gang
    Over,
};

class Round {
public:
    explicit Round(const RoundConfig& config);
    Round(const RoundConfig& config, Wall wall); // a fixed wall, for set-ups

    std::vector<Event> start(); // deals; the banker is then to move
    ActionResult apply(const Action& action);

    Phase phase() const { return m_ePhase; }
    bool isOver() const { return m_ePhase == Phase::Over; }
    int turnSeat() const { return m_nTurn; }
    int banker() const { return m_config.nBanker; }
    int gameType() const { return m_config.nGameType; }
    int rest() const { return m_wall.rest(); }
    std::vector<Tile> wallTiles() const { return m_wall.remaining(); }
    const SeatState& seat(int nSeat) const { return m_arrSeats.at(nSeat); }
    Tile pendingTile() const { return m_nPendingTile; } // the discard or gang being answered
    int pendingSeat() const { return m_nPendingSeat; }

    // Computed once after each change of the round and kept until the next.
    const Offer& offer(int nSeat) const;
    std::vector<int> awaitedSeats() const;    // seats whose answer the round waits for
    std::vector<Tile> waits(int nSeat) const; // winning tiles of a ready seat (hints), else empty
    SeatScores gangScores() const { return m_arrGangScore; }
    const RoundResult& result() const { return m_result; } // valid once isOver()

    // A round under way (neither before its deal nor over), whole; restored only when every
    // value is in range and the tiles add up to the full set with hands of the right sizes.
    Json::Value save() const;
    static std::optional<Round> restore(const Json::Value& state);

private:
    std::string refusal(const Action& action) const;
    static std::string offerRefusal(const Action& action, const Offer& now);
    void play(const Action& action, std::vector<Event>& vecEvents);
    Offer computeOffer(int nSeat) const;
    void emit(std::vector<Event>& vecEvents, Event event) const;
    void drawFor(int nSeat, bool bReplacement, std::vector<Event>& vecEvents);
    void afterDraw(int nSeat, std::vector<Event>& vecEvents);
    void discard(int nSeat, Tile nTile, bool bAutomatic, std::vector<Event>& vecEvents);
    void openClaims(std::vector<Event>& vecEvents);
    void resolveClaims(std::vector<Event>& vecEvents);
    void resolveRob(std::vector<Event>& vecEvents);
    void peng(int nSeat, std::vector<Event>& vecEvents);
    void discardGang(int nSeat, std::vector<Event>& vecEvents);
    void concealedGang(int nSeat, Tile nTile, std::vector<Event>& vecEvents);
    void addedGang(int nSeat, Tile nTile, std::vector<Event>& vecEvents);
    void completeAddedGang(std::vector<Event>& vecEvents);
    void liangDao(const Action& action, std::vector<Event>& vecEvents);
    void win(int nSeat, WinKind eKind, std::vector<Event>& vecEvents);
    void exhaust(std::vector<Event>& vecEvents);
    void payGang(int nSeat, const Meld& gang, Event& event);
    void takeFromHand(int nSeat, Tile nTile, int n);
    void sortHand(int nSeat);
    bool canWinWith(int nSeat, Tile nTile, WinKind eKind) const;
    WinSituation situation(int nSeat, Tile nTile, WinKind eKind) const;
    TileCounts concealed(int nSeat) const;
    int fixedSets(int nSeat) const;
    std::vector<Tile> concealedGangChoices(int nSeat) const;
    bool canAddGang(int nSeat, Tile nTile) const;
    void finish(int nWinner, int nPayer, Tile nWinTile, WinKind eKind, const HandValue& value);
    void fillSeatResults();
    bool restoreSeats(const Json::Value& list);
    bool consistent() const;
    bool handSizesFit() const;
    bool pendingFits() const;
    bool tilesAddUp() const;

    RoundConfig m_config;
    Wall m_wall;
    Phase m_ePhase = Phase::NotStarted;
    std::array<SeatState, kSeats> m_arrSeats{};
    int m_nTurn = 0;
    bool m_bTurnAfterPeng = false;    // the turn seat took a peng and may not win or draw
    bool m_bOffersDeclined = false;   // the turn seat passed its offers: it may only discard
    bool m_bReplacementDraw = false;  // the turn seat's tile is a gang's replacement
    bool m_bDiscardAfterGang = false; // the pending discard follows a gang's replacement draw
    Tile m_nPendingTile = kNoTile;
    int m_nPendingSeat = -1;
    std::array<int, kSeats>
        m_arrAnswer{}; // per seat: 0 none awaited, else the ActionKind + 1 answered, -1 awaited
    SeatScores m_arrGangScore{};
    RoundResult m_result;
    mutable std::array<Offer, kSeats> m_arrOffer{};
    mutable std::array<bool, kSeats> m_arrOfferKnown{};
};

} // namespace rules
