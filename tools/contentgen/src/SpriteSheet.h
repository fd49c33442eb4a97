#pragma once
// Named frames packed into one atlas image, written as the PNG and an XML property list in
// the common sprite-sheet format 2 (frames never rotated, never trimmed).
#include <string>
#include <vector>

#include "Canvas.h"
#include "OutputDir.h"

namespace contentgen {

struct PackedFrame {
    std::string strName;
    int x = 0, y = 0, w = 0, h = 0;
};

class SpriteSheet {
public:
    explicit SpriteSheet(int nAtlasWidth = 1024) : m_nAtlasWidth(nAtlasWidth) {}

    void add(std::string strName, Canvas image);
    // Packs the frames and writes strPlist and strPng (paths below the output root; the plist
    // names the texture by its file name, next to it).
    bool save(OutputDir& out, const std::string& strPlist, const std::string& strPng);

    // Shelf packing, tallest first, with a transparent gap between frames; fills the atlas size.
    std::vector<PackedFrame> pack(int& nWidth, int& nHeight) const;
    static std::string plistText(const std::vector<PackedFrame>& vecFrames,
                                 const std::string& strTexture, int nWidth, int nHeight);

private:
    struct Entry {
        std::string strName;
        Canvas image;
    };

    int m_nAtlasWidth;
    std::vector<Entry> m_vecEntries;
};

} // namespace contentgen
