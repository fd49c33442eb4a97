// Hands the login scene's successful answer to whoever registered for it (the application).
#pragma once

#include "LoginListener.h"

class LoginInitializer {
public:
    // Replaces any earlier listener; null unregisters.
    void RegisterLoginListener(LoginListener* pListener) { m_pListener = pListener; }
    // Does nothing while no listener is registered.
    void PlayerIsLogin(Json::Value& answer);

private:
    LoginListener* m_pListener = nullptr;
};

// The one process-wide instance.
extern LoginInitializer Initializer;
