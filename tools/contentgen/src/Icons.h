#pragma once
// Simple white pictograms for the round icon buttons, drawn into a square of side d centred on
// (cx, cy).
#include <string>

#include "Canvas.h"

namespace contentgen {

enum class Icon {
    Setting,
    Help,
    Records,
    Mall,
    Rank,
    Share,
    Chat,
    Mic,
    Speaker,
    Back,
    Close,
    Plus,
    Invite,
    Exit
};

void drawIcon(Canvas& c, Icon eIcon, float cx, float cy, float d, Rgba colour);

} // namespace contentgen
