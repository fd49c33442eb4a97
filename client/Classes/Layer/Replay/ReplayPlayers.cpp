/*
 * Searches a recorded round for the player list a replay would lack, and builds it from a later
 * message. The scan ends with null at the first list found before the deal, or stops at the first
 * later message that names a player. That message is then cut down to the fields of a room list.
 */
#include "Layer/Replay/ReplayPlayers.h"

#include "GameRecordReader.h"
#include "Layer/Base/GameRoomJson.h"
#include "wire/TcpMessageCodes.h"

Json::Value ReplayPlayers::missingList(GameRecordReader& reader, int nRoomId)
{
    Json::Value named;
    bool bDealt = false;
    for (std::size_t i = 0; i < reader.getCount(); ++i) {
        Json::Value msg;
        // An entry that cannot be read, or is no object, is skipped and the search goes on.
        if (!reader.read(i, msg) || !msg.isObject()) continue;
        const int nCmd = RoomJson::intMember(msg, "cmd");
        const bool bList = nCmd == TcpCmd::SRV_ROOM_BC || nCmd == TcpCmd::SRV_REBIND;
        if (bList && !bDealt) return Json::Value(); // listed before the deal
        bDealt = bDealt || nCmd == TcpCmd::SRV_GAME_START;
        // A message without a single named player is passed over, so a later one can still supply
        // the list.
        if ((bList || nCmd == TcpCmd::SRV_GAME_END) && listsPlayers(msg)) {
            named = msg;
            break;
        }
    }
    return named.isNull() ? named : asRoomList(named, nRoomId);
}

bool ReplayPlayers::listsPlayers(const Json::Value& msg)
{
    for (const Json::Value& player : RoomJson::arrayMember(msg, "players"))
        if (!RoomJson::stringMember(player, "nike_name").empty()) return true;
    return false;
}

Json::Value ReplayPlayers::asRoomList(const Json::Value& msg, int nRoomId)
{
    Json::Value list(Json::objectValue);
    list["cmd"] = TcpCmd::SRV_ROOM_BC;
    list["roomid"] = nRoomId;
    list["game_type"] = RoomJson::intMember(msg, "game_type");
    list["board_choose"] = RoomJson::intMember(msg, "board_choose");
    list["players"] = Json::Value(Json::arrayValue);
    // Only a round end needs its scores set back: a player at 120 after gaining 20 is seated with
    // 100, while a snapshot's 120 stays 120.
    const bool bRoundEnd = RoomJson::intMember(msg, "cmd") == TcpCmd::SRV_GAME_END;
    for (const Json::Value& player : RoomJson::arrayMember(msg, "players")) {
        Json::Value seated(Json::objectValue);
        for (const char* pKey : {"uid", "seatid", "sex"})
            seated[pKey] = RoomJson::intMember(player, pKey);
        seated["nike_name"] = RoomJson::stringMember(player, "nike_name");
        seated["avater_url"] = RoomJson::stringMember(player, "avater_url");
        // A round end holds the scores after it: the round's own part comes off again.
        seated["score"] = RoomJson::intMember(player, "score") -
            (bRoundEnd ? RoomJson::intMember(player, "cur_end_total_rate") : 0);
        seated["status"] = 2;
        list["players"].append(seated);
    }
    return list;
}
