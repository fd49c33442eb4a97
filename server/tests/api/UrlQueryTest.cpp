/*
 * Checks how a query string is split into members and how their values are decoded, including
 * malformed input, which must come through without an error.
 */
#include "api/UrlQuery.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlQuery, DecodesTheClientsEncoding)
{
    // An escape that is cut short or not hexadecimal stays as it was written.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a+b", "a b"},   {"%7B%0A%7D", "{\n}"}, {"%E5%A5%BD", "好"},
        {"100%", "100%"}, {"%zz", "%zz"},        {"%4", "%4"},
    };
    for (const Case& c : cases) EXPECT_EQ(server::UrlQuery::decode(c.in), c.out) << c.in;
}

TEST(UrlQuery, SplitsMembersAndKeepsTheFirstOfTwins)
{
    // An empty value, a name without "=" and a repeated name: "skey" must still exist, and the
    // second "action" must not replace the first.
    auto q = server::UrlQuery::parse("ver=1&action=GoodsList&param=%7B%7D&uid=&skey&action=Other");
    EXPECT_EQ(q["ver"], "1");
    EXPECT_EQ(q["action"], "GoodsList");
    EXPECT_EQ(q["param"], "{}");
    EXPECT_EQ(q["uid"], "");
    EXPECT_TRUE(q.count("skey"));
}

} // namespace
