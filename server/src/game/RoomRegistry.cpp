/*
 * Keeps the main loop's index of open rooms and seated players, and hands the work on a room to
 * the shard that runs it. A request consults the index, then becomes a task that runs at once or
 * is posted to the room's loop. As a posted task finishes later, the index is updated before
 * posting, and a refusal by the shard comes back through answer to undo it. When a room ends, its
 * entries go and its last messages are kept for players who missed them or may have lost them.
 */
#include "game/RoomRegistry.h"

#include "core/ServerLog.h"
#include "core/ServerOptions.h"
#include "core/ServerSettings.h"
#include "game/LobbyRules.h"
#include "game/LoopRooms.h"
#include "game/RoomHost.h"
#include "game/RoomMessages.h"

#include <algorithm>
#include <chrono>

namespace server {
RoomRegistry::RoomRegistry(const ServerOptions& options, const ServerSettings& settings,
                           RoomHost& host, Scheduler& scheduler)
    : m_options(options), m_settings(settings), m_host(host), m_rng(options.nSeed),
      m_inline(host, scheduler)
{
}

namespace {
constexpr int kFirstRoomId = 100000, kLastRoomId = 999999;
constexpr int kRandomTries = 16;

int64_t steadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

int RoomRegistry::newRoomId()
{
    // 999999 - 100000 + 1 = 900000 numbers, which bounds the open rooms even when nMaxRooms is
    // larger.
    const size_t numbers = kLastRoomId - kFirstRoomId + 1;
    if (m_setOpen.size() >= std::min(numbers, static_cast<size_t>(m_settings.nMaxRooms))) return 0;
    std::uniform_int_distribution<int> digits(kFirstRoomId, kLastRoomId);
    int id = digits(m_rng);
    // Up to 16 more guesses are drawn before the walk below, which goes on from 999999 to 100000.
    for (int i = 0; i < kRandomTries && m_setOpen.count(id); ++i) id = digits(m_rng);
    // Crowded: the next free number after the last guess; there is one, the count is below.
    while (m_setOpen.count(id)) id = id == kLastRoomId ? kFirstRoomId : id + 1;
    return id;
}

int RoomRegistry::roomOf(int uid) const
{
    auto it = m_mapRoomOfUid.find(uid);
    return it != m_mapRoomOfUid.end() && isOpen(it->second) ? it->second : 0;
}

int RoomRegistry::missedEndOf(int uid) const
{
    auto it = m_mapMissedEnd.find(uid);
    return it == m_mapMissedEnd.end() ? 0 : it->second.nRoomId;
}

// With an end of room 123456 kept, entering 123456 sends its messages and returns true; entering
// 200000 drops them and returns false. create passes 0, which matches no room id, so it only drops
// them.
bool RoomRegistry::sendMissedEnd(int uid, int roomId)
{
    m_mapSentEnd.erase(uid);
    auto it = m_mapMissedEnd.find(uid);
    if (it == m_mapMissedEnd.end()) return false;
    const bool bThisRoom = it->second.nRoomId == roomId;
    if (bThisRoom)
        for (const Json::Value& msg : it->second.vecMessages) m_host.sendTo(uid, OutMessage(msg));
    m_mapMissedEnd.erase(it);
    return bThisRoom;
}

// With 4 loops, room 100001 runs on loop 1. The result depends on the number of loops, so that
// must not change while rooms are open.
LoopRooms* RoomRegistry::loopOf(int roomId) const
{
    return m_vecLoops.empty() ? nullptr : m_vecLoops[size_t(roomId) % m_vecLoops.size()];
}

void RoomRegistry::onShard(int roomId, ShardTask task)
{
    if (LoopRooms* loop = loopOf(roomId))
        loop->post(std::move(task));
    else
        task(m_inline);
}

void RoomRegistry::answer(LoopRooms* loop, std::function<void()> task)
{
    if (loop)
        loop->answer(std::move(task));
    else
        task();
}

// Leaving the old room first keeps a uid in the set of one room only.
void RoomRegistry::index(int uid, int roomId)
{
    unindex(uid);
    m_mapRoomOfUid[uid] = roomId;
    m_mapUidsOfRoom[roomId].insert(uid);
}

void RoomRegistry::unindex(int uid)
{
    auto it = m_mapRoomOfUid.find(uid);
    if (it == m_mapRoomOfUid.end()) return;
    auto room = m_mapUidsOfRoom.find(it->second);
    if (room != m_mapUidsOfRoom.end() && room->second.erase(uid) && room->second.empty())
        m_mapUidsOfRoom.erase(room);
    m_mapRoomOfUid.erase(it);
}

void RoomRegistry::seatOnShard(int roomId, const Seat& who, ShardTask seat)
{
    index(who.nUid, roomId);
    LoopRooms* loop = loopOf(roomId);
    onShard(roomId, [loop, uid = who.nUid, seat = std::move(seat)](RoomShard& shard) {
        // Part of the same task as the seating, so no other task of the loop can run between the
        // two.
        if (loop) loop->setOnline(uid, true);
        seat(shard);
    });
}

void RoomRegistry::refuse(int uid, int roomId, const std::string& text)
{
    SLOG_WARN("uid %d refused (room %d): %s", uid, roomId, text.c_str());
    m_host.sendTo(uid, OutMessage(RoomMessages::refused(roomId, text)));
}

void RoomRegistry::create(const Seat& who, int boardChoose, int gameType)
{
    sendMissedEnd(who.nUid, 0);
    if (int current = roomOf(who.nUid)) {
        onShard(current, [uid = who.nUid, current](RoomShard& s) { s.snapshot(uid, current); });
        return;
    }
    const std::string why = LobbyRules::createRefusal(m_settings, boardChoose, gameType,
                                                      [&] { return m_host.ticketsOf(who.nUid); });
    if (!why.empty()) {
        refuse(who.nUid, 0, why);
        return;
    }
    const int roomId = newRoomId();
    if (roomId == 0) {
        SLOG_WARN("uid %d cannot create a room: %zu rooms open, no number free", who.nUid,
                  m_setOpen.size());
        refuse(who.nUid, 0, LobbyRules::kNoNumberFree);
        return;
    }
    Room::Config cfg = LobbyRules::config(m_options, who.nUid, boardChoose, gameType,
                                          m_settings.ticketsFor(boardChoose), m_rng());
    cfg.nRoomId = roomId;
    SLOG_INFO("uid %d creates room %d (%d rounds, game type %d)", who.nUid, roomId, boardChoose,
              gameType);
    // Taken before the shard has made the room, so that newRoomId cannot give the number out again
    // while the task is still queued.
    m_setOpen.insert(roomId);
    seatOnShard(roomId, who, [cfg, who](RoomShard& s) { s.create(cfg, who); });
}

void RoomRegistry::enter(const Seat& who, int roomId)
{
    if (sendMissedEnd(who.nUid, roomId)) return;
    int current = roomOf(who.nUid);
    // Without the test for 0, an unseated player asking for room 0 would count as already seated
    // there.
    if (current == roomId && current != 0) {
        onShard(current, [uid = who.nUid, current](RoomShard& s) { s.snapshot(uid, current); });
        return;
    }
    if (current != 0) {
        refuse(who.nUid, roomId, LobbyRules::seatedElsewhere(current));
        return;
    }
    if (!isOpen(roomId)) {
        refuse(who.nUid, roomId, LobbyRules::kNoSuchRoom);
        return;
    }
    LoopRooms* loop = loopOf(roomId);
    seatOnShard(roomId, who, [this, loop, who, roomId](RoomShard& s) {
        if (s.enter(who, roomId)) return;
        answer(loop, [this, uid = who.nUid, roomId] {
            // The answer may arrive after the room has ended and he has been indexed in another
            // one; only an entry that still names this room is undone.
            if (auto it = m_mapRoomOfUid.find(uid);
                it != m_mapRoomOfUid.end() && it->second == roomId)
                unindex(uid);
        });
    });
}

void RoomRegistry::request(int uid, int roomId, Json::Value msg)
{
    if (LoopRooms* loop = loopOf(roomId))
        loop->post(
            [uid, roomId, msg = std::move(msg)](RoomShard& s) { s.request(uid, roomId, msg); });
    else
        m_inline.request(uid, roomId, msg);
}

void RoomRegistry::onlineChanged(int uid, bool online)
{
    const int roomId = roomOf(uid);
    if (roomId == 0) {
        if (!online) takeLostEnd(uid, steadyNowMs());
        return;
    }
    LoopRooms* loop = loopOf(roomId);
    onShard(roomId, [loop, uid, online, roomId](RoomShard& s) {
        // The room's onlineChanged is not given the new value, so the loop's record has to be
        // updated before it.
        if (loop) loop->setOnline(uid, online);
        s.onlineChanged(uid, roomId);
    });
}

// Splits the players by what they saw. If 7, 8 and 9 sat here and 8 was absent, 8 gets a missed
// end at once, while 7 and 9 get a sent end that counts only if their connection closes within the
// window.
void RoomRegistry::ended(int roomId, RoomEnd end)
{
    for (int uid : end.vecAbsent) m_mapMissedEnd[uid] = MissedEnd{roomId, end.vecMessages};
    if (auto room = m_mapUidsOfRoom.find(roomId); room != m_mapUidsOfRoom.end()) {
        const int64_t nowMs = steadyNowMs();
        for (int uid : room->second) {
            m_mapRoomOfUid.erase(uid);
            if (std::find(end.vecAbsent.begin(), end.vecAbsent.end(), uid) == end.vecAbsent.end())
                keepSentEnd(uid, MissedEnd{roomId, end.vecMessages}, nowMs);
        }
        m_mapUidsOfRoom.erase(room);
    }
    m_setOpen.erase(roomId);
    SLOG_INFO("room %d closed; %zu rooms open", roomId, m_setOpen.size());
}

void RoomRegistry::keepSentEnd(int uid, const MissedEnd& end, int64_t nowMs)
{
    while (!m_queSentEnds.empty() && m_queSentEnds.front().first < nowMs - kLostEndWindowMs) {
        auto [nSentAtMs, nUid] = m_queSentEnds.front();
        auto it = m_mapSentEnd.find(nUid);
        // The queue may hold an older entry for a player with a newer end. If uid 7 was noted at
        // 1000 and 20000, the first entry expires at 31001, but the map holds 20000 and must stay.
        if (it != m_mapSentEnd.end() && it->second.nSentAtMs == nSentAtMs) m_mapSentEnd.erase(it);
        m_queSentEnds.pop_front();
    }
    m_mapSentEnd[uid] = SentEnd{end, nowMs};
    m_queSentEnds.emplace_back(nowMs, uid);
}

void RoomRegistry::takeLostEnd(int uid, int64_t nowMs)
{
    auto it = m_mapSentEnd.find(uid);
    if (it == m_mapSentEnd.end()) return;
    // An end sent exactly 30000 ms ago still counts. A missed end already on record is not
    // replaced. The queue entry stays behind and is dropped by a later keepSentEnd.
    if (nowMs - it->second.nSentAtMs <= kLostEndWindowMs && !m_mapMissedEnd.count(uid))
        m_mapMissedEnd[uid] = std::move(it->second.end);
    m_mapSentEnd.erase(it);
}

void RoomRegistry::closeIdle(int64_t nowMs, int64_t idleMs)
{
    if (m_vecLoops.empty()) m_inline.closeIdle(nowMs, idleMs);
    // The caller's nowMs travels with the task, so time spent in a loop's queue does not count as
    // idle time.
    for (LoopRooms* loop : m_vecLoops)
        loop->post([nowMs, idleMs](RoomShard& s) { s.closeIdle(nowMs, idleMs); });
}

} // namespace server
