// Voice clips older than the keeping time are deleted before a new one is stored, which frees
// their share of the quota; the quota counts what a clip really costs the database.
#include "store/UploadStore.h"
#include "StoreTest.h"
#include "store/Database.h"
#include "store/Statement.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using UploadStoreTest = StoreTest;

TEST_P(UploadStoreTest, ClipsPastTheKeepingTimeExpireAndFreeTheirQuota)
{
    const int64_t row = server::UploadStore::kRowCostBytes;
    server::UploadStore uploads(*m_pDb, {100 + row, 1000, 7});
    server::Statement old(*m_pDb,
                          "INSERT INTO uploads (name, uid, roomid, suffix, data, created_at) "
                          "VALUES ('old', 1, 0, 'amr', ?, 0)");
    old.bindBlob(1, std::vector<char>(90, 'o'));
    ASSERT_TRUE(old.run());
    std::string name;
    EXPECT_EQ(uploads.add(1, 0, "amr", std::vector<char>(60, 'v'), name),
              server::UploadStore::Add::Stored);
    std::vector<char> data;
    std::string suffix;
    EXPECT_FALSE(uploads.find("old", data, suffix));
    ASSERT_TRUE(uploads.find(name, data, suffix));
    EXPECT_EQ(data.size(), 60u);
    EXPECT_EQ(uploads.add(1, 0, "amr", std::vector<char>(60, 'v'), name),
              server::UploadStore::Add::UserQuotaFull)
        << "a fresh clip stays";
}

STORE_TEST_BACKENDS(UploadStoreTest);

struct ClipFlood {
    size_t nClipBytes;
    int64_t nQuotaBytes;
};

class SmallClips : public ::testing::TestWithParam<ClipFlood> {};

// Clips of a few bytes each: the database file may grow by the quota, not by many times it.
TEST_P(SmallClips, FillTheQuotaWithTheirRealCost)
{
    char pattern[] = "/tmp/tessaly-uploads-XXXXXX";
    std::string dir = mkdtemp(pattern);
    {
        auto db = server::Database::open(dir + "/tessaly.db");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        auto before = std::filesystem::file_size(dir + "/tessaly.db");
        server::UploadStore uploads(*db, {GetParam().nQuotaBytes, 1ll << 40, 7});
        std::string name;
        int stored = 0;
        while (uploads.add(7, 0, "amr", std::vector<char>(GetParam().nClipBytes, 'v'), name) ==
               server::UploadStore::Add::Stored)
            ++stored;
        ASSERT_TRUE(db->exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        auto grown = std::filesystem::file_size(dir + "/tessaly.db") - before;
        EXPECT_GT(stored, 0);
        // Pages are never filled to the byte: a quarter more, but never many times the quota.
        EXPECT_LE(int64_t(grown), GetParam().nQuotaBytes * 5 / 4 + 16 * 1024) << stored << " clips";
        EXPECT_EQ(uploads.add(8, 0, "amr", std::vector<char>(1, 'v'), name),
                  server::UploadStore::Add::Stored)
            << "another user's quota is his own";
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallClips,
                         ::testing::Values(ClipFlood{1, 64 * 1024}, ClipFlood{16, 64 * 1024},
                                           ClipFlood{1000, 256 * 1024}));

} // namespace
