/*
 * Issues and checks one login key per user. issue() stores the digest of a fresh random key and
 * returns the plain key, which cannot be read back later; check() digests the key it is given and
 * compares that with the user's row.
 */
#include "store/SessionStore.h"

#include "core/RandomToken.h"
#include "store/Database.h"
#include "store/Statement.h"

#include <ctime>
#include <openssl/crypto.h>

namespace server {

std::string SessionStore::issue(int uid)
{
    std::string key = RandomToken::hex(kKeyBytes);
    if (key.empty()) return key;
    Statement st(m_db,
                 "INSERT INTO sessions (uid, key_sha256, issued_at) VALUES (?, ?, ?) ON CONFLICT "
                 "(uid) DO UPDATE SET key_sha256 = excluded.key_sha256, issued_at = "
                 "excluded.issued_at");
    st.bind(1, uid).bind(2, RandomToken::sha256Hex(key));
    st.bind(3, static_cast<int64_t>(time(nullptr)));
    return st.run() ? key : std::string();
}

bool SessionStore::check(int uid, const std::string& key)
{
    // Hex text takes two characters per byte, so a key of 16 bytes has 32 characters; other
    // lengths are refused without a query.
    if (uid <= 0 || key.size() != 2 * kKeyBytes) return false;
    Statement st(m_db, "SELECT key_sha256 FROM sessions WHERE uid = ?");
    st.bind(1, uid);
    return st.step() && matches(st.columnText(0), key);
}

bool SessionStore::matches(const std::string& storedDigest, const std::string& key)
{
    const std::string given = RandomToken::sha256Hex(key);
    // CRYPTO_memcmp takes the same time wherever the digests differ, but it needs equal lengths,
    // hence the size test first.
    return storedDigest.size() == given.size() &&
        CRYPTO_memcmp(storedDigest.data(), given.data(), given.size()) == 0;
}

} // namespace server
