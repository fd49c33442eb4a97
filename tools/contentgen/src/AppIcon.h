#pragma once
// The desktop icon "icon/tessaly.png" (256 x 256), installed for the menu entry: a standing
// red-dragon tile on the table's emerald.
#include "Fonts.h"
#include "OutputDir.h"
#include "TileFaces.h"

namespace contentgen {

inline constexpr int kAppIconSize = 256;

class AppIcon {
public:
    explicit AppIcon(Fonts& fonts) : m_oFaces(fonts) {}

    bool write(OutputDir& out);
    Canvas draw();

private:
    TileFaces m_oFaces;
};

} // namespace contentgen
