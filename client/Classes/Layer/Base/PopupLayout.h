// Loading a popup's layout file and finding its widgets by name, each failure logged with the
// file and the widget it concerns.
#pragma once

#include "Layer/Base/LayoutWidget.h"
#include "engine/scene/Node.h"

class PopupLayout {
public:
    // The layout's root, or null (logged) when the file does not load.
    static engine::Node* load(const char* file);

    // The widget named name anywhere under pRoot, or null (logged) when it is missing or of
    // another kind.
    template <typename T>
    static T* find(engine::Node* pRoot, const char* name, const char* file)
    {
        return pRoot != nullptr ? findLayoutWidget<T>(pRoot, file, name) : nullptr;
    }
};
