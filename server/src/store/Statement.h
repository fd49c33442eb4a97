#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// One prepared SQL statement; values only ever enter through bind (never through the SQL text).
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_pStmt != nullptr; }
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, const std::string& value);
    Statement& bindBlob(int index, const std::vector<char>& value);
    // true while a row is available; false at the end or on an error (logged).
    bool step();
    // Runs to completion; false on an error.
    bool run();
    bool failed() const { return !m_pStmt || m_bFailed; }
    int64_t columnInt(int index) const;
    std::string columnText(int index) const;
    std::vector<char> columnBlob(int index) const;

private:
    sqlite3* m_pDb;
    sqlite3_stmt* m_pStmt = nullptr;
    bool m_bFailed = false;
};

} // namespace server
