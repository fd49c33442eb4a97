#include "Tcp/TcpFreeList.h"

TcpFreeList::~TcpFreeList() { freeAll(); }

void TcpFreeList::giveBack(std::vector<Json::Value*>& vecValues)
{
    if (vecValues.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecValues.insert(m_vecValues.end(), vecValues.begin(), vecValues.end());
    vecValues.clear();
}

// The lock is taken only when the owned values run out, not once per value.
void TcpFreeList::freeOne()
{
    if (m_nNextOwned == m_vecOwned.size()) {
        takeHandedOver();
    }
    if (m_nNextOwned < m_vecOwned.size()) {
        delete m_vecOwned[m_nNextOwned++];
    }
}

void TcpFreeList::freeAll()
{
    takeHandedOver();
    for (; m_nNextOwned < m_vecOwned.size(); ++m_nNextOwned) {
        delete m_vecOwned[m_nNextOwned];
    }
    m_vecOwned.clear();
    m_nNextOwned = 0;
}

// Appends what the main thread handed over to the owned values, oldest first.
void TcpFreeList::takeHandedOver()
{
    m_vecOwned.erase(m_vecOwned.begin(),
                     m_vecOwned.begin() + static_cast<std::ptrdiff_t>(m_nNextOwned));
    m_nNextOwned = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_vecOwned.empty()) {
        m_vecOwned.swap(m_vecValues);
    } else {
        m_vecOwned.insert(m_vecOwned.end(), m_vecValues.begin(), m_vecValues.end());
        m_vecValues.clear();
    }
}
