/*
 * Collects named images, lays them out on shelves in one atlas, and writes the atlas with a
 * property list that says where each frame lies. save drives the work: pack computes positions and
 * the atlas size, the images are drawn there, and plistText describes the same rectangles. Frames
 * keep the order in which they were added, which is what ties a position to its image.
 */
#include "SpriteSheet.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <sstream>

namespace contentgen {

namespace {

constexpr int kGap = 2;

// Gives the nested form x, y, then width, height, such as {{2,44},{50,30}}.
std::string rectText(int x, int y, int w, int h)
{
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
        std::to_string(h) + "}}";
}

std::string sizeText(int w, int h)
{
    return "{" + std::to_string(w) + "," + std::to_string(h) + "}";
}

} // namespace

// Names are not compared, so adding one twice packs two frames and writes two entries under the
// same key.
void SpriteSheet::add(std::string strName, Canvas image)
{
    m_vecEntries.push_back({std::move(strName), std::move(image)});
}

std::vector<PackedFrame> SpriteSheet::pack(int& nWidth, int& nHeight) const
{
    // Sorts indices rather than entries, so the entries stay put and results can be stored by
    // original index. The stable sort keeps equal heights in the order added, which makes the
    // layout repeatable.
    std::vector<size_t> order(m_vecEntries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return m_vecEntries[a].image.height() > m_vecEntries[b].image.height();
    });
    std::vector<PackedFrame> frames(m_vecEntries.size());
    int x = kGap, y = kGap, nShelf = 0;
    nWidth = m_nAtlasWidth;
    for (size_t i : order) {
        const Canvas& image = m_vecEntries[i].image;
        // An image too wide for the atlas widens it, so any image fits on a fresh shelf: 1022
        // pixels in a 1024 atlas makes it 1026.
        nWidth = std::max(nWidth, image.width() + 2 * kGap);
        // Starts a new shelf when the image and its right gap do not fit. In a 100 wide atlas, a
        // 60x40 image goes to (2,2); a 50x30 one would need 64 + 50 + 2 = 116, so it goes to
        // (2,44).
        if (x + image.width() + kGap > nWidth) {
            x = kGap;
            y += nShelf + kGap;
            nShelf = 0;
        }
        frames[i] = {m_vecEntries[i].strName, x, y, image.width(), image.height()};
        x += image.width() + kGap;
        nShelf = std::max(nShelf, image.height());
    }
    // Adds the last shelf, which no wrap has counted. An empty sheet still gets a height of 4,
    // just the two gaps.
    nHeight = y + nShelf + kGap;
    return frames;
}

std::string SpriteSheet::plistText(const std::vector<PackedFrame>& vecFrames,
                                   const std::string& strTexture, int nWidth, int nHeight)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const PackedFrame& f : vecFrames) {
        out << "        <key>" << f.strName << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>" << rectText(f.x, f.y, f.w, f.h)
            << "</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>"
            << rectText(0, 0, f.w, f.h) << "</string>\n"
            << "            <key>sourceSize</key>\n            <string>" << sizeText(f.w, f.h)
            << "</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << strTexture << "</string>\n"
        << "        <key>size</key>\n        <string>" << sizeText(nWidth, nHeight) << "</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << strTexture << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

bool SpriteSheet::save(OutputDir& out, const std::string& strPlist, const std::string& strPng)
{
    int nWidth = 0, nHeight = 0;
    const std::vector<PackedFrame> frames = pack(nWidth, nHeight);
    Canvas atlas(nWidth, nHeight);
    // Relies on pack returning frames[i] for m_vecEntries[i], not in sorted order.
    for (size_t i = 0; i < frames.size(); ++i) {
        atlas.draw(m_vecEntries[i].image, frames[i].x, frames[i].y);
    }
    const std::string strTexture = std::filesystem::path(strPng).filename().string();
    // Each result is stored before they are combined, so a failed PNG does not stop the property
    // list from being written.
    const bool bPng = out.savePng(strPng, atlas);
    const bool bPlist = out.saveText(strPlist, plistText(frames, strTexture, nWidth, nHeight));
    return bPng && bPlist;
}

} // namespace contentgen
