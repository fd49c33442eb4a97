#pragma once

#include <string>

// The WeChat identity of a successful login; valid only during the login callback.
struct WxLoginInfo {
    std::string unionid;
    std::string nickname; // UTF-8
    std::string headimgurl;
    int sex = 0; // as WeChat gives it
};
