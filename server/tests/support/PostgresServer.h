#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>

typedef struct pg_conn PGconn;

// A PostgreSQL server of the tests' own: initdb into a temporary directory, postgres with its
// socket there (no TCP listener) on a free port number, and a database "tessaly" that trusts
// whoever reaches the socket. When the process runs as root, initdb and postgres (which refuse
// root) run as the "postgres" system user, owner of the directory. Stopped and removed when the
// process exits.
class PostgresServer {
public:
    // The server of this process, started on its first use (once: initdb is the slow part);
    // null where PostgreSQL is not installed or did not start, with why in reason. The server
    // stops when the thread of the first call ends: make it from the main thread.
    static PostgresServer* shared(std::string& reason);
    // Whether a PostgreSQL server is installed (the newest /usr/lib/postgresql/*/bin).
    static bool installed();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // A connection URI to the database whose search path is a new, empty schema; empty when it
    // cannot be made.
    std::string freshUri();
    // The URI of the database, in the public schema.
    std::string uri() const;
    int port() const { return m_nPort; }
    pid_t pid() const { return m_nPid; }

private:
    PostgresServer() = default;
    bool start(std::string& reason);
    bool waitUntilReady(std::string& reason);
    void stop();

    std::string m_strDir; // data/, run/ (the socket) and the logs
    int m_nPort = 0;
    pid_t m_nPid = -1;
    PGconn* m_pAdmin = nullptr;
    std::mutex m_mutex; // m_pAdmin, m_nSchemas
    int m_nSchemas = 0;
};
