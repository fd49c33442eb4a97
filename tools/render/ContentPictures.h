#pragma once
// The two pictures tessaly-render draws: a layout file at the design size, and a gallery
// of every frame of a sprite sheet with its name under it.
#include <string>

namespace engine {
class Node;
}

namespace render_tool {

// Loads every sprite sheet in the content folders, so layouts find their frames.
void loadAllSpriteSheets();
// Both return false after printing why to stderr.
bool drawLayout(const std::string& layoutFile, int nWidth, int nHeight, const std::string& outFile);
bool drawGallery(const std::string& sheetFile, const std::string& outFile);

} // namespace render_tool
