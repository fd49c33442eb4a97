// Requests to the API server, all in one URL form:
// base?ver=V&action=A&param=<URL-encoded JSON>&uid=U&skey=K. Answers come back on the main
// thread as the engine's response; their body is {"ret", "desc", "data"}.
#pragma once

#include "engine/net/HttpRequest.h"

#include <json/value.h>

#include <string>

class GameHttpClient {
public:
    using Callback = engine::HttpResponseCallback;

    static void requestByGet(std::string action, std::string param, Callback callback);
    // The parameters stay in the URL; body goes out as raw bytes.
    static void requestByPost(std::string action, std::string param, std::string& body,
                              Callback callback);

    // The parameter text of params: the styled writer's form, or {} for no parameters.
    static std::string paramText(const Json::Value& params);
    static std::string buildUrl(const std::string& action, const std::string& param);
    // Reads an answer body: true only for a JSON object. Text that is not JSON, nests too
    // deep or is another value gives false and a null answer, never an exception.
    static bool parseAnswer(const std::string& strBody, Json::Value& answer);

private:
    static void send(engine::HttpRequest& request, const std::string& action,
                     const std::string& param, Callback callback);
};
