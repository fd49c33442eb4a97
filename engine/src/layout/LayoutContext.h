#pragma once
// What the layout builders share while reading one file: where they are in it, and the
// first problem found.
#include <json/value.h>

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine::layout {

class LayoutContext {
public:
    explicit LayoutContext(const std::string& source) : m_strSource(source) {}

    // The first failure wins; later ones are consequences.
    bool fail(const std::string& problem);
    bool failed() const { return !m_strError.empty(); }
    const std::string& getError() const { return m_strError; }
    const std::string& getSource() const { return m_strSource; }

    void enter(const std::string& step) { m_vecPath.push_back(step); }
    void leave() { m_vecPath.pop_back(); }
    size_t depth() const { return m_vecPath.size(); }

    // Each reader leaves out unchanged when the key is absent and fails on a wrong kind.
    bool readString(const Json::Value& node, const char* key, std::string& out);
    bool readFloat(const Json::Value& node, const char* key, float& out);
    bool readInt(const Json::Value& node, const char* key, int& out);
    // A font size from 1 to the design screen's height.
    bool readFontSize(const Json::Value& node, const char* key, float& out);
    bool readBool(const Json::Value& node, const char* key, bool& out);
    bool readVec2(const Json::Value& node, const char* key, Vec2& out);
    bool readSize(const Json::Value& node, const char* key, Size& out);
    // [x, y, width, height], no negative value.
    bool readRect(const Json::Value& node, const char* key, Rect& out);
    bool readColor3(const Json::Value& node, const char* key, Color3B& out);
    bool readColor4(const Json::Value& node, const char* key, Color4B& out);
    // One of the choices, by its index.
    bool readChoice(const Json::Value& node, const char* key,
                    const std::vector<std::string>& choices, int& out);

private:
    bool wrongKind(const char* key, const char* expected);
    bool readNumbers(const Json::Value& node, const char* key, size_t nMin, size_t nMax,
                     std::vector<float>& out);
    std::string where() const;

    std::string m_strSource;
    std::string m_strError;
    std::vector<std::string> m_vecPath;
};

} // namespace engine::layout
