// Finding a named widget of a known kind in a loaded layout.
#pragma once

#include "Utility/LogUtility.h"

#include "engine/scene/Node.h"

// The widget named name anywhere under pParent, or null (logged, naming the layout file) when
// there is none of kind T.
template <typename T>
T* findLayoutWidget(engine::Node* pParent, const char* layoutFile, const char* name)
{
    T* pWidget = dynamic_cast<T*>(pParent->findChild(name));
    if (pWidget == nullptr)
        TLOG_ERROR("%s has no widget \"%s\" of the expected kind", layoutFile, name);
    return pWidget;
}
