#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

namespace {

std::vector<AutoreleasePool*>& poolStack()
{
    static std::vector<AutoreleasePool*> s_vecStack;
    return s_vecStack;
}

} // namespace

AutoreleasePool::AutoreleasePool() { poolStack().push_back(this); }

AutoreleasePool::~AutoreleasePool()
{
    clear();
    auto& vecStack = poolStack();
    vecStack.erase(std::remove(vecStack.begin(), vecStack.end(), this), vecStack.end());
}

AutoreleasePool* AutoreleasePool::getMain()
{
    // Never destroyed: objects may still be auto-released while statics go away at exit.
    static AutoreleasePool* s_pMain = new AutoreleasePool();
    return s_pMain;
}

AutoreleasePool* AutoreleasePool::getCurrent()
{
    AutoreleasePool* pMain = getMain();
    auto& vecStack = poolStack();
    return vecStack.empty() ? pMain : vecStack.back();
}

void AutoreleasePool::addObject(Ref* pObject) { m_vecObjects.push_back(pObject); }

bool AutoreleasePool::contains(const Ref* pObject) const
{
    return std::find(m_vecObjects.begin(), m_vecObjects.end(), pObject) != m_vecObjects.end();
}

std::size_t AutoreleasePool::getCount() const { return m_vecObjects.size(); }

void AutoreleasePool::clear()
{
    if (m_bClearing) {
        return;
    }
    m_bClearing = true;
    // Releasing may run destructors that auto-release again; those wait for the next clear.
    std::vector<Ref*> vecObjects;
    vecObjects.swap(m_vecObjects);
    for (Ref* pObject : vecObjects) {
        pObject->release();
    }
    m_bClearing = false;
}

} // namespace engine
