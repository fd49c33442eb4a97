// One answer of the API server to the shop or the pay dialog ({"ret", "desc", "data"}), read
// once: the body (or the error text of a failed request) is logged, then parsed.
#pragma once

#include <json/value.h>

#include <string>

namespace engine {
class HttpResponse;
}

class GameShopAnswer {
public:
    explicit GameShopAnswer(engine::HttpResponse* pResponse);

    // Parsed, and "ret" is 0.
    bool isOk() const
    {
        return m_bParsed && m_answer["ret"].isInt() && m_answer["ret"].asInt() == 0;
    }
    const Json::Value& data() const { return m_answer["data"]; }
    // What the player is told when isOk() is false (UTF-8): the server's "desc" for a refusal,
    // the network error text when no answer could be read.
    std::string failureText() const;

private:
    bool m_bParsed = false;
    Json::Value m_answer;
};
