/*
 * Declares the SQLite form of StatementBackend, whose private constructor leaves prepare() as the
 * way to make one.
 */
#pragma once
#include "store/StatementBackend.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStatement : public StatementBackend {
public:
    // Null when sql does not compile (logged).
    static std::unique_ptr<StatementBackend> prepare(sqlite3* db, const char* sql);
    ~SqliteStatement() override;

    bool bind(int index, int64_t value) override;
    bool bind(int index, const std::string& value) override;
    bool bindBlob(int index, const std::vector<char>& value) override;
    Step step() override;
    int64_t columnInt(int index) const override;
    std::string columnText(int index) const override;
    std::vector<char> columnBlob(int index) const override;

private:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_pDb(db), m_pStmt(stmt) {}
    // Borrowed, for the error texts; the connection must stay open until the statement is
    // destroyed.
    sqlite3* m_pDb;
    // Owned; the destructor finalizes it.
    sqlite3_stmt* m_pStmt;
};

} // namespace server
