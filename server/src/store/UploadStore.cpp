#include "store/UploadStore.h"

#include "core/RandomToken.h"
#include "store/Database.h"
#include "store/Statement.h"

#include <ctime>

namespace server {

bool UploadStore::add(int uid, int roomId, const std::string& suffix, const std::vector<char>& data,
                      std::string& name)
{
    name = RandomToken::hex(16);
    Statement st(m_db.handle(),
                 "INSERT INTO uploads (name, uid, roomid, suffix, data, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)");
    st.bind(1, name).bind(2, uid).bind(3, roomId).bind(4, suffix).bindBlob(5, data);
    st.bind(6, static_cast<int64_t>(time(nullptr)));
    return !name.empty() && st.run();
}

bool UploadStore::find(const std::string& name, std::vector<char>& data, std::string& suffix)
{
    Statement st(m_db.handle(), "SELECT data, suffix FROM uploads WHERE name = ?");
    st.bind(1, name);
    if (!st.step()) return false;
    data = st.columnBlob(0);
    suffix = st.columnText(1);
    return true;
}

} // namespace server
