#pragma once
#include "game/Room.h"
#include "game/RoomFront.h"
#include "game/RoomShard.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace server {

struct ServerOptions;
struct ServerSettings;
class RoomHost;
class Scheduler;
class LoopRooms;

// The index of every open room by its six-digit id and the room each player sits in, on the
// main loop. The rooms themselves run in shards: on this loop (no room loops), or on room loop
// roomId % N, which are handed the work and answer through their queues.
class RoomRegistry : public RoomFront {
public:
    RoomRegistry(const ServerOptions& options, const ServerSettings& settings, RoomHost& host,
                 Scheduler& scheduler);

    // From now on new rooms run on these loops (none: on this one); before the first room.
    void useLoops(std::vector<LoopRooms*> vecLoops) { m_vecLoops = std::move(vecLoops); }

    // RoomFront
    void create(const Seat& who, int boardChoose, int gameType) override;
    void enter(const Seat& who, int roomId) override;
    int roomOf(int uid) const override;
    int missedEndOf(int uid) const override;
    bool isOpen(int roomId) const override { return m_setOpen.count(roomId) != 0; }
    void request(int uid, int roomId, Json::Value msg) override;
    void onlineChanged(int uid, bool online) override;
    void closeIdle(int64_t nowMs, int64_t idleMs) override;
    // A room of this loop's shard ended (its host's onRoomEnded).
    void remove(int roomId) { ended(roomId, m_inline.takeEnded(roomId)); }
    // A room ended: it leaves the index, and its end is kept for the absent.
    void ended(int roomId, RoomEnd end);
    size_t openRooms() const { return m_setOpen.size(); }

private:
    using ShardTask = std::function<void(RoomShard&)>;
    // A free six-digit id; 0 when the cap of open rooms is reached or no number is free.
    int newRoomId();
    // The loop of a room; null when rooms run on this one.
    LoopRooms* loopOf(int roomId) const;
    // Runs task with the room's shard: here at once, or posted to the room's loop.
    void onShard(int roomId, ShardTask task);
    // From a shard's task: task runs on the main loop (at once when that is where it is).
    static void answer(LoopRooms* loop, std::function<void()> task);
    // Seats who on the room's shard (seat), telling it first that he is connected; roomOf
    // names the room from now on, until the shard says he was refused.
    void seatOnShard(int roomId, const Seat& who, ShardTask seat);
    void refuse(int uid, int roomId, const std::string& text);
    // True when the request was for the room whose end he missed (now sent); any other
    // request drops what he missed.
    bool sendMissedEnd(int uid, int roomId);
    // The index of who sits where, both ways (a room's end finds its players at once).
    void index(int uid, int roomId);
    void unindex(int uid);

    struct MissedEnd {
        int nRoomId = 0;
        std::vector<Json::Value> vecMessages;
    };
    // The end of a room as sent to a player who was connected then. A link cut as the end
    // leaves may lose it on the way; his connection closing soon after makes it a missed end.
    struct SentEnd {
        MissedEnd end;
        int64_t nSentAtMs = 0;
    };
    static constexpr int64_t kLostEndWindowMs = 30000;
    void keepSentEnd(int uid, const MissedEnd& end, int64_t nowMs);
    void takeLostEnd(int uid, int64_t nowMs);

    const ServerOptions& m_options;
    const ServerSettings& m_settings;
    RoomHost& m_host;
    std::mt19937_64 m_rng;
    RoomShard m_inline;
    std::vector<LoopRooms*> m_vecLoops;
    // Looked up for every request and frame: hashed.
    std::unordered_set<int> m_setOpen; // room ids
    std::unordered_map<int, int> m_mapRoomOfUid;
    std::unordered_map<int, std::set<int>> m_mapUidsOfRoom;
    std::map<int, MissedEnd> m_mapMissedEnd;           // by uid, one room each
    std::unordered_map<int, SentEnd> m_mapSentEnd;     // by uid, one room each
    std::deque<std::pair<int64_t, int>> m_queSentEnds; // (sent at, uid), oldest first
};

} // namespace server
