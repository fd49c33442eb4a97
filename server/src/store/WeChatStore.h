#pragma once
#include <string>

namespace server {

class Database;

struct WeChatAccount {
    std::string strOpenId;
    std::string strUnionId;
    std::string strNickName;
    std::string strHeadImgUrl;
    int nSex = 1;
};

// The stand-in WeChat's accounts and OAuth tokens. Tokens are kept only as SHA-256 digests.
class WeChatStore {
public:
    static constexpr int kAccessLifetimeS = 7200;
    static constexpr int kRefreshLifetimeS = 30 * 24 * 3600;

    explicit WeChatStore(Database& db) : m_db(db) {}

    // The account an authorisation code stands for (the same code, the same account).
    bool accountForCode(const std::string& code, WeChatAccount& out);
    bool account(const std::string& openId, WeChatAccount& out);
    bool issueTokens(const std::string& openId, std::string& access, std::string& refresh);
    // The openid of a live token of the kind (access or refresh); false when unknown or expired.
    bool openIdForAccess(const std::string& access, std::string& openId);
    bool openIdForRefresh(const std::string& refresh, std::string& openId);

private:
    bool openIdForToken(const std::string& token, int kind, int lifetime, std::string& openId);
    bool storeToken(const std::string& token, int kind, const std::string& openId);
    Database& m_db;
};

} // namespace server
