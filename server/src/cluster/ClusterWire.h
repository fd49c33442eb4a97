#pragma once
#include <json/json.h>
#include <string>
#include <vector>

namespace server {

// What gateways and workers send each other. Towards a worker: JSON objects {"op", ...} on a
// room's subject or the workers' queue. Towards a gateway: records of one byte of kind, the uid
// and the body's length in decimal, a newline, and the body (for a frame its bytes as the
// client gets them); a worker sends everything one event of a room says to one gateway as one
// message, so that its frames reach each client together, as from the all-in-one server.
class ClusterWire {
public:
    static constexpr char kFrame = 'F';
    static constexpr char kTakenOver = 'K';

    struct Record {
        char cKind = 0;
        int nUid = 0;
        std::string strBody;
    };
    // One record, to be sent alone or appended to others.
    static std::string toGateway(char kind, int uid, const std::string& body = "");
    // The records of a message up to the first malformed one.
    static std::vector<Record> fromGateway(const std::string& data);
};

} // namespace server
