// Builds screen layers: allocation without throwing, the layer's creation step, and an
// auto-released layer on success or null on failure.
#pragma once

#include <new>

template <typename T>
class GameLayerCreator {
public:
    static T* createLayer()
    {
        T* pLayer = new (std::nothrow) T();
        if (pLayer == nullptr) return nullptr;
        if (!pLayer->init()) {
            delete pLayer;
            return nullptr;
        }
        pLayer->autorelease();
        return pLayer;
    }
};
