/*
 * Turns text into a Json::Value and back. parseObject() reads with a jsoncpp reader kept per
 * thread, while compact() walks the value recursively, appending each part to one shared string.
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
    // One reader per thread, made once: each parse starts from a clean state.
    thread_local const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Parsed into a local value, so out keeps its content on each failing path; the swap at the
    // end avoids a deep copy.
    Json::Value value;
    std::string errors;
    // The reader throws when the nesting exceeds its limit; outside text must never stop us.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return false;
    } catch (const std::exception&) {
        return false;
    }
    // A text such as [1] or 5 may parse, but is refused here.
    if (!value.isObject()) return false;
    out.swap(value);
    return true;
}

int JsonText::intOr(const Json::Value& value, int fallback)
{
    // isInt() goes by the value: 3.0 counts as an int, while 3.5 and 3000000000 give the fallback.
    return value.isInt() ? value.asInt() : fallback;
}

namespace {

// jsoncpp's compact form, written straight into one string: the broadcasts of every round go
// through here, and the stream writer's set-up and ostream cost more than the text itself.
void appendQuoted(std::string& out, const char* pBegin, const char* pEnd)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char* p = pBegin; p != pEnd; ++p) {
        // Where char is signed, the bytes of UTF-8 text above 0x7f would be negative and pass for
        // control characters below.
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xf];
            } else {
                out += static_cast<char>(c); // UTF-8 kept as is
            }
        }
    }
    out += '"';
}

void appendValue(std::string& out, const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue:
        out += "null";
        return;
    case Json::intValue:
        out += std::to_string(value.asLargestInt());
        return;
    case Json::uintValue:
        out += std::to_string(value.asLargestUInt());
        return;
    case Json::realValue:
        // Uses jsoncpp's own number text, as std::to_string would cut the value to six decimals.
        out += Json::valueToString(value.asDouble());
        return;
    case Json::booleanValue:
        out += value.asBool() ? "true" : "false";
        return;
    case Json::stringValue: {
        const char* pBegin = nullptr;
        const char* pEnd = nullptr;
        value.getString(&pBegin, &pEnd);
        appendQuoted(out, pBegin, pEnd);
        return;
    }
    case Json::arrayValue: {
        out += '[';
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            appendValue(out, value[i]);
        }
        out += ']';
        return;
    }
    case Json::objectValue: {
        out += '{';
        bool bFirst = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!bFirst) out += ',';
            bFirst = false;
            const char* pEnd = nullptr;
            // Member names may hold quotes or zero bytes too, so they take the same range and
            // quoting as string values.
            const char* pBegin = it.memberName(&pEnd);
            appendQuoted(out, pBegin, pEnd);
            out += ':';
            appendValue(out, *it);
        }
        out += '}';
        return;
    }
    }
}

} // namespace

std::string JsonText::compact(const Json::Value& value)
{
    std::string out;
    out.reserve(256);
    appendValue(out, value);
    return out;
}

} // namespace server
