// Rooms no human is connected to are closed after the idle time, on a stepped clock, without a
// charge for an unfinished round; a create is refused with a text once no room number is free.
#include "ImmediateScheduler.h"
#include "core/ServerOptions.h"
#include "core/ServerSettings.h"
#include "game/RoomHost.h"
#include "game/RoomRegistry.h"
#include "wire/TcpMessageCodes.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Stands in for the server around the registry. Messages and charges are recorded for the tests to
// read, the `online` set decides who counts as connected, and a room's end is passed back to the
// registry.
class FakeHost : public server::RoomHost {
public:
    void sendTo(int uid, const server::OutMessage& msg) override
    {
        sent[uid].push_back(msg.json());
    }
    bool isOnline(int uid) const override { return online.count(uid) != 0; }
    int ticketsOf(int) override { return 100; }
    bool chargeTickets(int, int n, const std::string&) override
    {
        charged += n;
        return true;
    }
    void onRoomEnded(int roomId) override { registry->remove(roomId); }
    void onSeatTotal(int, int) override {}

    // Null until the fixture's constructor sets it. `onRoomEnded` dereferences it unchecked, so it
    // must be set before a room can end.
    server::RoomRegistry* registry = nullptr;
    std::set<int> online;
    std::map<int, std::vector<Json::Value>> sent;
    int charged = 0;
};

class IdleRooms : public ::testing::Test {
protected:
    static constexpr int64_t kIdleMs = 30 * 60 * 1000;

    // The registry needs the host and the host needs the registry, so the registry is built first
    // and the host's pointer is filled in here.
    IdleRooms() : registry(options, settings, host, scheduler)
    {
        host.registry = &registry;
        options.nBotDelayMs = 0;
        options.nFillBotsAfterS = 0;
    }
    server::Seat human(int uid)
    {
        server::Seat s;
        s.nUid = uid;
        s.strNickName = "p" + std::to_string(uid);
        // Seating a human also connects him. A test that wants him away must erase his uid
        // afterwards.
        host.online.insert(uid);
        return s;
    }
    // Seats uid in a new room that bots fill, readies it and lets the bots play until it is
    // the human's turn: a round is under way.
    int roomInARound(int uid)
    {
        registry.create(human(uid), 8, 1);
        scheduler.drain();
        int roomId = registry.roomOf(uid);
        Json::Value ready;
        ready["cmd"] = TcpCmd::REQ_READY;
        ready["roomid"] = roomId;
        registry.request(uid, roomId, ready);
        scheduler.drain();
        bool dealt = false;
        // Looks through everything the player was sent, since later messages may follow the start.
        // The check below is an EXPECT because gtest's ASSERT cannot be used in a function that
        // returns a value.
        for (const Json::Value& m : host.sent[uid]) dealt |= m["cmd"] == TcpCmd::SRV_GAME_START;
        EXPECT_TRUE(dealt) << "the round has started";
        return roomId;
    }

    server::ServerOptions options;
    server::ServerSettings settings = server::ServerSettings::defaults();
    FakeHost host;
    ImmediateScheduler scheduler;
    // Declared last, so the objects handed to its constructor exist before it and are destroyed
    // after it.
    server::RoomRegistry registry;
};

// The clock is just the first argument of `closeIdle`. Room `left` is seen empty at 0, is still
// open at 1,799,999 ms and is closed at 1,800,000 ms.
TEST_F(IdleRooms, ARoomWithoutAConnectedHumanClosesAfterTheIdleTimeWithoutACharge)
{
    int kept = roomInARound(1), left = roomInARound(2);
    ASSERT_NE(left, 0);
    host.online.erase(2);
    registry.closeIdle(0, kIdleMs);
    registry.closeIdle(kIdleMs - 1, kIdleMs);
    scheduler.drain();
    EXPECT_TRUE(registry.isOpen(left)) << "not idle long enough yet";
    registry.closeIdle(kIdleMs, kIdleMs);
    scheduler.drain();
    EXPECT_FALSE(registry.isOpen(left));
    EXPECT_EQ(registry.roomOf(2), 0);
    EXPECT_TRUE(registry.isOpen(kept)) << "its human is connected";
    EXPECT_EQ(host.charged, 0) << "no round was finished";
    EXPECT_EQ(registry.openRooms(), 1u);
}

// The player is away at 0, back at 900,000 ms and away again at 1,800,000 ms. At 2,700,000 ms only
// 900,000 ms have passed since then, so the room stays. Counted from 0 it would have been closed.
TEST_F(IdleRooms, AHumanComingBackStartsTheIdleTimeAgain)
{
    int roomId = roomInARound(1);
    host.online.erase(1);
    registry.closeIdle(0, kIdleMs);
    host.online.insert(1);
    registry.closeIdle(kIdleMs / 2, kIdleMs);
    host.online.erase(1);
    registry.closeIdle(kIdleMs, kIdleMs);
    registry.closeIdle(kIdleMs + kIdleMs / 2, kIdleMs);
    scheduler.drain();
    EXPECT_TRUE(registry.isOpen(roomId));
}

TEST_F(IdleRooms, ACreateBeyondTheLastFreeNumberIsRefusedWithAText)
{
    // Set after the registry was built, so the test relies on the registry going by the current
    // value when a room is created.
    settings.nMaxRooms = 3;
    for (int uid = 1; uid <= 3; ++uid) registry.create(human(uid), 8, 1);
    registry.create(human(4), 8, 1);
    EXPECT_EQ(registry.openRooms(), 3u);
    EXPECT_EQ(registry.roomOf(4), 0);
    // An ASSERT, because `back()` on an empty vector is undefined.
    ASSERT_FALSE(host.sent[4].empty());
    const Json::Value& refusal = host.sent[4].back();
    EXPECT_EQ(refusal["cmd"].asInt(), TcpCmd::SRV_BACK_TO_HALL);
    EXPECT_FALSE(refusal["err_msg"].asString().empty());
}

} // namespace
