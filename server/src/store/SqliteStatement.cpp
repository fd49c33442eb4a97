/*
 * Carries out the StatementBackend calls on one compiled sqlite3_stmt. prepare() compiles the SQL
 * and hands the handle to a new object, whose destructor finalizes it. Values are bound first,
 * step() then moves from row to row, and the column calls read the row it stands on, with columns
 * counted from 0.
 */
#include "store/SqliteStatement.h"

#include "core/ServerLog.h"

#include <sqlite3.h>

namespace server {

std::unique_ptr<StatementBackend> SqliteStatement::prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        SLOG_ERROR("sqlite prepare failed: %s", sqlite3_errmsg(db));
        return nullptr;
    }
    return std::unique_ptr<StatementBackend>(new SqliteStatement(db, stmt));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_pStmt); }

bool SqliteStatement::bind(int index, int64_t value)
{
    return sqlite3_bind_int64(m_pStmt, index, value) == SQLITE_OK;
}

bool SqliteStatement::bind(int index, const std::string& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be gone before
    // step() runs.
    return sqlite3_bind_text(m_pStmt, index, value.data(), static_cast<int>(value.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteStatement::bindBlob(int index, const std::vector<char>& value)
{
    return sqlite3_bind_blob(m_pStmt, index, value.data(), static_cast<int>(value.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

StatementBackend::Step SqliteStatement::step()
{
    int rc = sqlite3_step(m_pStmt);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    SLOG_ERROR("sqlite step failed: %s", sqlite3_errmsg(m_pDb));
    return Step::Error;
}

int64_t SqliteStatement::columnInt(int index) const { return sqlite3_column_int64(m_pStmt, index); }

std::string SqliteStatement::columnText(int index) const
{
    const unsigned char* text = sqlite3_column_text(m_pStmt, index);
    // The length comes from SQLite, so text with zero bytes inside stays whole; it is asked after
    // the text, as the conversion can change it. NULL reads as an empty string.
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(m_pStmt, index)))
                : std::string();
}

std::vector<char> SqliteStatement::columnBlob(int index) const
{
    const char* data = static_cast<const char*>(sqlite3_column_blob(m_pStmt, index));
    int size = sqlite3_column_bytes(m_pStmt, index);
    // SQLite returns a null pointer for a blob of no bytes too, so NULL and an empty blob both
    // give an empty vector.
    return data ? std::vector<char>(data, data + size) : std::vector<char>();
}

} // namespace server
