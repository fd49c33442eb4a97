// Feeds the replay record reader arbitrary files, opened and read the way the replay does:
// scanned once, then every entry read in order, and again from the back as a seek reads them.
// No crash, nothing read past the last entry, and a second open finds the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GameRecordReader.h"

#include "engine/testing/EngineTestEnv.h"

namespace {

const char* const kRecord = "345678_1";

engine::EngineTestEnv* s_pEnv = nullptr;

void readAll(GameRecordReader& reader)
{
    Json::Value value;
    for (std::size_t i = 0; i < reader.getCount(); ++i) reader.read(i, value);
    for (std::size_t i = reader.getCount(); i-- > 0;) reader.read(i, value);
    if (reader.read(reader.getCount(), value)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_pEnv = new engine::EngineTestEnv();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strPath = s_pEnv->writableDir() + kRecord;
    std::ofstream(strPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    GameRecordReader reader;
    if (!reader.open(strPath)) std::abort();
    readAll(reader);
    const std::size_t nCount = reader.getCount();
    const bool bDamaged = reader.isDamaged();
    if (!reader.open(strPath) || reader.getCount() != nCount || reader.isDamaged() != bDamaged)
        std::abort();
    readAll(reader);
    return 0;
}
