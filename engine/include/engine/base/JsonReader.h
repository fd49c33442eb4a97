#pragma once

#include <json/value.h>

#include <memory>
#include <string>

namespace Json {
class CharReader;
}

namespace engine {

// The one way JSON text from outside (answers, messages, stored settings, files) is read.
// It never throws: text that is not JSON, or that nests deeper than kMaxDepth, is reported
// as a failure with a one-line reason. Comments are allowed, as in hand-edited files.
class JsonReader {
public:
    // Far below the depth at which the parser's recursion could exhaust a thread's stack.
    static constexpr int kMaxDepth = 100;

    JsonReader();
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // On failure out is left null and pError (when given) says why.
    bool parse(const char* pBegin, const char* pEnd, Json::Value& out,
               std::string* pError = nullptr);

private:
    std::unique_ptr<Json::CharReader> m_pReader;
};

// The same through a reader kept per thread.
bool parseJson(const std::string& strText, Json::Value& out, std::string* pError = nullptr);
bool parseJson(const char* pBegin, const char* pEnd, Json::Value& out,
               std::string* pError = nullptr);

} // namespace engine
