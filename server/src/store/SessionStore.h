#pragma once
#include <string>

namespace server {

class Database;

// Session keys: each login hands its user a new random key, which replaces the one before;
// only the key's SHA-256 digest is stored. Game and API requests that act for a user carry it.
class SessionStore {
public:
    explicit SessionStore(Database& db) : m_db(db) {}

    // A new key for uid (the old one stops working); empty on a database error.
    std::string issue(int uid);
    // True when key is the current key of uid.
    bool check(int uid, const std::string& key);

private:
    Database& m_db;
};

} // namespace server
