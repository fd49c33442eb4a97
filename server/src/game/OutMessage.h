#pragma once
#include <json/json.h>
#include <string>

namespace server {

// A message on its way to one or more seats: its frame is written at the first send and the
// same bytes go to every further seat. It refers to msg, which must outlive it.
class OutMessage {
public:
    explicit OutMessage(const Json::Value& msg) : m_msg(msg) {}
    OutMessage(const OutMessage&) = delete;
    OutMessage& operator=(const OutMessage&) = delete;

    const Json::Value& json() const { return m_msg; }
    const std::string& frame() const;

private:
    const Json::Value& m_msg;
    mutable std::string m_strFrame;
};

} // namespace server
