// A ticket balance and its ledger agree whenever the process dies: a child process charges and
// credits without a pause and is killed (SIGKILL) at a different moment in each case; the
// database it leaves (a SQLite file, or a PostgreSQL database whose connection dies) must hold, for every user, a balance equal to the sum of his ledger.
#include "TestStore.h"
#include "store/Database.h"
#include "store/Statement.h"
#include "store/UserStore.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

[[noreturn]] void chargeForever(const std::string& path, int ready)
{
    auto db = server::Database::open(path);
    server::UserStore users(*db, 5);
    server::UserRecord user;
    if (!db || !users.loginByDevice("payer", "127.0.0.1", user)) _exit(1);
    for (bool told = false;;) {
        if (!users.charge(user.nUid, 2, "room")) users.credit(user.nUid, 10, "pay");
        if (!told) told = write(ready, "r", 1) == 1;
    }
}

class KilledMidCharge : public ::testing::TestWithParam<std::tuple<StoreBackend, int>> {};

TEST_P(KilledMidCharge, LeavesTheBalanceEqualToItsLedger)
{
    TestStore store(std::get<0>(GetParam()));
    if (!store.skipReason().empty()) GTEST_SKIP() << store.skipReason();
    ASSERT_TRUE(store.ok()) << store.error();
    const std::string& path = store.location();
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    if (child == 0) chargeForever(path, pipeFds[1]);
    char byte = 0;
    ASSERT_EQ(read(pipeFds[0], &byte, 1), 1);
    usleep(static_cast<useconds_t>(std::get<1>(GetParam())));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeFds[0]);
    close(pipeFds[1]);
    {
        auto db = server::Database::open(path);
        ASSERT_TRUE(db);
        server::Statement st(*db,
                             "SELECT u.uid, u.room_ticket, COALESCE(SUM(l.delta), 0) FROM users u "
                             "LEFT JOIN ticket_log l ON l.uid = u.uid GROUP BY u.uid");
        int users = 0;
        while (st.step()) {
            ++users;
            EXPECT_EQ(st.columnInt(1), st.columnInt(2)) << "uid " << st.columnInt(0);
        }
        EXPECT_EQ(users, 1);
    }
}

// Microseconds after the first charge: each kill lands elsewhere in the loop.
INSTANTIATE_TEST_SUITE_P(
    Moments, KilledMidCharge,
    ::testing::Combine(::testing::Values(StoreBackend::Sqlite, StoreBackend::Postgres),
                       ::testing::Values(0, 7, 31, 113, 277, 1009, 2203, 4999, 10007, 30011)),
    [](const ::testing::TestParamInfo<KilledMidCharge::ParamType>& info) {
        return std::string(storeBackendName(std::get<0>(info.param))) + "_" +
            std::to_string(std::get<1>(info.param));
    });

} // namespace
