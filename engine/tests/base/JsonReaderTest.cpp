/*
 * Checks that parseJson accepts valid text, comments included, and turns bad or too deeply nested
 * text into a false result with a one-line reason. A second test parses on two threads at once.
 */
#include "engine/base/JsonReader.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Builds an array inside an array, so nested(2) is "[[]]".
std::string nested(int nDepth)
{
    return std::string(static_cast<std::size_t>(nDepth), '[') +
        std::string(static_cast<std::size_t>(nDepth), ']');
}

TEST(JsonReader, ReadsJsonAndReportsEveryOtherTextAsAFailureWithAReason)
{
    struct Case {
        std::string strText;
        bool bParsed;
    };
    // The depths sit one below and one above kMaxDepth; the limit itself is not tried.
    const Case cases[] = {
        {R"({"ret": 0, "data": {"uid": 7}})", true},
        {"// a hand-edited file\n{\"Width\": 1280}", true},
        {nested(engine::JsonReader::kMaxDepth - 1), true},
        {"", false},
        {"{\"ret\": ", false},
        {"<html>", false},
        {nested(engine::JsonReader::kMaxDepth + 1), false},
        {nested(1001), false}, // deep enough to make the parser throw on its own
        {nested(100000), false},
    };
    for (const Case& c : cases) {
        // Cut short because the deepest case is 200000 characters long.
        SCOPED_TRACE(c.strText.substr(0, 40));
        Json::Value value(Json::objectValue);
        // Filled beforehand, so a null value after a failure proves that the old content was
        // cleared.
        value["stale"] = 1;
        std::string strError;
        EXPECT_EQ(engine::parseJson(c.strText, value, &strError), c.bParsed);
        if (!c.bParsed) {
            EXPECT_TRUE(value.isNull()) << "a failed parse leaves nothing behind";
            EXPECT_FALSE(strError.empty());
            EXPECT_EQ(strError.find('\n'), std::string::npos);
        }
    }
    Json::Value value;
    ASSERT_TRUE(engine::parseJson(R"({"ret": 0, "data": {"uid": 7}})", value));
    EXPECT_EQ(value["data"]["uid"].asInt(), 7);
}

TEST(JsonReader, EachThreadParsesOnItsOwn)
{
    auto parseMany = [] {
        int nParsed = 0;
        for (int i = 0; i < 2000; ++i) {
            Json::Value value;
            const std::string strText = "{\"n\": " + std::to_string(i) + "}";
            // Each result is compared with its own number, so text or state leaking between
            // threads would lower the count.
            if (engine::parseJson(strText, value) && value["n"].asInt() == i) ++nParsed;
        }
        return nParsed;
    };
    int nOther = 0;
    std::thread other([&] { nOther = parseMany(); });
    EXPECT_EQ(parseMany(), 2000);
    other.join();
    EXPECT_EQ(nOther, 2000);
}

} // namespace
