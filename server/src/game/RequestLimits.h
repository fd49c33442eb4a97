#pragma once
#include "core/RateTable.h"

#include <cstdint>

namespace server {

struct ServerSettings;

// What one player may ask in a while: chat and voice messages and dissolution requests per
// seat, and wrong room numbers in enter requests per user and per connection (with a lock-out
// once they are used up).
class RequestLimits {
public:
    explicit RequestLimits(const ServerSettings& settings);

    // False: the in-room request cmd of uid is over its rate and is dropped.
    bool allowRoomRequest(int uid, int cmd, int64_t nowMs);
    // The user or the connection has guessed too many wrong room numbers: refused for now.
    bool guessesBlocked(int uid, int connection, int64_t nowMs);
    void wrongGuess(int uid, int connection, int64_t nowMs);
    // Forgets the sources whose budget is whole again.
    void prune(int64_t nowMs);

private:
    RateTable m_chat;
    RateTable m_dissolution;
    RateTable m_guessesByUser;
    RateTable m_guessesByConnection;
};

} // namespace server
