/*
 * Stores clips within two quotas, reads them back by name and deletes old ones. add() goes through
 * expiry, both quota checks and the insert in turn, and the first refusal ends it. The sums it
 * checks are read from upload_usage, not counted from the clips.
 */
#include "store/UploadStore.h"

#include "core/RandomToken.h"
#include "store/Database.h"
#include "store/Statement.h"

#include <ctime>

namespace server {

bool UploadStore::expire()
{
    Statement st(m_db, "DELETE FROM uploads WHERE created_at < ?");
    // With 7 days the limit lies 604800 seconds back; a clip made exactly then is kept.
    st.bind(1, static_cast<int64_t>(time(nullptr)) - int64_t(m_limits.nKeepDays) * 86400);
    return st.run();
}

// What uid's clips cost, or everyone's for uid 0; -1 on a database error. The database's
// triggers keep these sums, each clip counted with its row's cost (kRowCostBytes).
int64_t UploadStore::storedBytes(int uid)
{
    // MAX without a GROUP BY yields one row even when nothing matches, so a user without clips
    // reads 0 and a false step() means an error.
    Statement st(m_db, "SELECT COALESCE(MAX(bytes), 0) FROM upload_usage WHERE uid = ?");
    st.bind(1, uid);
    return st.step() ? st.columnInt(0) : -1;
}

UploadStore::Add UploadStore::add(int uid, int roomId, const std::string& suffix,
                                  const std::vector<char>& data, std::string& name)
{
    // Expiry comes first so that the space it frees counts in the sums below.
    if (!expire()) return Add::Failed;
    int64_t size = static_cast<int64_t>(data.size()) + kRowCostBytes;
    int64_t own = storedBytes(uid), all = storedBytes(0);
    if (own < 0 || all < 0) return Add::Failed;
    // A clip of 1000 bytes costs 1256: with 8744 stored and a limit of 10000 it just fits, and one
    // byte more is refused.
    if (own + size > m_limits.nPerUserBytes) return Add::UserQuotaFull;
    if (all + size > m_limits.nTotalBytes) return Add::TotalQuotaFull;
    name = RandomToken::hex(16);
    Statement st(m_db,
                 "INSERT INTO uploads (name, uid, roomid, suffix, data, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)");
    st.bind(1, name).bind(2, uid).bind(3, roomId).bind(4, suffix).bindBlob(5, data);
    st.bind(6, static_cast<int64_t>(time(nullptr)));
    // An empty name means that no random token could be made; the insert is then skipped.
    return !name.empty() && st.run() ? Add::Stored : Add::Failed;
}

bool UploadStore::owner(const std::string& name, int& uid, std::string& suffix)
{
    Statement st(m_db, "SELECT uid, suffix FROM uploads WHERE name = ?");
    st.bind(1, name);
    if (!st.step()) return false;
    uid = static_cast<int>(st.columnInt(0));
    suffix = st.columnText(1);
    return true;
}

bool UploadStore::find(const std::string& name, std::vector<char>& data, std::string& suffix)
{
    Statement st(m_db, "SELECT data, suffix FROM uploads WHERE name = ?");
    st.bind(1, name);
    if (!st.step()) return false;
    data = st.columnBlob(0);
    suffix = st.columnText(1);
    return true;
}

} // namespace server
