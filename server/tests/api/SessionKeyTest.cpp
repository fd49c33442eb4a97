// API actions that act for a user need the session key of that user's last login; tickets are
// credited only to an order's own user, once; uploads stay within their quotas.
#include "HttpFetch.h"
#include "TestServer.h"
#include "store/UploadStore.h"

#include <gtest/gtest.h>

namespace {

// Drives a test server's HTTP API as logged-in guests and checks session keys, ticket orders and
// upload quotas. The fixture wraps each request: order creates a purchase and returns its prepay
// id, confirm redeems that id, and tickets reads the balance that shows whether it was credited.
// Each test logs its users in first, since the calls without an explicit key use the one from the
// user's latest login. Derived fixtures start the same server with other settings.
class SessionKeys : public ::testing::Test {
protected:
    // The settings come in through the constructor because the server member is built from them,
    // before a test body could change anything.
    explicit SessionKeys(const Json::Value& settings = Json::Value()) : server(settings) {}

    Json::Value call(const std::string& action, const Json::Value& param, int uid,
                     const std::string& key)
    {
        return HttpFetch::json(
            HttpFetch::get(HttpFetch::apiUrl(server.httpBase() + "/api", action, param, uid, key)));
    }
    Json::Value call(const std::string& action, const Json::Value& param, int uid)
    {
        return call(action, param, uid, server.keyOf(uid));
    }
    std::string order(int uid)
    {
        Json::Value param;
        param["goods_id"] = 2;
        return call("WeChatApplyPay", param, uid)["data"]["prepayid"].asString();
    }
    Json::Value confirm(const std::string& prepayId, int uid)
    {
        Json::Value param;
        param["prepayid"] = prepayId;
        return call("WeChatPayConfirm", param, uid);
    }
    std::string tickets(int uid)
    {
        return call("RefreshRoomticket", Json::Value(), uid)["data"]["room_ticket"].asString();
    }

    TestServer server;
};

TEST_F(SessionKeys, ALoginHandsOutAKeyThatReplacesTheLastOne)
{
    int uid = server.guestLogin("phone");
    std::string first = server.keyOf(uid);
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(tickets(uid), "20");
    // The same device name gives the same user but a new key, and from then on the old key is
    // refused while the new one works.
    ASSERT_EQ(server.guestLogin("phone"), uid);
    EXPECT_NE(server.keyOf(uid), first);
    EXPECT_NE(call("RefreshRoomticket", Json::Value(), uid, first)["ret"].asInt(), 0);
    EXPECT_EQ(tickets(uid), "20");
}

TEST_F(SessionKeys, ActionsForAUserRefuseAMissingWrongOrOtherUsersKey)
{
    int victim = server.guestLogin("victim"), thief = server.guestLogin("thief");
    // No key, one that is too short, one of the right length that nobody was given, and a real key
    // that belongs to someone else.
    const std::string keys[] = {"", "0000000000", std::string(32, '0'), server.keyOf(thief)};
    Json::Value goods;
    goods["goods_id"] = 2;
    for (const std::string& key : keys) {
        for (const char* action : {"RefreshRoomticket", "WeChatApplyPay", "ChatSendSound"}) {
            Json::Value answer = call(action, goods, victim, key);
            EXPECT_NE(answer["ret"].asInt(), 0) << action << " with key '" << key << "'";
            EXPECT_FALSE(answer["desc"].asString().empty());
        }
    }
    EXPECT_EQ(call("GoodsList", Json::Value(), 0, "")["ret"].asInt(), 0) << "public actions stay";
}

TEST_F(SessionKeys, AnOrderIsCreditedOnlyToItsOwnUserAndOnlyOnce)
{
    int buyer = server.guestLogin("buyer"), other = server.guestLogin("other");
    std::string prepayId = order(buyer);
    ASSERT_FALSE(prepayId.empty());
    EXPECT_NE(confirm(prepayId, other)["ret"].asInt(), 0) << "another user's order";
    EXPECT_EQ(tickets(other), "20");
    // The refused attempt by the other user must not use the order up: its owner still gets the
    // credit. Five repeats succeed with credited 0, so the balance rises once, from 20 to 50.
    EXPECT_EQ(confirm(prepayId, buyer)["data"]["credited"].asInt(), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(confirm(prepayId, buyer)["data"]["credited"].asInt(), 0);
    EXPECT_EQ(tickets(buyer), "50");
}

class SessionKeysNoSimulatedPay : public SessionKeys {
protected:
    // Static, because it runs to make the base class's argument, before any part of this object
    // exists.
    static Json::Value settings()
    {
        Json::Value s;
        s["simulated_pay_confirm"] = false;
        return s;
    }
    SessionKeysNoSimulatedPay() : SessionKeys(settings()) {}
};

TEST_F(SessionKeysNoSimulatedPay, NoOrderIsCreditedWhenTheSimulatedConfirmationIsOff)
{
    int buyer = server.guestLogin("buyer");
    // The order itself is still accepted with this setting off; only its confirmation fails.
    std::string prepayId = order(buyer);
    ASSERT_FALSE(prepayId.empty());
    Json::Value answer = confirm(prepayId, buyer);
    EXPECT_NE(answer["ret"].asInt(), 0);
    EXPECT_FALSE(answer["desc"].asString().empty());
    EXPECT_EQ(tickets(buyer), "20");
}

class UploadQuotas : public SessionKeys {
protected:
    static Json::Value settings()
    {
        Json::Value s;
        // Each clip also costs its row.
        const int row = int(server::UploadStore::kRowCostBytes);
        // Room for two clips of 100 bytes together per user, and for three clips of 150 bytes
        // together over all users.
        s["upload_quota_per_user_bytes"] = 100 + 2 * row;
        s["upload_quota_total_bytes"] = 150 + 3 * row;
        return s;
    }
    UploadQuotas() : SessionKeys(settings()) {}
    int upload(int uid, size_t bytes)
    {
        return HttpFetch::json(HttpFetch::post(server.apiUrl("ChatSendSound", Json::Value(), uid),
                                               std::string(bytes, 'v')))["ret"]
            .asInt();
    }
};

TEST_F(UploadQuotas, EachUserAndAllTogetherStayWithinTheirQuota)
{
    int a = server.guestLogin("a"), b = server.guestLogin("b"), c = server.guestLogin("c");
    // a stores 60, is refused 60 more (120 > 100), then fits 40 exactly. b's 50 brings the total
    // to 150 in three clips, also exactly full, so a single byte from c is refused.
    EXPECT_EQ(upload(a, 60), 0);
    EXPECT_NE(upload(a, 60), 0) << "a's quota is full";
    EXPECT_EQ(upload(a, 40), 0) << "what fits still goes";
    EXPECT_EQ(upload(b, 50), 0);
    EXPECT_NE(upload(c, 1), 0) << "the total is full";
}

} // namespace
