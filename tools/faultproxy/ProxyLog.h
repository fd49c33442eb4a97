// What the fault proxy saw, one JSON object per line in a file: every cut (time, connection,
// reason, last code each way) and every re-entry snapshot the server sent a client, with the
// hand lists of that client's seat.
#pragma once

#include <json/value.h>

#include <chrono>
#include <cstdio>
#include <string>

class ProxyLog {
public:
    ProxyLog() = default;
    ~ProxyLog();
    ProxyLog(const ProxyLog&) = delete;
    ProxyLog& operator=(const ProxyLog&) = delete;

    // False when the file cannot be written.
    bool open(const std::string& strPath);

    void cut(int nConnection, const char* pReason, int nLastToClient, int nLastToServer);
    // msg: a 2017 message as the server sent it to connection nConnection.
    void snapshot(int nConnection, const Json::Value& msg);
    void closed(int nConnection, const char* pSide);

private:
    Json::Value event(const char* pName, int nConnection) const;
    void write(const Json::Value& line);

    std::FILE* m_pFile = nullptr;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
