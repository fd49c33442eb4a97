#pragma once
#include <string>

namespace server {

class Database;

// Session keys: each login hands its user a new random key, which replaces the one before;
// only the key's SHA-256 digest is stored. Game and API requests that act for a user carry it.
// A cluster keeps them elsewhere (a subclass).
class SessionStore {
public:
    static constexpr int kKeyBytes = 16;

    explicit SessionStore(Database& db) : m_db(db) {}
    virtual ~SessionStore() = default;

    // A new key for uid (the old one stops working); empty on a database error.
    virtual std::string issue(int uid);
    // True when key is the current key of uid.
    virtual bool check(int uid, const std::string& key);
    // The same digest comparison for a digest kept elsewhere.
    static bool matches(const std::string& storedDigest, const std::string& key);

private:
    Database& m_db;
};

} // namespace server
