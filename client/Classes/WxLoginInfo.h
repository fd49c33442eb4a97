#pragma once

#include <string>

// The WeChat identity of a successful login; valid only during the login callback.
struct WxLoginInfo {
    std::string unionid;
    std::string nickname; // UTF-8
    std::string headimgurl;
    int sex = 0; // as WeChat gives it
    // The OAuth access token of the code exchange (kept as "weChat_access_token"): the game
    // server's proof that the login comes from this WeChat account.
    std::string accessToken;
};
