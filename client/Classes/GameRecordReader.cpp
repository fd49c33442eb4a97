/*
 * Opens a replay record, indexes it in one pass and then parses single entries on request. scan
 * fills two parallel vectors, text offset and length, and read uses them to seek straight to an
 * entry. Both move the one file position, so read seeks before it takes any bytes.
 */
#include "GameRecordReader.h"

#include "engine/base/JsonReader.h"

GameRecordReader::~GameRecordReader() { close(); }

bool GameRecordReader::open(const std::string& strPath)
{
    // Clearing first means a failed open leaves an empty reader, not the index of the earlier
    // file.
    close();
    m_pFile = std::fopen(strPath.c_str(), "rb");
    if (m_pFile == nullptr) return false;
    scan();
    return true;
}

void GameRecordReader::close()
{
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = nullptr;
    m_vecOffsets.clear();
    m_vecLengths.clear();
    m_bDamaged = false;
}

bool GameRecordReader::readLength(std::uint32_t& nLength)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, sizeof bytes, m_pFile) != sizeof bytes) return false;
    // Built byte by byte, so the host's byte order does not matter: 2C 01 00 00 gives 300.
    nLength = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
        std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    return true;
}

void GameRecordReader::scan()
{
    if (std::fseek(m_pFile, 0, SEEK_END) != 0) return;
    const long nSize = std::ftell(m_pFile);
    std::rewind(m_pFile);
    long nAt = 0;
    while (nAt < nSize) {
        std::uint32_t nLength = 0;
        std::uint32_t nTrailing = 0;
        const long nLeft = nSize - nAt - 4;
        // The order matters: the length is bounded before the seek, since fseek can succeed beyond
        // the end of a file. In a 20-byte file an entry of 12 leaves nLeft at 16, and 12 + 4 just
        // fits.
        const bool bFits = readLength(nLength) && nLength <= MAX_ENTRY_BYTES &&
            long(nLength) + 4 <= nLeft && std::fseek(m_pFile, long(nLength), SEEK_CUR) == 0 &&
            readLength(nTrailing) && nTrailing == nLength;
        if (!bFits) {
            m_bDamaged = true;
            return;
        }
        m_vecOffsets.push_back(nAt + 4);
        m_vecLengths.push_back(nLength);
        nAt += long(nLength) + 8;
    }
}

bool GameRecordReader::read(std::size_t nIndex, Json::Value& value)
{
    if (m_pFile == nullptr || nIndex >= m_vecOffsets.size()) return false;
    // The scan admitted no length above MAX_ENTRY_BYTES, so this allocation is bounded.
    std::string strText(m_vecLengths[nIndex], '\0');
    if (std::fseek(m_pFile, m_vecOffsets[nIndex], SEEK_SET) != 0 ||
        std::fread(strText.data(), 1, strText.size(), m_pFile) != strText.size())
        return false;
    // The shared reader bounds the nesting; the plain parser throws on a deep entry.
    return engine::parseJson(strText, value);
}
