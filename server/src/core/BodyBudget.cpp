/*
 * Keeps a running total of reserved bytes under a maximum.
 */
#include "core/BodyBudget.h"

namespace server {

bool BodyBudget::reserve(int64_t bytes)
{
    // Subtracting avoids overflow from a huge request.
    if (bytes > m_nMaxBytes - m_nHeldBytes) return false;
    m_nHeldBytes += bytes;
    return true;
}

void BodyBudget::release(int64_t bytes) { m_nHeldBytes -= bytes; }

} // namespace server
