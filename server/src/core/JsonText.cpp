/*
 * Wraps jsoncpp so that bad text or a wrong type ends in false or a fallback instead of an
 * exception. The reader and writer settings are built on first use and shared by later calls.
 */
#include "core/JsonText.h"

#include <exception>
#include <memory>

namespace server {

bool JsonText::parseObject(const std::string& text, Json::Value& out)
{
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        b["collectComments"] = false;
        b["stackLimit"] = kMaxDepth;
        b["failIfExtra"] = true;
        return b;
    }();
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    // The reader throws when the nesting exceeds its limit; outside text must never stop us.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!value.isObject()) return false;
    out.swap(value);
    return true;
}

int JsonText::intOr(const Json::Value& value, int fallback)
{
    // jsoncpp also counts a real number without a fraction as an int: 8.0 gives 8, while 8.5 gives
    // the fallback.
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
