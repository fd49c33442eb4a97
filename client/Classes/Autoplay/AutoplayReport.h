// The autoplayer's milestone lines: one JSON object per line on the process's standard output,
// and nothing else there. Opening the report moves whatever else the process would print to
// standard output over to standard error.
#pragma once

#include <json/value.h>

#include "Autoplay/AutoplayHandView.h"

#include <cstdio>
#include <string>
#include <vector>

class AutoplayReport {
public:
    AutoplayReport();
    ~AutoplayReport();
    AutoplayReport(const AutoplayReport&) = delete;
    AutoplayReport& operator=(const AutoplayReport&) = delete;

    void scene(const std::string& strName);
    void room(int nRoomId);
    void round(int nRound, const std::vector<int>& vecScores);
    void finalTotals(const std::vector<int>& vecTotals);
    void notice(const std::string& strText);
    // What the local seat shows after a reconnection snapshot rebuilt the table.
    void rebuilt(int nUid, int nSeat, const AutoplayHandView& hand);
    void error(const std::string& strText);
    void stopped(const std::string& strScreen);

private:
    void write(const Json::Value& line);

    std::FILE* m_pOut = nullptr;
};
