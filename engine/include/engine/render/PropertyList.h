#pragma once
// A small reader for XML property lists (the sprite-sheet format): dict, array, string,
// integer, real, true and false. Data and date values are kept as their text.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Array, Dict };

    PlistValue() = default;
    static PlistValue makeString(const std::string& text, Type type = Type::String);
    static PlistValue makeBool(bool bValue);
    static PlistValue makeArray();
    static PlistValue makeDict();

    Type getType() const { return m_eType; }
    bool isDict() const { return m_eType == Type::Dict; }
    bool isNull() const { return m_eType == Type::Null; }

    // Scalars read leniently: numbers from text, booleans from true/false or numbers.
    std::string asString() const;
    int asInt() const;
    double asDouble() const;
    bool asBool() const;

    // Dict access; a missing key gives a Null value.
    const PlistValue& operator[](const std::string& key) const;
    bool hasKey(const std::string& key) const;
    // Keys in document order (dictionary order matters to galleries).
    const std::vector<std::string>& keys() const { return m_vecKeys; }
    const std::vector<PlistValue>& items() const { return m_vecItems; }

    void set(const std::string& key, PlistValue value);
    void append(PlistValue value);

private:
    Type m_eType = Type::Null;
    std::string m_strText;
    std::map<std::string, PlistValue> m_mapMembers;
    std::vector<std::string> m_vecKeys;
    std::vector<PlistValue> m_vecItems;
};

class PropertyList {
public:
    // Parses the text; on failure returns false and sets a short reason in *error.
    static bool parse(const std::string& text, PlistValue& out, std::string* error);
};

} // namespace engine
