#include "rules/SkilledBot.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "rules/HandShape.h"
#include "rules/TableView.h"

namespace rules {

namespace {

// Live waits a Liang Dao needs before the doubled win is worth showing the hand: a hidden ready
// hand is fed by every discard, a shown one only by its own draws, and each draw it cannot use
// goes out, into any hand laid down after it. In bench_bots a shown hand paid the hard bot from
// five or six live waits on (four, often one kind, cost more than it paid); the normal bot's
// showing cost it as much as it paid, and every deal-in it made was such a draw.
constexpr int kNeverLiangDao = 1000;
constexpr int kLiangDaoLiveWaits[] = {0, kNeverLiangDao, 6};

struct Discard {
    Tile nTile = kNoTile;
    int nShanten = INT_MAX;
    int nUseful = 0;
};

class Player {
public:
    Player(const Round& round, int nSeat, BotLevel eLevel)
        : m_round(round), m_nSeat(nSeat), m_bHard(eLevel == BotLevel::Hard),
          m_nLiangDaoWaits(kLiangDaoLiveWaits[static_cast<int>(eLevel)]),
          m_view(TableView::of(round, nSeat))
    {
    }

    std::optional<Action> decide() const;

private:
    Action make(ActionKind eKind, Tile nTile = kNoTile) const
    {
        return {eKind, m_nSeat, nTile, {}};
    }
    // The discard from hand (3n+2 tiles, nFixed sets beside it): the fewest steps from ready,
    // then the most useful tiles kept, then the loneliest tile; a tile a laid-down hand wins on
    // only when every tile is one.
    Discard bestDiscard(const TileCounts& hand, int nFixed) const;
    int lonelinessOf(const TileCounts& hand, Tile tile) const;
    int readyWaitsAhead(const TileCounts& rest, int nFixed) const;
    std::optional<Action> onTurn(const Offer& offer) const;
    std::optional<Action> gangOnTurn(const Offer& offer, const Discard& discard) const;
    std::optional<Action> liangDao(const Offer& offer) const;
    std::optional<Action> onDiscard(const Offer& offer) const;
    // A claim that takes n copies of tile into a set: not slower than passing.
    bool claimKeepsPace(Tile tile, int nTaken, bool bDiscardAfter) const;

    const Round& m_round;
    int m_nSeat;
    bool m_bHard;
    int m_nLiangDaoWaits;
    TableView m_view;
};

int Player::lonelinessOf(const TileCounts& hand, Tile tile) const
{
    // Fewer neighbours and fewer copies to come: the better to throw away. The hard bot keeps
    // honour pairs (a peng is near) and throws honours nobody else can still pair.
    int nScore = 4 * (hand[tile] - 1);
    if (isHonour(tile)) return nScore + (m_bHard ? m_view.unseen[tile] : 0);
    for (int d : {-2, -1, 1, 2}) {
        int nRank = rankOf(tile) + d;
        if (nRank >= 1 && nRank <= 9) nScore += hand[tile + d] * (3 - std::abs(d));
    }
    return nScore + (rankOf(tile) == 1 || rankOf(tile) == 9 ? 0 : 1);
}

// Of a hand one step from ready: over the tiles that make it ready, weighted by their unseen
// copies, the live waits of the best ready hand each leaves.
int Player::readyWaitsAhead(const TileCounts& rest, int nFixed) const
{
    int nSum = 0;
    TileCounts more = rest;
    for (Tile in : allTileKinds()) {
        if (m_view.unseen[in] == 0) continue;
        more.add(in);
        const auto arrWaits = hand::waitsAfterDiscards(more, m_view.ownedElsewhere, nFixed);
        int nBest = 0;
        for (Tile out : allTileKinds()) {
            if (more[out] == 0 || m_view.danger[out] > 0) continue;
            int nLive = 0;
            for (Tile w : hand::tilesOf(arrWaits[tileIndex(out)]))
                nLive += m_view.unseen[w] - (w == in);
            nBest = std::max(nBest, nLive);
        }
        nSum += m_view.unseen[in] * nBest;
        more.remove(in);
    }
    return nSum;
}

Discard Player::bestDiscard(const TileCounts& hand, int nFixed) const
{
    const auto arrShanten = hand::shantenAfterDiscards(hand, nFixed);
    // Only the discards that reach the best first two keys are counted: the useful tiles cost
    // a scan each.
    std::pair<bool, int> firstKeys{true, INT_MAX};
    for (Tile tile : allTileKinds())
        if (hand[tile] > 0)
            firstKeys = std::min(firstKeys, {m_view.danger[tile] > 0, arrShanten[tileIndex(tile)]});
    Discard best;
    std::tuple<bool, int, int, int> bestKey{true, INT_MAX, INT_MAX, INT_MAX};
    TableView view = m_view;
    view.nFixedSets = nFixed;
    for (Tile tile : allTileKinds()) {
        if (hand[tile] == 0) continue;
        const int nShanten = arrShanten[tileIndex(tile)];
        const bool bDanger = m_view.danger[tile] > 0;
        if (std::make_pair(bDanger, nShanten) != firstKeys) continue;
        TileCounts rest = hand;
        rest.remove(tile);
        const int nUseful = view.usefulTiles(rest);
        // One step from ready the hard bot looks one draw further: at the waits it would get.
        const int nRank = m_bHard && nShanten == 1 ? readyWaitsAhead(rest, nFixed) : nUseful;
        std::tuple<bool, int, int, int> key{bDanger, nShanten, -nRank, lonelinessOf(hand, tile)};
        if (key < bestKey) {
            best = {tile, nShanten, nUseful};
            bestKey = key;
        }
    }
    return best;
}

std::optional<Action> Player::decide() const
{
    const Offer& offer = m_round.offer(m_nSeat);
    switch (offer.eKind) {
    case OfferKind::AfterDraw:
    case OfferKind::AfterPeng:
        return onTurn(offer);
    case OfferKind::OnDiscard:
        return onDiscard(offer);
    case OfferKind::RobGang:
        return make(ActionKind::QiangGangHu);
    case OfferKind::None:
        break;
    }
    return make(ActionKind::Pass);
}

std::optional<Action> Player::onTurn(const Offer& offer) const
{
    if (offer.bZiMoHu) return make(ActionKind::ZiMoHu);
    if (m_round.seat(m_nSeat).bLiangDao) return make(ActionKind::Pass);
    const Discard discard = bestDiscard(m_view.concealed, m_view.nFixedSets);
    if (std::optional<Action> gang = gangOnTurn(offer, discard)) return gang;
    if (std::optional<Action> declared = liangDao(offer)) return declared;
    return make(ActionKind::Discard, discard.nTile);
}

std::optional<Action> Player::gangOnTurn(const Offer& offer, const Discard& discard) const
{
    // A gang pays at once, and a hidden hand may keep a replacement draw a laid-down hand
    // wins on: any gang that leaves the hand no slower.
    auto keeps = [&](const TileCounts& rest, int nFixed) {
        return shanten(rest, nFixed) <= discard.nShanten;
    };
    for (Tile tile : offer.vecAnGang) {
        TileCounts rest = m_view.concealed;
        rest.remove(tile, kCopiesPerKind);
        if (keeps(rest, m_view.nFixedSets + 1)) return make(ActionKind::AnGang, tile);
    }
    // An added gang can be robbed: never with a tile a laid-down hand wins on.
    if (offer.bMingGang && m_view.danger[offer.nTile] == 0) {
        TileCounts rest = m_view.concealed;
        rest.remove(offer.nTile);
        if (keeps(rest, m_view.nFixedSets)) return make(ActionKind::MingGang, offer.nTile);
    }
    return std::nullopt;
}

std::optional<Action> Player::liangDao(const Offer& offer) const
{
    // A laid-down hand throws every draw it cannot use: while a laid-down opponent's winning
    // tile may still come, a draw could be it.
    if (!offer.bLiangDao || m_view.liveDanger() > 0) return std::nullopt;
    const LiangDaoChoice* pBest = nullptr;
    int nBest = 0;
    for (const LiangDaoChoice& choice : offer.vecLiangDao) {
        if (m_view.danger[choice.nPickOut] > 0) continue;
        TileCounts rest = m_view.concealed;
        rest.remove(choice.nPickOut);
        const int nLive = m_view.liveWaits(rest);
        if (nLive > nBest) {
            nBest = nLive;
            pBest = &choice;
        }
    }
    if (pBest == nullptr || nBest < m_nLiangDaoWaits) return std::nullopt;
    return Action{ActionKind::LiangDao, m_nSeat, pBest->nPickOut, pBest->vecCover};
}

bool Player::claimKeepsPace(Tile tile, int nTaken, bool bDiscardAfter) const
{
    const int nNow = shanten(m_view.concealed, m_view.nFixedSets);
    TileCounts rest = m_view.concealed;
    rest.remove(tile, nTaken);
    const int nFixed = m_view.nFixedSets + 1;
    int nAfter = 0, nUsefulAfter = 0;
    if (bDiscardAfter) {
        const Discard discard = bestDiscard(rest, nFixed);
        // A peng whose only discards feed a laid-down hand is no claim at all.
        if (m_view.danger[discard.nTile] > 0) return false;
        nAfter = discard.nShanten;
        nUsefulAfter = discard.nUseful;
    } else {
        TableView view = m_view;
        view.nFixedSets = nFixed;
        nAfter = shanten(rest, nFixed);
        nUsefulAfter = view.usefulTiles(rest);
    }
    if (nAfter > nNow) return false;
    // The hard bot pengs a set that does not bring it closer only when it keeps as many
    // useful tiles: an open set it did not need is a hand it can no longer shape. A gang pays.
    if (m_bHard && bDiscardAfter && nAfter == nNow)
        return nUsefulAfter >= m_view.usefulTiles(m_view.concealed);
    return true;
}

std::optional<Action> Player::onDiscard(const Offer& offer) const
{
    if (offer.bFangPaoHu) return make(ActionKind::Hu);
    if (offer.bFangGang && claimKeepsPace(offer.nTile, 3, false)) return make(ActionKind::FangGang);
    if (offer.bPeng && claimKeepsPace(offer.nTile, 2, true)) return make(ActionKind::Peng);
    return make(ActionKind::Pass);
}

} // namespace

std::optional<Action> SkilledBot::decide(const Round& round, int nSeat, BotLevel eLevel)
{
    std::vector<int> vecAwaited = round.awaitedSeats();
    if (std::find(vecAwaited.begin(), vecAwaited.end(), nSeat) == vecAwaited.end())
        return std::nullopt;
    return Player(round, nSeat, eLevel).decide();
}

} // namespace rules
