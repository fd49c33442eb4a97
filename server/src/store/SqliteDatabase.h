#pragma once
#include "store/Database.h"

struct sqlite3;

namespace server {

// The store in one SQLite file (WAL, a busy timeout for the other connections of the process).
class SqliteDatabase : public Database {
public:
    // Null when the file cannot be opened or the schema cannot be made (logged).
    static std::unique_ptr<Database> open(const std::string& path);
    ~SqliteDatabase() override;

    Kind kind() const override { return Kind::Sqlite; }
    bool exec(const char* sql) override;
    int64_t changes() const override;
    std::unique_ptr<StatementBackend> prepare(const char* sql) override;
    bool atomically(const std::function<bool()>& work) override;
    bool exclusively(const std::function<bool()>& work) override;

private:
    explicit SqliteDatabase(sqlite3* db) : m_pDb(db) {}
    bool hasColumn(const char* table, const char* column) override;
    sqlite3* m_pDb;
};

} // namespace server
