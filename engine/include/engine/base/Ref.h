#pragma once

#include <atomic>

namespace engine {

// Intrusive reference count. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the current autorelease pool, which drops it after
// the frame. The count is atomic so other threads may retain and release; autorelease()
// belongs to the main thread.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    int getReferenceCount() const;

protected:
    Ref();

private:
    std::atomic<int> m_nReferenceCount;
};

// Allocates T without throwing, runs its init(args...) and returns it auto-released, or null
// when allocation or init fails. Every engine create(...) goes through it.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args);
// The same with another creation step than init (initWithJson, initDialog, ...).
template <typename T, typename... Params, typename... Args>
T* createAutoreleasedWith(bool (T::*pInit)(Params...), Args&&... args);

} // namespace engine

#include "engine/base/RefCreate.inl"
