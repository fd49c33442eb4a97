// Reads the "cmd" code of a received message without letting odd JSON throw.
#pragma once

#include <json/value.h>

// False when the message is not an object or has no numeric "cmd" that fits an int.
bool readMessageCmd(const Json::Value& message, int& nCmd);
