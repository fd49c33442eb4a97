/*
 * Counts open connections per address; each successful admit needs one release.
 */
#include "core/AddressTable.h"

namespace server {

bool AddressTable::admit(const std::string& address)
{
    int& open = m_mapOpen[address];
    if (open >= m_nCap) return false;
    ++open;
    return true;
}

void AddressTable::release(const std::string& address)
{
    auto it = m_mapOpen.find(address);
    // Erasing at zero keeps departed addresses from piling up.
    if (it != m_mapOpen.end() && --it->second <= 0) m_mapOpen.erase(it);
}

} // namespace server
