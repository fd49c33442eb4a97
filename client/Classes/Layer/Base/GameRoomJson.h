// Reading the game server's messages without trusting their shape: a member that is missing
// or of another type reads as 0, an empty text or an empty list (jsoncpp would throw on the
// conversion), so no message can crash the table.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace RoomJson {

// The member of an object, or a null value for anything else.
const Json::Value& member(const Json::Value& value, const char* pKey);
int intOf(const Json::Value& value);
int intMember(const Json::Value& value, const char* pKey);
std::string stringMember(const Json::Value& value, const char* pKey);
// The elements of an array member ("players", "form_mjs"); none for anything else.
const Json::Value& arrayMember(const Json::Value& value, const char* pKey);
// An array member of tile codes, appended in array order.
void appendInts(const Json::Value& value, const char* pKey, std::vector<int>& vecOut);
std::vector<int> intsMember(const Json::Value& value, const char* pKey);

} // namespace RoomJson
