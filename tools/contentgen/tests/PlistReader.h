#pragma once
// The frames and metadata of a sprite-sheet property list, read with the engine's parser.
#include <map>
#include <string>

struct PlistFrame {
    int x = 0, y = 0, w = 0, h = 0;
    bool bRotated = true;
    std::string strOffset, strSourceColorRect, strSourceSize;
};

struct PlistSheet {
    std::map<std::string, PlistFrame> mapFrames;
    int nFormat = 0;
    std::string strTexture;
    int nWidth = 0, nHeight = 0;
};

// False when the file is missing or not a property list of frames and metadata.
bool readPlist(const std::string& strPath, PlistSheet& sheet);
