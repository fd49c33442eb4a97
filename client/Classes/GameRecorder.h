// Writes the replay record of each round: the server messages of the round, in arrival order,
// one file per round named "<room>_<round>" in the writable directory. Each entry is the
// text's byte length (32-bit little-endian), the text, and the length again, so a reader can
// skip an entry from either end. Entries are flushed as they are written: a crash mid-round
// leaves every entry written before it readable.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class GameRecorder {
public:
    GameRecorder() = default;
    ~GameRecorder();
    GameRecorder(const GameRecorder&) = delete;
    GameRecorder& operator=(const GameRecorder&) = delete;

    // Opens (appending to) the record of that round; texts recorded before go in front.
    void setRecorderId(int nRoomId, int nRound);
    // One message text; kept until a record is open.
    void recordOneStep(const std::string& strText);
    // Closes the record; texts still waiting are dropped.
    void endRecord();

    bool isRecording() const { return m_bRecording; }
    std::size_t getPendingCount() const { return m_vecPending.size(); }

    // "<room>_<round>".
    static std::string recordName(int nRoomId, int nRound);

private:
    void writeEntry(const std::string& strText);
    void closeFile();

    bool m_bRecording = false;
    std::FILE* m_pFile = nullptr;
    std::vector<std::string> m_vecPending;
};
