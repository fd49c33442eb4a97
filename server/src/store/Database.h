#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;

namespace server {

// The server's SQLite database file: opened (and its tables created) once at start.
class Database {
public:
    // Null when the file cannot be opened or the schema cannot be made.
    static std::unique_ptr<Database> open(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_pDb; }
    // Fixed SQL without values (schema, transactions).
    bool exec(const char* sql);
    int64_t changes() const;
    // Runs work as one transaction (a savepoint, so it may sit inside another): committed when
    // work returns true, rolled back otherwise.
    bool atomically(const std::function<bool()>& work);

private:
    explicit Database(sqlite3* db) : m_pDb(db) {}
    bool createSchema();
    sqlite3* m_pDb;
};

} // namespace server
