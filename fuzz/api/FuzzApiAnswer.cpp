// Feeds the reading of API answers (every screen's answer goes through it) arbitrary bodies:
// no crash or exception, however deep or broken the text, and true only for an object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Http/GameHttpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string body(reinterpret_cast<const char*>(pData), nSize);
    Json::Value answer;
    if (GameHttpClient::parseAnswer(body, answer) != answer.isObject()) std::abort();
    return 0;
}
