/*
 * Renders a node tree offscreen and saves the pixels as an image file. Both drawing functions
 * build a scene and end in savePicture(); the gallery first measures all its frames and names so
 * that one cell size fits them all. drawLayout() relies on the sprite frames already being in the
 * shared cache, which loadAllSpriteSheets() fills, while drawGallery() loads its own sheet.
 */
#include "ContentPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/layout/LayoutReader.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"

namespace render_tool {

using namespace engine;

namespace {

constexpr int kCellPadding = 12;
constexpr int kNameHeight = 22;
// Limits the number of columns; a single cell wider than this still gets its full width.
constexpr int kMaxGalleryWidth = 2400;

bool savePicture(Node* root, int nWidth, int nHeight, const std::string& outFile)
{
    std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(nWidth, nHeight);
    if (!renderer) {
        std::fprintf(stderr, "tessaly-render: cannot draw offscreen at %dx%d\n", nWidth, nHeight);
        return false;
    }
    // The scene has to be drawn before its pixels can be read back.
    renderer->drawScene(root);
    Image* pixels = renderer->readPixels();
    if (!pixels || !pixels->saveToFile(outFile)) {
        std::fprintf(stderr, "tessaly-render: cannot write %s\n", outFile.c_str());
        return false;
    }
    return true;
}

// Used for measuring and for drawing, so the width cellSize() reserves is the width the label
// takes.
Label* nameLabel(const std::string& name)
{
    Label* label = Label::createWithSystemFont(name, "DejaVu Sans", 12);
    label->setTextColor(Color4B(235, 235, 235, 255));
    return label;
}

// Wide enough for the largest frame and the longest name.
Size cellSize(const std::vector<std::string>& names)
{
    // Starts at 1 by 1, so that even empty frames give a usable size.
    Size largest(1, 1);
    for (const std::string& name : names) {
        const Size& size =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(name)->getOriginalSize();
        float fNameWidth = nameLabel(name)->getContentSize().width;
        largest = Size(std::max({largest.width, size.width, fNameWidth}),
                       std::max(largest.height, size.height));
    }
    // A largest frame of 100 by 80 with names up to 60 wide gives a cell of 112 by 114: 100 + 12,
    // and 80 + 22 + 12.
    return Size(largest.width + kCellPadding, largest.height + kNameHeight + kCellPadding);
}

Node* galleryCell(const std::string& name, const Size& cell)
{
    // The background is 4 smaller than the cell each way; with the offset of 2 that drawGallery()
    // adds, neighbours stay 4 apart.
    LayerColor* background =
        LayerColor::create(Color4B(58, 62, 70, 255), cell.width - 4, cell.height - 4);
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    // Centres the sprite in the space above the name strip. In a cell of 112 by 114 that is (54,
    // 66), midway between 22 and the background's top at 110.
    sprite->setPosition(cell.width / 2 - 2, kNameHeight + (cell.height - kNameHeight) / 2 - 2);
    background->addChild(sprite);
    Label* label = nameLabel(name);
    label->setPosition(cell.width / 2 - 2, kNameHeight / 2);
    background->addChild(label);
    return background;
}

} // namespace

void loadAllSpriteSheets()
{
    namespace fs = std::filesystem;
    for (const std::string& root : FileUtils::getInstance()->getSearchPaths()) {
        std::error_code error;
        // The error code form keeps a missing or unreadable folder from throwing; the walk of that
        // folder just ends.
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() != ".plist") continue;
            std::string relative = fs::relative(it->path(), root).string();
            // Sheets are known by their path below the search folder. When two folders hold the
            // same relative path, the one that comes first in the search order is used.
            if (!SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(relative))
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(relative);
        }
    }
}

bool drawLayout(const std::string& layoutFile, int nWidth, int nHeight, const std::string& outFile)
{
    Node* layout = LayoutReader::createNodeWithFile(layoutFile);
    if (!layout) {
        std::fprintf(stderr, "tessaly-render: %s\n", LayoutReader::getLastError().c_str());
        return false;
    }
    // The layout is put under a scene of its own, which becomes the root that is drawn.
    Scene* scene = Scene::create();
    scene->addChild(layout);
    return savePicture(scene, nWidth, nHeight, outFile);
}

bool drawGallery(const std::string& sheetFile, const std::string& outFile)
{
    auto* cache = SpriteFrameCache::getInstance();
    if (!cache->addSpriteFramesWithFile(sheetFile)) {
        std::fprintf(stderr, "tessaly-render: cannot load the sprite sheet %s\n",
                     sheetFile.c_str());
        return false;
    }
    std::vector<std::string> names = cache->getSpriteFrameNamesOfFile(sheetFile);
    if (names.empty()) {
        std::fprintf(stderr, "tessaly-render: %s has no frames\n", sheetFile.c_str());
        return false;
    }
    Size cell = cellSize(names);
    // At least one column, even when a cell is wider than the limit, so the divisions below never
    // meet a zero. Fifty cells 112 wide give 2400 / 112 = 21 columns.
    int nColumns = std::max(1, std::min(int(names.size()), int(kMaxGalleryWidth / cell.width)));
    // Rounds up so that a part-filled last row counts: (50 + 20) / 21 gives 3 rows.
    int nRows = int((names.size() + size_t(nColumns) - 1) / size_t(nColumns));
    // Cell sizes can be fractional; rounding each up keeps the last column and row inside the
    // picture.
    int nWidth = int(std::ceil(cell.width)) * nColumns,
        nHeight = int(std::ceil(cell.height)) * nRows;
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 32, 36, 255), float(nWidth), float(nHeight)));
    for (size_t i = 0; i < names.size(); ++i) {
        Node* entry = galleryCell(names[i], cell);
        int nColumn = int(i) % nColumns, nRow = int(i) / nColumns;
        // The y axis points up, so the first row is placed at the top: with 3 rows of 114 the
        // picture is 342 high and row 0 starts at 342 - 114 + 2 = 230.
        entry->setPosition(float(nColumn) * cell.width + 2,
                           float(nHeight) - float(nRow + 1) * cell.height + 2);
        scene->addChild(entry);
    }
    return savePicture(scene, nWidth, nHeight, outFile);
}

} // namespace render_tool
