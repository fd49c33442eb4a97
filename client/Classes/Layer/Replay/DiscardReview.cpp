/*
 * Follows a recorded round and marks the discards the local player chose. take() finds his seat,
 * keeps the latest "mjs_info" of each seat and, on such a discard, calls judge(), which combines
 * the message with the other seats' stored state into a HintPosition for DiscardHint. The messages
 * must come in recorded order, since the judgement rests on what the earlier ones left in m_seats.
 */
#include "Layer/Replay/DiscardReview.h"

#include "Hint/DiscardHint.h"
#include "Layer/Base/GameRoomJson.h"
#include "wire/TcpMessageCodes.h"

namespace {

constexpr int kConcealedGang = 3;
constexpr int kFullHand = 14;

std::vector<int> codes(const Json::Value& list)
{
    std::vector<int> vecCodes;
    for (const Json::Value& code : list)
        if (code.isInt()) vecCodes.push_back(code.asInt());
    return vecCodes;
}

// The tiles of a seat's melds that lie face up; of a concealed gang one stays covered, unless
// the seat is the player's own.
std::vector<int> meldTiles(const Json::Value& info, bool bOwn)
{
    std::vector<int> vecTiles;
    for (const Json::Value& form : RoomJson::arrayMember(info, "form_mjs")) {
        std::vector<int> vecMeld = codes(RoomJson::arrayMember(form, "zu_mjs"));
        if (!bOwn && RoomJson::intMember(form, "zu_type") == kConcealedGang && !vecMeld.empty())
            vecMeld.pop_back();
        vecTiles.insert(vecTiles.end(), vecMeld.begin(), vecMeld.end());
    }
    return vecTiles;
}

} // namespace

void DiscardReview::findSeat(const Json::Value& msg)
{
    for (const Json::Value& player : RoomJson::arrayMember(msg, "players"))
        if (RoomJson::intMember(player, "uid") == m_nLocalUid) {
            const int nSeat = RoomJson::intMember(player, "seatid");
            // A seat number outside 0 to 2 is ignored, which keeps m_nSeat usable as an index into
            // m_seats.
            if (nSeat >= 0 && nSeat < 3) m_nSeat = nSeat;
        }
}

std::optional<DiscardMark> DiscardReview::take(const Json::Value& msg)
{
    const int nCmd = RoomJson::intMember(msg, "cmd");
    if (nCmd == TcpCmd::SRV_ROOM_BC || nCmd == TcpCmd::SRV_REBIND) findSeat(msg);
    // A new hand starts with no stored tiles and nobody laid down; the seat and the running counts
    // stay.
    if (nCmd == TcpCmd::SRV_GAME_START) m_seats = {};
    const int nSeat = msg.isObject() && msg["seatid"].isInt() ? msg["seatid"].asInt() : -1;
    if (nSeat < 0 || nSeat >= 3) return std::nullopt;
    std::optional<DiscardMark> mark;
    // A discard he chose himself: not one forced on a laid-down hand.
    if (nCmd == TcpCmd::SRV_OUT_ONE_MJ && nSeat == m_nSeat && !m_seats[nSeat].bLaidDown &&
        msg["mjs_info"].isObject()) {
        mark = judge(msg);
        ++m_nReviewed;
        if (mark->bBest) ++m_nBest;
    }
    // Stored whatever the command is, so any message that carries a seat's tiles refreshes what is
    // known of it.
    if (msg["mjs_info"].isObject()) m_seats[nSeat].info = msg["mjs_info"];
    // Set after the judgement above, so only discards in later messages count as forced.
    if (nCmd == TcpCmd::SRV_LIANG_DAO) m_seats[nSeat].bLaidDown = true;
    return mark;
}

DiscardMark DiscardReview::judge(const Json::Value& msg) const
{
    const Json::Value& info = msg["mjs_info"];
    const int nDiscard = RoomJson::intMember(msg, "out_mj");
    HintPosition position;
    position.vecHand = codes(RoomJson::arrayMember(info, "hole_mjs"));
    // The discard is put back because the hint weighs all the choices he had, and "hole_mjs" is
    // treated as the hand after it.
    position.vecHand.push_back(nDiscard);
    position.vecMeldTiles = meldTiles(info, true);
    // Sets already melded follow from the hand's size: 14 tiles mean 0, 11 mean 1 and 8 mean 2.
    // Counting meld tiles instead would go wrong with a gang, which has four.
    position.nFixedSets = (kFullHand - static_cast<int>(position.vecHand.size())) / 3;
    for (const auto* pList : {&position.vecHand, &position.vecMeldTiles})
        for (int nCode : *pList) position.sight.see(nCode);
    // His own discards before this one.
    std::vector<int> vecOwnOut = codes(RoomJson::arrayMember(info, "out_mjs"));
    // The last entry is taken to be the discard under judgement, which was already seen as part of
    // the hand; left in, it would count twice.
    if (!vecOwnOut.empty()) vecOwnOut.pop_back();
    for (int nCode : vecOwnOut) position.sight.see(nCode);
    for (int s = 0; s < 3; ++s) {
        if (s == m_nSeat) continue;
        const SeatSight& seat = m_seats[static_cast<std::size_t>(s)];
        for (int nCode : codes(RoomJson::arrayMember(seat.info, "out_mjs")))
            position.sight.see(nCode);
        for (int nCode : meldTiles(seat.info, false)) position.sight.see(nCode);
        if (!seat.bLaidDown) continue;
        LaidDownHand laid{codes(RoomJson::arrayMember(seat.info, "hole_mjs")),
                          meldTiles(seat.info, false), 0};
        // Whole-number division lets a hand without its 14th tile work too: 13 standing tiles give
        // 0 sets, 10 give 4 / 3 = 1.
        laid.nFixedSets = (kFullHand - static_cast<int>(laid.vecStanding.size())) / 3;
        // Only the standing tiles are added here; this seat's melds were seen above.
        for (int nCode : laid.vecStanding) position.sight.see(nCode);
        position.vecLaidDown.push_back(std::move(laid));
    }
    const DiscardHint hint = DiscardHint::compute(position);
    DiscardMark mark;
    mark.nDiscard = nDiscard;
    const DiscardAdvice* pChosen = hint.advice(nDiscard);
    const DiscardAdvice* pBest = hint.best();
    // Without advice to compare, the mark carries just the tile, with its other fields at their
    // defaults.
    if (pChosen == nullptr || pBest == nullptr) return mark;
    mark.bBest = !pChosen->bBetterElsewhere;
    mark.bSlower = pChosen->nShanten > pBest->nShanten;
    // Unseen counts compare only between hands equally far from ready: a best of 8 against a
    // chosen 5 gives up 3. A slower discard is told by bSlower alone.
    mark.nGivenUp = mark.bSlower ? 0 : pBest->nUnseen - pChosen->nUnseen;
    return mark;
}
