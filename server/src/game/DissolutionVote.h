#pragma once
#include <array>
#include <json/json.h>

namespace server {

// A vote to dissolve a room: the requester agrees; every other voter must agree; one refusal
// ends it. Seats that do not vote (empty, or bots that agree at once) are marked by the room.
class DissolutionVote {
public:
    enum class Outcome { Pending, Passed, Failed };

    bool running() const { return m_bRunning; }
    // voters[i]: seat i must vote. The requester's agreement is counted at once.
    Outcome start(int requesterSeat, const std::array<bool, 3>& voters);
    // A vote of a seat that must vote and has not; anything else changes nothing (Pending).
    Outcome vote(int seat, bool agree);
    // Silence until the deadline counts as agreement.
    Outcome expire();
    bool agreed(int seat) const { return m_bRunning && m_arrAgreed[seat]; }
    bool mustVote(int seat) const { return m_bRunning && m_arrVoter[seat] && !m_arrAgreed[seat]; }

    Json::Value save() const;
    // False (the vote unchanged) when the state is malformed.
    bool restore(const Json::Value& state);

private:
    Outcome outcome();
    bool m_bRunning = false;
    std::array<bool, 3> m_arrVoter{};
    std::array<bool, 3> m_arrAgreed{};
};

} // namespace server
