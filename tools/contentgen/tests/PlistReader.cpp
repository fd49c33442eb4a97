/*
 * Reads a sprite-sheet property list from disk into a PlistSheet. The whole text is parsed first,
 * then the frames are copied by name and the metadata last. The sheet is filled along the way, so
 * it may be partly written when the result is false.
 */
#include "PlistReader.h"

#include <engine/render/PropertyList.h>

#include <cstdio>
#include <fstream>
#include <sstream>

bool readPlist(const std::string& strPath, PlistSheet& sheet)
{
    std::ifstream in(strPath);
    std::stringstream text;
    text << in.rdbuf();
    engine::PlistValue root;
    std::string strError;
    if (!in || !engine::PropertyList::parse(text.str(), root, &strError) ||
        !root["frames"].isDict() || !root["metadata"].isDict()) {
        return false;
    }
    const engine::PlistValue& frames = root["frames"];
    for (const std::string& name : frames.keys()) {
        const engine::PlistValue& value = frames[name];
        PlistFrame frame;
        // The text "{{2,4},{80,120}}" gives x 2, y 4, w 80 and h 120. Fewer than four numbers end
        // the whole read.
        if (std::sscanf(value["frame"].asString().c_str(), "{{%d,%d},{%d,%d}}", &frame.x, &frame.y,
                        &frame.w, &frame.h) != 4) {
            return false;
        }
        frame.bRotated = value["rotated"].asBool();
        frame.strOffset = value["offset"].asString();
        frame.strSourceColorRect = value["sourceColorRect"].asString();
        frame.strSourceSize = value["sourceSize"].asString();
        sheet.mapFrames[name] = frame;
    }
    const engine::PlistValue& metadata = root["metadata"];
    sheet.nFormat = metadata["format"].asInt();
    sheet.strTexture = metadata["textureFileName"].asString();
    return std::sscanf(metadata["size"].asString().c_str(), "{%d,%d}", &sheet.nWidth,
                       &sheet.nHeight) == 2;
}
