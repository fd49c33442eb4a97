/*
 * Runs SQL and transactions over a single libpq connection. Statements and exec() ask connected()
 * first, which may open the connection again only while m_nTransactions is 0. The outermost
 * atomically() and each exclusively() go through transaction(); an atomically() inside one uses a
 * savepoint instead.
 */
#include "store/PostgresDatabase.h"

#include "core/ServerLog.h"
#include "store/PostgresStatement.h"
#include "store/Statement.h"

#include <libpq-fe.h>

namespace server {
namespace {
// The advisory lock every writing transaction of exclusively() holds (any fixed number).
const char* const kTakeWriterLock = "SELECT pg_advisory_xact_lock(7304212)";

void toDebugLog(void*, const char* message) { SLOG_DEBUG("postgresql: %s", message); }
} // namespace

std::unique_ptr<Database> PostgresDatabase::open(const std::string& uri)
{
    PGconn* conn = PQconnectdb(uri.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        SLOG_ERROR("cannot connect to PostgreSQL: %s", conn ? PQerrorMessage(conn) : "no memory");
        // A failed connection object still has to be freed, and PQfinish accepts null. The error
        // text belongs to that object, so it is logged first.
        PQfinish(conn);
        return nullptr;
    }
    // Notices ("already exists, skipping") are not errors.
    PQsetNoticeProcessor(conn, toDebugLog, nullptr);
    std::unique_ptr<PostgresDatabase> database(new PostgresDatabase(conn));
    if (!database->createSchema()) return nullptr;
    return database;
}

PostgresDatabase::~PostgresDatabase() { PQfinish(m_pConn); }

bool PostgresDatabase::connected()
{
    if (PQstatus(m_pConn) == CONNECTION_OK) return true;
    // A new connection would know nothing of the work done since BEGIN and would not hold the
    // advisory lock, so statements fail until the transaction has ended.
    if (m_nTransactions > 0) return false;
    SLOG_WARN("the PostgreSQL connection broke; connecting again");
    PQreset(m_pConn);
    if (PQstatus(m_pConn) == CONNECTION_OK) return true;
    SLOG_ERROR("cannot connect to PostgreSQL: %s", PQerrorMessage(m_pConn));
    return false;
}

bool PostgresDatabase::exec(const char* sql)
{
    if (!connected()) return false;
    PGresult* result = PQexec(m_pConn, sql);
    ExecStatusType status = PQresultStatus(result);
    // For several statements PQexec returns the last result, or that of the first one to fail,
    // where it stops. PGRES_TUPLES_OK is needed for the SELECT that takes the lock. The change
    // count is left alone here, so COMMIT does not disturb changes().
    bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) SLOG_ERROR("postgresql: %s", PQerrorMessage(m_pConn));
    PQclear(result);
    return ok;
}

std::unique_ptr<StatementBackend> PostgresDatabase::prepare(const char* sql)
{
    return std::make_unique<PostgresStatement>(*this, m_pConn, sql);
}

bool PostgresDatabase::inTransaction() const { return m_nTransactions > 0; }

bool PostgresDatabase::transaction(const char* begin, const std::function<bool()>& work)
{
    if (!exec("BEGIN")) return false;
    // Counted only after BEGIN, which may itself still reconnect, and until after ROLLBACK, so
    // that nothing in between does.
    ++m_nTransactions;
    bool ok = (!begin || exec(begin)) && work() && exec("COMMIT");
    if (!ok) exec("ROLLBACK");
    --m_nTransactions;
    return ok;
}

bool PostgresDatabase::atomically(const std::function<bool()>& work)
{
    // A savepoint needs a transaction around it.
    if (!inTransaction()) return transaction(nullptr, work);
    if (!exec("SAVEPOINT atomically")) return false;
    if (work() && exec("RELEASE atomically")) return true;
    // ROLLBACK TO undoes the work but keeps the savepoint, so it is released as well. Nested calls
    // can share the name, since PostgreSQL takes the latest savepoint of that name.
    exec("ROLLBACK TO atomically");
    exec("RELEASE atomically");
    return false;
}

bool PostgresDatabase::exclusively(const std::function<bool()>& work)
{
    // A lock taken midway would not cover what the outer transaction had read before it.
    if (inTransaction()) {
        SLOG_ERROR("postgresql: exclusively() inside a transaction");
        return false;
    }
    // PostgreSQL frees this kind of lock by itself at COMMIT or ROLLBACK, so there is no unlock
    // step.
    return transaction(kTakeWriterLock, work);
}

bool PostgresDatabase::hasColumn(const char* table, const char* column)
{
    Statement st(*this,
                 "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                 "AND table_name = ? AND column_name = ?");
    st.bind(1, std::string(table)).bind(2, std::string(column));
    return st.step();
}

} // namespace server
