#pragma once
#include "store/StatementBackend.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace server {

class PostgresDatabase;

// A statement run with PQexecParams on its first step: the SQL's ? and ?N become $N, the values
// travel apart from it (text, or binary for blobs), and the rows come back as text.
class PostgresStatement : public StatementBackend {
public:
    PostgresStatement(PostgresDatabase& db, PGconn* conn, const char* sql);
    ~PostgresStatement() override;
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    // SQLite's placeholders in PostgreSQL's form, and how many parameters the SQL takes;
    // quoted text is left alone.
    static std::string numberedPlaceholders(const char* sql, int& count);

    bool bind(int index, int64_t value) override;
    bool bind(int index, const std::string& value) override;
    bool bindBlob(int index, const std::vector<char>& value) override;
    Step step() override;
    int64_t columnInt(int index) const override;
    std::string columnText(int index) const override;
    std::vector<char> columnBlob(int index) const override;

private:
    struct Param {
        bool bSet = false;
        bool bBinary = false;
        std::string strValue;
    };
    bool set(int index, std::string value, bool binary);
    bool execute();

    PostgresDatabase& m_db;
    PGconn* m_pConn;
    std::string m_strSql;
    std::vector<Param> m_vecParams;
    PGresult* m_pResult = nullptr;
    int m_nRow = -1; // the current row of m_pResult
};

} // namespace server
