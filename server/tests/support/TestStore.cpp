/*
 * Prepares the location string a store test opens, and records why when there is none. SQLite gets
 * a path inside a new directory that the destructor removes; PostgreSQL gets a schema URI from the
 * process-wide server.
 */
#include "TestStore.h"

#include "PostgresServer.h"

#include <cstdlib>
#include <filesystem>

TestStore::TestStore(StoreBackend backend)
{
    if (backend == StoreBackend::Sqlite) {
        // A writable array is needed because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/tessaly-store-XXXXXX";
        if (mkdtemp(pattern)) {
            m_strDir = pattern;
            m_strLocation = "sqlite:" + m_strDir + "/tessaly.db";
        }
        return;
    }
    if (!PostgresServer::installed()) {
        m_strSkipReason = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/postgres)";
        return;
    }
    PostgresServer* server = PostgresServer::shared(m_strError);
    if (server) m_strLocation = server->freshUri();
    // Set only if the server runs; otherwise shared() has been given m_strError for its reason.
    if (server && m_strLocation.empty()) m_strError = "cannot make a fresh schema";
}

TestStore::~TestStore()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    if (!m_strDir.empty()) std::filesystem::remove_all(m_strDir, error);
}

const char* storeBackendName(StoreBackend backend)
{
    return backend == StoreBackend::Sqlite ? "Sqlite" : "Postgres";
}
