/*
 * Loads sprite sheets, which are property lists naming rectangles in one texture, and hands out
 * their frames by name. Each loading call goes through readSheet() for checking and addFrames()
 * for building; the overloads differ only in where the texture comes from. Two maps are kept: name
 * to frame for lookups, and sheet to frame names so that a whole sheet can be listed or removed.
 * The sheet map is keyed by the plist string as passed in, so later calls must spell it the same
 * way.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/render/PropertyList.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// The numbers of "{{x,y},{w,h}}" or "{x,y}" in order.
std::vector<float> numbersOf(const std::string& text)
{
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        // strtof also skips blanks and accepts words such as "nan", so it is only tried where a
        // sign, digit or point stands. "{{2,3},{40,50}}" gives 2, 3, 40, 50.
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A lone "-" or "." parses as nothing; falling through to ++p keeps the loop moving.
            if (end != p) {
                numbers.push_back(value);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return numbers;
}

bool readRect(const PlistValue& value, Rect& out)
{
    std::vector<float> n = numbersOf(value.asString());
    // Any count other than four, or a negative size, is refused and leaves out unchanged.
    if (n.size() != 4 || n[2] < 0 || n[3] < 0) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

Vec2 readPoint(const PlistValue& value)
{
    std::vector<float> n = numbersOf(value.asString());
    // A missing or malformed offset counts as no offset, so the picture is centred in its original
    // size.
    return n.size() == 2 ? Vec2(n[0], n[1]) : Vec2::ZERO;
}

Size readSize(const PlistValue& value, const Size& fallback)
{
    std::vector<float> n = numbersOf(value.asString());
    // The caller passes the trimmed size as fallback, so a frame without a source size is treated
    // as untrimmed.
    return n.size() == 2 ? Size(n[0], n[1]) : fallback;
}

struct FrameFields {
    Rect rect;
    bool bRotated = false;
    Vec2 offset;
    Size originalSize;
};

// Turns one frame's entry into common fields whatever the sheet format. Only a bad rectangle makes
// it fail; the other fields have defaults.
bool readFrameFields(const PlistValue& dict, int nFormat, FrameFields& out)
{
    // Format 0 stores each number under its own key and has no turned pictures, so bRotated stays
    // false.
    if (nFormat == 0) {
        out.rect = Rect(float(dict["x"].asDouble()), float(dict["y"].asDouble()),
                        float(dict["width"].asDouble()), float(dict["height"].asDouble()));
        out.offset = Vec2(float(dict["offsetX"].asDouble()), float(dict["offsetY"].asDouble()));
        out.originalSize =
            Size(float(dict["originalWidth"].asDouble()), float(dict["originalHeight"].asDouble()));
        if (out.originalSize.width <= 0 || out.originalSize.height <= 0)
            out.originalSize = out.rect.size;
        return out.rect.size.width >= 0 && out.rect.size.height >= 0;
    }
    // Format 3 has the same content as 1 and 2 under different key names.
    bool bThree = nFormat == 3;
    if (!readRect(dict[bThree ? "textureRect" : "frame"], out.rect)) return false;
    out.bRotated = dict[bThree ? "textureRotated" : "rotated"].asBool();
    out.offset = readPoint(dict[bThree ? "spriteOffset" : "offset"]);
    out.originalSize = readSize(dict[bThree ? "spriteSourceSize" : "sourceSize"], out.rect.size);
    return true;
}

std::string directoryOf(const std::string& path)
{
    // The slash is kept so a file name can be appended: "ui/menu.plist" gives "ui/", and
    // "menu.plist" gives an empty string.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    // Created on first use and never deleted, so it stays usable while other statics are destroyed
    // at exit.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    PlistValue root;
    // The sheet must be read before the texture, because its metadata may name the image file.
    if (!readSheet(plist, root)) return false;
    std::string textureFile = textureFileFor(plist, root);
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log(LogLevel::Error, "SpriteFrameCache: %s: texture %s not found", plist.c_str(),
            textureFile.c_str());
        return false;
    }
    return addFrames(plist, root, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile)
{
    // Here the texture is loaded first, so a missing image ends the call before the sheet is read.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log(LogLevel::Error, "SpriteFrameCache: %s: texture %s not found", plist.c_str(),
            textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    PlistValue root;
    if (!texture || !readSheet(plist, root)) return false;
    return addFrames(plist, root, texture);
}

bool SpriteFrameCache::readSheet(const std::string& plist, PlistValue& root)
{
    auto* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty() || !files->isFileExist(fullPath)) {
        log(LogLevel::Error, "SpriteFrameCache: sprite sheet %s not found", plist.c_str());
        return false;
    }
    std::string error;
    if (!PropertyList::parse(files->getStringFromFile(fullPath), root, &error)) {
        log(LogLevel::Error, "SpriteFrameCache: %s is not a property list: %s", plist.c_str(),
            error.c_str());
        return false;
    }
    // addFrames() walks this dictionary, so a property list of another kind is turned away here.
    if (!root["frames"].isDict()) {
        log(LogLevel::Error, "SpriteFrameCache: %s has no \"frames\" dictionary", plist.c_str());
        return false;
    }
    return true;
}

std::string SpriteFrameCache::textureFileFor(const std::string& plist, const PlistValue& root) const
{
    const PlistValue& metadata = root["metadata"];
    // The real file name wins over the plain one, and either is taken relative to the sheet's
    // folder: "ui/menu.plist" naming "a.png" gives "ui/a.png". With neither, the sheet's own name
    // is used with its extension replaced, here "ui/menu.png".
    std::string name = metadata["realTextureFileName"].asString();
    if (name.empty()) name = metadata["textureFileName"].asString();
    if (!name.empty()) return directoryOf(plist) + name;
    size_t dot = plist.find_last_of('.');
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

bool SpriteFrameCache::addFrames(const std::string& plist, const PlistValue& root,
                                 Texture2D* texture)
{
    const PlistValue& metadata = root["metadata"];
    // A sheet that doesn't state its format is read as format 2.
    int nFormat = metadata.hasKey("format") ? metadata["format"].asInt() : 2;
    if (nFormat < 0 || nFormat > 3) {
        log(LogLevel::Error, "SpriteFrameCache: %s: unsupported format %d", plist.c_str(), nFormat);
        return false;
    }
    const PlistValue& frames = root["frames"];
    // Taking the entry creates it, so from here on the sheet counts as loaded even if every frame
    // turns out bad. An unsupported format returns before this point and leaves no entry.
    std::vector<std::string>& names = m_mapSheetFrames[plist];
    // Loading the same sheet again starts its name list afresh instead of doubling it.
    names.clear();
    for (const std::string& name : frames.keys()) {
        FrameFields fields;
        // One bad frame is logged and left out; the rest still load and the call still returns
        // true.
        if (!readFrameFields(frames[name], nFormat, fields)) {
            log(LogLevel::Error, "SpriteFrameCache: %s: frame %s has a bad rectangle",
                plist.c_str(), name.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, fields.rect, fields.bRotated,
                                                 fields.offset, fields.originalSize);
        addSpriteFrame(frame, name);
        names.push_back(name);
        // Aliases are further names for the same frame object, so an upright copy made through one
        // name serves them all.
        for (const PlistValue& alias : frames[name]["aliases"].items())
            addSpriteFrame(frame, alias.asString());
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return m_mapSheetFrames.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame) return;
    // A name already present is taken over by the new frame.
    m_mapFrames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = m_mapFrames.find(name);
    return it == m_mapFrames.end() ? nullptr : it->second.get();
}

std::vector<std::string> SpriteFrameCache::getSpriteFrameNamesOfFile(const std::string& plist) const
{
    auto it = m_mapSheetFrames.find(plist);
    return it == m_mapSheetFrames.end() ? std::vector<std::string>() : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    auto it = m_mapFrames.find(name);
    // A name that is already gone is no error, which removeSpriteFramesFromFile() relies on when
    // single frames were removed earlier.
    if (it == m_mapFrames.end()) return;
    m_mapFrames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto it = m_mapSheetFrames.find(plist);
    if (it == m_mapSheetFrames.end()) return;
    for (const std::string& name : it->second) removeSpriteFrameByName(name);
    // Erased last, since the loop above is still reading the name list held in this entry.
    m_mapSheetFrames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames()
{
    m_mapFrames.clear();
    m_mapSheetFrames.clear();
}

} // namespace engine
