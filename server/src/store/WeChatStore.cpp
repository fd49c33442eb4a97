/*
 * Makes accounts out of authorisation codes and keeps the tokens issued for them. accountForCode()
 * derives the ids from the code and inserts the account on first use; issueTokens() stores an
 * access and a refresh token for an openid. The lookups digest the token they get and search for a
 * row of the right kind that is young enough.
 */
#include "store/WeChatStore.h"

#include "core/RandomToken.h"
#include "store/Database.h"
#include "store/Statement.h"

#include <ctime>

namespace server {
namespace {
// These values are stored in wx_tokens.kind, so changing them would cut off tokens already issued.
constexpr int kAccess = 1;
constexpr int kRefresh = 2;
} // namespace

bool WeChatStore::account(const std::string& openId, WeChatAccount& out)
{
    Statement st(
        m_db,
        "SELECT openid, unionid, nickname, headimgurl, sex FROM wx_accounts WHERE openid = ?");
    st.bind(1, openId);
    if (!st.step()) return false;
    out.strOpenId = st.columnText(0);
    out.strUnionId = st.columnText(1);
    out.strNickName = st.columnText(2);
    out.strHeadImgUrl = st.columnText(3);
    out.nSex = static_cast<int>(st.columnInt(4));
    return true;
}

bool WeChatStore::accountForCode(const std::string& code, WeChatAccount& out)
{
    std::string digest = RandomToken::sha256Hex("code:" + code);
    // The digest has 64 hex digits: 0 to 26 go into the openid, 27 to 53 into the unionid and 54
    // to 57 into the nickname. Changing the prefix or the cuts would give known codes new
    // accounts.
    std::string openId = "o" + digest.substr(0, 27);
    if (account(openId, out)) return true;
    Statement st(m_db,
                 "INSERT INTO wx_accounts (openid, unionid, nickname, headimgurl, sex) "
                 "VALUES (?, ?, ?, '', 1)");
    st.bind(1, openId)
        .bind(2, "u" + digest.substr(27, 27))
        .bind(3, "微信玩家" + digest.substr(54, 4));
    // Read back from the table, so a new account is filled in just as a known one is.
    return st.run() && account(openId, out);
}

bool WeChatStore::storeToken(const std::string& token, int kind, const std::string& openId)
{
    Statement st(m_db,
                 "INSERT INTO wx_tokens (token_hash, kind, openid, issued_at) VALUES (?, ?, ?, ?)");
    st.bind(1, RandomToken::sha256Hex(token)).bind(2, kind).bind(3, openId);
    st.bind(4, static_cast<int64_t>(time(nullptr)));
    return st.run();
}

bool WeChatStore::issueTokens(const std::string& openId, std::string& access, std::string& refresh)
{
    access = RandomToken::hex(24);
    refresh = RandomToken::hex(24);
    return !access.empty() && storeToken(access, kAccess, openId) &&
        storeToken(refresh, kRefresh, openId);
}

bool WeChatStore::openIdForToken(const std::string& token, int kind, int lifetime,
                                 std::string& openId)
{
    Statement st(
        m_db, "SELECT openid FROM wx_tokens WHERE token_hash = ? AND kind = ? AND issued_at > ?");
    // The kind is part of the search, so a refresh token does not pass as an access token.
    st.bind(1, RandomToken::sha256Hex(token)).bind(2, kind);
    // With a lifetime of 7200, a token issued at 10000 is accepted up to 17199; at 17200 the test
    // 10000 > 10000 fails.
    st.bind(3, static_cast<int64_t>(time(nullptr)) - lifetime);
    if (!st.step()) return false;
    openId = st.columnText(0);
    return true;
}

bool WeChatStore::openIdForAccess(const std::string& access, std::string& openId)
{
    return openIdForToken(access, kAccess, kAccessLifetimeS, openId);
}

bool WeChatStore::openIdForRefresh(const std::string& refresh, std::string& openId)
{
    return openIdForToken(refresh, kRefresh, kRefreshLifetimeS, openId);
}

} // namespace server
