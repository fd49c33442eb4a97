/*
 * Builds each record from event(), which supplies the common fields, adds what is particular to it
 * and hands it to write(). Without an open file the records are still built but write() drops
 * them, so callers need not check.
 */
#include "ProxyLog.h"

#include <json/writer.h>

ProxyLog::~ProxyLog()
{
    if (m_pFile != nullptr) std::fclose(m_pFile);
}

bool ProxyLog::open(const std::string& strPath)
{
    // Mode "w" empties a log left from an earlier run.
    m_pFile = std::fopen(strPath.c_str(), "w");
    return m_pFile != nullptr;
}

void ProxyLog::cut(int nConnection, const char* pReason, int nLastToClient, int nLastToServer)
{
    Json::Value line = event("cut", nConnection);
    line["reason"] = pReason;
    line["last_to_client"] = nLastToClient;
    line["last_to_server"] = nLastToServer;
    write(line);
}

void ProxyLog::snapshot(int nConnection, const Json::Value& msg)
{
    Json::Value line = event("snapshot", nConnection);
    const Json::Value& uid = msg["uid"];
    line["uid"] = uid;
    // Without a player list the record still goes out, with the uid alone.
    if (!msg["players"].isArray()) return write(line);
    for (const Json::Value& player : msg["players"]) {
        // Compares JSON values, types included: the string "7" does not match the number 7.
        if (!player.isObject() || player["uid"] != uid) continue;
        line["seatid"] = player["seatid"];
        // A list the player entry lacks is written as null.
        for (const char* pKey : {"hole_mjs", "form_mjs", "out_mjs", "gai_mjs"})
            line[pKey] = player[pKey];
    }
    write(line);
}

void ProxyLog::closed(int nConnection, const char* pSide)
{
    Json::Value line = event("closed", nConnection);
    line["by"] = pSide;
    write(line);
}

Json::Value ProxyLog::event(const char* pName, int nConnection) const
{
    Json::Value line(Json::objectValue);
    line["event"] = pName;
    // Milliseconds since this log object was made, on a clock that system time changes do not
    // move.
    line["ms"] = static_cast<Json::Int64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - m_start)
                                              .count());
    line["conn"] = nConnection;
    return line;
}

void ProxyLog::write(const Json::Value& line)
{
    if (m_pFile == nullptr) return;
    Json::StreamWriterBuilder builder;
    // An empty indentation keeps the whole object on one line.
    builder["indentation"] = "";
    std::fputs((Json::writeString(builder, line) + "\n").c_str(), m_pFile);
    // Flushed per record, so an abrupt end of the process does not lose earlier lines.
    std::fflush(m_pFile);
}
