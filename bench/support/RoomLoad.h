#pragma once
#include "ScriptedPlayer.h"
#include "WireClient.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Rooms of bots played at full speed by one scripted human each, over real connections, with
// an open-loop load of chats whose round trips are timed: the load generator of the benches
// that measure a real server (all-in-one or a cluster).
namespace bench {

using Clock = std::chrono::steady_clock;

struct Seated {
    std::unique_ptr<WireClient> pClient;
    std::unique_ptr<ScriptedPlayer> pScript;
    int nUid = 0;
    int nRoomId = 0;
    std::string strKey;
};

// A guest logged in through the API at strHttpBase, connected to nGamePort and checked in; no
// client (nUid 0) when the login failed.
Seated connectPlayer(const std::string& strHttpBase, int nGamePort, const std::string& strUdid);
// The player creates a room that bots join; its script plays it.
void openRoom(Seated& s);

// The measuring window, set by the bench's main thread once every room plays.
struct Window {
    std::atomic<Clock::rep> nStart{Clock::time_point::max().time_since_epoch().count()};
    std::atomic<Clock::rep> nEnd{Clock::time_point::max().time_since_epoch().count()};

    static Clock::time_point at(const std::atomic<Clock::rep>& n)
    {
        return Clock::time_point(Clock::duration(n.load()));
    }
};

// After an instant (a process of the server killed): when each seat got its re-entry snapshot
// and then the first move of its room.
struct Recovery {
    int nRoomId = 0;
    Clock::time_point snapshot = Clock::time_point::max();
    Clock::time_point firstMove = Clock::time_point::max();
};

// One driver thread's rooms: it plays them and, inside the window, sends chats on a fixed
// schedule whatever the answers do; a chat's time runs from its planned send time, so a late
// driver or server makes the figure worse instead of thinning the load. A room that played its
// last round is followed by a new one: the load never thins.
class Driver {
public:
    // nChatsPerSecond 0: no chats.
    Driver(std::vector<Seated> vecSeated, int nChatsPerSecond);
    void run(int nCore, const Window& window, const std::atomic<bool>& stop);
    int roomsStarted() const { return m_nRoomsStarted; }
    const std::vector<double>& latencies() const { return m_vecLatencyMs; }
    int roundsInWindow() const { return std::max(m_nRoundsInWindow, 0); }
    double cpuSecondsInWindow() const { return m_fCpuInWindow; } // of its own core
    size_t chatsSent() const { return m_vecPlanned.size(); }
    // The room each seat plays in now (0 before it has one).
    std::vector<int> roomIds() const;
    // From now on the snapshot of each seat in one of these rooms and the first move after it
    // are noted (once).
    void watchRecovery(Clock::time_point from, std::set<int> setRooms)
    {
        m_setWatched = std::move(setRooms); // before the time that lets the driver read it
        m_nWatchFrom = from.time_since_epoch().count();
    }
    int seatsRecovered() const { return m_nRecovered; }
    // Read once run has returned.
    const std::vector<Recovery>& recoveries() const { return m_vecRecovery; }

private:
    void sendChat(Clock::time_point planned);
    void readSeat(size_t nIndex);
    void noteRecovery(size_t nIndex, Clock::time_point now);
    int roundsEnded() const;

    std::vector<Seated> m_vecSeated;
    std::chrono::nanoseconds m_gap;
    std::vector<Clock::time_point> m_vecPlanned; // by tag
    std::vector<double> m_vecLatencyMs;
    int m_nRoundsInWindow = -1;
    double m_fCpuAtStart = 0;
    double m_fCpuInWindow = 0;
    int m_nRoundsOfEndedRooms = 0;
    std::atomic<int> m_nRoomsStarted{0};
    std::atomic<Clock::rep> m_nWatchFrom{Clock::time_point::max().time_since_epoch().count()};
    std::set<int> m_setWatched;
    std::vector<Recovery> m_vecRecovery; // by seat
    std::atomic<int> m_nRecovered{0};
    mutable std::mutex m_roomsMutex;
    std::vector<int> m_vecRoomIds; // by seat, for other threads
};

// The q-quantile of sorted values (0 when there are none).
double quantile(const std::vector<double>& vecSorted, double q);

} // namespace bench
