#include "api/ApiServer.h"

#include "api/DefaultAvatar.h"
#include "api/TlsSetup.h"
#include "core/JsonText.h"
#include "core/ServerLog.h"
#include "core/ServerSettings.h"
#include "store/UploadStore.h"

#include <cstring>
#include <openssl/ssl.h>

namespace server {
namespace {
// Must match the path that ApiActions::chatSendSound puts into its links.
const char* const kVoicePrefix = "/voice/";
} // namespace

ApiServer::ApiServer(const ServerSettings& settings, Stores stores)
    : m_actions(settings,
                {stores.users, stores.payments, stores.uploads, stores.sessions, stores.weChat,
                 stores.ranks}),
      m_weChat(stores.weChat, settings.strWeChatAppId, settings.strWeChatAppSecretSha256),
      m_uploads(stores.uploads), m_bodies(settings.nHttpBodyBudgetBytes)
{
}

// The servers go first, since the HTTPS one was given the TLS context and both call back into this
// object. Also runs when create() gives up halfway, with some of the pointers still null.
ApiServer::~ApiServer()
{
    m_pHttps.reset();
    m_pHttp.reset();
    if (m_pTls) SSL_CTX_free(m_pTls);
}

std::unique_ptr<ApiServer> ApiServer::create(event_base* base, ConnectionGate& gate,
                                             const std::string& bindAddress, int httpPort,
                                             int httpsPort, const std::string& dataDir,
                                             const ServerSettings& settings, Stores stores)
{
    std::unique_ptr<ApiServer> api(new ApiServer(settings, stores));
    api->m_pTls = TlsSetup::createServerContext(dataDir);
    if (!api->m_pTls) return nullptr;
    HttpServer::Limits limits;
    limits.nMaxBodyBytes = static_cast<size_t>(settings.nUploadLimitBytes);
    limits.nMaxHeaderBytes = static_cast<size_t>(settings.nHttpMaxHeaderBytes);
    limits.nMaxHeaders = settings.nHttpMaxHeaders;
    limits.nRequestTimeoutS = settings.nHttpRequestTimeoutS;
    limits.nLogIntervalS = settings.nLogRepeatIntervalS;
    limits.pBodies = &api->m_bodies;
    ApiServer* self = api.get();
    auto handler = [self](const HttpRequest& in, HttpReply& out) { self->handle(in, out); };
    auto check = [self](const HttpRequest& in, HttpReply& out) { return self->checkHead(in, out); };
    api->m_pHttp =
        HttpServer::create(base, gate, bindAddress, httpPort, nullptr, limits, handler, check);
    if (!api->m_pHttp) return nullptr;
    api->m_pHttps =
        HttpServer::create(base, gate, bindAddress, httpsPort, api->m_pTls, limits, handler, check);
    // Guest login and the game need only HTTP: without its port only the WeChat simulation goes.
    if (!api->m_pHttps)
        SLOG_WARN("the WeChat simulation is off: https port %d cannot be used", httpsPort);
    SLOG_INFO("API server on http port %d and https port %d (certificate %s)", api->httpPort(),
              api->httpsPort(), TlsSetup::certPath(dataDir).c_str());
    return api;
}

// The WeChat paths are answered over TLS only; over plain HTTP they fall through to the 404 like
// any unknown path.
void ApiServer::handle(const HttpRequest& request, HttpReply& reply)
{
    if (request.strPath == "/api" || request.strPath == "/api/") {
        reply.strBody = JsonText::compact(m_actions.handle(request));
    } else if (request.strPath == DefaultAvatar::kPath) {
        reply.strContentType = "image/png";
        reply.strBody = DefaultAvatar::png();
    } else if (request.strPath.rfind(kVoicePrefix, 0) == 0) {
        serveVoice(request, reply);
    } else if (request.bTls && WeChatStandIn::handles(request.strPath)) {
        reply.strBody = JsonText::compact(m_weChat.handle(request));
    } else {
        reply.nStatus = 404;
        reply.strContentType = "text/plain";
        reply.strBody = "not found\n";
    }
}

bool ApiServer::checkHead(const HttpRequest& request, HttpReply& reply)
{
    if (request.strPath != "/api" && request.strPath != "/api/") return true;
    Json::Value answer;
    if (m_actions.admits(request, answer)) return true;
    reply.strBody = JsonText::compact(answer);
    return false;
}

void ApiServer::serveVoice(const HttpRequest& request, HttpReply& reply)
{
    std::string file = request.strPath.substr(strlen(kVoicePrefix));
    // The lookup uses the part before the first dot: "abc.amr" and "abc" both look for "abc", and
    // the suffix in the path is not compared with the stored one.
    std::string name = file.substr(0, file.find('.'));
    std::vector<char> data;
    std::string suffix;
    if (!m_uploads.find(name, data, suffix)) {
        reply.nStatus = 404;
        reply.strContentType = "text/plain";
        reply.strBody = "not found\n";
        return;
    }
    reply.strContentType = "application/octet-stream";
    reply.strBody.assign(data.begin(), data.end());
}

} // namespace server
