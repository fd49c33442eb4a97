#pragma once

#include <json/value.h>

// Receives the whole successful login answer of the API server ("VisitLogin" or "WxLogin").
class LoginListener {
public:
    virtual ~LoginListener() = default;
    virtual void OnPlayerLogin(Json::Value& answer) = 0;
};
