/*
 * Spreads the rate checks over four RateTable members: chat and voice share one budget,
 * dissolution has its own, and wrong room numbers count twice, by user and by connection.
 */
#include "game/RequestLimits.h"

#include "core/ServerSettings.h"
#include "wire/TcpMessageCodes.h"

namespace server {

RequestLimits::RequestLimits(const ServerSettings& s)
    : m_chat({s.nChatBurst, s.nChatPerMinute, 0}),
      m_dissolution({s.nDissolutionBurst, s.nDissolutionPerMinute, 0}),
      m_guessesByUser({s.nRoomGuessBurst, s.nRoomGuessPerMinute, s.nRoomGuessLockoutS}),
      m_guessesByConnection({s.nRoomGuessBurst, s.nRoomGuessPerMinute, s.nRoomGuessLockoutS})
{
}

bool RequestLimits::allowRoomRequest(int uid, int cmd, int64_t nowMs)
{
    if (cmd == TcpCmd::REQ_CHAT || cmd == TcpCmd::REQ_VOICE_CHAT) return m_chat.take(uid, nowMs);
    if (cmd == TcpCmd::REQ_DISSOLUTION) return m_dissolution.take(uid, nowMs);
    // Commands without a budget here pass unlimited.
    return true;
}

bool RequestLimits::guessesBlocked(int uid, int connection, int64_t nowMs)
{
    // One blocked table is enough to refuse, so a new connection does not lift a block on the
    // user.
    return m_guessesByUser.blocked(uid, nowMs) || m_guessesByConnection.blocked(connection, nowMs);
}

void RequestLimits::wrongGuess(int uid, int connection, int64_t nowMs)
{
    m_guessesByUser.take(uid, nowMs);
    m_guessesByConnection.take(connection, nowMs);
}

void RequestLimits::prune(int64_t nowMs)
{
    for (RateTable* t : {&m_chat, &m_dissolution, &m_guessesByUser, &m_guessesByConnection})
        t->prune(nowMs);
}

} // namespace server
