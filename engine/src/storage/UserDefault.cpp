/*
 * Keeps settings as one JSON object in memory and mirrors it to a file. The file is read once, on
 * construction; getters then look only at memory and fall back to the caller's default when a key
 * is missing or has the wrong type. Each setter updates the object and calls changed(), which
 * writes the whole file at once through FileUtils. If that write fails, the dirty flag stays set,
 * so the next change, an explicit flush() or the destructor tries again.
 */
#include "engine/storage/UserDefault.h"

#include <json/json.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

constexpr const char* FILE_NAME = "UserDefault.json";
// Read and write for the owner only.
constexpr unsigned int FILE_MODE = 0600;

// Holds the one slot that getInstance() and destroyInstance() share, built on first use.
std::unique_ptr<UserDefault>& instanceSlot()
{
    static std::unique_ptr<UserDefault> s_pInstance;
    return s_pInstance;
}

} // namespace

struct UserDefault::Values {
    Json::Value root{Json::objectValue};

    // Never inserts: a lookup of a missing key must not add it.
    const Json::Value& find(const char* pszKey) const
    {
        static const Json::Value s_null;
        const Json::Value* pValue = root.find(pszKey, pszKey + std::strlen(pszKey));
        return pValue != nullptr ? *pValue : s_null;
    }
};

UserDefault* UserDefault::getInstance()
{
    std::unique_ptr<UserDefault>& pInstance = instanceSlot();
    if (!pInstance) {
        pInstance =
            std::make_unique<UserDefault>(FileUtils::getInstance()->getWritablePath() + FILE_NAME);
    }
    return pInstance.get();
}

// Deleting the instance flushes it. The next getInstance() reads the file again, from whatever
// writable path is set by then.
void UserDefault::destroyInstance() { instanceSlot().reset(); }

UserDefault::UserDefault(const std::string& strFilePath)
    : m_strFilePath(strFilePath), m_pValues(std::make_unique<Values>())
{
    load();
}

UserDefault::~UserDefault() { flush(); }

void UserDefault::load()
{
    std::ifstream stream(m_strFilePath, std::ios::binary);
    if (!stream) {
        return; // no settings yet
    }
    std::ostringstream contents;
    contents << stream.rdbuf();
    stream.close();

    Json::Value root;
    std::string strErrors;
    // Valid JSON that is not an object, such as [1, 2], is also treated as damaged, because
    // settings are looked up by member name. strErrors may be empty in that case, hence the
    // fallback text in the log.
    if (parseJson(contents.str(), root, &strErrors) && root.isObject()) {
        m_pValues->root = root;
        return;
    }
    // Kept aside rather than overwritten, so nothing is lost for good.
    const std::string strAside = m_strFilePath + ".damaged";
    log(LogLevel::Error,
        "UserDefault: %s is damaged (%s); starting with empty settings, old file kept as %s",
        m_strFilePath.c_str(), strErrors.empty() ? "not an object" : strErrors.c_str(),
        strAside.c_str());
    if (std::rename(m_strFilePath.c_str(), strAside.c_str()) != 0) {
        log(LogLevel::Error, "UserDefault: cannot move %s aside: %s", m_strFilePath.c_str(),
            std::strerror(errno));
    }
}

int UserDefault::getIntegerForKey(const char* pszKey, int nDefault) const
{
    const Json::Value& value = m_pValues->find(pszKey);
    // isNumeric() keeps out null and booleans, which isConvertibleTo() would accept. A stored 2.7
    // gives 2, while 1e12 does not fit an int and gives nDefault.
    return value.isNumeric() && value.isConvertibleTo(Json::intValue) ? value.asInt() : nDefault;
}

bool UserDefault::getBoolForKey(const char* pszKey, bool bDefault) const
{
    const Json::Value& value = m_pValues->find(pszKey);
    return value.isBool() ? value.asBool() : bDefault;
}

float UserDefault::getFloatForKey(const char* pszKey, float fDefault) const
{
    // Floats are stored and read as doubles, so both pairs of accessors can share a key.
    return static_cast<float>(getDoubleForKey(pszKey, fDefault));
}

double UserDefault::getDoubleForKey(const char* pszKey, double dDefault) const
{
    const Json::Value& value = m_pValues->find(pszKey);
    return value.isNumeric() ? value.asDouble() : dDefault;
}

std::string UserDefault::getStringForKey(const char* pszKey, const std::string& strDefault) const
{
    const Json::Value& value = m_pValues->find(pszKey);
    return value.isString() ? value.asString() : strDefault;
}

void UserDefault::setIntegerForKey(const char* pszKey, int nValue)
{
    m_pValues->root[pszKey] = nValue;
    changed();
}

void UserDefault::setBoolForKey(const char* pszKey, bool bValue)
{
    m_pValues->root[pszKey] = bValue;
    changed();
}

void UserDefault::setFloatForKey(const char* pszKey, float fValue)
{
    setDoubleForKey(pszKey, fValue);
}

void UserDefault::setDoubleForKey(const char* pszKey, double dValue)
{
    m_pValues->root[pszKey] = dValue;
    changed();
}

void UserDefault::setStringForKey(const char* pszKey, const std::string& strValue)
{
    m_pValues->root[pszKey] = strValue;
    changed();
}

bool UserDefault::hasKey(const char* pszKey) const { return m_pValues->root.isMember(pszKey); }

void UserDefault::deleteValueForKey(const char* pszKey)
{
    // Deleting an absent key changes nothing and so causes no write.
    if (hasKey(pszKey)) {
        m_pValues->root.removeMember(pszKey);
        changed();
    }
}

void UserDefault::changed()
{
    m_bDirty = true;
    // The result is dropped here, so a setter's caller does not learn of a failed write; m_bDirty
    // still records it.
    flush();
}

bool UserDefault::flush()
{
    if (!m_bDirty) {
        return true;
    }
    Json::StyledWriter writer;
    if (!FileUtils::getInstance()->writeStringToFile(writer.write(m_pValues->root), m_strFilePath,
                                                     FILE_MODE)) {
        return false;
    }
    // Cleared only after the file has been replaced, which keeps a failed write pending.
    m_bDirty = false;
    return true;
}

} // namespace engine
