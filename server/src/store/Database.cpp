/*
 * Chooses the backend from the location and holds the schema both backends run. The DDL is written
 * once with words such as {int}, which inTypeWords() turns into the backend's own types before
 * exec(); only the triggers exist in two versions. The schema is made in one exclusive
 * transaction, and its statements can be repeated, since they run over an existing database at
 * each start.
 */
#include "store/Database.h"

#include "store/PostgresDatabase.h"
#include "store/SqliteDatabase.h"

#include <cstring>

namespace server {
namespace {
// Every store's tables, in both backends' words (see createTables).
const char* const kTables = R"sql(
CREATE TABLE IF NOT EXISTS users (
  uid {int} PRIMARY KEY, nickname TEXT NOT NULL, sex {int} NOT NULL DEFAULT 0,
  avatar_url TEXT NOT NULL DEFAULT '', room_ticket {int} NOT NULL DEFAULT 0,
  integral {int} NOT NULL DEFAULT 0, credit {int} NOT NULL DEFAULT 0,
  login_ip TEXT NOT NULL DEFAULT '', created_at {int} NOT NULL);
CREATE TABLE IF NOT EXISTS devices (udid TEXT PRIMARY KEY, uid {int} NOT NULL);
CREATE TABLE IF NOT EXISTS wechat_ids (wx_id TEXT PRIMARY KEY, uid {int} NOT NULL);
CREATE TABLE IF NOT EXISTS ticket_log (
  id {auto_id}, uid {int} NOT NULL, delta {int} NOT NULL, reason TEXT NOT NULL,
  at {int} NOT NULL, charge_key TEXT);
CREATE TABLE IF NOT EXISTS payments (
  prepay_id TEXT PRIMARY KEY, uid {int} NOT NULL, goods_id {int} NOT NULL,
  tickets {int} NOT NULL, rmb {int} NOT NULL, state {int} NOT NULL DEFAULT 0,
  created_at {int} NOT NULL, confirmed_at {int});
CREATE TABLE IF NOT EXISTS uploads (
  name TEXT PRIMARY KEY, uid {int} NOT NULL, roomid {int} NOT NULL, suffix TEXT NOT NULL,
  data {blob} NOT NULL, created_at {int} NOT NULL);
CREATE TABLE IF NOT EXISTS wx_accounts (
  openid TEXT PRIMARY KEY, unionid TEXT NOT NULL, nickname TEXT NOT NULL,
  headimgurl TEXT NOT NULL, sex {int} NOT NULL);
CREATE INDEX IF NOT EXISTS uploads_by_uid ON uploads (uid);
CREATE TABLE IF NOT EXISTS upload_usage (uid {int} PRIMARY KEY, bytes {int} NOT NULL);
INSERT INTO upload_usage (uid, bytes)
  SELECT uid, SUM(LENGTH(data) + 256) FROM uploads
  WHERE NOT EXISTS (SELECT 1 FROM upload_usage) GROUP BY uid;
INSERT INTO upload_usage (uid, bytes)
  SELECT 0, COALESCE(SUM(bytes), 0) FROM upload_usage WHERE 1 = 1 ON CONFLICT (uid) DO NOTHING;
CREATE INDEX IF NOT EXISTS uploads_by_age ON uploads (created_at);
CREATE TABLE IF NOT EXISTS sessions (
  uid {int} PRIMARY KEY, key_sha256 TEXT NOT NULL, issued_at {int} NOT NULL);
CREATE TABLE IF NOT EXISTS wx_tokens (
  token_hash TEXT PRIMARY KEY, kind {int} NOT NULL, openid TEXT NOT NULL,
  issued_at {int} NOT NULL);
)sql";

// Keyed charges happen once: the key of a charge is unique in the ledger (rows without one are
// the charges and credits of before, and of callers without a key).
const char* const kChargeKeys =
    "CREATE UNIQUE INDEX IF NOT EXISTS ticket_log_by_key ON ticket_log (charge_key)";

// The upload quota's sums follow every insert and delete of a clip. Trigger syntax is the one
// part of the schema the backends do not share.
const char* const kSqliteTriggers = R"sql(
CREATE TRIGGER IF NOT EXISTS uploads_counted AFTER INSERT ON uploads BEGIN
  INSERT INTO upload_usage (uid, bytes) VALUES (NEW.uid, LENGTH(NEW.data) + 256)
    ON CONFLICT (uid) DO UPDATE SET bytes = bytes + excluded.bytes;
  UPDATE upload_usage SET bytes = bytes + LENGTH(NEW.data) + 256 WHERE uid = 0;
END;
CREATE TRIGGER IF NOT EXISTS uploads_uncounted AFTER DELETE ON uploads BEGIN
  UPDATE upload_usage SET bytes = bytes - (LENGTH(OLD.data) + 256) WHERE uid IN (0, OLD.uid);
END;
)sql";

// A PostgreSQL trigger calls a function, so each one takes two statements; the result of an AFTER
// ROW trigger is ignored, hence RETURN NULL. In the conflict clause a bare bytes would be
// ambiguous between the stored row and excluded, so it is written with its table. Row 0 holds the
// sum over all users: a clip of 1000 bytes adds 1256 to its owner's row and 1256 to row 0.
const char* const kPostgresTriggers = R"sql(
CREATE OR REPLACE FUNCTION uploads_counted() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
  INSERT INTO upload_usage (uid, bytes) VALUES (NEW.uid, LENGTH(NEW.data) + 256)
    ON CONFLICT (uid) DO UPDATE SET bytes = upload_usage.bytes + excluded.bytes;
  UPDATE upload_usage SET bytes = bytes + LENGTH(NEW.data) + 256 WHERE uid = 0;
  RETURN NULL;
END $$;
CREATE OR REPLACE FUNCTION uploads_uncounted() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
  UPDATE upload_usage SET bytes = bytes - (LENGTH(OLD.data) + 256) WHERE uid IN (0, OLD.uid);
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER uploads_counted AFTER INSERT ON uploads
  FOR EACH ROW EXECUTE FUNCTION uploads_counted();
CREATE OR REPLACE TRIGGER uploads_uncounted AFTER DELETE ON uploads
  FOR EACH ROW EXECUTE FUNCTION uploads_uncounted();
)sql";

const char* const kSqlitePrefix = "sqlite:";

// Searching backwards from position 0 can match only at the very start, so this is a prefix test
// that does not scan the rest of the string.
bool isPostgresUri(const std::string& location)
{
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

// The search goes on behind the inserted text, so a replacement that contains the word is not
// replaced again. The word must not be empty, as an empty one is found at every position.
void replaceAll(std::string& text, const std::string& word, const std::string& by)
{
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

} // namespace

std::unique_ptr<Database> Database::open(const std::string& location)
{
    // A PostgreSQL URI goes on whole, because libpq parses it itself. For SQLite the prefix is cut
    // off: "sqlite:game.db" and "game.db" open the same file.
    if (isPostgresUri(location)) return PostgresDatabase::open(location);
    bool prefixed = location.rfind(kSqlitePrefix, 0) == 0;
    return SqliteDatabase::open(prefixed ? location.substr(strlen(kSqlitePrefix)) : location);
}

// PostgreSQL's INTEGER has only 32 bits, so {int} becomes BIGINT there to match SQLite's 64-bit
// integers. {auto_id} brings its own PRIMARY KEY, which the DDL must not repeat. SQLite numbers
// rows by itself only when the type is spelled exactly INTEGER, so that word cannot be changed to
// a similar one.
std::string Database::inTypeWords(const char* ddl) const
{
    bool postgres = kind() == Kind::Postgres;
    std::string text = ddl;
    replaceAll(text, "{int}", postgres ? "BIGINT" : "INTEGER");
    replaceAll(text, "{blob}", postgres ? "BYTEA" : "BLOB");
    replaceAll(text, "{auto_id}",
               postgres ? "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                        : "INTEGER PRIMARY KEY");
    return text;
}

// For stores that bring their own tables, such as RankStore. It takes the exclusive transaction
// itself, so it must not be called from inside another one.
bool Database::createTables(const char* ddl)
{
    // Processes that start together must not create the same table at once.
    return exclusively([&] { return exec(inTypeWords(ddl).c_str()); });
}

bool Database::createSchema()
{
    // The chain stops at the first failure and the transaction is rolled back, so no half-made
    // schema stays behind. The order matters: the unique index needs the charge_key column, and
    // the column is added only where it is absent, as a second ALTER would fail. The triggers come
    // after kTables, which fills an empty upload_usage from the clips already stored; from then on
    // the triggers keep the sums.
    return exclusively([&] {
        // Databases made before charges had keys gain the column.
        return exec(inTypeWords(kTables).c_str()) &&
            (hasColumn("ticket_log", "charge_key") ||
             exec("ALTER TABLE ticket_log ADD COLUMN charge_key TEXT")) &&
            exec(kChargeKeys) &&
            exec(kind() == Kind::Postgres ? kPostgresTriggers : kSqliteTriggers);
    });
}

} // namespace server
