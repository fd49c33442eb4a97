/*
 * Forwards the answer by reference, so the listener works on the caller's own object.
 */
#include "LoginInitializer.h"

LoginInitializer Initializer;

void LoginInitializer::PlayerIsLogin(Json::Value& answer)
{
    if (m_pListener != nullptr) m_pListener->OnPlayerLogin(answer);
}
