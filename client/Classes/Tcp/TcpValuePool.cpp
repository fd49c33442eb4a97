#include "Tcp/TcpValuePool.h"

#include <new>

TcpValuePool::~TcpValuePool() { freeAll(); }

void TcpValuePool::giveBack(std::vector<Json::Value*>& vecValues)
{
    if (vecValues.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecGiven.insert(m_vecGiven.end(), vecValues.begin(), vecValues.end());
    vecValues.clear();
}

// The lock is taken only when the owned values run out, not once per value.
Json::Value* TcpValuePool::take()
{
    if (m_nNextOwned == m_vecOwned.size()) {
        takeGivenBack();
    }
    if (m_nNextOwned == m_vecOwned.size()) {
        return new (std::nothrow) Json::Value;
    }
    Json::Value* pValue = m_vecOwned[m_nNextOwned++];
    *pValue = Json::Value(); // its old content freed here, for the parse that follows
    return pValue;
}

void TcpValuePool::freeAll()
{
    takeGivenBack();
    for (; m_nNextOwned < m_vecOwned.size(); ++m_nNextOwned) {
        delete m_vecOwned[m_nNextOwned];
    }
    m_vecOwned.clear();
    m_nNextOwned = 0;
}

// Appends what the main thread gave back to the owned values, oldest first.
void TcpValuePool::takeGivenBack()
{
    m_vecOwned.erase(m_vecOwned.begin(),
                     m_vecOwned.begin() + static_cast<std::ptrdiff_t>(m_nNextOwned));
    m_nNextOwned = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_vecOwned.empty()) {
        m_vecOwned.swap(m_vecGiven);
    } else {
        m_vecOwned.insert(m_vecOwned.end(), m_vecGiven.begin(), m_vecGiven.end());
        m_vecGiven.clear();
    }
}
