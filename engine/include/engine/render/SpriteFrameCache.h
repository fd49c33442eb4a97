#pragma once
// Sprite frames by name, read from sprite sheets in the common XML property-list format
// (formats 0 to 3: "frames" with frame/offset/rotated/sourceSize or textureRect/
// spriteOffset/spriteSourceSize/textureRotated, and "metadata" naming the texture).
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class PlistValue;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of the sheet; its texture is the metadata's file name next to the
    // sheet, or the sheet's name with ".png". False and one log line on any failure.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The frame names of a loaded sheet, in the sheet's order.
    std::vector<std::string> getSpriteFrameNamesOfFile(const std::string& plist) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    bool readSheet(const std::string& plist, PlistValue& root);
    std::string textureFileFor(const std::string& plist, const PlistValue& root) const;
    bool addFrames(const std::string& plist, const PlistValue& root, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>> m_mapFrames;
    std::map<std::string, std::vector<std::string>> m_mapSheetFrames;
};

} // namespace engine
