/*
 * Wraps one prepared SQLite statement so that callers can chain binds, then step or run, and test
 * for failure once at the end. A failed prepare leaves m_pStmt null and a failed bind or step sets
 * m_bFailed; after either, step returns false without running the SQL. Column reads are meant for
 * the row of a step that returned true. Bind indexes count from 1, column indexes from 0.
 */
#include "store/Statement.h"

#include "core/ServerLog.h"

#include <sqlite3.h>

namespace server {

Statement::Statement(sqlite3* db, const char* sql) : m_pDb(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_pStmt, nullptr) != SQLITE_OK) {
        SLOG_ERROR("sqlite prepare failed: %s", sqlite3_errmsg(db));
        m_pStmt = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(m_pStmt); }

Statement& Statement::bind(int index, int64_t value)
{
    if (m_pStmt && sqlite3_bind_int64(m_pStmt, index, value) != SQLITE_OK) m_bFailed = true;
    return *this;
}

Statement& Statement::bind(int index, const std::string& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so value may be a temporary
    // that is gone before step.
    if (m_pStmt &&
        sqlite3_bind_text(m_pStmt, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        m_bFailed = true;
    return *this;
}

Statement& Statement::bindBlob(int index, const std::vector<char>& value)
{
    if (m_pStmt &&
        sqlite3_bind_blob(m_pStmt, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        m_bFailed = true;
    return *this;
}

bool Statement::step()
{
    if (!m_pStmt || m_bFailed) return false;
    int rc = sqlite3_step(m_pStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        SLOG_ERROR("sqlite step failed: %s", sqlite3_errmsg(m_pDb));
        m_bFailed = true;
    }
    return false;
}

bool Statement::run()
{
    // Rows of a query are discarded; the loop ends at the end of the data or on an error, and
    // m_bFailed tells which.
    while (step()) {}
    return m_pStmt && !m_bFailed;
}

int64_t Statement::columnInt(int index) const { return sqlite3_column_int64(m_pStmt, index); }

std::string Statement::columnText(int index) const
{
    // The text is fetched before its length, since fetching may convert the value and change its
    // byte count. SQL NULL becomes an empty string.
    const unsigned char* text = sqlite3_column_text(m_pStmt, index);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(m_pStmt, index)))
                : std::string();
}

std::vector<char> Statement::columnBlob(int index) const
{
    // SQLite returns a null pointer for a zero-length blob as well as for NULL; both give an empty
    // vector.
    const char* data = static_cast<const char*>(sqlite3_column_blob(m_pStmt, index));
    int size = sqlite3_column_bytes(m_pStmt, index);
    return data ? std::vector<char>(data, data + size) : std::vector<char>();
}

} // namespace server
