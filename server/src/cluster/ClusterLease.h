#pragma once

namespace server {

// How long a worker's hold on a room lasts without renewal, and how often it renews: a killed
// worker's rooms are free to take over within kLeaseMs; a live one renews three times first.
struct ClusterLease {
    static constexpr int kLeaseMs = 2000;
    static constexpr int kRenewEveryMs = 500;
    // How often a gateway looks for rooms of its players whose lease has lapsed.
    static constexpr int kGatewayCheckMs = 250;
};

} // namespace server
