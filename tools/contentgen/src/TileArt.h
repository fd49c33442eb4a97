#pragma once
// The tile sheet "room/mahjong.plist": every tile in every view the table uses.
//
// Frame sizes follow the table's layout: the local hand steps 82 (tiles 80 wide, standing
// 118 high so a raised tile at y 73 stays clear), the discard grid steps 38 x 42 (tiles 38 x 54:
// a 42-high face and a 12-high edge the next row covers), the opponents' columns step 17 for
// standing tiles and 25 for lying ones (lying tiles 44 x 34: a 25-high face and a 9-high edge).
#include "Fonts.h"
#include "OutputDir.h"
#include "TileFaces.h"

namespace contentgen {

struct TileSize {
    int w, h;
};

inline constexpr TileSize kMidInHand{80, 118};
inline constexpr TileSize kMidShowOut{80, 108};
inline constexpr TileSize kMidPlayOut{38, 54};
inline constexpr TileSize kSidePlayOut{44, 34};
inline constexpr TileSize kSideInHand{26, 50};

class TileArt {
public:
    explicit TileArt(Fonts& fonts) : m_oFaces(fonts) {}

    bool write(OutputDir& out);

    Canvas midInHand(int nCode);
    Canvas midShowOut(int nCode);
    Canvas midPlayOut(int nCode);
    Canvas sidePlayOut(int nCode, bool bLeft);
    Canvas midCovered();
    Canvas sideCovered();
    Canvas sideInHand(bool bLeft);

private:
    TileFaces m_oFaces;
};

// The 21 tile codes: 31-39, 51-59, 71, 81, 91.
const std::vector<int>& tileCodes();

} // namespace contentgen
