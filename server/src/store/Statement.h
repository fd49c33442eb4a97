#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace server {

class Database;
class StatementBackend;

// One prepared SQL statement; values only ever enter through bind (never through the SQL text).
// Parameters are written ? (or ?N for the Nth), whatever the backend.
class Statement {
public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_pImpl != nullptr; }
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, const std::string& value);
    Statement& bindBlob(int index, const std::vector<char>& value);
    // true while a row is available; false at the end or on an error (logged).
    bool step();
    // Runs to completion; false on an error.
    bool run();
    bool failed() const { return !m_pImpl || m_bFailed; }
    int64_t columnInt(int index) const;
    std::string columnText(int index) const;
    std::vector<char> columnBlob(int index) const;

private:
    std::unique_ptr<StatementBackend> m_pImpl;
    bool m_bFailed = false;
};

} // namespace server
