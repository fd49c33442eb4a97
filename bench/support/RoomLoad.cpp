/*
 * One thread plays many rooms: connectPlayer checks a seat in, openRoom asks for its room, and
 * Driver::run polls all the connections. A readable seat goes through readSeat, which times and
 * removes its own chats, shows the rest to noteRecovery and then steps the script. A chat's tag is
 * its index in m_vecPlanned, which links sendChat to readSeat. Each seat handed to a Driver needs
 * both a client and a script, so a failed login must be left out and openRoom called before run.
 */
#include "RoomLoad.h"

#include "BenchProcess.h"
#include "TestServer.h"

#include "wire/TcpMessageCodes.h"

#include <algorithm>
#include <poll.h>

namespace bench {
namespace {

// What a room does (a deal, a draw, a discard, a claim, a win, a ready, a round's end), as
// opposed to what it tells one seat (offers, the snapshot, hints, chat).
bool isMove(int nCmd)
{
    switch (nCmd) {
    case TcpCmd::SRV_GAME_START:
    case TcpCmd::SRV_GET_ONE_MJ:
    case TcpCmd::SRV_OUT_ONE_MJ:
    case TcpCmd::SRV_AN_GANG:
    case TcpCmd::SRV_MING_GANG:
    case TcpCmd::SRV_ZI_MO_HU:
    case TcpCmd::SRV_LIANG_DAO:
    case TcpCmd::SRV_PENG:
    case TcpCmd::SRV_FANG_GANG:
    case TcpCmd::SRV_FANG_PAO_HU:
    case TcpCmd::SRV_PLAYER_READY_BC:
    case TcpCmd::SRV_GAME_END:
    case TcpCmd::SRV_QIANG_GANG_HU:
        return true;
    default:
        return false;
    }
}

} // namespace

Seated connectPlayer(const std::string& strHttpBase, int nGamePort, const std::string& strUdid)
{
    Seated s;
    s.nUid = TestServer::guestLoginAt(strHttpBase, strUdid, &s.strKey);
    if (s.nUid <= 0) return Seated();
    s.pClient = std::make_unique<WireClient>();
    s.pClient->connect(nGamePort);
    Json::Value checkIn = request(TcpCmd::REQ_CHECK_IN, s.nUid);
    checkIn["skey"] = s.strKey;
    s.pClient->send(checkIn);
    return s;
}

void openRoom(Seated& s)
{
    // Messages left from the previous room must not reach the new script.
    s.pClient->inbox().clear();
    s.pScript = std::make_unique<ScriptedPlayer>(*s.pClient, s.nUid);
    s.nRoomId = 0;
    Json::Value create = request(TcpCmd::REQ_CREATE_ROOM, s.nUid);
    create["skey"] = s.strKey;
    create["board_choose"] = 16;
    create["game_type"] = 1;
    s.pClient->send(create);
}

// The sizes come from the member, as the parameter is already moved from; this relies on
// m_vecSeated being declared first. 200 chats a second make a gap of 5,000,000 ns.
Driver::Driver(std::vector<Seated> vecSeated, int nChatsPerSecond)
    : m_vecSeated(std::move(vecSeated)),
      m_gap(nChatsPerSecond > 0 ? std::chrono::nanoseconds(1000000000 / nChatsPerSecond)
                                : std::chrono::nanoseconds(0)),
      m_vecRecovery(m_vecSeated.size()), m_vecRoomIds(m_vecSeated.size())
{
}

std::vector<int> Driver::roomIds() const
{
    std::lock_guard<std::mutex> lock(m_roomsMutex);
    return m_vecRoomIds;
}

void Driver::run(int nCore, const Window& window, const std::atomic<bool>& stop)
{
    pinTo(0, {nCore});
    std::vector<pollfd> vecFds(m_vecSeated.size());
    for (size_t i = 0; i < m_vecSeated.size(); ++i)
        vecFds[i] = {m_vecSeated[i].pClient->fd(), POLLIN, 0};
    // Counts a seat's first room only, so roomsStarted never exceeds the number of seats even
    // though ended rooms are replaced.
    std::vector<bool> vecStarted(m_vecSeated.size());
    Clock::time_point nextChat = Clock::time_point::max();
    int nRoundsAtStart = -1;
    while (!stop) {
        const auto now = Clock::now();
        const auto windowStart = Window::at(window.nStart);
        // Without chats the end lies before any planned time, so the sending loop below never
        // runs.
        const auto windowEnd = m_gap.count() ? Window::at(window.nEnd) : Clock::time_point::min();
        if (nextChat == Clock::time_point::max()) nextChat = windowStart;
        if (nRoundsAtStart < 0 && now >= windowStart) {
            nRoundsAtStart = roundsEnded();
            m_fCpuAtStart = threadCpuSeconds();
        }
        // The -1 lets this happen once: 40 rounds at the start and 55 now make 15.
        if (now >= Window::at(window.nEnd) && m_nRoundsInWindow < 0) {
            m_nRoundsInWindow = roundsEnded() - nRoundsAtStart;
            m_fCpuInWindow = threadCpuSeconds() - m_fCpuAtStart;
        }
        // Catches up after a delay: with a 5 ms gap and 12 ms behind, the chats planned at 0, 5
        // and 10 ms go out together, each keeping its own planned time.
        while (nextChat < windowEnd && nextChat <= now) {
            sendChat(nextChat);
            nextChat += m_gap;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextChat - now);
        // At most 10 ms, so that stop and the window are looked at regularly even when no message
        // comes.
        const int nTimeoutMs = static_cast<int>(std::clamp<long>(wait.count(), 0, 10));
        if (poll(vecFds.data(), vecFds.size(), nTimeoutMs) <= 0) continue;
        for (size_t i = 0; i < vecFds.size(); ++i) {
            if (!(vecFds[i].revents & POLLIN)) continue;
            readSeat(i);
            if (!vecStarted[i] && m_vecSeated[i].pScript->roundsStarted() > 0) {
                vecStarted[i] = true;
                ++m_nRoomsStarted;
            }
        }
    }
}

void Driver::sendChat(Clock::time_point planned)
{
    // Seats take turns: with three seats, chats 0, 3 and 6 come from the first.
    Seated& s = m_vecSeated[m_vecPlanned.size() % m_vecSeated.size()];
    if (!s.nRoomId) s.nRoomId = s.pScript->roomId();
    Json::Value chat = request(TcpCmd::REQ_CHAT, s.nUid, s.nRoomId);
    chat["type"] = 1;
    chat["tag"] = static_cast<int>(m_vecPlanned.size());
    chat["message"] = "";
    m_vecPlanned.push_back(planned);
    s.pClient->send(chat);
}

void Driver::noteRecovery(size_t nIndex, Clock::time_point now)
{
    Recovery& r = m_vecRecovery[nIndex];
    // The atomic time is loaded before m_setWatched is touched, which is what makes reading the
    // set without a lock possible. Until watchRecovery is called the time is the maximum and the
    // function returns here.
    if (r.firstMove != Clock::time_point::max() ||
        now < Clock::time_point(Clock::duration(m_nWatchFrom.load())))
        return;
    for (const Json::Value& msg : m_vecSeated[nIndex].pClient->inbox()) {
        const int nCmd = msg["cmd"].asInt();
        // Moves count only after the snapshot, though both may arrive in one batch and then share
        // the same instant.
        if (nCmd == TcpCmd::SRV_REBIND && r.snapshot == Clock::time_point::max() &&
            m_setWatched.count(msg["roomid"].asInt())) {
            r.snapshot = now;
            r.nRoomId = msg["roomid"].asInt();
        } else if (r.snapshot != Clock::time_point::max() && isMove(nCmd)) {
            r.firstMove = now;
            ++m_nRecovered;
            return;
        }
    }
}

// Chat broadcasts of this driver's own chats are timed and taken out; the script plays the rest.
void Driver::readSeat(size_t nIndex)
{
    Seated& s = m_vecSeated[nIndex];
    s.pClient->pump(0);
    std::deque<Json::Value>& inbox = s.pClient->inbox();
    const auto now = Clock::now();
    for (auto it = inbox.begin(); it != inbox.end();) {
        const int nTag = (*it)["tag"].asInt();
        // The seat also receives chats of others, so uid is compared, and the tag is checked
        // before it serves as an index.
        if ((*it)["cmd"].asInt() == TcpCmd::SRV_NORMAL_CHAT && (*it)["uid"].asInt() == s.nUid &&
            nTag >= 0 && static_cast<size_t>(nTag) < m_vecPlanned.size()) {
            m_vecLatencyMs.push_back(
                std::chrono::duration<double, std::milli>(now - m_vecPlanned[nTag]).count());
            it = inbox.erase(it);
        } else {
            ++it;
        }
    }
    noteRecovery(nIndex, now);
    s.pScript->step(0);
    // Only this thread writes the ids, so it compares without the lock and takes it just for the
    // write that roomIds may be copying.
    if (s.pScript->roomId() != m_vecRoomIds[nIndex]) {
        std::lock_guard<std::mutex> lock(m_roomsMutex);
        m_vecRoomIds[nIndex] = s.pScript->roomId();
    }
    if (s.pScript->finished()) {
        // Must precede openRoom, which replaces the script and its count; roundsEnded adds this
        // sum to the running scripts' counts.
        m_nRoundsOfEndedRooms += s.pScript->roundsEnded();
        openRoom(s);
    }
}

int Driver::roundsEnded() const
{
    int n = m_nRoundsOfEndedRooms;
    for (const Seated& s : m_vecSeated) n += s.pScript->roundsEnded();
    return n;
}

double quantile(const std::vector<double>& vecSorted, double q)
{
    // The index is rounded down: the 0.5-quantile of four values is at 1.5, so the second is
    // returned. An empty vector is handled first because its size minus one would wrap around.
    return vecSorted.empty() ? 0.0 : vecSorted[static_cast<size_t>(q * (vecSorted.size() - 1))];
}

} // namespace bench
