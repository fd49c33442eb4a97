#pragma once
// The store tests' fixture: each case runs on a fresh SQLite file and on a fresh PostgreSQL
// schema (skipped, with the reason, where PostgreSQL is not installed).
#include "TestStore.h"
#include "store/Database.h"

#include <gtest/gtest.h>
#include <memory>

class StoreTest : public ::testing::TestWithParam<StoreBackend> {
protected:
    void SetUp() override
    {
        m_pStore = std::make_unique<TestStore>(GetParam());
        if (!m_pStore->skipReason().empty()) GTEST_SKIP() << m_pStore->skipReason();
        ASSERT_TRUE(m_pStore->ok()) << m_pStore->error();
        m_pDb = server::Database::open(m_pStore->location());
        ASSERT_TRUE(m_pDb);
    }
    void TearDown() override
    {
        m_pDb.reset();
        m_pStore.reset();
    }
    // Another connection to the same store.
    std::unique_ptr<server::Database> connect() const
    {
        return server::Database::open(m_pStore->location());
    }
    int64_t queryInt(const char* sql);

    std::unique_ptr<TestStore> m_pStore;
    std::unique_ptr<server::Database> m_pDb;
};

inline std::string backendName(const ::testing::TestParamInfo<StoreBackend>& info)
{
    return storeBackendName(info.param);
}

#define STORE_TEST_BACKENDS(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(StoreBackend::Sqlite, StoreBackend::Postgres),      \
                             backendName)
