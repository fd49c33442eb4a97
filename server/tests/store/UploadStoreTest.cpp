// Voice clips older than the keeping time are deleted before a new one is stored, which frees
// their share of the quota.
#include "store/UploadStore.h"
#include "store/Database.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(UploadStore, ClipsPastTheKeepingTimeExpireAndFreeTheirQuota)
{
    // mkdtemp writes the final name over the Xs, so the pattern must be a writable array.
    char pattern[] = "/tmp/tessaly-uploads-XXXXXX";
    std::string dir = mkdtemp(pattern);
    {
        // The inner scope closes the database before its directory is removed.
        auto db = server::Database::open(dir + "/tessaly.db");
        ASSERT_TRUE(db);
        server::UploadStore uploads(*db, {100, 1000, 7});
        // Inserted directly so that created_at can be 0, long past the keeping time. Its 90 bytes
        // plus the 60 added next would exceed the user's 100, so that add succeeds only if this
        // row is gone.
        ASSERT_TRUE(db->exec("INSERT INTO uploads (name, uid, roomid, suffix, data, created_at) "
                             "VALUES ('old', 1, 0, 'amr', zeroblob(90), 0)"));
        std::string name;
        EXPECT_EQ(uploads.add(1, 0, "amr", std::vector<char>(60, 'v'), name),
                  server::UploadStore::Add::Stored);
        std::vector<char> data;
        std::string suffix;
        EXPECT_FALSE(uploads.find("old", data, suffix));
        ASSERT_TRUE(uploads.find(name, data, suffix));
        EXPECT_EQ(data.size(), 60u);
        // Now 60 + 60 = 120 exceeds 100, and the stored clip is too new to expire.
        EXPECT_EQ(uploads.add(1, 0, "amr", std::vector<char>(60, 'v'), name),
                  server::UploadStore::Add::UserQuotaFull)
            << "a fresh clip stays";
    }
    std::filesystem::remove_all(dir);
}

} // namespace
