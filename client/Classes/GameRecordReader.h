// Reads a replay record back (the entries GameRecorder writes). The file is outside input: it
// is scanned once for its entries' places, and an entry whose length is larger than a sane
// bound or than what the file still holds, or whose trailing length differs, ends the readable
// part there. Entries are then read by index, so a reader can jump to any of them.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class GameRecordReader {
public:
    // No server message comes near this; a longer entry means a damaged file.
    static constexpr std::uint32_t MAX_ENTRY_BYTES = 1u << 20;

    GameRecordReader() = default;
    ~GameRecordReader();
    GameRecordReader(const GameRecordReader&) = delete;
    GameRecordReader& operator=(const GameRecordReader&) = delete;

    // False when the file cannot be opened; an earlier file is closed first.
    bool open(const std::string& strPath);
    void close();
    bool isOpen() const { return m_pFile != nullptr; }

    // The entries before the end or the first damage.
    std::size_t getCount() const { return m_vecOffsets.size(); }
    // True when the scan stopped at damage rather than at the end of the file.
    bool isDamaged() const { return m_bDamaged; }
    // Entry nIndex parsed; false when it is not JSON or cannot be read.
    bool read(std::size_t nIndex, Json::Value& value);

private:
    void scan();
    bool readLength(std::uint32_t& nLength);

    std::FILE* m_pFile = nullptr;
    // Where each entry's text starts, and its length.
    std::vector<long> m_vecOffsets;
    std::vector<std::uint32_t> m_vecLengths;
    bool m_bDamaged = false;
};
