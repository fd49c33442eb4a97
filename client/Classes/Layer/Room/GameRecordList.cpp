/*
 * Keeps the round results of one room as a single settings string. storeRound reads the string,
 * addRound decodes it, puts the round in its slot and encodes it again, and storedRounds hands the
 * board back to a reader. All of them go through decode, which turns damaged text into an empty
 * object, so the callers need no error path of their own.
 */
#include "Layer/Room/GameRecordList.h"

#include "Layer/Base/GameRoomJson.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"

#include "engine/base/JsonReader.h"
#include "engine/storage/UserDefault.h"

#include <json/writer.h>

namespace {

// Compact text without the writer's closing newline.
std::string compact(const Json::Value& value)
{
    std::string strText = Json::FastWriter().write(value);
    if (!strText.empty() && strText.back() == '\n') strText.pop_back();
    return strText;
}

} // namespace

Json::Value GameRecordList::decode(const std::string& strStored)
{
    Json::Value list;
    // Parsing alone is not enough: the text must also hold an object whose "board" is an array,
    // since addRound indexes into it.
    if (strStored.empty() || !engine::parseJson(StringUtility::base64_decode(strStored), list) ||
        !list.isObject() || !RoomJson::member(list, "board").isArray())
        return Json::Value(Json::objectValue);
    return list;
}

std::string GameRecordList::addRound(const std::string& strStored, int nRoomId, int nUid,
                                     const Json::Value& msg)
{
    Json::Value list = decode(strStored);
    // One room is kept at a time, so the first result of another room discards the earlier rounds.
    if (RoomJson::intMember(list, "room_id") != nRoomId) {
        list = Json::Value(Json::objectValue);
        list["room_id"] = nRoomId;
        list["board"] = Json::Value(Json::arrayValue);
    }
    // A list stored longer than any room (by hand or by an older build) is cut back.
    if (list["board"].size() > Json::ArrayIndex(MAX_ROUNDS)) list["board"].resize(MAX_ROUNDS);
    const int nRound = RoomJson::intMember(msg, "cur_board");
    // Rounds count from 1 and slots from 0. Round 3 stored into an empty board goes to slot 2 and
    // leaves slots 0 and 1 null; storing a round again overwrites its slot.
    if (nRound >= 1 && nRound <= MAX_ROUNDS)
        list["board"][nRound - 1] = compact(msg);
    else
        TLOG_ERROR("round %d of room %d is not stored", nRound, nRoomId);
    list["uid"] = nUid;
    const std::string strText = compact(list);
    return StringUtility::base64_encode(reinterpret_cast<const unsigned char*>(strText.data()),
                                        static_cast<unsigned int>(strText.size()));
}

Json::Value GameRecordList::storedRounds(int nRoomId, int nUid)
{
    const Json::Value list = decode(engine::UserDefault::getInstance()->getStringForKey(KEY));
    // The player is compared too, so that a second account on the same device does not see the
    // first one's results.
    if (RoomJson::intMember(list, "room_id") != nRoomId || RoomJson::intMember(list, "uid") != nUid)
        return Json::Value();
    return list["board"];
}

void GameRecordList::storeRound(int nRoomId, int nUid, const Json::Value& msg)
{
    engine::UserDefault* pSettings = engine::UserDefault::getInstance();
    pSettings->setStringForKey(KEY, addRound(pSettings->getStringForKey(KEY), nRoomId, nUid, msg));
    if (!pSettings->flush()) TLOG_ERROR("the round results of room %d were not written", nRoomId);
}
