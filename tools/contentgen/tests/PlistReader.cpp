#include "PlistReader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// One value of the property list: a dict, a string (integers and booleans kept as text).
struct Value {
    std::string strText;
    std::vector<std::pair<std::string, std::unique_ptr<Value>>> vecDict;
    bool bDict = false;

    const Value* get(const std::string& strKey) const
    {
        for (const auto& [key, value] : vecDict) {
            if (key == strKey) {
                return value.get();
            }
        }
        return nullptr;
    }
};

class Parser {
public:
    explicit Parser(std::string strText) : m_strText(std::move(strText)) {}

    std::unique_ptr<Value> document()
    {
        const size_t at = m_strText.find("<plist");
        if (at == std::string::npos) {
            return nullptr;
        }
        m_nAt = m_strText.find('>', at) + 1;
        return value();
    }

private:
    std::string nextTag()
    {
        const size_t open = m_strText.find('<', m_nAt);
        const size_t close = m_strText.find('>', open);
        if (open == std::string::npos || close == std::string::npos) {
            return {};
        }
        m_nAt = close + 1;
        return m_strText.substr(open + 1, close - open - 1);
    }

    std::string textUntil(const std::string& strClose)
    {
        const size_t end = m_strText.find(strClose, m_nAt);
        std::string strText = m_strText.substr(m_nAt, end - m_nAt);
        m_nAt = end + strClose.size();
        return strText;
    }

    std::unique_ptr<Value> value()
    {
        const std::string strTag = nextTag();
        auto v = std::make_unique<Value>();
        if (strTag == "dict") {
            v->bDict = true;
            for (std::string strKey = nextTag(); strKey == "key"; strKey = nextTag()) {
                const std::string strName = textUntil("</key>");
                auto child = value();
                if (child == nullptr) {
                    return nullptr;
                }
                v->vecDict.emplace_back(strName, std::move(child));
            }
            return v;  // the tag that ended the loop was </dict>
        }
        if (strTag == "string" || strTag == "integer") {
            v->strText = textUntil("</" + strTag + ">");
            return v;
        }
        if (strTag == "false/" || strTag == "true/") {
            v->strText = strTag == "true/" ? "true" : "false";
            return v;
        }
        return nullptr;
    }

    std::string m_strText;
    size_t m_nAt = 0;
};

bool parseRect(const std::string& strText, PlistFrame& frame)
{
    return std::sscanf(strText.c_str(), "{{%d,%d},{%d,%d}}", &frame.x, &frame.y, &frame.w, &frame.h) == 4;
}

std::string textOf(const Value* v)
{
    return v != nullptr ? v->strText : std::string();
}

}  // namespace

bool readPlist(const std::string& strPath, PlistSheet& sheet)
{
    std::ifstream in(strPath);
    std::stringstream text;
    text << in.rdbuf();
    std::unique_ptr<Value> root = Parser(text.str()).document();
    const Value* frames = root != nullptr ? root->get("frames") : nullptr;
    const Value* metadata = root != nullptr ? root->get("metadata") : nullptr;
    if (frames == nullptr || metadata == nullptr || !frames->bDict) {
        return false;
    }
    for (const auto& [name, value] : frames->vecDict) {
        PlistFrame frame;
        if (!parseRect(textOf(value->get("frame")), frame)) {
            return false;
        }
        frame.bRotated = textOf(value->get("rotated")) != "false";
        frame.strOffset = textOf(value->get("offset"));
        frame.strSourceColorRect = textOf(value->get("sourceColorRect"));
        frame.strSourceSize = textOf(value->get("sourceSize"));
        sheet.mapFrames[name] = frame;
    }
    sheet.nFormat = std::atoi(textOf(metadata->get("format")).c_str());
    sheet.strTexture = textOf(metadata->get("textureFileName"));
    return std::sscanf(textOf(metadata->get("size")).c_str(), "{%d,%d}", &sheet.nWidth, &sheet.nHeight) == 2;
}
