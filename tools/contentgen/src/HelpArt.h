#pragma once
// The pictures of the help pages: every tile face, lying as on the table, as help/tile_%d.png
// (38 x 54), and a covered tile as help/tile_covered.png.
#include "OutputDir.h"
#include "TileArt.h"

namespace contentgen {

class HelpArt {
public:
    explicit HelpArt(TileArt& tiles) : m_rTiles(tiles) {}

    void write(OutputDir& out);

private:
    TileArt& m_rTiles;
};

} // namespace contentgen
