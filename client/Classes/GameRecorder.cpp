/*
 * Appends the message texts of a round to that round's file, holding them in memory until the file
 * is named. While m_bRecording is false, recordOneStep queues texts in m_vecPending; setRecorderId
 * opens the file, sets the flag and writes the queue, after which texts go straight to writeEntry.
 * endRecord returns to queueing, so it must come between rounds: otherwise the next round's early
 * texts land in the old file.
 */
#include "GameRecorder.h"

#include "Utility/LogUtility.h"
#include "Utility/PrivateFile.h"

#include "engine/storage/FileUtils.h"

#include <cstdint>

namespace {

void putLength(std::uint32_t nLength, unsigned char* pOut)
{
    // Shifting takes the lowest byte first whatever the machine's byte order: 300 becomes 2C 01 00
    // 00.
    for (int i = 0; i < 4; ++i) pOut[i] = static_cast<unsigned char>(nLength >> (8 * i));
}

} // namespace

GameRecorder::~GameRecorder() { closeFile(); }

std::string GameRecorder::recordName(int nRoomId, int nRound)
{
    // Two 32-bit numbers take at most 11 characters each, so 32 bytes leave room for the
    // underscore and the terminator.
    char szName[32];
    std::snprintf(szName, sizeof(szName), "%d_%d", nRoomId, nRound);
    return szName;
}

void GameRecorder::setRecorderId(int nRoomId, int nRound)
{
    const std::string strName = recordName(nRoomId, nRound);
    TLOG_DEBUG("######   setRecorderId %s, ", strName.c_str());
    closeFile();
    const std::string strPath = engine::FileUtils::getInstance()->getWritablePath() + strName;
    // A record holds the player's hand and the table's: the owner's only.
    PrivateFile::prepare(strPath);
    m_pFile = std::fopen(strPath.c_str(), "ab");
    if (m_pFile == nullptr) {
        // The round still plays; only its replay is lost.
        TLOG_ERROR("record file %s cannot be opened", strPath.c_str());
        m_vecPending.clear();
        return;
    }
    m_bRecording = true;
    for (const std::string& strText : m_vecPending) writeEntry(strText);
    m_vecPending.clear();
}

void GameRecorder::recordOneStep(const std::string& strText)
{
    if (!m_bRecording) {
        m_vecPending.push_back(strText);
        return;
    }
    writeEntry(strText);
}

void GameRecorder::endRecord()
{
    closeFile();
    m_vecPending.clear();
    m_bRecording = false;
    TLOG_DEBUG("#########  endRecord");
}

void GameRecorder::writeEntry(const std::string& strText)
{
    // A record that could not be opened again after an earlier one leaves the flag set.
    if (m_pFile == nullptr) return;
    unsigned char szLength[4];
    putLength(static_cast<std::uint32_t>(strText.size()), szLength);
    // The flush is part of the test because fwrite may only fill a buffer, and a full disk can
    // show up as late as here.
    const bool bWritten = std::fwrite(szLength, 1, 4, m_pFile) == 4 &&
        std::fwrite(strText.data(), 1, strText.size(), m_pFile) == strText.size() &&
        std::fwrite(szLength, 1, 4, m_pFile) == 4 && std::fflush(m_pFile) == 0;
    if (!bWritten) TLOG_ERROR("record entry of %zu bytes not written", strText.size());
}

void GameRecorder::closeFile()
{
    if (m_pFile == nullptr) return;
    std::fclose(m_pFile);
    // The null makes a second call harmless, as when the destructor runs after endRecord.
    m_pFile = nullptr;
}
