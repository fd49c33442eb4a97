// SQLite's placeholders become PostgreSQL's; a ? inside quotes is text, not a parameter.
#include "store/PostgresStatement.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* pSql;
    const char* pExpected;
    int nCount;
};

TEST(Placeholders, BecomeNumberedOutsideQuotes)
{
    // A bare ? takes the number after the highest so far, so in "?2, ?, ?1" it becomes $3. The
    // doubled quote in 'it''s ?' does not end the text.
    const Case cases[] = {
        {"SELECT 1", "SELECT 1", 0},
        {"a = ? AND b = ?", "a = $1 AND b = $2", 2},
        {"x >= ?1 GROUP BY u LIMIT ?2", "x >= $1 GROUP BY u LIMIT $2", 2},
        {"?2, ?, ?1", "$2, $3, $1", 3},
        {"name = '?' AND v = ?", "name = '?' AND v = $1", 1},
        {"n = 'it''s ?' OR \"col?\" = ?", "n = 'it''s ?' OR \"col?\" = $1", 1},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a call which never sets count fails even where 0 is expected.
        int count = -1;
        EXPECT_EQ(server::PostgresStatement::numberedPlaceholders(c.pSql, count), c.pExpected)
            << c.pSql;
        EXPECT_EQ(count, c.nCount) << c.pSql;
    }
}

} // namespace
