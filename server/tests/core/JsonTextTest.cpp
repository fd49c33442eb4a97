// Text from peers goes through one parse: it never throws, refuses deep nesting far below the
// reader's own limit, and refuses anything after the object.
#include "core/JsonText.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The innermost array is empty, so the text has exactly `depth` levels: nested(2) is "[[]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct ParseCase {
    const char* name;
    std::string text;
    bool bAccepted;
};

TEST(JsonText, ParseObjectRefusesHostileTextWithoutThrowing)
{
    const int limit = server::JsonText::kMaxDepth;
    // The outer object counts as a level too. With nested(limit - 1) inside it the text is exactly
    // `limit` levels deep and must pass; nested(limit) makes it one deeper and must be refused.
    const ParseCase cases[] = {
        {"plain object", "{\"a\": 1}", true},
        {"white space after it", "{\"a\": 1}  \r\n\t", true},
        {"nesting at the limit", "{\"a\": " + nested(limit - 1) + "}", true},
        {"nesting above the limit", "{\"a\": " + nested(limit) + "}", false},
        {"a thousand open brackets", std::string(1001, '['), false},
        {"a thousand open braces", std::string(1001, '{'), false},
        {"deep past the reader's own limit", "{\"a\": " + nested(5000) + "}", false},
        {"trailing junk", "{\"a\": 1}junk", false},
        {"a second object", "{\"a\": 1}{\"b\": 2}", false},
        {"an array", "[1, 2]", false},
        {"empty", "", false},
    };
    for (const ParseCase& c : cases) {
        // A number that no accepted text could leave here, since only objects are accepted. A
        // refused parse that cleared or half filled `out` would therefore show.
        Json::Value out(42);
        bool accepted = false;
        EXPECT_NO_THROW(accepted = server::JsonText::parseObject(c.text, out)) << c.name;
        EXPECT_EQ(accepted, c.bAccepted) << c.name;
        if (!c.bAccepted) {
            EXPECT_EQ(out, Json::Value(42)) << c.name << ": out untouched";
        }
        // The thread's reader is used again: what it refused leaves nothing behind.
        Json::Value next;
        EXPECT_TRUE(server::JsonText::parseObject("{\"b\": [2]}", next)) << "after " << c.name;
        EXPECT_EQ(next["b"][0], 2) << "after " << c.name;
    }
}

// Every message leaves in jsoncpp's own compact form, byte for byte.
TEST(JsonText, CompactWritesWhatJsoncppWrites)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    Json::Value object;
    object["cmd"] = 2004;
    object["nick_name"] = "游客100001";
    object["text"] = "quote\" back\\ slash/ \b\f\n\r\t \x01\x1f\x7f end";
    // The length is passed because a plain literal would end at the zero byte and lose the "b".
    object["zero"] = std::string("a\0b", 3);
    object["list"] = Json::Value(Json::arrayValue);
    object["list"].append(31);
    object["list"].append(Json::Value(Json::objectValue));
    object["list"].append(Json::Value(Json::arrayValue));
    // jsoncpp keeps object members sorted by key, so this one, added last, is written first.
    object["b"] = "sorted before cmd";
    // Besides the object, the list holds the edges of number formatting: both ends of the 64-bit
    // range, a large exponent, a fraction with no exact binary form, and NaN, which JSON cannot
    // express.
    const Json::Value kValues[] = {
        object,
        Json::Value(),
        Json::Value(true),
        Json::Value(false),
        Json::Value(std::numeric_limits<Json::Int64>::min()),
        Json::Value(std::numeric_limits<Json::UInt64>::max()),
        Json::Value(-0.5),
        Json::Value(1e300),
        Json::Value(0.1),
        Json::Value(std::numeric_limits<double>::quiet_NaN()),
        Json::Value(""),
    };
    for (const Json::Value& value : kValues)
        EXPECT_EQ(server::JsonText::compact(value), Json::writeString(builder, value));
}

} // namespace
