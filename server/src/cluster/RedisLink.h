#pragma once
#include <memory>
#include <string>
#include <vector>

struct redisContext;

namespace server {

// One answer of Redis: a text (bulk or status), an integer, nil, an array or an error.
struct RedisReply {
    bool bError = false;
    bool bNil = true;
    std::string strText;
    long long nInteger = 0;
    std::vector<RedisReply> vecItems;
};

// A synchronous connection to Redis, used from one thread (the event loop's). A dropped
// connection is made again at the next command.
class RedisLink {
public:
    using Command = std::vector<std::string>;

    // Null (logged) when HOST:PORT cannot be reached.
    static std::unique_ptr<RedisLink> connect(const std::string& hostPort);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    RedisReply run(const Command& command);
    // Several commands in one round trip; their replies in the same order.
    std::vector<RedisReply> pipeline(const std::vector<Command>& commands);
    // A Lua script run atomically on the server (EVAL), with its keys and arguments.
    RedisReply script(const char* lua, const std::vector<std::string>& keys,
                      const std::vector<std::string>& args);
    static Command scriptCommand(const char* lua, const std::vector<std::string>& keys,
                                 const std::vector<std::string>& args);

private:
    RedisLink(std::string host, int port) : m_strHost(std::move(host)), m_nPort(port) {}
    bool reconnect();
    bool append(const Command& command);

    std::string m_strHost;
    int m_nPort;
    redisContext* m_pCtx = nullptr;
};

} // namespace server
