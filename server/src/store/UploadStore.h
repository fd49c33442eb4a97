#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace server {

class Database;

// Voice uploads, kept in the database under a random public name, within a quota per user and
// one for all users together; clips older than the keeping time are deleted.
class UploadStore {
public:
    struct Limits {
        int64_t nPerUserBytes = 0;
        int64_t nTotalBytes = 0;
        int nKeepDays = 7;
    };
    enum class Add { Stored, UserQuotaFull, TotalQuotaFull, Failed };
    // What a clip costs beyond its bytes: its row, name and index entries (an upper bound; the
    // database's triggers count with the same figure).
    static constexpr int64_t kRowCostBytes = 256;

    UploadStore(Database& db, const Limits& limits) : m_db(db), m_limits(limits) {}

    // Stores data after expiring old clips; its public name (hexadecimal) in name.
    Add add(int uid, int roomId, const std::string& suffix, const std::vector<char>& data,
            std::string& name);
    bool find(const std::string& name, std::vector<char>& data, std::string& suffix);
    // Who uploaded the clip of that name, and its suffix; false when there is none.
    bool owner(const std::string& name, int& uid, std::string& suffix);

private:
    // Deletes the clips older than the keeping time; false on a database error.
    bool expire();
    int64_t storedBytes(int uid);
    Database& m_db;
    Limits m_limits;
};

} // namespace server
