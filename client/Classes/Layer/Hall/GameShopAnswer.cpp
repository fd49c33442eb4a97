/*
 * Reduces an HTTP response to a parsed object and one flag, which isOk() and failureText() then
 * read.
 */
#include "Layer/Hall/GameShopAnswer.h"

#include "Utility/LogMask.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"
#include "Utility/TextCut.h"
#include "engine/base/JsonReader.h"
#include "engine/net/HttpResponse.h"

namespace {

// "网络错误，请检查你的网络设置！", stored GBK-encoded.
constexpr const char* kNetworkErrorText =
    "\xCD\xF8\xC2\xE7\xB4\xED\xCE\xF3\xA3\xAC\xC7\xEB\xBC\xEC\xB2\xE9\xC4\xE3\xB5\xC4\xCD\xF8"
    "\xC2\xE7\xC9\xE8\xD6\xC3\xA3\xA1";

} // namespace

GameShopAnswer::GameShopAnswer(engine::HttpResponse* pResponse)
{
    const bool bReceived = pResponse != nullptr && pResponse->isSucceed();
    // A null response gives an empty text and a failed one its error buffer, so the log line below
    // has something valid to print in each case.
    const std::string strBody = pResponse == nullptr ? std::string()
        : bReceived                                  ? pResponse->getResponseDataString()
                                                     : std::string(pResponse->getErrorBuffer());
    TLOG_MESSAGE("Http Response:%s", LogMask::secretsMasked(strBody).c_str());
    // The isObject() test matters because JsonCpp rejects a lookup by name, such as "ret", on an
    // array or a number.
    m_bParsed = bReceived && engine::parseJson(strBody, m_answer) && m_answer.isObject();
}

std::string GameShopAnswer::failureText() const
{
    if (m_bParsed && m_answer["desc"].isString())
        return TextCut::notice(m_answer["desc"].asString());
    return StringUtility::GB2312ToUtf8(kNetworkErrorText);
}
