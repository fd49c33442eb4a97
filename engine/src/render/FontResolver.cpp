/*
 * Turns a font name into a font file path. Names of existing font files pass straight through;
 * others go to fontconfig, whose answers pathForName caches by name. pathCovering asks for given
 * characters as well and is not cached. Both hold the mutex around match.
 */
#include "engine/render/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include <cstdlib>

namespace engine {

namespace {

// The suffix must be all lower or all upper case and have something before it: "fonts/title.ttf"
// has 15 characters, so the comparison starts at 11. A name that looks right but is not a regular
// file returns false and is then looked up as a family name.
bool looksLikeFontFile(const std::string& name)
{
    static const char* kSuffixes[] = {".ttf", ".ttc", ".otf", ".TTF", ".TTC", ".OTF"};
    for (const char* suffix : kSuffixes) {
        std::string s(suffix);
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
            struct stat info {};
            return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
    }
    return false;
}

} // namespace

FontResolver* FontResolver::getInstance()
{
    static FontResolver* instance = new FontResolver();
    return instance;
}

std::string FontResolver::pathForName(const std::string& name)
{
    if (looksLikeFontFile(name)) return name;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapPaths.find(name);
    if (it != m_mapPaths.end()) return it->second;
    std::string path = match(name, nullptr);
    // An empty path is cached as well, so a failed lookup is not repeated.
    m_mapPaths[name] = path;
    return path;
}

std::string FontResolver::pathCovering(const std::string& name,
                                       const std::vector<char32_t>& codePoints)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return match(name, &codePoints);
}

// Call with m_mutex held. fontconfig returns its closest font, so the result may be of another
// family or lack some of the characters. Empty means that fontconfig did not start or named no
// file.
std::string FontResolver::match(const std::string& name, const std::vector<char32_t>* codePoints)
{
    static const bool s_bReady = [] {
        if (!FcInit()) return false;
        // Hands fontconfig's configuration back at exit (leak checkers see it otherwise).
        std::atexit(FcFini);
        return true;
    }();
    if (!s_bReady) return {};
    FcPattern* pattern = FcPatternCreate();
    if (!name.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcCharSet* charset = nullptr;
    if (codePoints) {
        charset = FcCharSetCreate();
        for (char32_t cp : *codePoints) FcCharSetAddChar(charset, cp);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    }
    // Both substitutions must come before FcFontMatch: they apply the configured aliases and fill
    // in the defaults it relies on.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    // The string belongs to the found pattern, so it is copied before that pattern is destroyed.
    if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (found) FcPatternDestroy(found);
    // The pattern holds its own reference to the set, so ours is released separately.
    if (charset) FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    return path;
}

} // namespace engine
