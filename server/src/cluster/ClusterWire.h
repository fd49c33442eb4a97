#pragma once
#include "game/Seat.h"

#include <json/json.h>
#include <string>

namespace server {

// What gateways and workers send each other. Towards a worker: JSON objects {"op", ...} on a
// room's subject or the workers' queue. Towards a gateway: one byte of kind, the uid in
// decimal, a newline, and for a frame its bytes as the client gets them.
class ClusterWire {
public:
    static constexpr char kFrame = 'F';
    static constexpr char kTakenOver = 'K';

    static Json::Value seatJson(const Seat& who);
    // False on a malformed seat (no uid).
    static bool seatFrom(const Json::Value& json, Seat& out);

    static std::string toGateway(char kind, int uid, const std::string& body = "");
    // False when data is not a gateway message.
    static bool fromGateway(const std::string& data, char& kind, int& uid, std::string& body);
};

} // namespace server
