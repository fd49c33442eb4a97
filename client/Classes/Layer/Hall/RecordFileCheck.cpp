/*
 * Builds the path of a round's record and walks its bytes entry by entry. check() answers
 * RECORD_MISSING for a file that is absent or cannot be read and leaves every other verdict to
 * checkBytes(), which works on bytes alone.
 */
#include "Layer/Hall/RecordFileCheck.h"

#include <cstdint>
#include <cstdio>

#include "engine/storage/FileUtils.h"

namespace {

// Reads four bytes, lowest first: 05 01 00 00 gives 261. The caller makes sure that four bytes
// remain at nOffset.
uint32_t lengthAt(const std::string& strBytes, size_t nOffset)
{
    uint32_t nLength = 0;
    for (int i = 3; i >= 0; --i)
        nLength = (nLength << 8) | static_cast<unsigned char>(strBytes[nOffset + size_t(i)]);
    return nLength;
}

} // namespace

std::string RecordFileCheck::pathFor(int nRoomId, int nRound)
{
    char szName[32];
    std::snprintf(szName, sizeof(szName), "%d_%d", nRoomId, nRound);
    return engine::FileUtils::getInstance()->getWritablePath() + szName;
}

RecordFileCheck::Result RecordFileCheck::check(int nRoomId, int nRound)
{
    const std::string strPath = pathFor(nRoomId, nRound);
    std::string strBytes;
    if (!engine::FileUtils::getInstance()->isFileExist(strPath) ||
        !engine::FileUtils::getInstance()->readFile(strPath, strBytes))
        return RECORD_MISSING;
    return checkBytes(strBytes);
}

RecordFileCheck::Result RecordFileCheck::checkBytes(const std::string& strBytes)
{
    if (strBytes.empty()) return RECORD_DAMAGED;
    size_t nOffset = 0;
    while (nOffset < strBytes.size()) {
        if (strBytes.size() - nOffset < 8) return RECORD_DAMAGED;
        const uint32_t nLength = lengthAt(strBytes, nOffset);
        // At least 8 bytes remain here, so the subtraction cannot wrap below zero. A 5-byte text
        // makes an entry of 13 bytes, with its second length at nOffset + 9.
        if (strBytes.size() - nOffset - 8 < nLength) return RECORD_DAMAGED;
        if (lengthAt(strBytes, nOffset + 4 + nLength) != nLength) return RECORD_DAMAGED;
        nOffset += 8 + nLength;
    }
    return RECORD_OK;
}
