#pragma once
#include <cstdint>

namespace server {

// The bytes of request bodies that all connections may hold in flight together. A body is
// reserved whole when its head announces it, so one that does not fit is refused before a byte
// of it is read.
class BodyBudget {
public:
    explicit BodyBudget(int64_t maxBytes) : m_nMaxBytes(maxBytes) {}

    bool reserve(int64_t bytes);
    void release(int64_t bytes);
    int64_t held() const { return m_nHeldBytes; }

private:
    int64_t m_nMaxBytes;
    int64_t m_nHeldBytes = 0;
};

} // namespace server
