// The replay's review of the local player's discards: it follows a recorded round message by
// message, keeps what the player could see then (his hand and melds, every seat's discards and
// melds, laid-down hands), and judges each discard he chose by the discard hint's count: the
// best, or how many useful unseen tiles it gave up against the best (or that it left the hand
// further from ready). A round the player did not sit in, or one without his seat, gets none.
#pragma once

#include <json/value.h>

#include <array>
#include <optional>
#include <vector>

struct DiscardMark {
    int nDiscard = 0;
    bool bBest = false;
    bool bSlower = false; // the hand is left further from ready than the best discard leaves it
    int nGivenUp = 0;     // unseen useful tiles fewer than the best discard keeps

    bool operator==(const DiscardMark&) const = default;
};

class DiscardReview {
public:
    explicit DiscardReview(int nLocalUid) : m_nLocalUid(nLocalUid) {}

    // The next recorded message; the mark when it is a discard the local player chose.
    std::optional<DiscardMark> take(const Json::Value& msg);
    // From the record's start again.
    void reset() { *this = DiscardReview(m_nLocalUid); }

    int reviewed() const { return m_nReviewed; }
    int best() const { return m_nBest; }
    bool seated() const { return m_nSeat >= 0; }

private:
    struct SeatSight {
        Json::Value info; // the seat's latest "mjs_info"
        bool bLaidDown = false;
    };
    void findSeat(const Json::Value& msg);
    DiscardMark judge(const Json::Value& msg) const;

    int m_nLocalUid;
    int m_nSeat = -1;
    std::array<SeatSight, 3> m_seats;
    int m_nReviewed = 0;
    int m_nBest = 0;
};
