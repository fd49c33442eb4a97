// The picture of a tile node: one sprite child, created on the first state that shows
// something, switched between frames afterwards and dropped for the empty state.
#pragma once

#include <cstddef>
#include <string>

namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace MahjongImage {

// Room for every frame name of the tile sheet, the terminating zero included.
constexpr std::size_t kFrameNameSize = 32;

// Removes the image from its tile and forgets it.
void remove(engine::Sprite*& pImage);

// Switches the image to the frame, or makes it as a child of the tile at the tile's origin:
// by its bottom-left corner for the local seat, by its centre for the opponents.
void show(engine::Node* pTile, engine::Sprite*& pImage, const std::string& strFrameName,
          bool bBottomLeft);

} // namespace MahjongImage
