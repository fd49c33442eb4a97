/*
 * Keeps the state of a three-seat vote and decides when it is over. start() and vote() both end in
 * outcome(), which passes the vote once no voter is left without agreement; a refusal or expire()
 * ends it directly. save() and restore() carry the state through JSON.
 */
#include "game/DissolutionVote.h"

#include "rules/FieldReader.h"

namespace server {

DissolutionVote::Outcome DissolutionVote::start(int requesterSeat,
                                                const std::array<bool, 3>& voters)
{
    m_bRunning = true;
    m_arrVoter = voters;
    m_arrAgreed = {};
    // requesterSeat indexes the array unchecked, so it must be 0 to 2.
    m_arrAgreed[requesterSeat] = true;
    return outcome();
}

DissolutionVote::Outcome DissolutionVote::vote(int seat, bool agree)
{
    // The range test comes first, as mustVote() indexes the arrays with seat.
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
    // With voters {true, true, false} and requester 0, seat 1 keeps the vote pending until it
    // agrees. With no other voter, start() passes at once.
    for (int i = 0; i < 3; ++i)
        if (m_arrVoter[i] && !m_arrAgreed[i]) return Outcome::Pending;
    m_bRunning = false;
    return Outcome::Passed;
}

Json::Value DissolutionVote::save() const
{
    Json::Value v;
    v["running"] = m_bRunning;
    v["voters"] = Json::Value(Json::arrayValue);
    v["agreed"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < 3; ++i) {
        v["voters"].append(m_arrVoter[i]);
        v["agreed"].append(m_arrAgreed[i]);
    }
    return v;
}

bool DissolutionVote::restore(const Json::Value& state)
{
    rules::FieldReader r(state);
    bool bRunning = false;
    std::array<bool, 3> voters{};
    std::array<bool, 3> agreed{};
    r.flag("running", bRunning);
    const Json::Value& v = r.field("voters");
    const Json::Value& a = r.field("agreed");
    if (!r.ok() || !v.isArray() || !a.isArray() || v.size() != 3 || a.size() != 3) return false;
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        if (!v[i].isBool() || !a[i].isBool()) return false;
        voters[i] = v[i].asBool();
        agreed[i] = a[i].asBool();
    }
    // The members are set after both arrays are checked, so a bad last entry cannot leave half a
    // vote.
    m_bRunning = bRunning;
    m_arrVoter = voters;
    m_arrAgreed = agreed;
    return true;
}

} // namespace server
