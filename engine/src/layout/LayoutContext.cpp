/*
 * Turns JSON members into typed values for the layout builders and remembers the first problem
 * together with its place in the tree. Public readers write their output only once the whole value
 * has passed its checks; a bad value goes through wrongKind to fail. Callers can therefore preload
 * defaults and chain reads with &&. The node passed in must be a JSON object, because members are
 * looked up in it directly.
 */
#include "LayoutContext.h"

#include <cmath>

namespace engine::layout {

bool LayoutContext::fail(const std::string& problem)
{
    // The path is added now, because enter and leave change it as reading goes on.
    if (m_strError.empty()) m_strError = problem + where();
    return false;
}

// Steps bring their own separators: "root" followed by "/children[2]" gives " (at
// root/children[2])". With no step entered, the message stays bare.
std::string LayoutContext::where() const
{
    if (m_vecPath.empty()) return {};
    std::string path;
    for (const std::string& step : m_vecPath) path += step;
    return " (at " + path + ")";
}

bool LayoutContext::wrongKind(const char* key, const char* expected)
{
    return fail(std::string("\"") + key + "\" must be " + expected);
}

bool LayoutContext::readString(const Json::Value& node, const char* key, std::string& out)
{
    // A member holding null counts as present, so it fails the string test instead of acting like
    // an absent key.
    if (!node.isMember(key)) return true;
    if (!node[key].isString()) return wrongKind(key, "a string");
    out = node[key].asString();
    return true;
}

bool LayoutContext::readFloat(const Json::Value& node, const char* key, float& out)
{
    if (!node.isMember(key)) return true;
    // Booleans are refused explicitly, so true cannot pass as 1.
    if (!node[key].isNumeric() || node[key].isBool() || !std::isfinite(node[key].asFloat()))
        return wrongKind(key, "a number");
    out = node[key].asFloat();
    return true;
}

bool LayoutContext::readInt(const Json::Value& node, const char* key, int& out)
{
    if (!node.isMember(key)) return true;
    // A whole value such as 3.0 passes as 3, while 3.5 or a number outside the int range fails.
    if (!node[key].isInt() || node[key].isBool()) return wrongKind(key, "an integer");
    out = node[key].asInt();
    return true;
}

bool LayoutContext::readFontSize(const Json::Value& node, const char* key, float& out)
{
    // A glyph's picture grows with the square of its size: a size far beyond the screen
    // would cost gigabytes when the text is drawn.
    constexpr float kMaxFontSize = 720;
    float fSize = 0;
    if (!node.isMember(key)) return true;
    // Read into a local first, so a number outside the range leaves out untouched: 0.5 and 721
    // fail, 1 and 720 pass.
    if (!readFloat(node, key, fSize)) return false;
    if (fSize < 1 || fSize > kMaxFontSize) return wrongKind(key, "a font size of 1-720");
    out = fSize;
    return true;
}

bool LayoutContext::readBool(const Json::Value& node, const char* key, bool& out)
{
    if (!node.isMember(key)) return true;
    if (!node[key].isBool()) return wrongKind(key, "true or false");
    out = node[key].asBool();
    return true;
}

// Appends nMin to nMax finite numbers to out. It returns false without recording a problem, so
// each caller can describe the shape it expects. After a failure out may hold the items that came
// before the bad one.
bool LayoutContext::readNumbers(const Json::Value& node, const char* key, size_t nMin, size_t nMax,
                                std::vector<float>& out)
{
    const Json::Value& value = node[key];
    if (!value.isArray() || value.size() < nMin || value.size() > nMax) return false;
    for (const Json::Value& item : value) {
        // Finite as a float too: 1e39 is a fine double but an infinite size.
        if (!item.isNumeric() || item.isBool() || !std::isfinite(item.asFloat())) return false;
        out.push_back(item.asFloat());
    }
    return true;
}

bool LayoutContext::readVec2(const Json::Value& node, const char* key, Vec2& out)
{
    std::vector<float> n;
    if (!node.isMember(key)) return true;
    if (!readNumbers(node, key, 2, 2, n)) return wrongKind(key, "[x, y]");
    out = Vec2(n[0], n[1]);
    return true;
}

bool LayoutContext::readSize(const Json::Value& node, const char* key, Size& out)
{
    std::vector<float> n;
    if (!node.isMember(key)) return true;
    // The order matters: n[0] and n[1] exist for certain only after readNumbers has succeeded.
    if (!readNumbers(node, key, 2, 2, n) || n[0] < 0 || n[1] < 0)
        return wrongKind(key, "[width, height] with no negative value");
    out = Size(n[0], n[1]);
    return true;
}

bool LayoutContext::readRect(const Json::Value& node, const char* key, Rect& out)
{
    std::vector<float> n;
    if (!node.isMember(key)) return true;
    if (!readNumbers(node, key, 4, 4, n) || n[0] < 0 || n[1] < 0 || n[2] < 0 || n[3] < 0)
        return wrongKind(key, "[x, y, width, height] with no negative value");
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

namespace {

bool isChannel(float f) { return f >= 0.0f && f <= 255.0f; }

} // namespace

bool LayoutContext::readColor3(const Json::Value& node, const char* key, Color3B& out)
{
    std::vector<float> n;
    if (!node.isMember(key)) return true;
    // The range is checked before narrowing, since converting a float that does not fit the byte
    // is undefined. Fractions are cut off: 127.9 becomes 127.
    if (!readNumbers(node, key, 3, 3, n) || !isChannel(n[0]) || !isChannel(n[1]) ||
        !isChannel(n[2]))
        return wrongKind(key, "[r, g, b] with values 0-255");
    out = Color3B(std::uint8_t(n[0]), std::uint8_t(n[1]), std::uint8_t(n[2]));
    return true;
}

bool LayoutContext::readColor4(const Json::Value& node, const char* key, Color4B& out)
{
    std::vector<float> n;
    if (!node.isMember(key)) return true;
    bool bOk = readNumbers(node, key, 3, 4, n);
    // After a failed read n may be short or empty, so the loop tests just what is there, and bOk
    // stays false.
    for (float f : n) bOk = bOk && isChannel(f);
    if (!bOk) return wrongKind(key, "[r, g, b] or [r, g, b, a] with values 0-255");
    // Three numbers mean an opaque colour: [255, 0, 0] gets alpha 255.
    out = Color4B(std::uint8_t(n[0]), std::uint8_t(n[1]), std::uint8_t(n[2]),
                  std::uint8_t(n.size() == 4 ? n[3] : 255));
    return true;
}

// Callers cast the index to an enum, so the order of choices matters: "center" in left, center,
// right gives 1. The match is exact, including case.
bool LayoutContext::readChoice(const Json::Value& node, const char* key,
                               const std::vector<std::string>& choices, int& out)
{
    std::string text;
    if (!node.isMember(key)) return true;
    if (!readString(node, key, text)) return false;
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == text) {
            out = int(i);
            return true;
        }
    }
    std::string list;
    for (const std::string& choice : choices)
        list += (list.empty() ? "\"" : ", \"") + choice + "\"";
    return wrongKind(key, ("one of " + list).c_str());
}

} // namespace engine::layout
