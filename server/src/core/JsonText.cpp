#include "core/JsonText.h"

#include <exception>
#include <memory>

namespace server {

bool JsonText::parseObject(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    bool bParsed = false;
    try {
        bParsed = reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const std::exception&) {
        // The parser reports nesting deeper than its stack limit only by throwing; a peer's
        // message must never end the server.
    }
    if (!bParsed) return false;
    if (!value.isObject()) return false;
    out.swap(value);
    return true;
}

int JsonText::intOr(const Json::Value& value, int fallback)
{
    return value.isInt() ? value.asInt() : fallback;
}

std::string JsonText::compact(const Json::Value& value)
{
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return Json::writeString(builder, value);
}

} // namespace server
