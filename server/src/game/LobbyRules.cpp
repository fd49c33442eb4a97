/*
 * Holds the checks and settings for creating a room, independent of where rooms run:
 * createRefusal() gives a text for the player or an empty string, and config() turns options and
 * choices into a Room::Config.
 */
#include "game/LobbyRules.h"

#include "core/ServerOptions.h"
#include "core/ServerSettings.h"

namespace server {

const char* const LobbyRules::kNoSuchRoom = "房间不存在";
const char* const LobbyRules::kNoNumberFree = "房间已满额，暂时无法创建新房间，请稍后再试";

std::string LobbyRules::createRefusal(const ServerSettings& settings, int boardChoose, int gameType,
                                      const std::function<int()>& tickets)
{
    if ((boardChoose != 8 && boardChoose != 16) || gameType < 1 || gameType > 3)
        return "创建房间参数错误";
    const int cost = settings.ticketsFor(boardChoose);
    // Holding exactly the cost is enough: at a cost of 2, one ticket is refused and two pass.
    // Nothing is charged here.
    if (tickets() < cost) return "房卡不足，无法创建房间（需要" + std::to_string(cost) + "张）";
    return std::string();
}

std::string LobbyRules::seatedElsewhere(int currentRoomId)
{
    return "您已在" + std::to_string(currentRoomId) + "号房间中，请先回到该房间";
}

Room::Config LobbyRules::config(const ServerOptions& options, int creatorUid, int boardChoose,
                                int gameType, int cost, uint64_t seed)
{
    Room::Config cfg;
    cfg.nGameType = gameType;
    cfg.nBoardChoose = boardChoose;
    cfg.nCreatorUid = creatorUid;
    cfg.nTicketCost = cost;
    cfg.bBots = options.bBots;
    // Options in seconds become milliseconds, 30 giving 30000; nBotDelayMs is already in
    // milliseconds.
    cfg.nFillBotsAfterMs = options.nFillBotsAfterS * 1000;
    cfg.nBotDelayMs = options.nBotDelayMs;
    // A level name that is not recognised falls back to Normal.
    cfg.eBotLevel = rules::botLevelNamed(options.strBotLevel).value_or(rules::BotLevel::Normal);
    cfg.nAutoPlayAfterMs = options.nAutoPlayAfterS * 1000;
    cfg.nVoteTimeoutMs = options.nVoteTimeoutS * 1000;
    cfg.nSeed = seed;
    return cfg;
}

} // namespace server
