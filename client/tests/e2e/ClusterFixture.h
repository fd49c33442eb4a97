// The back end as a cluster for the end-to-end tests: scripts/cluster started in a folder of the
// test (NATS, Redis, PostgreSQL, two gateways, three workers), what it printed, and the means
// to kill and replace its pieces and to read its shared state.
#pragma once

#include "ProcessFixture.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

class LocalCluster {
public:
    // The services the cluster needs that this machine lacks ("" when none): a test skips then.
    static std::string missingServices();

    // scripts/cluster start strDir/cluster with vecOptions for every gateway and worker.
    LocalCluster(const std::string& strDir, const std::vector<std::string>& vecOptions);
    ~LocalCluster(); // scripts/cluster stop
    LocalCluster(const LocalCluster&) = delete;
    LocalCluster& operator=(const LocalCluster&) = delete;

    // False (with what the script said in strLog) when it did not start.
    bool running(std::string& strLog) const;
    const std::vector<ServerPorts>& gateways() const { return m_vecGateways; }
    const std::vector<pid_t>& gatewayPids() const { return m_vecGatewayPids; }
    // The pid of the worker that holds the room's lease now; 0 when none does.
    pid_t ownerOf(int nRoomId) const;
    // One more gateway on these ports (in place of a lost one); false when it did not answer.
    bool startGateway(const ServerPorts& ports);
    // What redis-cli prints for one command against the cluster's Redis.
    std::string redis(const std::string& strCommand) const;
    // What psql prints for one query against the cluster's database (unaligned, no headers).
    std::string query(const std::string& strSql) const;
    const std::string& dir() const { return m_strDir; }

private:
    std::string m_strDir;
    std::string m_strOutput;
    bool m_bStarted = false;
    int m_nRedisPort = 0;
    int m_nPostgresPort = 0;
    std::vector<ServerPorts> m_vecGateways;
    std::vector<pid_t> m_vecGatewayPids;
};

} // namespace e2e
