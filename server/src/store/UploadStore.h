#pragma once
#include <string>
#include <vector>

namespace server {

class Database;

// Voice uploads, kept in the database under a random public name.
class UploadStore {
public:
    explicit UploadStore(Database& db) : m_db(db) {}

    // Stores data; its public name (hexadecimal) in name. False on a database error.
    bool add(int uid, int roomId, const std::string& suffix, const std::vector<char>& data,
             std::string& name);
    bool find(const std::string& name, std::vector<char>& data, std::string& suffix);

private:
    Database& m_db;
};

} // namespace server
