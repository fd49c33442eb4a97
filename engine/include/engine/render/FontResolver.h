#pragma once
// Maps a font name as the game asks for it ("Arial", "雅黑", a file path) to an installed
// font file through fontconfig, so names from phone platforms work on the desktop.
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FontResolver {
public:
    static FontResolver* getInstance();

    // A font file for the name. A name that is a readable file (.ttf/.ttc/.otf) is used as
    // it stands; anything else is a family name matched by fontconfig. Empty when nothing
    // matches (no fonts installed).
    std::string pathForName(const std::string& name);

    // A font file for the name that also covers every code point given, for text whose
    // glyphs the family lacks (Chinese under "Arial").
    std::string pathCovering(const std::string& name, const std::vector<char32_t>& codePoints);

private:
    FontResolver() = default;
    std::string match(const std::string& name, const std::vector<char32_t>* codePoints);

    std::mutex m_mutex;
    std::map<std::string, std::string> m_mapPaths;
};

} // namespace engine
