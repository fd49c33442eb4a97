#include "game/RoomRegistry.h"

#include "core/ServerLog.h"
#include "core/ServerOptions.h"
#include "core/ServerSettings.h"
#include "game/RoomHost.h"
#include "game/RoomMessages.h"
#include "game/Scheduler.h"

#include <algorithm>

namespace server {

RoomRegistry::RoomRegistry(const ServerOptions& options, const ServerSettings& settings,
                           RoomHost& host, Scheduler& scheduler)
    : m_options(options), m_settings(settings), m_host(host), m_scheduler(scheduler),
      m_rng(options.nSeed)
{
}

namespace {
constexpr int kFirstRoomId = 100000, kLastRoomId = 999999;
constexpr int kRandomTries = 16;
} // namespace

int RoomRegistry::newRoomId()
{
    const size_t numbers = kLastRoomId - kFirstRoomId + 1;
    if (m_mapRooms.size() >= std::min(numbers, static_cast<size_t>(m_settings.nMaxRooms))) return 0;
    std::uniform_int_distribution<int> digits(kFirstRoomId, kLastRoomId);
    int id = digits(m_rng);
    for (int i = 0; i < kRandomTries && m_mapRooms.count(id); ++i) id = digits(m_rng);
    // Crowded: the next free number after the last guess; there is one, the count is below.
    while (m_mapRooms.count(id)) id = id == kLastRoomId ? kFirstRoomId : id + 1;
    return id;
}

int RoomRegistry::roomOf(int uid) const
{
    auto it = m_mapRoomOfUid.find(uid);
    if (it == m_mapRoomOfUid.end()) return 0;
    auto room = m_mapRooms.find(it->second);
    return room != m_mapRooms.end() && !room->second->ended() ? it->second : 0;
}

int RoomRegistry::missedEndOf(int uid) const
{
    auto it = m_mapMissedEnd.find(uid);
    return it == m_mapMissedEnd.end() ? 0 : it->second.nRoomId;
}

bool RoomRegistry::sendMissedEnd(int uid, int roomId)
{
    auto it = m_mapMissedEnd.find(uid);
    if (it == m_mapMissedEnd.end()) return false;
    const bool bThisRoom = it->second.nRoomId == roomId;
    if (bThisRoom)
        for (const Json::Value& msg : it->second.vecMessages) m_host.sendTo(uid, OutMessage(msg));
    m_mapMissedEnd.erase(it);
    return bThisRoom;
}

void RoomRegistry::seat(Room& room, int roomId, const Seat& who)
{
    if (room.addHuman(who) >= 0) m_mapRoomOfUid[who.nUid] = roomId;
}

Room* RoomRegistry::find(int roomId)
{
    auto it = m_mapRooms.find(roomId);
    return it == m_mapRooms.end() || it->second->ended() ? nullptr : it->second.get();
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
        m_mapRooms[current]->sendSnapshot(who.nUid);
        return;
    }
    if ((boardChoose != 8 && boardChoose != 16) || gameType < 1 || gameType > 3) {
        refuse(who.nUid, 0, "创建房间参数错误");
        return;
    }
    int cost = m_settings.ticketsFor(boardChoose);
    if (m_host.ticketsOf(who.nUid) < cost) {
        refuse(who.nUid, 0, "房卡不足，无法创建房间（需要" + std::to_string(cost) + "张）");
        return;
    }
    Room::Config cfg;
    cfg.nRoomId = newRoomId();
    if (cfg.nRoomId == 0) {
        SLOG_WARN("uid %d cannot create a room: %zu rooms open, no number free", who.nUid,
                  m_mapRooms.size());
        refuse(who.nUid, 0, "房间已满额，暂时无法创建新房间，请稍后再试");
        return;
    }
    cfg.nGameType = gameType;
    cfg.nBoardChoose = boardChoose;
    cfg.nCreatorUid = who.nUid;
    cfg.nTicketCost = cost;
    cfg.bBots = m_options.bBots;
    cfg.nFillBotsAfterMs = m_options.nFillBotsAfterS * 1000;
    cfg.nBotDelayMs = m_options.nBotDelayMs;
    cfg.eBotLevel = rules::botLevelNamed(m_options.strBotLevel).value_or(rules::BotLevel::Normal);
    cfg.nAutoPlayAfterMs = m_options.nAutoPlayAfterS * 1000;
    cfg.nVoteTimeoutMs = m_options.nVoteTimeoutS * 1000;
    cfg.nSeed = m_rng();
    SLOG_INFO("uid %d creates room %d (%d rounds, game type %d)", who.nUid, cfg.nRoomId,
              boardChoose, gameType);
    auto room = std::make_unique<Room>(cfg, m_host, m_scheduler);
    Room* pRoom = room.get();
    m_mapRooms.emplace(cfg.nRoomId, std::move(room));
    seat(*pRoom, cfg.nRoomId, who);
}

void RoomRegistry::enter(const Seat& who, int roomId)
{
    if (sendMissedEnd(who.nUid, roomId)) return;
    int current = roomOf(who.nUid);
    if (current == roomId && current != 0) {
        m_mapRooms[current]->sendSnapshot(who.nUid);
        return;
    }
    if (current != 0) {
        refuse(who.nUid, roomId, "您已在" + std::to_string(current) + "号房间中，请先回到该房间");
        return;
    }
    Room* room = find(roomId);
    if (!room) {
        refuse(who.nUid, roomId, "房间不存在");
        return;
    }
    if (room->full()) {
        refuse(who.nUid, roomId, "房间已满");
        return;
    }
    seat(*room, roomId, who);
}

void RoomRegistry::remove(int roomId)
{
    if (auto it = m_mapRooms.find(roomId); it != m_mapRooms.end())
        for (int uid : it->second->absentAtEnd())
            m_mapMissedEnd[uid] = MissedEnd{roomId, it->second->endMessages()};
    m_scheduler.after(0, [this, roomId] {
        for (auto it = m_mapRoomOfUid.begin(); it != m_mapRoomOfUid.end();)
            it = it->second == roomId ? m_mapRoomOfUid.erase(it) : std::next(it);
        m_mapRooms.erase(roomId);
        m_mapIdleSince.erase(roomId);
        SLOG_INFO("room %d closed; %zu rooms open", roomId, m_mapRooms.size());
    });
}

void RoomRegistry::closeIdle(int64_t nowMs, int64_t idleMs)
{
    for (auto& [roomId, room] : m_mapRooms) {
        if (room->ended() || room->anyHumanOnline()) {
            m_mapIdleSince.erase(roomId);
            continue;
        }
        auto since = m_mapIdleSince.emplace(roomId, nowMs).first;
        if (nowMs - since->second >= idleMs) room->close("no human connected for too long");
    }
}

} // namespace server
