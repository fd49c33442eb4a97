#pragma once
#include "game/EventScheduler.h"
#include "game/LoopInbox.h"
#include "game/RoomHost.h"
#include "game/RoomLoop.h"
#include "game/RoomShard.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Database;
class UserStore;
class RankStore;

// What the rooms of a room loop reach on the main loop.
class MainLoopSide {
public:
    virtual ~MainLoopSide() = default;
    virtual void sendFrame(int uid, std::string_view frame) = 0;
    virtual void onLoopRoomEnded(int roomId, RoomEnd end) = 0;
};

// One room loop and everything its rooms use there: its thread and event base, its own database
// connection with the stores on it, the timers of its rooms, and which of its players are
// connected (pushed by the main loop). Messages to players and room ends go back
// to the main loop through one hand-over queue, one batch per event of the room loop; the main
// loop posts to the room loop through another.
class LoopRooms : public RoomHost {
public:
    // Null when the loop or its database connection cannot be made (logged).
    static std::unique_ptr<LoopRooms> create(int index, event_base* mainBase,
                                             const std::string& store, int startTickets,
                                             MainLoopSide& main);
    ~LoopRooms() override;

    // From the main loop: task runs on this loop with its shard. The tasks of one turn of the
    // main loop are handed over together at its end (one wake-up of this loop for all).
    void post(std::function<void(RoomShard&)> task);
    // On this loop: task runs on the main loop, with every other answer of the current event
    // (a room's messages and the index change they go with are seen there at once).
    void answer(LoopInbox::Task task);
    // On this loop.
    void setOnline(int uid, bool online);
    // Stops the thread (at shutdown); rooms are dropped afterwards on the calling thread.
    void stop();

    // RoomHost, on this loop
    void sendTo(int uid, const OutMessage& msg) override;
    bool isOnline(int uid) const override { return m_setOnline.count(uid) != 0; }
    int ticketsOf(int uid) override;
    bool chargeTickets(int uid, int n, const std::string& reason) override;
    void onRoomEnded(int roomId) override;
    void onSeatTotal(int uid, int points) override;

private:
    // The answers of one event: frames back to back in one buffer (one allocation for all of
    // them), and the other tasks in their place between the frames.
    struct Batch {
        struct Item {
            int nUid = 0; // a frame for this uid, or task
            std::size_t nOffset = 0;
            std::size_t nLength = 0;
            LoopInbox::Task task;
        };
        std::string strFrames;
        std::vector<Item> vecItems;
    };

    LoopRooms(event_base* mainBase, MainLoopSide& main);
    static void onFlush(int, short, void* self);
    void added(); // an item joined the batch
    static void deliver(const Batch& batch, MainLoopSide& main);
    static void onHandOver(int, short, void* self);
    void handOver(); // on the main loop: the tasks posted in its turn

    LoopInbox m_answers; // on the main loop
    MainLoopSide& m_main;
    std::unique_ptr<RoomLoop> m_pLoop;
    std::unique_ptr<Database> m_pDb;
    std::unique_ptr<UserStore> m_pUsers;
    std::unique_ptr<RankStore> m_pRanks;
    std::unique_ptr<EventScheduler> m_pScheduler;
    std::unique_ptr<RoomShard> m_pShard;
    std::set<int> m_setOnline;
    Batch m_batch;             // of the current event, not yet posted
    event* m_pFlush = nullptr; // posts them, before bot moves and time-outs
    std::vector<std::function<void(RoomShard&)>> m_vecPosts; // on the main loop, not yet handed
    event* m_pHandOver = nullptr; // on the main loop: hands m_vecPosts over
};

} // namespace server
