/*
 * Finds or creates users by login key and keeps their ticket balance together with a ledger. Both
 * logins get the uid from loginAs(), update the stored details of a user who already existed, and
 * read the record back through find(). Each balance change here shares a transaction with its
 * ticket_log row: createUser() relies on the one loginAs() opens, the charge and credit methods
 * open their own through atomically().
 */
#include "store/UserStore.h"

#include "store/Database.h"
#include "store/Statement.h"

#include <ctime>

namespace server {
namespace {
// Ids are six digits from the first user on, as players expect to read them.
constexpr int kFirstUid = 100001;

// In both tables pFind selects the uid by the key, and pInsert binds the key first and the uid
// second; loginAs() depends on that order.
const UserStore::KeyTable kDevices = {"SELECT uid FROM devices WHERE udid = ?",
                                      "INSERT INTO devices (udid, uid) VALUES (?, ?)"};
const UserStore::KeyTable kWeChatIds = {"SELECT uid FROM wechat_ids WHERE wx_id = ?",
                                        "INSERT INTO wechat_ids (wx_id, uid) VALUES (?, ?)"};
} // namespace

// Returns 0 both for an unknown key and for a database error; uids are handed out from kFirstUid
// up, so 0 cannot be a user made here.
int UserStore::lookup(const char* sql, const std::string& key)
{
    Statement st(m_db, sql);
    st.bind(1, key);
    return st.step() ? static_cast<int>(st.columnInt(0)) : 0;
}

bool UserStore::createUser(const std::string& nickName, int sex, const std::string& avatarUrl,
                           const std::string& ip, int& uid)
{
    // On an empty table MAX is NULL and the first uid is 100001; with 100005 as the highest, the
    // next is 100006. Call this under the writer's lock, or two connections could compute the same
    // uid.
    Statement next(m_db, "SELECT COALESCE(MAX(uid) + 1, ?) FROM users");
    next.bind(1, kFirstUid);
    if (!next.step()) return false;
    uid = static_cast<int>(next.columnInt(0));
    std::string name = nickName.empty() ? "游客" + std::to_string(uid) : nickName;
    Statement st(m_db,
                 "INSERT INTO users (uid, nickname, sex, avatar_url, room_ticket, login_ip, "
                 "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, uid).bind(2, name).bind(3, sex).bind(4, avatarUrl).bind(5, m_nStartTickets);
    st.bind(6, ip).bind(7, static_cast<int64_t>(time(nullptr)));
    // The starting tickets get a ledger row too, so a new user's ledger adds up to his balance.
    return st.run() && logTickets(uid, m_nStartTickets, "start");
}

bool UserStore::touchLogin(int uid, const std::string& ip)
{
    Statement st(m_db, "UPDATE users SET login_ip = ? WHERE uid = ?");
    st.bind(1, ip).bind(2, uid);
    return st.run();
}

bool UserStore::loginAs(const KeyTable& table, const std::string& key, const std::string& nickName,
                        int sex, const std::string& avatarUrl, const std::string& ip, int& uid,
                        bool& made)
{
    uid = lookup(table.pFind, key);
    made = false;
    // A known key returns here without taking the write lock.
    if (uid != 0) return true;
    // Looked up again under the writer's lock: another connection may have made him meanwhile.
    return m_db.exclusively([&] {
        uid = lookup(table.pFind, key);
        if (uid != 0) return true;
        // made and uid count only when loginAs() returns true: if the key's insert fails, the user
        // is rolled back but both keep their values.
        made = createUser(nickName, sex, avatarUrl, ip, uid);
        Statement st(m_db, table.pInsert);
        st.bind(1, key).bind(2, uid);
        return made && st.run();
    });
}

bool UserStore::loginByDevice(const std::string& udid, const std::string& ip, UserRecord& out)
{
    int uid = 0;
    bool made = false;
    if (!loginAs(kDevices, udid, "", 0, "", ip, uid, made)) return false;
    // A new user's row already holds this ip from createUser().
    if (!made && !touchLogin(uid, ip)) return false;
    return find(uid, out);
}

bool UserStore::loginByWeChat(const std::string& wxId, const std::string& nickName,
                              const std::string& avatarUrl, int sex, const std::string& ip,
                              UserRecord& out)
{
    int uid = 0;
    bool made = false;
    if (!loginAs(kWeChatIds, wxId, nickName, sex, avatarUrl, ip, uid, made)) return false;
    if (!made) {
        // NULLIF turns an empty nickname into NULL and COALESCE then keeps the stored one; avatar
        // and sex are overwritten even when empty or 0.
        Statement st(m_db,
                     "UPDATE users SET nickname = COALESCE(NULLIF(?, ''), nickname), "
                     "avatar_url = ?, sex = ?, login_ip = ? WHERE uid = ?");
        st.bind(1, nickName).bind(2, avatarUrl).bind(3, sex).bind(4, ip).bind(5, uid);
        if (!st.run()) return false;
    }
    return find(uid, out);
}

bool UserStore::find(int uid, UserRecord& out)
{
    Statement st(m_db,
                 "SELECT uid, nickname, sex, avatar_url, room_ticket, integral, credit, login_ip "
                 "FROM users WHERE uid = ?");
    st.bind(1, uid);
    // An unknown uid and a database error both return false and leave out as it was.
    if (!st.step()) return false;
    out.nUid = static_cast<int>(st.columnInt(0));
    out.strNickName = st.columnText(1);
    out.nSex = static_cast<int>(st.columnInt(2));
    out.strAvatarUrl = st.columnText(3);
    out.nRoomTicket = static_cast<int>(st.columnInt(4));
    out.nIntegral = static_cast<int>(st.columnInt(5));
    out.nCredit = static_cast<int>(st.columnInt(6));
    out.strLoginIp = st.columnText(7);
    return true;
}

bool UserStore::logTickets(int uid, int delta, const std::string& reason)
{
    Statement st(m_db, "INSERT INTO ticket_log (uid, delta, reason, at) VALUES (?, ?, ?, ?)");
    st.bind(1, uid).bind(2, delta).bind(3, reason).bind(4, static_cast<int64_t>(time(nullptr)));
    return st.run();
}

bool UserStore::charge(int uid, int n, const std::string& reason)
{
    // The balance and its ledger row commit together: a kill between them leaves neither.
    return m_db.atomically([&] {
        // Test and subtraction are one statement, so concurrent charges cannot both spend the same
        // tickets. With 3 tickets and n = 5 no row matches, changes() is 0 and the charge fails.
        Statement st(
            m_db,
            "UPDATE users SET room_ticket = room_ticket - ? WHERE uid = ? AND room_ticket >= ?");
        st.bind(1, n).bind(2, uid).bind(3, n);
        // changes() must be read before logTickets(), whose insert would replace the count.
        return st.run() && m_db.changes() == 1 && logTickets(uid, -n, reason);
    });
}

UserStore::Charge UserStore::chargeOnce(int uid, int n, const std::string& reason,
                                        const std::string& key)
{
    if (key.empty()) return Charge::Failed;
    // atomically() reports just true or false, so the lambda leaves the precise result here; a
    // statement that fails leaves it at Failed.
    Charge outcome = Charge::Failed;
    // The ledger row goes first: a second charge with the key (from any connection) finds it,
    // or waits for the first one's transaction and then finds it.
    m_db.atomically([&] {
        Statement log(m_db,
                      "INSERT INTO ticket_log (uid, delta, reason, at, charge_key) "
                      "VALUES (?, ?, ?, ?, ?) ON CONFLICT (charge_key) DO NOTHING");
        log.bind(1, uid).bind(2, -n).bind(3, reason).bind(4, static_cast<int64_t>(time(nullptr)));
        log.bind(5, key);
        if (!log.run()) return false;
        // A conflict is no error for DO NOTHING: run() succeeds, and the count of 0 is the sign
        // that the key was in the ledger.
        if (m_db.changes() == 0) {
            outcome = Charge::AlreadyCharged;
            return false;
        }
        Statement st(
            m_db,
            "UPDATE users SET room_ticket = room_ticket - ? WHERE uid = ? AND room_ticket >= ?");
        st.bind(1, n).bind(2, uid).bind(3, n);
        if (!st.run()) return false;
        outcome = m_db.changes() == 1 ? Charge::Charged : Charge::TooFewTickets;
        // False for TooFewTickets rolls back the ledger row written above, which frees the key for
        // another try.
        return outcome == Charge::Charged;
    });
    return outcome;
}

bool UserStore::credit(int uid, int n, const std::string& reason)
{
    return m_db.atomically([&] {
        Statement st(m_db, "UPDATE users SET room_ticket = room_ticket + ? WHERE uid = ?");
        st.bind(1, n).bind(2, uid);
        // An unknown uid updates no row, so the credit fails and no ledger row is written.
        return st.run() && m_db.changes() == 1 && logTickets(uid, n, reason);
    });
}

} // namespace server
