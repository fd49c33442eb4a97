#include "store/Database.h"

#include "core/ServerLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {
namespace {
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  uid INTEGER PRIMARY KEY, nickname TEXT NOT NULL, sex INTEGER NOT NULL DEFAULT 0,
  avatar_url TEXT NOT NULL DEFAULT '', room_ticket INTEGER NOT NULL DEFAULT 0,
  integral INTEGER NOT NULL DEFAULT 0, credit INTEGER NOT NULL DEFAULT 0,
  login_ip TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS devices (udid TEXT PRIMARY KEY, uid INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS wechat_ids (wx_id TEXT PRIMARY KEY, uid INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS ticket_log (
  id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, delta INTEGER NOT NULL, reason TEXT NOT NULL,
  at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS payments (
  prepay_id TEXT PRIMARY KEY, uid INTEGER NOT NULL, goods_id INTEGER NOT NULL,
  tickets INTEGER NOT NULL, rmb INTEGER NOT NULL, state INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL, confirmed_at INTEGER);
CREATE TABLE IF NOT EXISTS uploads (
  name TEXT PRIMARY KEY, uid INTEGER NOT NULL, roomid INTEGER NOT NULL, suffix TEXT NOT NULL,
  data BLOB NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS wx_accounts (
  openid TEXT PRIMARY KEY, unionid TEXT NOT NULL, nickname TEXT NOT NULL,
  headimgurl TEXT NOT NULL, sex INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS uploads_by_uid ON uploads (uid);
CREATE TABLE IF NOT EXISTS upload_usage (uid INTEGER PRIMARY KEY, bytes INTEGER NOT NULL);
INSERT INTO upload_usage (uid, bytes)
  SELECT uid, SUM(LENGTH(data) + 256) FROM uploads
  WHERE NOT EXISTS (SELECT 1 FROM upload_usage) GROUP BY uid;
INSERT OR IGNORE INTO upload_usage (uid, bytes)
  SELECT 0, COALESCE(SUM(bytes), 0) FROM upload_usage;
CREATE TRIGGER IF NOT EXISTS uploads_counted AFTER INSERT ON uploads BEGIN
  INSERT INTO upload_usage (uid, bytes) VALUES (NEW.uid, LENGTH(NEW.data) + 256)
    ON CONFLICT (uid) DO UPDATE SET bytes = bytes + excluded.bytes;
  UPDATE upload_usage SET bytes = bytes + LENGTH(NEW.data) + 256 WHERE uid = 0;
END;
CREATE TRIGGER IF NOT EXISTS uploads_uncounted AFTER DELETE ON uploads BEGIN
  UPDATE upload_usage SET bytes = bytes - (LENGTH(OLD.data) + 256) WHERE uid IN (0, OLD.uid);
END;
CREATE INDEX IF NOT EXISTS uploads_by_age ON uploads (created_at);
CREATE TABLE IF NOT EXISTS sessions (
  uid INTEGER PRIMARY KEY, key_sha256 TEXT NOT NULL, issued_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS wx_tokens (
  token_hash TEXT PRIMARY KEY, kind INTEGER NOT NULL, openid TEXT NOT NULL,
  issued_at INTEGER NOT NULL);
)sql";

// The file holds every user's data: only its owner may read it. SQLite gives its journal files
// the mode of the database file.
bool ownerOnly(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0;
    ::close(fd);
    for (const char* journal : {"-wal", "-shm"}) chmod((path + journal).c_str(), 0600);
    return ok;
}
} // namespace

std::unique_ptr<Database> Database::open(const std::string& path)
{
    if (!ownerOnly(path)) {
        SLOG_ERROR("cannot create database %s owner-only: %s", path.c_str(), strerror(errno));
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        SLOG_ERROR("cannot open database %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : "?");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    std::unique_ptr<Database> database(new Database(db));
    if (!database->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") ||
        !database->createSchema())
        return nullptr;
    return database;
}

Database::~Database() { sqlite3_close(m_pDb); }

bool Database::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_pDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        SLOG_ERROR("sqlite: %s", error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool Database::atomically(const std::function<bool()>& work)
{
    if (!exec("SAVEPOINT atomically")) return false;
    if (work() && exec("RELEASE atomically")) return true;
    exec("ROLLBACK TO atomically");
    exec("RELEASE atomically");
    return false;
}

int64_t Database::changes() const { return sqlite3_changes(m_pDb); }

bool Database::createSchema() { return exec(kSchema); }

} // namespace server
