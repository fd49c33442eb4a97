/*
 * Carries work between the main loop and a room loop, in batches both ways. post() gathers tasks
 * on the main loop until handOver() passes them to the shard; on the room loop, sendTo() and
 * answer() fill m_batch until onFlush() posts it back and deliver() replays it in order. While the
 * thread runs, m_vecPosts belongs to the main loop and m_batch to the room loop, and neither has a
 * lock.
 */
#include "game/LoopRooms.h"

#include "core/ServerLog.h"
#include "game/ClientConnection.h"
#include "store/Database.h"
#include "store/RankStore.h"
#include "store/UserStore.h"

#include <ctime>
#include <event2/event.h>

namespace server {

// Answers go out at the main loop's players' priority.
LoopRooms::LoopRooms(event_base* mainBase, MainLoopSide& main)
    : m_answers(mainBase, ClientConnection::kPriority), m_main(main)
{
}

std::unique_ptr<LoopRooms> LoopRooms::create(int index, event_base* mainBase,
                                             const std::string& store, int startTickets,
                                             MainLoopSide& main)
{
    std::unique_ptr<LoopRooms> rooms(new LoopRooms(mainBase, main));
    rooms->m_pDb = Database::open(store);
    if (!rooms->m_answers.valid() || !rooms->m_pDb) return nullptr;
    rooms->m_pUsers = std::make_unique<UserStore>(*rooms->m_pDb, startTickets);
    rooms->m_pRanks = RankStore::create(*rooms->m_pDb);
    rooms->m_pLoop = RoomLoop::create(index);
    if (!rooms->m_pRanks || !rooms->m_pLoop) {
        SLOG_ERROR("cannot start room loop %d", index);
        return nullptr;
    }
    // Each event lives on the loop whose batch it empties: m_pFlush on the room loop, m_pHandOver
    // on the main loop.
    rooms->m_pFlush = event_new(rooms->m_pLoop->base(), -1, 0, onFlush, rooms.get());
    rooms->m_pHandOver = event_new(mainBase, -1, 0, onHandOver, rooms.get());
    if (!rooms->m_pFlush || !rooms->m_pHandOver) return nullptr;
    event_priority_set(rooms->m_pFlush, RoomLoop::kRequestPriority);
    event_priority_set(rooms->m_pHandOver, ClientConnection::kPriority);
    rooms->m_pScheduler = std::make_unique<EventScheduler>(rooms->m_pLoop->base());
    rooms->m_pShard = std::make_unique<RoomShard>(*rooms, *rooms->m_pScheduler);
    return rooms;
}

LoopRooms::~LoopRooms()
{
    // The thread stops first, so that rooms, timers and events are not taken down while it still
    // uses them.
    stop();
    // Rooms cancel their timers on the loop's base, which goes last.
    m_pShard.reset();
    m_pScheduler.reset();
    if (m_pFlush) event_free(m_pFlush);
    if (m_pHandOver) event_free(m_pHandOver);
    m_pLoop.reset();
}

void LoopRooms::stop()
{
    if (!m_pLoop) return;
    handOver(); // what was posted runs before the loop stops
    m_pLoop->stop();
}

void LoopRooms::post(std::function<void(RoomShard&)> task)
{
    m_vecPosts.push_back(std::move(task));
    // The first task of a batch activates the event; handOver() empties the list, so the next post
    // does so again.
    if (m_vecPosts.size() == 1) event_active(m_pHandOver, EV_READ, 0);
}

void LoopRooms::onHandOver(int, short, void* self) { static_cast<LoopRooms*>(self)->handOver(); }

void LoopRooms::handOver()
{
    if (m_vecPosts.empty()) return;
    m_pLoop->post([this, batch = std::move(m_vecPosts)] {
        ROOM_LOOP_ASSERT(*m_pLoop);
        for (const auto& task : batch) task(*m_pShard);
    });
    // A moved-from vector has no promised content, and post() relies on the size starting from
    // zero.
    m_vecPosts.clear();
}

void LoopRooms::answer(LoopInbox::Task task)
{
    // deliver() takes an item with an empty task for a frame, so task must be callable.
    m_batch.vecItems.push_back({0, 0, 0, std::move(task)});
    added();
}

void LoopRooms::added()
{
    if (m_batch.vecItems.size() == 1) event_active(m_pFlush, EV_READ, 0);
}

void LoopRooms::onFlush(int, short, void* self)
{
    LoopRooms* rooms = static_cast<LoopRooms*>(self);
    // The shared pointer keeps frames and tasks from being copied whenever the std::function
    // around them is.
    auto batch = std::make_shared<Batch>(std::move(rooms->m_batch));
    rooms->m_batch = Batch();
    rooms->m_answers.post([batch, &main = rooms->m_main] { deliver(*batch, main); });
}

void LoopRooms::deliver(const Batch& batch, MainLoopSide& main)
{
    const std::string_view frames = batch.strFrames;
    for (const Batch::Item& item : batch.vecItems)
        if (item.task)
            item.task();
        else
            main.sendFrame(item.nUid, frames.substr(item.nOffset, item.nLength));
}

void LoopRooms::setOnline(int uid, bool online)
{
    // This loop keeps its own set, so isOnline() need not read the main loop's map from another
    // thread.
    if (online)
        m_setOnline.insert(uid);
    else
        m_setOnline.erase(uid);
}

void LoopRooms::sendTo(int uid, const OutMessage& msg)
{
    const std::string& frame = msg.frame();
    // Offsets are stored, not pointers, as the buffer may move while it grows. A 40-byte frame
    // followed by one of 25 gives offset 0, length 40, then offset 40, length 25.
    m_batch.vecItems.push_back({uid, m_batch.strFrames.size(), frame.size(), {}});
    m_batch.strFrames += frame;
    added();
}

int LoopRooms::ticketsOf(int uid)
{
    UserRecord user;
    return m_pUsers->find(uid, user) ? user.nRoomTicket : 0;
}

bool LoopRooms::chargeTickets(int uid, int n, const std::string& reason)
{
    return m_pUsers->charge(uid, n, reason);
}

void LoopRooms::onRoomEnded(int roomId)
{
    // takeEnded() runs here on the room loop; its result travels behind the frames the room has
    // already sent.
    answer([this, roomId, end = m_pShard->takeEnded(roomId)]() mutable {
        m_main.onLoopRoomEnded(roomId, std::move(end));
    });
}

void LoopRooms::onSeatTotal(int uid, int points)
{
    if (!m_pRanks->record(uid, points, time(nullptr)))
        SLOG_WARN("could not keep uid %d's room total %d for the leaderboard", uid, points);
}

} // namespace server
