#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Holds one reference to every object auto-released while it is the current pool and drops
// them in clear(). The main pool lives for the process and is cleared by the Director after
// each frame; a pool constructed on the stack becomes current until it is destroyed.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    static AutoreleasePool* getCurrent();
    static AutoreleasePool* getMain();

    void addObject(Ref* pObject);
    bool contains(const Ref* pObject) const;
    std::size_t getCount() const;
    void clear();

private:
    std::vector<Ref*> m_vecObjects;
    bool m_bClearing = false;
};

} // namespace engine
