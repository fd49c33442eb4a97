/*
 * Builds the answer envelope: success and failure carry the same three fields, so a client can
 * read them without testing which exist.
 */
#include "api/ApiAnswer.h"

namespace server {

Json::Value ApiAnswer::ok(const Json::Value& data)
{
    Json::Value answer;
    answer["ret"] = 0;
    answer["desc"] = "";
    // Null data becomes {}, keeping "data" an object.
    answer["data"] = data.isNull() ? Json::Value(Json::objectValue) : data;
    return answer;
}

Json::Value ApiAnswer::fail(const std::string& desc)
{
    Json::Value answer;
    answer["ret"] = 1;
    answer["desc"] = desc;
    answer["data"] = Json::Value(Json::objectValue);
    return answer;
}

} // namespace server
