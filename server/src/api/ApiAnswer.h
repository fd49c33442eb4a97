#pragma once
#include <json/json.h>
#include <string>

namespace server {

// The answer convention of every API action: "ret" 0 with "data", or "ret" 1 with "desc".
class ApiAnswer {
public:
    static Json::Value ok(const Json::Value& data);
    static Json::Value fail(const std::string& desc);
};

} // namespace server
