/*
 * Checks the tile codes and their index mapping, then that a shuffled wall is complete, repeatable
 * by seed and drawn in the order it reports.
 */
#include <gtest/gtest.h>

#include "rules/Wall.h"

namespace rules {
namespace {

TEST(Tiles, OnlyTheTwentyOneCodesAreValid)
{
    // The ranges 31 to 39 and 51 to 59 plus 71, 81 and 91 make 9 + 9 + 3 = 21 codes.
    for (Tile tile : {31, 39, 51, 59, 71, 81, 91}) EXPECT_TRUE(isValidTile(tile)) << tile;
    for (Tile tile : {30, 40, 50, 60, 70, 72, 80, 90, 92, 0, -1})
        EXPECT_FALSE(isValidTile(tile)) << tile;
    for (int i = 0; i < kTileKinds; ++i) EXPECT_EQ(tileIndex(tileAt(i)), i);
}

TEST(Wall, HoldsFourOfEveryTileInASeededOrder)
{
    Wall wall = Wall::shuffled(42);
    ASSERT_EQ(wall.rest(), kWallSize);
    std::vector<Tile> vecOrder = wall.remaining();
    TileCounts counts(vecOrder);
    for (int i = 0; i < kTileKinds; ++i) EXPECT_EQ(counts.at(i), kCopiesPerKind);
    EXPECT_EQ(Wall::shuffled(42).remaining(), vecOrder);
    EXPECT_NE(Wall::shuffled(43).remaining(), vecOrder);
    for (int n = 0; n < kWallSize; ++n) EXPECT_EQ(wall.draw(), vecOrder[n]);
    EXPECT_TRUE(wall.isEmpty());
    // Drawing from an empty wall gives kNoTile instead of failing.
    EXPECT_EQ(wall.draw(), kNoTile);
}

} // namespace
} // namespace rules
