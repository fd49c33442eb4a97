/*
 * Makes one blocking libcurl transfer per call and builds the API's request URLs. Both get and
 * post go through perform, which gathers the reply in a Result; json then parses that Result's
 * body.
 */
#include "HttpFetch.h"

#include "core/JsonText.h"

#include <curl/curl.h>

namespace {
// libcurl may call this many times for one reply, so it appends. Returning anything but the full
// byte count would abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* out)
{
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

HttpFetch::Result perform(const std::string& url, const std::string* body,
                          const std::string& caFile)
{
    HttpFetch::Result r;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.strBody);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Lets a server certificate signed by a test's own CA pass verification.
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    if (body) {
        // Setting the fields makes the request a POST. libcurl keeps only the pointer, so the body
        // must outlive the transfer; the explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    CURLcode rc = curl_easy_perform(curl);
    // An HTTP error such as 404 still counts as a completed transfer, so callers check nStatus
    // too.
    r.bOk = rc == CURLE_OK;
    if (!r.bOk) r.strError = curl_easy_strerror(rc);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.nStatus);
    curl_easy_cleanup(curl);
    return r;
}
} // namespace

HttpFetch::Result HttpFetch::get(const std::string& url, const std::string& caFile)
{
    return perform(url, nullptr, caFile);
}

HttpFetch::Result HttpFetch::post(const std::string& url, const std::string& body)
{
    return perform(url, &body, "");
}

std::string HttpFetch::apiUrl(const std::string& base, const std::string& action,
                              const Json::Value& param, int uid, const std::string& skey)
{
    std::string text = param.isNull() ? "{}" : Json::StyledWriter().write(param);
    std::string encoded;
    static const char hex[] = "0123456789ABCDEF";
    // Unsigned, so that bytes above 127 are valid for isalnum and index the hex table correctly.
    // For example '{' is 0x7B and becomes %7B.
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            encoded += static_cast<char>(c);
        else if (c == ' ')
            encoded += '+';
        else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return base + "?ver=1.0&action=" + action + "&param=" + encoded +
        "&uid=" + std::to_string(uid) + "&skey=" + skey;
}

Json::Value HttpFetch::json(const Result& result)
{
    Json::Value v;
    server::JsonText::parseObject(result.strBody, v);
    return v;
}
