/*
 * Packs frames and notices for a gateway's players into length-prefixed records that can be
 * appended to one another, and takes them apart again. For example kind F, uid 42 and the body
 * "hello" become "F42 5", a newline and "hello".
 */
#include "cluster/ClusterWire.h"

#include <cstdio>

namespace server {

std::string ClusterWire::toGateway(char kind, int uid, const std::string& body)
{
    std::string data(1, kind);
    data += std::to_string(uid) + " " + std::to_string(body.size()) + "\n";
    data += body;
    return data;
}

std::vector<ClusterWire::Record> ClusterWire::fromGateway(const std::string& data)
{
    std::vector<Record> vecRecords;
    size_t at = 0;
    while (at < data.size()) {
        const size_t newline = data.find('\n', at);
        if (newline == std::string::npos) break;
        Record record;
        record.cKind = data[at];
        unsigned long length = 0;
        // A length beyond the bytes left ends the parse and keeps the records before it.
        if (sscanf(data.substr(at + 1, newline - at - 1).c_str(), "%d %lu", &record.nUid,
                   &length) != 2 ||
            record.nUid <= 0 || length > data.size() - newline - 1)
            break;
        record.strBody = data.substr(newline + 1, length);
        vecRecords.push_back(std::move(record));
        at = newline + 1 + length;
    }
    return vecRecords;
}

} // namespace server
