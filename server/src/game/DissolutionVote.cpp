/*
 * Collects the agreement of three seats: start and vote both finish in outcome, which clears the
 * running flag when it reports Passed, so late or repeated votes change nothing.
 */
#include "game/DissolutionVote.h"

namespace server {

DissolutionVote::Outcome DissolutionVote::start(int requesterSeat,
                                                const std::array<bool, 3>& voters)
{
    m_bRunning = true;
    m_arrVoter = voters;
    m_arrAgreed = {};
    m_arrAgreed[requesterSeat] = true;
    return outcome();
}

DissolutionVote::Outcome DissolutionVote::vote(int seat, bool agree)
{
    if (seat < 0 || seat > 2 || !mustVote(seat)) return Outcome::Pending;
    if (!agree) {
        m_bRunning = false;
        return Outcome::Failed;
    }
    m_arrAgreed[seat] = true;
    return outcome();
}

DissolutionVote::Outcome DissolutionVote::expire()
{
    if (!m_bRunning) return Outcome::Pending;
    m_bRunning = false;
    return Outcome::Passed;
}

DissolutionVote::Outcome DissolutionVote::outcome()
{
    // With voters {true, true, false} and requester 0, the vote waits for seat 1; with no other
    // voter, start already returns Passed.
    for (int i = 0; i < 3; ++i)
        if (m_arrVoter[i] && !m_arrAgreed[i]) return Outcome::Pending;
    m_bRunning = false;
    return Outcome::Passed;
}

} // namespace server
