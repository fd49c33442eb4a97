// The colour of a score on the result dialogs: won red, lost blue, even the dialogs' brown.
#pragma once

#include "engine/base/Color.h"

inline engine::Color4B scoreColour(int nScore)
{
    if (nScore > 0) return engine::Color4B(200, 40, 30, 255);
    if (nScore < 0) return engine::Color4B(40, 90, 170, 255);
    return engine::Color4B(92, 46, 14, 255);
}
