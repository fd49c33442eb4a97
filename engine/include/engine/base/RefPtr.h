#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Owning handle of a reference-counted object: taking a pointer retains it, dropping the handle
// (destruction, reset, assignment) releases it. Members that keep an object beyond the current
// call hold it in a RefPtr; a plain pointer means "borrowed, not kept". T derives from Ref and
// is complete wherever a handle is made or dropped (a member's header includes T's).
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Not explicit, so "m_pFrame = pFrame;" takes a reference as the member's owner.
    RefPtr(T* pObject) : m_pObject(pObject) { retainObject(); }
    RefPtr(const RefPtr& other) : RefPtr(other.m_pObject) {}
    RefPtr(RefPtr&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get())
    {
    }
    ~RefPtr() { releaseObject(); }

    // Takes over the one reference a freshly made object (plain new) starts with.
    static RefPtr adopt(T* pObject)
    {
        RefPtr handle;
        handle.m_pObject = pObject;
        return handle;
    }

    // By value: the new object is retained before the old one is released, so assigning an
    // object that only the old one keeps alive is safe.
    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(m_pObject, other.m_pObject);
        return *this;
    }

    void reset(T* pObject = nullptr) { *this = RefPtr(pObject); }

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    // Lends the object to calls that take a plain pointer (and tests it in conditions).
    operator T*() const { return m_pObject; }

private:
    void retainObject()
    {
        if (m_pObject != nullptr) {
            m_pObject->retain();
        }
    }
    void releaseObject()
    {
        if (m_pObject != nullptr) {
            m_pObject->release();
        }
    }

    T* m_pObject = nullptr;
};

} // namespace engine
