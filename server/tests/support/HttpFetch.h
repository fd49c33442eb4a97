#pragma once
#include <json/json.h>
#include <string>

// Blocking HTTP(S) requests for tests, over libcurl with peer verification on.
class HttpFetch {
public:
    struct Result {
        bool bOk = false; // the transfer worked (any status)
        long nStatus = 0;
        std::string strBody;
        std::string strError;
    };
    static Result get(const std::string& url, const std::string& caFile = "");
    static Result post(const std::string& url, const std::string& body);
    // The client's URL form: base?ver=&action=&param=(styled JSON, encoded)&uid=&skey=; the
    // key is the client's placeholder until a login has handed out one.
    static std::string apiUrl(const std::string& base, const std::string& action,
                              const Json::Value& param, int uid,
                              const std::string& skey = "0000000000");
    static Json::Value json(const Result& result);
};
