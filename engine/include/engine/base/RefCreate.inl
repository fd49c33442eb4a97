#pragma once

#include <new>
#include <utility>

namespace engine {

template <typename T, typename... Params, typename... Args>
T* createAutoreleasedWith(bool (T::*pInit)(Params...), Args&&... args)
{
    T* pObject = new (std::nothrow) T();
    if (pObject == nullptr) {
        return nullptr;
    }
    if (!(pObject->*pInit)(std::forward<Args>(args)...)) {
        delete pObject;
        return nullptr;
    }
    pObject->autorelease();
    return pObject;
}

template <typename T, typename... Args>
T* createAutoreleased(Args&&... args)
{
    T* pObject = new (std::nothrow) T();
    if (pObject == nullptr) {
        return nullptr;
    }
    if (!pObject->init(std::forward<Args>(args)...)) {
        delete pObject;
        return nullptr;
    }
    pObject->autorelease();
    return pObject;
}

}  // namespace engine
