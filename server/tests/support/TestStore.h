#pragma once
#include <ostream>
#include <string>

// The backends the store tests run on: every case on each.
enum class StoreBackend { Sqlite, Postgres };

// A fresh, empty store of one backend for one test: a SQLite file in a new temporary directory,
// or a new schema of the process's PostgreSQL server (PostgresServer). The directory goes at the
// end; schemas go with the server.
class TestStore {
public:
    explicit TestStore(StoreBackend backend);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    // False when the backend is not installed (why in skipReason(): the test skips) or did not
    // start (why in error(): the test fails).
    bool ok() const { return !m_strLocation.empty(); }
    const std::string& skipReason() const { return m_strSkipReason; }
    const std::string& error() const { return m_strError; }
    // For Database::open.
    const std::string& location() const { return m_strLocation; }
    // The SQLite file's directory (empty for PostgreSQL).
    const std::string& dir() const { return m_strDir; }

private:
    std::string m_strLocation;
    std::string m_strSkipReason;
    std::string m_strError;
    std::string m_strDir;
};

// Readable names of the backend parameter in the test names.
const char* storeBackendName(StoreBackend backend);
// ... and in GoogleTest's messages.
inline void PrintTo(StoreBackend backend, std::ostream* os) { *os << storeBackendName(backend); }
