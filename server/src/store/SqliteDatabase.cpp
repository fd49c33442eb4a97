#include "store/SqliteDatabase.h"

#include "core/ServerLog.h"
#include "store/SqliteStatement.h"
#include "store/Statement.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {
namespace {
// The file holds every user's data: only its owner may read it. SQLite gives its journal files
// the mode of the database file.
bool ownerOnly(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The mode passed to open() counts only when the file is created; this covers a file that was
    // already there.
    bool ok = fchmod(fd, 0600) == 0;
    ::close(fd);
    // Journals from an earlier run may still lie there with another mode. A missing one is normal,
    // so the result is ignored.
    for (const char* journal : {"-wal", "-shm"}) chmod((path + journal).c_str(), 0600);
    return ok;
}
} // namespace

std::unique_ptr<Database> SqliteDatabase::open(const std::string& path)
{
    if (!ownerOnly(path)) {
        SLOG_ERROR("cannot create database %s owner-only: %s", path.c_str(), strerror(errno));
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        SLOG_ERROR("cannot open database %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : "?");
        // SQLite usually hands out a handle even when opening fails, and it must be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // From here the destructor closes the connection, also on the early return below.
    std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(db));
    if (!database->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") ||
        !database->createSchema())
        return nullptr;
    return database;
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(m_pDb); }

bool SqliteDatabase::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_pDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        SLOG_ERROR("sqlite: %s", error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

int64_t SqliteDatabase::changes() const { return sqlite3_changes(m_pDb); }

std::unique_ptr<StatementBackend> SqliteDatabase::prepare(const char* sql)
{
    return SqliteStatement::prepare(m_pDb, sql);
}

bool SqliteDatabase::atomically(const std::function<bool()>& work)
{
    // A savepoint may nest inside an open transaction, which BEGIN may not.
    if (!exec("SAVEPOINT atomically")) return false;
    if (work() && exec("RELEASE atomically")) return true;
    // ROLLBACK TO undoes the work but keeps the savepoint open; the RELEASE after it ends it.
    exec("ROLLBACK TO atomically");
    exec("RELEASE atomically");
    return false;
}

bool SqliteDatabase::exclusively(const std::function<bool()>& work)
{
    // IMMEDIATE takes the write lock before work reads, so no other connection can write between
    // its reads and its commit.
    if (!exec("BEGIN IMMEDIATE")) return false;
    if (work() && exec("COMMIT")) return true;
    exec("ROLLBACK");
    return false;
}

bool SqliteDatabase::hasColumn(const char* table, const char* column)
{
    Statement st(*this, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    st.bind(1, std::string(table)).bind(2, std::string(column));
    return st.step();
}

} // namespace server
