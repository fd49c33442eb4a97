/*
 * Stores payment orders and turns each into tickets once. An order begins with state 0; confirm()
 * looks it up, then marks it 1 and calls credit() within one exclusive transaction, so a failed
 * credit also takes back the mark.
 */
#include "store/PaymentStore.h"

#include "core/RandomToken.h"
#include "store/Database.h"
#include "store/Statement.h"
#include "store/UserStore.h"

#include <ctime>

namespace server {

bool PaymentStore::createOrder(int uid, int goodsId, int tickets, int rmb, std::string& prepayId)
{
    prepayId = "wx" + RandomToken::hex(14);
    Statement st(m_db,
                 "INSERT INTO payments (prepay_id, uid, goods_id, tickets, rmb, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)");
    st.bind(1, prepayId).bind(2, uid).bind(3, goodsId).bind(4, tickets).bind(5, rmb);
    st.bind(6, static_cast<int64_t>(time(nullptr)));
    // If hex() gives an empty string, the id is just "wx", two characters long, and no order is
    // stored.
    return prepayId.size() > 2 && st.run();
}

PaymentStore::Confirm PaymentStore::confirm(const std::string& prepayId, int uid, int& tickets)
{
    {
        // Finished before the write: an unfinished read would hold SQLite's older snapshot,
        // which cannot become a write once another connection has written.
        Statement find(m_db, "SELECT tickets, state FROM payments WHERE prepay_id = ? AND uid = ?");
        find.bind(1, prepayId).bind(2, uid);
        if (!find.step()) return Confirm::Unknown;
        tickets = static_cast<int>(find.columnInt(0));
        // tickets is already set here, so the caller learns the order's worth on a repeated
        // confirmation too.
        if (find.columnInt(1) != 0) return Confirm::AlreadyCredited;
    }
    // The work returns false both for an error and for an order confirmed meanwhile; this flag
    // tells the two apart afterwards.
    bool already = false;
    bool ok = m_db.exclusively([&] {
        Statement mark(
            m_db,
            "UPDATE payments SET state = 1, confirmed_at = ? WHERE prepay_id = ? AND state = 0");
        mark.bind(1, static_cast<int64_t>(time(nullptr))).bind(2, prepayId);
        if (!mark.run()) return false;
        // Another connection confirmed it since the look above.
        already = m_db.changes() == 0;
        return !already && m_users.credit(uid, tickets, "pay " + prepayId);
    });
    if (ok) return Confirm::Credited;
    return already ? Confirm::AlreadyCredited : Confirm::Failed;
}

} // namespace server
