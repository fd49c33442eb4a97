/*
 * Reads parsed JSON messages and gives a default where the type does not fit. The readers that
 * take a key go through member(), which answers with a shared null value when there is nothing to
 * find.
 */
#include "Layer/Base/GameRoomJson.h"

#include <climits>

namespace RoomJson {

namespace {

const Json::Value& nullValue()
{
    // Static, because member() returns a reference that must outlive the call.
    static const Json::Value s_null;
    return s_null;
}

const Json::Value& emptyArray()
{
    static const Json::Value s_empty(Json::arrayValue);
    return s_empty;
}

} // namespace

const Json::Value& member(const Json::Value& value, const char* pKey)
{
    if (!value.isObject()) return nullValue();
    const Json::Value* pMember = value.find(pKey, pKey + std::char_traits<char>::length(pKey));
    return pMember != nullptr ? *pMember : nullValue();
}

int intOf(const Json::Value& value)
{
    // A fraction such as 3.7 is not an int and is cut to 3 by the cast below.
    if (value.isInt()) return value.asInt();
    // Whole numbers written as 3.0 or as large unsigned values still mean a number.
    if (value.isDouble() && value.asDouble() >= INT_MIN && value.asDouble() <= INT_MAX)
        return static_cast<int>(value.asDouble());
    // Also reached by numbers outside the range of int: 3000000000 is above 2147483647 and reads
    // as 0.
    return 0;
}

int intMember(const Json::Value& value, const char* pKey) { return intOf(member(value, pKey)); }

std::string stringMember(const Json::Value& value, const char* pKey)
{
    const Json::Value& text = member(value, pKey);
    return text.isString() ? text.asString() : std::string();
}

const Json::Value& arrayMember(const Json::Value& value, const char* pKey)
{
    const Json::Value& list = member(value, pKey);
    return list.isArray() ? list : emptyArray();
}

void appendInts(const Json::Value& value, const char* pKey, std::vector<int>& vecOut)
{
    // Elements that are not numbers become 0 and keep their place: [5, "x", 7] adds 5, 0, 7 after
    // what vecOut already holds.
    for (const Json::Value& element : arrayMember(value, pKey)) vecOut.push_back(intOf(element));
}

std::vector<int> intsMember(const Json::Value& value, const char* pKey)
{
    std::vector<int> vecCodes;
    appendInts(value, pKey, vecCodes);
    return vecCodes;
}

} // namespace RoomJson
