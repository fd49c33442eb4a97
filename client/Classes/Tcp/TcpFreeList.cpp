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

void TcpFreeList::freeAll()
{
    std::vector<Json::Value*> vecTaken;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        vecTaken.swap(m_vecValues);
    }
    for (Json::Value* pValue : vecTaken) {
        delete pValue;
    }
}
