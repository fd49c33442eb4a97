/*
 * Runs one round as a state machine: start() deals, then apply() checks an action with refusal(),
 * plays it and returns the events it caused. A move runs on through claims, automatic discards and
 * replacement draws until the round waits for a seat or is over. During Turn only m_nTurn may act;
 * during Claims and RobWindow the seats marked in m_arrAnswer may, about the tile held in
 * m_nPendingTile and m_nPendingSeat. save() and restore() carry a round under way, and restore()
 * refuses a state that does not add up.
 */
#include "rules/Round.h"

#include <algorithm>

#include "rules/FieldReader.h"
#include "rules/HandShape.h"

namespace rules {

namespace {

constexpr int kDealt = 13;
// m_arrAnswer holds one of these two marks or, once the seat has replied, the answerCode() of its
// reply.
constexpr int kAwaited = -1;
constexpr int kNotAsked = 0;

int nextSeat(int nSeat) { return (nSeat + 1) % kSeats; }

// Shifted by one so that a kind numbered 0 is not mistaken for kNotAsked.
int answerCode(ActionKind eKind) { return static_cast<int>(eKind) + 1; }

bool holds(const SeatState& seat, Tile nTile, int n)
{
    return std::count(seat.vecHand.begin(), seat.vecHand.end(), nTile) >= n;
}

// Lets through the answers of both windows; offerRefusal() then turns down the one that does not
// belong, since a discard never offers QiangGangHu and an added gang never offers Hu.
bool isAnswer(ActionKind eKind)
{
    return eKind == ActionKind::Peng || eKind == ActionKind::FangGang || eKind == ActionKind::Hu ||
        eKind == ActionKind::QiangGangHu || eKind == ActionKind::Pass;
}

} // namespace

Round::Round(const RoundConfig& config) : Round(config, Wall::shuffled(config.nSeed)) {}

Round::Round(const RoundConfig& config, Wall wall) : m_config(config), m_wall(std::move(wall))
{
    // The second modulo brings negative seats into range: -1 gives -1 + kSeats, the last seat.
    m_config.nBanker = ((config.nBanker % kSeats) + kSeats) % kSeats;
}

std::vector<Event> Round::start()
{
    std::vector<Event> vecEvents;
    if (m_ePhase != Phase::NotStarted) return vecEvents;
    // Tiles go out one per seat per lap, beginning with the banker. The order decides who gets
    // which tile of a given wall, so changing it changes the deal a seed produces.
    for (int n = 0; n < kDealt; ++n)
        for (int k = 0; k < kSeats; ++k)
            m_arrSeats[(m_config.nBanker + k) % kSeats].vecHand.push_back(m_wall.draw());
    SeatState& banker = m_arrSeats[m_config.nBanker];
    // The banker's fourteenth tile is recorded as a draw, so the first turn is treated like one
    // after drawing and the dealt hand can win at once.
    banker.nDrawn = m_wall.draw();
    banker.vecHand.push_back(banker.nDrawn);
    for (int s = 0; s < kSeats; ++s) sortHand(s);
    m_nTurn = m_config.nBanker;
    m_ePhase = Phase::Turn;
    emit(vecEvents, {EventKind::Deal, m_config.nBanker});
    // An empty offer may have been cached by a query made before the deal.
    m_arrOfferKnown = {};
    return vecEvents;
}

// ---- queries ----

TileCounts Round::concealed(int nSeat) const { return TileCounts(m_arrSeats[nSeat].vecHand); }

int Round::fixedSets(int nSeat) const
{
    const SeatState& seat = m_arrSeats[nSeat];
    return static_cast<int>(seat.vecMelds.size() + seat.vecCovered.size());
}

// The hand already contains the tile of a self-drawn win, so only a claimed tile is added. For the
// same reason win() must call this before it puts the claimed tile into the hand.
WinSituation Round::situation(int nSeat, Tile nTile, WinKind eKind) const
{
    const SeatState& seat = m_arrSeats[nSeat];
    WinSituation s;
    s.vecConcealed = seat.vecHand;
    if (eKind != WinKind::SelfDrawn) s.vecConcealed.push_back(nTile);
    s.vecCovered = seat.vecCovered;
    s.vecMelds = seat.vecMelds;
    s.nWinTile = nTile;
    s.eKind = eKind;
    s.bReplacementDraw = m_bReplacementDraw;
    // Set by the latest discard and left standing during the turn that follows it.
    s.bDiscardAfterGang = m_bDiscardAfterGang;
    s.bLastTile = m_wall.isEmpty();
    s.bLiangDao = seat.bLiangDao;
    return s;
}

// For a self-drawn win nTile is ignored, since the hand already holds it. Melds and covered
// triplets enter only as a number of finished sets.
bool Round::canWinWith(int nSeat, Tile nTile, WinKind eKind) const
{
    TileCounts counts = concealed(nSeat);
    if (eKind != WinKind::SelfDrawn) counts.add(nTile);
    return isWinningShape(counts, fixedSets(nSeat));
}

std::vector<Tile> Round::concealedGangChoices(int nSeat) const
{
    std::vector<Tile> vec;
    // A gang needs a replacement tile from the wall, and a hand laid open may no longer change its
    // sets.
    if (m_wall.isEmpty() || m_arrSeats[nSeat].bLiangDao) return vec;
    TileCounts counts = concealed(nSeat);
    for (Tile tile : allTileKinds())
        if (counts[tile] == kCopiesPerKind) vec.push_back(tile);
    return vec;
}

// refusal() asks this for whichever tile the action names, while the offer asks it only for the
// drawn tile.
bool Round::canAddGang(int nSeat, Tile nTile) const
{
    const SeatState& seat = m_arrSeats[nSeat];
    if (m_wall.isEmpty() || seat.bLiangDao || !holds(seat, nTile, 1)) return false;
    return std::any_of(seat.vecMelds.begin(), seat.vecMelds.end(), [&](const Meld& m) {
        return m.eKind == MeldKind::Peng && m.nTile == nTile;
    });
}

// Computes a seat's offer on first request and keeps it until start() or apply() clears the marks.
// The reference points into that cache, so its content can change after the next move.
const Offer& Round::offer(int nSeat) const
{
    static const Offer s_none;
    if (nSeat < 0 || nSeat >= kSeats) return s_none;
    if (!m_arrOfferKnown[nSeat]) {
        m_arrOffer[nSeat] = computeOffer(nSeat);
        m_arrOfferKnown[nSeat] = true;
    }
    return m_arrOffer[nSeat];
}

Offer Round::computeOffer(int nSeat) const
{
    Offer offer;
    const SeatState& seat = m_arrSeats[nSeat];
    if (m_ePhase == Phase::Turn && nSeat == m_nTurn) {
        offer.eKind = m_bTurnAfterPeng ? OfferKind::AfterPeng : OfferKind::AfterDraw;
        offer.nTile = seat.nDrawn;
        // After a pass the seat still sees its turn and its draw, but no moves besides the
        // discard.
        if (m_bOffersDeclined) return offer;
        // A peng leaves no drawn tile, so neither a self-drawn win nor an added gang is offered
        // after one.
        offer.bZiMoHu = !m_bTurnAfterPeng && canWinWith(nSeat, seat.nDrawn, WinKind::SelfDrawn);
        // From here on the moves would alter the hand, which a Liang Dao seat may not do; its win
        // has been offered above.
        if (seat.bLiangDao) return offer;
        offer.vecLiangDao = liangDaoChoices(seat.vecHand, seat.vecMelds);
        offer.bLiangDao = !offer.vecLiangDao.empty();
        offer.vecAnGang = concealedGangChoices(nSeat);
        offer.bAnGang = !offer.vecAnGang.empty();
        offer.bMingGang = !m_bTurnAfterPeng && canAddGang(nSeat, seat.nDrawn);
        return offer;
    }
    if (m_arrAnswer[nSeat] != kAwaited) return offer;
    offer.nTile = m_nPendingTile;
    if (m_ePhase == Phase::RobWindow) {
        offer.eKind = OfferKind::RobGang;
        // No test is needed here: addedGang() marks a seat as awaited only if it wins on the tile.
        offer.bQiangGangHu = true;
        return offer;
    }
    offer.eKind = OfferKind::OnDiscard;
    offer.bFangPaoHu = canWinWith(nSeat, m_nPendingTile, WinKind::Discard);
    if (seat.bLiangDao) return offer;
    // A seat holding three copies is offered both peng and gang. The peng needs no wall tile, so
    // it stays possible when the wall is empty and the gang is not.
    offer.bPeng = holds(seat, m_nPendingTile, 2);
    offer.bFangGang = holds(seat, m_nPendingTile, 3) && !m_wall.isEmpty();
    return offer;
}

// During claims several seats can be awaited at once, and they may answer in any order. The list
// is empty before the deal and after the end.
std::vector<int> Round::awaitedSeats() const
{
    std::vector<int> vec;
    if (m_ePhase == Phase::Turn) vec.push_back(m_nTurn);
    if (m_ePhase == Phase::Claims || m_ePhase == Phase::RobWindow)
        for (int s = 0; s < kSeats; ++s)
            if (m_arrAnswer[s] == kAwaited) vec.push_back(s);
    return vec;
}

std::vector<Tile> Round::waits(int nSeat) const
{
    if (nSeat < 0 || nSeat >= kSeats) return {};
    TileCounts counts = concealed(nSeat);
    // Only a hand one tile short can wait: 13 or 10 concealed tiles leave remainder 1, while the
    // 14 or 11 of a seat about to discard leave 2 and give no waits.
    if (counts.total() % 3 != 1) return {};
    const SeatState& seat = m_arrSeats[nSeat];
    return waitingTiles(counts, tilesOutsideHand(seat.vecMelds, seat.vecCovered), fixedSets(nSeat));
}

// ---- validation ----

std::string Round::refusal(const Action& action) const
{
    if (m_ePhase == Phase::NotStarted) return "the round has not started";
    if (m_ePhase == Phase::Over) return "the round is over";
    if (action.nSeat < 0 || action.nSeat >= kSeats) return "no such seat";
    const SeatState& seat = m_arrSeats[action.nSeat];
    // Outside Turn the mark in m_arrAnswer decides who may act, and m_nTurn plays no part. A seat
    // that has answered loses its mark, so it cannot answer twice.
    if (m_ePhase != Phase::Turn) {
        if (m_arrAnswer[action.nSeat] != kAwaited) return "nothing to answer";
        if (!isAnswer(action.eKind)) return "only a claim or a pass answers now";
    } else if (action.nSeat != m_nTurn) {
        return "not your turn";
    } else if (m_bOffersDeclined && action.eKind != ActionKind::Discard &&
               action.eKind != ActionKind::Pass) {
        return "offers passed this turn: discard";
    }
    // Moves checked against the hand and the turn alone; the rest against the seat's offer.
    switch (action.eKind) {
    case ActionKind::Discard:
        if (m_ePhase != Phase::Turn) return "not your turn";
        if (!isValidTile(action.nTile) || !holds(seat, action.nTile, 1)) return "tile not in hand";
        if (seat.bLiangDao && action.nTile != seat.nDrawn)
            return "a Liang Dao hand discards its draw";
        return {};
    case ActionKind::MingGang:
        return canAddGang(action.nSeat, action.nTile) ? "" : "no peng to add that tile to";
    case ActionKind::LiangDao:
        if (seat.bLiangDao) return "Liang Dao already declared";
        return liangDaoRefusal(seat.vecHand, seat.vecMelds, action.nTile, action.vecCover);
    case ActionKind::Pass:
        return {};
    default:
        return offerRefusal(action, offer(action.nSeat));
    }
}

std::string Round::offerRefusal(const Action& action, const Offer& now)
{
    switch (action.eKind) {
    case ActionKind::ZiMoHu:
        return now.bZiMoHu ? "" : "the hand does not win";
    case ActionKind::AnGang: {
        // The list is searched because a hand can hold four of more than one kind.
        bool bOk = std::find(now.vecAnGang.begin(), now.vecAnGang.end(), action.nTile) !=
            now.vecAnGang.end();
        return bOk ? "" : "no concealed gang of that tile";
    }
    case ActionKind::Peng:
        return now.bPeng ? "" : "peng not possible";
    case ActionKind::FangGang:
        return now.bFangGang ? "" : "gang not possible";
    case ActionKind::Hu:
        return now.bFangPaoHu ? "" : "the hand does not win on that tile";
    case ActionKind::QiangGangHu:
        return now.bQiangGangHu ? "" : "no gang to rob";
    default:
        return "unknown action";
    }
}

// ---- moves ----

ActionResult Round::apply(const Action& action)
{
    ActionResult result;
    result.strReason = refusal(action);
    // A refusal returns before play(), so the round's state and the cached offers stay as they
    // were for the next attempt.
    if (!result.strReason.empty()) return result;
    result.bOk = true;
    play(action, result.vecEvents);
    // Cleared after the move because refusal() may have cached an offer for the position before
    // it.
    m_arrOfferKnown = {};
    return result;
}

void Round::play(const Action& action, std::vector<Event>& ev)
{
    int s = action.nSeat;
    if (m_ePhase != Phase::Turn) {
        // The answer is stored before settling, because resolveClaims() and resolveRob() read
        // nothing but m_arrAnswer to learn what the seats chose.
        m_arrAnswer[s] = answerCode(action.eKind);
        if (action.eKind == ActionKind::Pass) emit(ev, {EventKind::Pass, s, m_nPendingTile});
        if (m_ePhase == Phase::Claims)
            resolveClaims(ev);
        else
            resolveRob(ev);
        return;
    }
    switch (action.eKind) {
    case ActionKind::Discard:
        discard(s, action.nTile, false, ev);
        break;
    case ActionKind::ZiMoHu:
        win(s, WinKind::SelfDrawn, ev);
        break;
    case ActionKind::AnGang:
        concealedGang(s, action.nTile, ev);
        break;
    case ActionKind::MingGang:
        addedGang(s, action.nTile, ev);
        break;
    case ActionKind::LiangDao:
        liangDao(action, ev);
        break;
    case ActionKind::Pass:
        // A Liang Dao hand that declines its win lets the draw go.
        if (m_arrSeats[s].bLiangDao)
            discard(s, m_arrSeats[s].nDrawn, true, ev);
        else
            m_bOffersDeclined = true;
        break;
    default:
        break;
    }
}

// Copies the seat as it stands at this moment, so callers change hand, melds and counters first
// and emit afterwards. An event without a seat keeps an empty seatAfter.
void Round::emit(std::vector<Event>& vecEvents, Event event) const
{
    if (event.nSeat >= 0) event.seatAfter = m_arrSeats[event.nSeat];
    vecEvents.push_back(std::move(event));
}

// Sorts the hand but keeps the drawn tile last. With 5 drawn, 3 5 5 8 becomes 3 5 8 5; the copies
// are equal, so it does not matter which one moves.
void Round::sortHand(int nSeat)
{
    SeatState& seat = m_arrSeats[nSeat];
    std::sort(seat.vecHand.begin(), seat.vecHand.end());
    if (seat.nDrawn == kNoTile) return;
    auto it = std::find(seat.vecHand.begin(), seat.vecHand.end(), seat.nDrawn);
    if (it != seat.vecHand.end()) std::rotate(it, it + 1, seat.vecHand.end());
}

// The hand must hold n copies, because erasing at a failed find is undefined; the checks in
// refusal() and addedGang's callers ensure it. The draw mark is cleared before sorting, so a drawn
// tile that stays moves to its sorted place.
void Round::takeFromHand(int nSeat, Tile nTile, int n)
{
    SeatState& seat = m_arrSeats[nSeat];
    for (int k = 0; k < n; ++k)
        seat.vecHand.erase(std::find(seat.vecHand.begin(), seat.vecHand.end(), nTile));
    seat.nDrawn = kNoTile;
    sortHand(nSeat);
}

// Starts a new turn, or ends the round when the wall is empty. A Liang Dao seat may discard at
// once, which opens claims and can lead back here for the next seat; the chain ends because each
// lap takes a tile from the wall.
void Round::drawFor(int nSeat, bool bReplacement, std::vector<Event>& vecEvents)
{
    if (m_wall.isEmpty()) {
        exhaust(vecEvents);
        return;
    }
    SeatState& seat = m_arrSeats[nSeat];
    seat.nDrawn = m_wall.draw();
    seat.vecHand.push_back(seat.nDrawn);
    m_nTurn = nSeat;
    m_ePhase = Phase::Turn;
    m_bTurnAfterPeng = false;
    m_bOffersDeclined = false;
    // Must be set before afterDraw(), since an automatic discard hands this flag on to
    // m_bDiscardAfterGang.
    m_bReplacementDraw = bReplacement;
    m_arrAnswer = {};
    emit(vecEvents, {EventKind::Draw, nSeat, seat.nDrawn});
    afterDraw(nSeat, vecEvents);
}

void Round::afterDraw(int nSeat, std::vector<Event>& vecEvents)
{
    const SeatState& seat = m_arrSeats[nSeat];
    // A draw that wins is not thrown away: the turn stays with the seat, and discard follows only
    // if it passes.
    if (seat.bLiangDao && !canWinWith(nSeat, seat.nDrawn, WinKind::SelfDrawn))
        discard(nSeat, seat.nDrawn, true, vecEvents);
}

void Round::discard(int nSeat, Tile nTile, bool bAutomatic, std::vector<Event>& vecEvents)
{
    takeFromHand(nSeat, nTile, 1);
    m_arrSeats[nSeat].vecDiscards.push_back(nTile);
    Event event{EventKind::Discard, nSeat, nTile};
    event.bAutomatic = bAutomatic;
    emit(vecEvents, event);
    m_nPendingTile = nTile;
    m_nPendingSeat = nSeat;
    // The gang mark moves from the draw to the discard, so a win on this tile knows that its
    // discarder had just drawn a replacement.
    m_bDiscardAfterGang = m_bReplacementDraw;
    m_bReplacementDraw = false;
    m_bTurnAfterPeng = false;
    openClaims(vecEvents);
}

void Round::openClaims(std::vector<Event>& vecEvents)
{
    m_ePhase = Phase::Claims;
    m_arrAnswer = {};
    for (int s = 0; s < kSeats; ++s) {
        if (s == m_nPendingSeat) continue;
        // computeOffer() offers a claim only to an awaited seat, so the mark is set first and
        // taken back if nothing is possible. computeOffer() is used directly because offer() could
        // return a cached answer from before this discard.
        m_arrAnswer[s] = kAwaited;
        if (!computeOffer(s).any()) m_arrAnswer[s] = kNotAsked;
    }
    // Settles at once, so with nobody to ask the next seat draws within the same move.
    resolveClaims(vecEvents);
}

// Claims are settled in playing order from the discarder: a win beats a peng or gang, and of
// two wins on one discard the seat nearer after the discarder takes it alone. The round waits
// only as long as an unanswered seat could still change the outcome.
void Round::resolveClaims(std::vector<Event>& vecEvents)
{
    int s = m_nPendingSeat;
    for (int k = 1; k < kSeats; ++k) {
        int o = (s + k) % kSeats;
        // Only an open win holds things up here. If the nearer seat could merely peng and the
        // farther one has answered Hu, the win goes through without waiting for the peng.
        if (m_arrAnswer[o] == kAwaited && canWinWith(o, m_nPendingTile, WinKind::Discard)) return;
        if (m_arrAnswer[o] == answerCode(ActionKind::Hu))
            return win(o, WinKind::Discard, vecEvents);
    }
    // No win is possible any more, so a seat still awaited here can only peng or gang, and the
    // draw must wait for it.
    for (int k = 1; k < kSeats; ++k) {
        int o = (s + k) % kSeats;
        if (m_arrAnswer[o] == kAwaited) return;
        if (m_arrAnswer[o] == answerCode(ActionKind::Peng)) return peng(o, vecEvents);
        if (m_arrAnswer[o] == answerCode(ActionKind::FangGang)) return discardGang(o, vecEvents);
    }
    drawFor(nextSeat(s), false, vecEvents);
}

// The nearest robber after the ganging seat wins alone. An unanswered nearer seat holds back a
// farther one that has already claimed, and the gang is completed only when all have passed.
void Round::resolveRob(std::vector<Event>& vecEvents)
{
    for (int k = 1; k < kSeats; ++k) {
        int o = (m_nPendingSeat + k) % kSeats;
        if (m_arrAnswer[o] == kAwaited) return;
        if (m_arrAnswer[o] == answerCode(ActionKind::QiangGangHu))
            return win(o, WinKind::RobbedGang, vecEvents);
    }
    completeAddedGang(vecEvents);
}

void Round::peng(int nSeat, std::vector<Event>& vecEvents)
{
    // Two tiles leave the hand and the meld counts three, so 13 becomes 11 + 3 = 14 and the seat
    // must discard without drawing.
    takeFromHand(nSeat, m_nPendingTile, 2);
    // The claimed tile is the discarder's last one, and it must leave that pile or it would exist
    // twice.
    m_arrSeats[m_nPendingSeat].vecDiscards.pop_back();
    m_arrSeats[nSeat].vecMelds.push_back({m_nPendingTile, MeldKind::Peng, m_nPendingSeat});
    emit(vecEvents, {EventKind::Peng, nSeat, m_nPendingTile, m_nPendingSeat});
    m_ePhase = Phase::Turn;
    m_nTurn = nSeat;
    m_bTurnAfterPeng = true;
    m_bOffersDeclined = false;
    m_bReplacementDraw = false;
    m_arrAnswer = {};
}

// Books the payment in the event and in the running sums that finish() and exhaust() report. It
// comes before emit(), so that the event carries the scores and the raised gang counter.
void Round::payGang(int nSeat, const Meld& gang, Event& event)
{
    event.arrScore = gangPayments(gang, nSeat);
    for (int s = 0; s < kSeats; ++s) m_arrGangScore[s] += event.arrScore[s];
    if (gang.eKind == MeldKind::ConcealedGang)
        ++m_arrSeats[nSeat].nAnGangs;
    else
        ++m_arrSeats[nSeat].nMingGangs;
}

void Round::discardGang(int nSeat, std::vector<Event>& vecEvents)
{
    // Leaves 10 tiles beside a set counted as three, 13 in all; the replacement draw below makes
    // it 14.
    takeFromHand(nSeat, m_nPendingTile, 3);
    m_arrSeats[m_nPendingSeat].vecDiscards.pop_back();
    Meld gang{m_nPendingTile, MeldKind::DiscardGang, m_nPendingSeat};
    m_arrSeats[nSeat].vecMelds.push_back(gang);
    Event event{EventKind::FangGang, nSeat, m_nPendingTile, m_nPendingSeat};
    payGang(nSeat, gang, event);
    emit(vecEvents, event);
    drawFor(nSeat, true, vecEvents);
}

void Round::concealedGang(int nSeat, Tile nTile, std::vector<Event>& vecEvents)
{
    takeFromHand(nSeat, nTile, kCopiesPerKind);
    Meld gang{nTile, MeldKind::ConcealedGang, -1};
    m_arrSeats[nSeat].vecMelds.push_back(gang);
    Event event{EventKind::AnGang, nSeat, nTile};
    payGang(nSeat, gang, event);
    emit(vecEvents, event);
    drawFor(nSeat, true, vecEvents);
}

// Takes the tile out of the hand and asks the seats that could win on it. Until they have
// answered, the meld remains a peng and the tile lives only in m_nPendingTile, which a robber then
// wins. Without such a seat the gang is completed at once.
void Round::addedGang(int nSeat, Tile nTile, std::vector<Event>& vecEvents)
{
    takeFromHand(nSeat, nTile, 1);
    m_nPendingTile = nTile;
    m_nPendingSeat = nSeat;
    m_arrAnswer = {};
    bool bRobbable = false;
    for (int s = 0; s < kSeats; ++s) {
        if (s == nSeat || !canWinWith(s, nTile, WinKind::RobbedGang)) continue;
        m_arrAnswer[s] = kAwaited;
        bRobbable = true;
    }
    if (!bRobbable) return completeAddedGang(vecEvents);
    m_ePhase = Phase::RobWindow;
    emit(vecEvents, {EventKind::GangRobbable, nSeat, nTile});
}

void Round::completeAddedGang(std::vector<Event>& vecEvents)
{
    int nSeat = m_nPendingSeat;
    SeatState& seat = m_arrSeats[nSeat];
    auto it = std::find_if(seat.vecMelds.begin(), seat.vecMelds.end(), [&](const Meld& m) {
        return m.eKind == MeldKind::Peng && m.nTile == m_nPendingTile;
    });
    // The peng must exist, as the iterator is not tested: canAddGang() has seen it when the move
    // was checked, and pendingFits() when a state was restored. Its nFromSeat is kept, so the
    // event names the seat the peng came from.
    it->eKind = MeldKind::AddedGang;
    Event event{EventKind::MingGang, nSeat, m_nPendingTile, it->nFromSeat};
    payGang(nSeat, *it, event);
    emit(vecEvents, event);
    drawFor(nSeat, true, vecEvents);
}

void Round::liangDao(const Action& action, std::vector<Event>& vecEvents)
{
    int nSeat = action.nSeat;
    SeatState& seat = m_arrSeats[nSeat];
    // takeFromHand() forgets the draw, so it is saved and put back for the LiangDao event to show.
    // If the drawn tile went into a covered triplet, sortHand() does not find it and leaves the
    // order alone.
    Tile nDrawn = seat.nDrawn;
    for (Tile tile : action.vecCover) takeFromHand(nSeat, tile, 3);
    seat.nDrawn = nDrawn;
    sortHand(nSeat);
    seat.vecCovered = action.vecCover;
    // Set before the discard, so the declaring seat is already bound by the rules for an open hand
    // when others answer.
    seat.bLiangDao = true;
    emit(vecEvents, {EventKind::LiangDao, nSeat, action.nTile});
    discard(nSeat, action.nTile, false, vecEvents);
}

void Round::win(int nSeat, WinKind eKind, std::vector<Event>& vecEvents)
{
    Tile nTile = eKind == WinKind::SelfDrawn ? m_arrSeats[nSeat].nDrawn : m_nPendingTile;
    // Evaluated before the claimed tile enters the hand below, because situation() adds that tile
    // itself and would otherwise count it twice.
    HandValue value = evaluateWin(situation(nSeat, nTile, eKind));
    int nPayer = eKind == WinKind::SelfDrawn ? -1 : m_nPendingSeat;
    EventKind eEvent = EventKind::ZiMoHu;
    if (eKind == WinKind::Discard) {
        eEvent = EventKind::FangPaoHu;
        // Only a discard lies in a pile; a robbed tile has already left the ganging seat's hand in
        // addedGang().
        m_arrSeats[nPayer].vecDiscards.pop_back();
    }
    if (eKind == WinKind::RobbedGang) eEvent = EventKind::QiangGangHu;
    if (eKind != WinKind::SelfDrawn) {
        m_arrSeats[nSeat].vecHand.push_back(nTile);
        m_arrSeats[nSeat].nDrawn = nTile;
    }
    emit(vecEvents, {eEvent, nSeat, nTile, nPayer});
    finish(nSeat, nPayer, nTile, eKind, value);
    // Comes after finish(), because this event announces that the result can be read.
    emit(vecEvents, {EventKind::RoundOver, nSeat});
}

// Nobody wins, so the banker's role moves to the next seat, and gang payments already made stand
// as the totals.
void Round::exhaust(std::vector<Event>& vecEvents)
{
    m_result = {};
    m_result.eEnd = EndType::Exhausted;
    m_result.nNextBanker = nextSeat(m_config.nBanker);
    fillSeatResults();
    m_ePhase = Phase::Over;
    m_arrAnswer = {};
    emit(vecEvents, {EventKind::RoundOver});
}

void Round::finish(int nWinner, int nPayer, Tile nWinTile, WinKind eKind, const HandValue& value)
{
    m_result = {};
    m_result.nWinner = nWinner;
    m_result.nPayer = nPayer;
    m_result.nWinTile = nWinTile;
    m_result.nNextBanker = nWinner;
    m_result.eEnd = eKind == WinKind::SelfDrawn ? EndType::SelfDrawn
        : eKind == WinKind::Discard             ? EndType::Discard
                                                : EndType::RobbedGang;
    // Must run before the win scores are added, since it sets each total to the gang score alone.
    // A seat with gang score 2 and win score -8 then ends at -6.
    fillSeatResults();
    int nRate = cappedRate(value.nRate, m_config.nGameType);
    SeatScores arrWin = winPayments(nWinner, eKind, nPayer, nRate);
    for (int s = 0; s < kSeats; ++s) {
        SeatResult& r = m_result.arrSeats[s];
        r.nWinScore = arrWin[s];
        r.nTotal = r.nGangScore + r.nWinScore;
    }
    SeatResult& winner = m_result.arrSeats[nWinner];
    winner.types = value.types;
    winner.nTypeRate = nRate;
    winner.ePao = eKind == WinKind::SelfDrawn ? PaoFlag::SelfDrawn : PaoFlag::WonOnDiscard;
    if (nPayer >= 0)
        m_result.arrSeats[nPayer].ePao =
            eKind == WinKind::Discard ? PaoFlag::Discarder : PaoFlag::PaysForAll;
    m_ePhase = Phase::Over;
    m_arrAnswer = {};
}

void Round::fillSeatResults()
{
    for (int s = 0; s < kSeats; ++s) {
        const SeatState& seat = m_arrSeats[s];
        SeatResult& r = m_result.arrSeats[s];
        r.bLiangDao = seat.bLiangDao;
        r.nGangScore = m_arrGangScore[s];
        r.nTotal = r.nGangScore;
        r.vecHand = seat.vecHand;
        r.vecMelds = seat.vecMelds;
        r.vecCovered = seat.vecCovered;
        r.nAnGangs = seat.nAnGangs;
        r.nMingGangs = seat.nMingGangs;
    }
}

} // namespace rules

namespace rules {

// ---- saved state ----

namespace {

// Listed in the order of Phase: save() indexes it by the enum value, and restore() turns the
// position found back into a phase.
const char* const kPhaseNames[] = {"not_started", "turn", "claims", "rob_window", "over"};

} // namespace

// The result and the cached offers are not written. A finished round can be saved, but restore()
// will not take it back.
Json::Value Round::save() const
{
    Json::Value v;
    v["game_type"] = m_config.nGameType;
    v["banker"] = m_config.nBanker;
    v["seed"] = bigNumberText(m_config.nSeed);
    v["wall"] = m_wall.save();
    v["phase"] = kPhaseNames[static_cast<int>(m_ePhase)];
    v["seats"] = Json::Value(Json::arrayValue);
    for (const SeatState& seat : m_arrSeats) v["seats"].append(seat.save());
    v["turn"] = m_nTurn;
    v["turn_after_peng"] = m_bTurnAfterPeng;
    v["offers_declined"] = m_bOffersDeclined;
    v["replacement_draw"] = m_bReplacementDraw;
    v["discard_after_gang"] = m_bDiscardAfterGang;
    v["pending_tile"] = m_nPendingTile;
    v["pending_seat"] = m_nPendingSeat;
    v["answers"] = Json::Value(Json::arrayValue);
    v["gang_scores"] = Json::Value(Json::arrayValue);
    for (int s = 0; s < kSeats; ++s) {
        v["answers"].append(m_arrAnswer[s]);
        v["gang_scores"].append(m_arrGangScore[s]);
    }
    return v;
}

std::optional<Round> Round::restore(const Json::Value& state)
{
    constexpr int kMaxScore = 1 << 20;
    FieldReader r(state);
    RoundConfig config;
    std::string strPhase;
    r.integer("game_type", 1, 3, config.nGameType);
    r.integer("banker", 0, kSeats - 1, config.nBanker);
    r.bigNumber("seed", config.nSeed);
    r.text("phase", 16, strPhase);
    std::optional<Wall> wall = Wall::restore(r.field("wall"));
    if (!r.ok() || !wall) return std::nullopt;
    Round round(config, std::move(*wall));
    auto phase = std::find(std::begin(kPhaseNames), std::end(kPhaseNames), strPhase);
    // An unknown name gives the position past the end, which is no phase of a round under way, so
    // consistent() refuses it below.
    round.m_ePhase = static_cast<Phase>(phase - std::begin(kPhaseNames));
    r.integer("turn", 0, kSeats - 1, round.m_nTurn);
    r.flag("turn_after_peng", round.m_bTurnAfterPeng);
    r.flag("offers_declined", round.m_bOffersDeclined);
    r.flag("replacement_draw", round.m_bReplacementDraw);
    r.flag("discard_after_gang", round.m_bDiscardAfterGang);
    r.tile("pending_tile", true, round.m_nPendingTile);
    r.integer("pending_seat", -1, kSeats - 1, round.m_nPendingSeat);
    // Pass's code is the upper limit, so an answering kind numbered above Pass would make valid
    // states fail here.
    r.integers("answers", kAwaited, answerCode(ActionKind::Pass), round.m_arrAnswer);
    r.integers("gang_scores", -kMaxScore, kMaxScore, round.m_arrGangScore);
    if (!r.ok() || !round.restoreSeats(r.field("seats")) || !round.consistent())
        return std::nullopt;
    return round;
}

// May leave some seats replaced when a later one fails, which does no harm because restore() then
// drops the whole round.
bool Round::restoreSeats(const Json::Value& list)
{
    if (!list.isArray() || list.size() != kSeats) return false;
    for (int s = 0; s < kSeats; ++s) {
        std::optional<SeatState> seat = SeatState::restore(list[s]);
        if (!seat) return false;
        m_arrSeats[s] = std::move(*seat);
    }
    return true;
}

bool Round::consistent() const
{
    bool bUnderWay =
        m_ePhase == Phase::Turn || m_ePhase == Phase::Claims || m_ePhase == Phase::RobWindow;
    // The order matters: pendingFits() has to confirm the pending tile before tilesAddUp() uses it
    // as an index.
    return bUnderWay && handSizesFit() && pendingFits() && tilesAddUp();
}

bool Round::handSizesFit() const
{
    for (int s = 0; s < kSeats; ++s) {
        const SeatState& seat = m_arrSeats[s];
        const bool bToMove = m_ePhase == Phase::Turn && s == m_nTurn;
        // A set counts as three even for a gang, whose fourth tile was made up by the replacement
        // draw. With one peng and one gang a waiting seat holds 7 tiles, 7 + 6 = 13, and the seat
        // to move holds 8.
        if (static_cast<int>(seat.vecHand.size()) + 3 * fixedSets(s) != (bToMove ? 14 : 13))
            return false;
        if (seat.nDrawn != kNoTile && !holds(seat, seat.nDrawn, 1)) return false;
        // A laid-down hand moves only with a fresh draw, which it discards unless it wins.
        if (seat.bLiangDao && bToMove && seat.nDrawn == kNoTile) return false;
        if (!seat.bLiangDao && !seat.vecCovered.empty()) return false;
    }
    return true;
}

bool Round::pendingFits() const
{
    if (m_ePhase == Phase::Turn)
        return std::all_of(m_arrAnswer.begin(), m_arrAnswer.end(),
                           [](int a) { return a == kNotAsked; });
    // The seat is tested for -1 before it serves as an index. At least one awaited seat is
    // required, since otherwise every action would be refused and the round could never go on.
    if (m_nPendingSeat < 0 || !isValidTile(m_nPendingTile) ||
        m_arrAnswer[m_nPendingSeat] != kNotAsked || awaitedSeats().empty())
        return false;
    const SeatState& from = m_arrSeats[m_nPendingSeat];
    if (m_ePhase == Phase::Claims)
        return !from.vecDiscards.empty() && from.vecDiscards.back() == m_nPendingTile;
    // completeAddedGang() relies on finding this peng.
    return std::any_of(from.vecMelds.begin(), from.vecMelds.end(), [&](const Meld& m) {
        return m.eKind == MeldKind::Peng && m.nTile == m_nPendingTile;
    });
}

bool Round::tilesAddUp() const
{
    // Plain ints: a hostile state may hold more copies than the hand library's counts take.
    std::array<int, kTileKinds> counts{};
    auto add = [&counts](Tile t, int n) { counts[tileIndex(t)] += n; };
    for (Tile t : m_wall.remaining()) add(t, 1);
    for (const SeatState& seat : m_arrSeats) {
        for (Tile t : seat.vecHand) add(t, 1);
        for (Tile t : seat.vecDiscards) add(t, 1);
        for (Tile t : seat.vecCovered) add(t, 3);
        for (const Meld& m : seat.vecMelds) add(m.nTile, m.size());
    }
    // An added gang waiting for robbers holds its fourth tile in neither hand nor meld.
    if (m_ePhase == Phase::RobWindow) add(m_nPendingTile, 1);
    // Each kind must appear exactly kCopiesPerKind times across wall, hands, piles and sets. In a
    // rob window the peng gives 3 and the pending tile 1, which makes the full 4.
    return std::all_of(counts.begin(), counts.end(), [](int n) { return n == kCopiesPerKind; });
}

} // namespace rules
