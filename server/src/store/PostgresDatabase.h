#pragma once
#include "store/Database.h"

typedef struct pg_conn PGconn;

namespace server {

// The store in a PostgreSQL database, one connection (libpq) per instance. Many processes may
// share the database: exclusively() serialises their writing transactions with an advisory
// lock, and single statements rely on PostgreSQL's row locks.
class PostgresDatabase : public Database {
public:
    // uri: a libpq connection URI. Null when it cannot connect or the schema cannot be made
    // (logged, without the URI: it may hold a password).
    static std::unique_ptr<Database> open(const std::string& uri);
    ~PostgresDatabase() override;

    Kind kind() const override { return Kind::Postgres; }
    bool exec(const char* sql) override;
    int64_t changes() const override { return m_nChanges; }
    std::unique_ptr<StatementBackend> prepare(const char* sql) override;
    bool atomically(const std::function<bool()>& work) override;
    bool exclusively(const std::function<bool()>& work) override;

    // From this connection's statements.
    void setChanges(int64_t changes) { m_nChanges = changes; }
    // Before each statement: a connection that broke is opened again, between transactions
    // only (a transaction that lost its connection fails as a whole). False when it stays down.
    bool connected();

private:
    explicit PostgresDatabase(PGconn* conn) : m_pConn(conn) {}
    bool hasColumn(const char* table, const char* column) override;
    bool inTransaction() const;
    bool transaction(const char* begin, const std::function<bool()>& work);
    PGconn* m_pConn;
    int64_t m_nChanges = 0;
    int m_nTransactions = 0; // open ones of atomically() and exclusively()
};

} // namespace server
