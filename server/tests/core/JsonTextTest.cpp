// Text from peers goes through one parse: it never throws, refuses deep nesting far below the
// reader's own limit, and refuses anything after the object.
#include "core/JsonText.h"

#include <gtest/gtest.h>

namespace {

// Builds balanced arrays, for example nested(3) gives "[[[]]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct ParseCase {
    const char* name;
    std::string text;
    bool bAccepted;
};

TEST(JsonText, ParseObjectRefusesHostileTextWithoutThrowing)
{
    const int limit = server::JsonText::kMaxDepth;
    // The enclosing object counts as one level: nested(limit - 1) inside it reaches the limit
    // exactly, nested(limit) is one too deep. The unclosed brackets and the 5000 levels check that
    // depth is refused without an exception or a crash.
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
        // 42 is a marker: a refused text must leave it in place, so callers never see a
        // half-parsed value.
        Json::Value out(42);
        bool accepted = false;
        EXPECT_NO_THROW(accepted = server::JsonText::parseObject(c.text, out)) << c.name;
        EXPECT_EQ(accepted, c.bAccepted) << c.name;
        if (!c.bAccepted) {
            EXPECT_EQ(out, Json::Value(42)) << c.name << ": out untouched";
        }
    }
}

} // namespace
