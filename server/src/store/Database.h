#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace server {

class StatementBackend;

// The server's database: a SQLite file or a PostgreSQL database, opened (and its tables
// created) once at start. The stores speak to it only through this class and Statement, with
// SQL both backends run.
class Database {
public:
    enum class Kind { Sqlite, Postgres };

    // location: "sqlite:PATH", a libpq connection URI ("postgresql://…" or "postgres://…"), or
    // a plain SQLite file path. Null when it cannot be opened or the schema cannot be made.
    static std::unique_ptr<Database> open(const std::string& location);
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual Kind kind() const = 0;
    // Fixed SQL without values (schema, tests); may hold several statements.
    virtual bool exec(const char* sql) = 0;
    // Rows the last statement changed.
    virtual int64_t changes() const = 0;
    // Null on an error (logged); Statement is the way to use it.
    virtual std::unique_ptr<StatementBackend> prepare(const char* sql) = 0;
    // Runs work as one transaction (a savepoint inside another): committed when work returns
    // true, rolled back otherwise.
    virtual bool atomically(const std::function<bool()>& work) = 0;
    // Like atomically, as the only writing transaction of every connection to the database at
    // the time (SQLite's write lock, a PostgreSQL advisory lock): what work reads stays true
    // until it commits. Not inside another transaction.
    virtual bool exclusively(const std::function<bool()>& work) = 0;
    // Creates tables: ddl in both backends' words, with {int}, {blob} and {auto_id} (an integer
    // key the database numbers) for the types that differ.
    bool createTables(const char* ddl);

protected:
    Database() = default;
    // The schema of every store, made by one transaction; called by open.
    bool createSchema();
    std::string inTypeWords(const char* ddl) const;
    virtual bool hasColumn(const char* table, const char* column) = 0;
};

} // namespace server
