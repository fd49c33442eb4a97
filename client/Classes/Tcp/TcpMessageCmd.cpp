/*
 * Checks kind and range before converting, so nCmd keeps its old value whenever the result is
 * false.
 */
#include "Tcp/TcpMessageCmd.h"

bool readMessageCmd(const Json::Value& message, int& nCmd)
{
    if (!message.isObject()) {
        return false;
    }
    const Json::Value& cmd = message["cmd"]; // null when missing
    if (!cmd.isNumeric() || !cmd.isConvertibleTo(Json::intValue)) {
        return false;
    }
    nCmd = cmd.asInt();
    return true;
}
