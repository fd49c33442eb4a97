/*
 * Saves one picture per code in tileCodes(), with the code in its name, then the covered tile.
 */
#include "HelpArt.h"

#include <string>

namespace contentgen {

void HelpArt::write(OutputDir& out)
{
    for (int nCode : tileCodes())
        out.savePng("help/tile_" + std::to_string(nCode) + ".png", m_rTiles.midPlayOut(nCode));
    Canvas covered = m_rTiles.midCovered();
    out.savePng("help/tile_covered.png", covered);
}

} // namespace contentgen
