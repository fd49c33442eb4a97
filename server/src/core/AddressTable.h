#pragma once
#include <map>
#include <string>

namespace server {

// Open connections by peer address, each address within one cap: one peer cannot take the
// slots of everyone else.
class AddressTable {
public:
    explicit AddressTable(int cap) : m_nCap(cap) {}

    // Counts a connection of address; false (nothing counted) when the address is at its cap.
    bool admit(const std::string& address);
    void release(const std::string& address);
    int cap() const { return m_nCap; }

private:
    int m_nCap;
    std::map<std::string, int> m_mapOpen;
};

} // namespace server
