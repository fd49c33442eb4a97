/*
 * Parses JSON text with JsonCpp through a reader that is built once and reused, with nesting
 * limited to kMaxDepth. The parseJson() functions use one reader per thread and so need no lock.
 * On failure the output becomes a null value and the error, if asked for, is put on a single line.
 */
#include "engine/base/JsonReader.h"

#include <json/reader.h>

#include <exception>

namespace engine {

namespace {

// The parser's messages span lines; a log line wants one.
std::string oneLine(std::string strText)
{
    while (!strText.empty() && (strText.back() == '\n' || strText.back() == ' '))
        strText.pop_back();
    for (char& c : strText) c = c == '\n' ? ' ' : c;
    return strText;
}

} // namespace

JsonReader::JsonReader()
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxDepth;
    m_pReader.reset(builder.newCharReader());
}

JsonReader::~JsonReader() = default;

bool JsonReader::parse(const char* pBegin, const char* pEnd, Json::Value& out, std::string* pError)
{
    std::string strErrors;
    bool bParsed = false;
    try {
        bParsed = m_pReader->parse(pBegin, pEnd, &out, &strErrors);
    } catch (const std::exception&) {
        // The parser reports only its depth limit by an exception.
        strErrors = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    }
    // The parser may have filled out in part before it failed; callers must not see that
    // half-built value.
    if (!bParsed) out = Json::Value();
    // On success *pError is left untouched, so the return value is what tells the outcome.
    if (!bParsed && pError != nullptr) *pError = oneLine(strErrors);
    return bParsed;
}

bool parseJson(const char* pBegin, const char* pEnd, Json::Value& out, std::string* pError)
{
    thread_local JsonReader t_reader;
    return t_reader.parse(pBegin, pEnd, out, pError);
}

bool parseJson(const std::string& strText, Json::Value& out, std::string* pError)
{
    return parseJson(strText.data(), strText.data() + strText.size(), out, pError);
}

} // namespace engine
