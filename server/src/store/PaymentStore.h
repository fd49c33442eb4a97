#pragma once
#include <string>

namespace server {

class Database;
class UserStore;

// Stand-in WeChat Pay orders: made by a prepay request, credited once when confirmed.
class PaymentStore {
public:
    enum class Confirm { Credited, AlreadyCredited, Unknown, Failed };

    PaymentStore(Database& db, UserStore& users) : m_db(db), m_users(users) {}

    // A new open order; its prepay id in prepayId. False on a database error.
    bool createOrder(int uid, int goodsId, int tickets, int rmb, std::string& prepayId);
    // Credits the order's tickets to its user the first time; an order of another user than
    // uid is Unknown. tickets tells what the order is worth.
    Confirm confirm(const std::string& prepayId, int uid, int& tickets);

private:
    Database& m_db;
    UserStore& m_users;
};

} // namespace server
