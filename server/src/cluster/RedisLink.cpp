/*
 * Sends commands to Redis over one blocking hiredis connection and turns the answers into plain
 * values. Single commands and scripts all end in pipeline, which reconnects if needed, queues the
 * commands, then reads one reply for each in order. Failures come back as replies with bError set,
 * not as exceptions.
 */
#include "cluster/RedisLink.h"

#include "core/ServerLog.h"

#include <hiredis/hiredis.h>

namespace server {
namespace {

// Redis answers within milliseconds on a working network; a dead one must not hang the loop.
constexpr int kTimeoutMs = 2000;

// Copies a hiredis reply so that the caller can free the original; arrays are copied recursively,
// and a null reply becomes an error.
RedisReply convert(const redisReply* reply)
{
    RedisReply out;
    if (!reply) {
        out.bError = true;
        return out;
    }
    out.bNil = reply->type == REDIS_REPLY_NIL;
    out.bError = reply->type == REDIS_REPLY_ERROR;
    if (reply->str) out.strText.assign(reply->str, reply->len);
    out.nInteger = reply->integer;
    for (size_t i = 0; reply->type == REDIS_REPLY_ARRAY && i < reply->elements; ++i)
        out.vecItems.push_back(convert(reply->element[i]));
    return out;
}

} // namespace

std::unique_ptr<RedisLink> RedisLink::connect(const std::string& hostPort)
{
    // The last colon splits host from port: "cache:6380" gives "cache" and 6380, while "cache"
    // alone keeps 6379.
    const size_t colon = hostPort.rfind(':');
    int port = 6379;
    std::string host = hostPort;
    if (colon != std::string::npos) {
        host = hostPort.substr(0, colon);
        port = atoi(hostPort.c_str() + colon + 1);
    }
    std::unique_ptr<RedisLink> link(new RedisLink(host, port));
    if (!link->reconnect()) return nullptr;
    return link;
}

RedisLink::~RedisLink()
{
    if (m_pCtx) redisFree(m_pCtx);
}

bool RedisLink::reconnect()
{
    if (m_pCtx) redisFree(m_pCtx);
    timeval timeout{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
    m_pCtx = redisConnectWithTimeout(m_strHost.c_str(), m_nPort, timeout);
    // The connect timeout covers connecting alone; redisSetTimeout applies the same limit to each
    // later read and write.
    if (m_pCtx && m_pCtx->err == 0 && redisSetTimeout(m_pCtx, timeout) == REDIS_OK) return true;
    SLOG_ERROR("cannot connect to Redis at %s:%d: %s", m_strHost.c_str(), m_nPort,
               m_pCtx ? m_pCtx->errstr : "out of memory");
    if (m_pCtx) redisFree(m_pCtx);
    m_pCtx = nullptr;
    return false;
}

bool RedisLink::append(const Command& command)
{
    // Passing lengths beside the pointers lets arguments hold spaces or zero bytes. Nothing is
    // sent yet: hiredis formats the command into its output buffer.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& arg : command) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    return redisAppendCommandArgv(m_pCtx, int(argv.size()), argv.data(), lengths.data()) ==
        REDIS_OK;
}

std::vector<RedisReply> RedisLink::pipeline(const std::vector<Command>& commands)
{
    std::vector<RedisReply> replies(commands.size());
    // Each reply starts as an error, so whichever way the method leaves early, the commands
    // without an answer read as failed.
    for (RedisReply& reply : replies) reply.bError = true;
    if ((!m_pCtx || m_pCtx->err) && !reconnect()) return replies;
    for (const Command& command : commands)
        if (!append(command)) return replies;
    for (RedisReply& reply : replies) {
        void* raw = nullptr;
        // The first call also sends the buffered commands. After a failure the context keeps its
        // err, which makes the next pipeline reconnect. A command marked failed here may still
        // have run on the server.
        if (redisGetReply(m_pCtx, &raw) != REDIS_OK) {
            SLOG_WARN("Redis: %s", m_pCtx->errstr);
            break;
        }
        reply = convert(static_cast<redisReply*>(raw));
        freeReplyObject(raw);
        if (reply.bError) SLOG_WARN("Redis: %s", reply.strText.c_str());
    }
    return replies;
}

RedisReply RedisLink::run(const Command& command) { return pipeline({command}).front(); }

RedisLink::Command RedisLink::scriptCommand(const char* lua, const std::vector<std::string>& keys,
                                            const std::vector<std::string>& args)
{
    // EVAL takes the key count before the keys, to tell KEYS from ARGV: two keys and one argument
    // give EVAL, lua, 2, key, key, argument.
    Command command{"EVAL", lua, std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

RedisReply RedisLink::script(const char* lua, const std::vector<std::string>& keys,
                             const std::vector<std::string>& args)
{
    return run(scriptCommand(lua, keys, args));
}

} // namespace server
