#pragma once
#include <cstdint>
#include <string>

namespace server {

class Database;

// One user as stored; the keys of a player record are filled from it.
struct UserRecord {
    int nUid = 0;
    std::string strNickName;
    int nSex = 0;
    std::string strAvatarUrl;
    int nRoomTicket = 0;
    int nIntegral = 0;
    int nCredit = 0;
    std::string strLoginIp;
};

// Users, their device ids and WeChat ids, and their room-ticket balance.
class UserStore {
public:
    UserStore(Database& db, int nStartTickets) : m_db(db), m_nStartTickets(nStartTickets) {}

    // The user of this device, made (with a generated nickname and the starting tickets) on
    // first sight. False on a database error.
    bool loginByDevice(const std::string& udid, const std::string& ip, UserRecord& out);
    // The user of this WeChat id; name, avatar and sex follow WeChat's on every login.
    bool loginByWeChat(const std::string& wxId, const std::string& nickName,
                       const std::string& avatarUrl, int sex, const std::string& ip,
                       UserRecord& out);
    bool find(int uid, UserRecord& out);
    // Takes n tickets only if the user holds them; false otherwise.
    bool charge(int uid, int n, const std::string& reason);
    enum class Charge { Charged, AlreadyCharged, TooFewTickets, Failed };
    // charge, at most once for key (non-empty, unique for the charge, e.g.
    // "room:<roomId>:<n>:<uid>"), whichever process or connection asks: a charge whose key is in
    // the ledger changes nothing and is AlreadyCharged. TooFewTickets and Failed leave no trace,
    // so the key may be tried again.
    Charge chargeOnce(int uid, int n, const std::string& reason, const std::string& key);
    bool credit(int uid, int n, const std::string& reason);

    // Where the users of one kind of login key are found, and how a new one is recorded.
    struct KeyTable {
        const char* pFind;
        const char* pInsert;
    };

private:
    // The uid of key, made on first sight (made tells).
    bool loginAs(const KeyTable& table, const std::string& key, const std::string& nickName,
                 int sex, const std::string& avatarUrl, const std::string& ip, int& uid,
                 bool& made);
    bool createUser(const std::string& nickName, int sex, const std::string& avatarUrl,
                    const std::string& ip, int& uid);
    bool touchLogin(int uid, const std::string& ip);
    bool logTickets(int uid, int delta, const std::string& reason);
    int lookup(const char* sql, const std::string& key);

    Database& m_db;
    int m_nStartTickets;
};

} // namespace server
