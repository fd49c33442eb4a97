/*
 * Builds the API server's URLs from an action, a parameter text and the stored login values, and
 * sends them through the engine's client. requestByGet and requestByPost differ only in method and
 * body and both end in send. paramText and parseAnswer serve the caller before and after: one
 * makes the parameter text, the other reads the answer's body.
 */
#include "Http/GameHttpClient.h"

#include "Config/GameConfig.h"
#include "Utility/LogMask.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"

#include "engine/base/JsonReader.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/UserDefault.h"

#include "tessaly/BuildSettings.h"

#include <json/writer.h>

namespace {

std::string storedUid() { return engine::UserDefault::getInstance()->getStringForKey("uid", "0"); }

// Read again for each URL, so a newly stored key counts from the next request on; until one is
// stored, the build's own key is used.
std::string storedSkey()
{
    return engine::UserDefault::getInstance()->getStringForKey("skey", tessaly::kApiSkey);
}

// The key is an argument so that send can build the same URL for the log without the real one.
// Only param is encoded: action, uid and skey go in as they are and must hold no character with a
// meaning in a URL, such as &.
std::string urlWithKey(const std::string& action, const std::string& param, const std::string& skey)
{
    std::string rawParam = param, encoded;
    StringUtility::urlEncode(rawParam, encoded);
    const GameConfig* pConfig = GameConfig::getInstance();
    return pConfig->getHttpHost() + "?ver=" + pConfig->getHttpVer() + "&action=" + action +
        "&param=" + encoded + "&uid=" + storedUid() + "&skey=" + skey;
}

} // namespace

std::string GameHttpClient::paramText(const Json::Value& params)
{
    // Without this case a null value would be written as the text null rather than an empty
    // object.
    if (params.isNull() || (params.isObject() && params.empty())) return "{}";
    return Json::StyledWriter().write(params);
}

std::string GameHttpClient::buildUrl(const std::string& action, const std::string& param)
{
    return urlWithKey(action, param, storedSkey());
}

bool GameHttpClient::parseAnswer(const std::string& strBody, Json::Value& answer)
{
    // An array or a number parses well but is still refused. The reset then clears whatever the
    // parse left, so the caller never sees half an answer.
    if (engine::parseJson(strBody, answer) && answer.isObject()) return true;
    answer = Json::Value();
    return false;
}

void GameHttpClient::requestByGet(std::string action, std::string param, Callback callback)
{
    engine::HttpRequest request;
    request.setRequestType(engine::HttpRequest::Type::GET);
    send(request, action, param, std::move(callback));
}

void GameHttpClient::requestByPost(std::string action, std::string param, std::string& body,
                                   Callback callback)
{
    engine::HttpRequest request;
    request.setRequestType(engine::HttpRequest::Type::POST);
    // The size goes along with the pointer, so zero bytes inside a binary body do not cut it
    // short.
    request.setRequestData(body.data(), body.size());
    send(request, action, param, std::move(callback));
}

// The URL is built twice, with the stored key for the request and with *** for the log. Masking
// runs on the parameters before they are encoded, while their JSON is still plain text.
void GameHttpClient::send(engine::HttpRequest& request, const std::string& action,
                          const std::string& param, Callback callback)
{
    request.setUrl(buildUrl(action, param));
    request.setResponseCallback(std::move(callback));
    // The key is a credential of the API server, and the parameters may hold the device id,
    // the WeChat id or a token: the log shows where the request went, not them.
    TLOG_MESSAGE("New Http Request: %s",
                 urlWithKey(action, LogMask::secretsMasked(param), "***").c_str());
    engine::HttpClient::getInstance()->sendImmediate(request);
}
