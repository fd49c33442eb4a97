#pragma once
// Open fonts by file and size, shared by every label (opening a font is the slow part).
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    static FontCache* getInstance();

    // Null (and a log line, once per font) when the file cannot be opened.
    TTF_Font* fontFor(const std::string& path, int nSize);

private:
    FontCache() = default;

    bool m_bReady = false;
    std::map<std::pair<std::string, int>, TTF_Font*> m_mapFonts;
};

} // namespace engine
