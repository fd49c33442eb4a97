/*
 * Fills the one configuration object on first use: the instance is made, the file is looked up,
 * and its text is parsed and copied into the fields through three typed readers. The text is
 * checked as a whole before the first field changes, so a refused text leaves the object as it
 * was.
 */
#include "Config/GameConfig.h"

#include "Utility/LogUtility.h"

#include "engine/base/JsonReader.h"
#include "engine/storage/FileUtils.h"

#include <json/json.h>

#include <memory>

namespace {

// A member that cannot take the field's type reads like a missing one (jsoncpp would throw).
const Json::Value& readMember(const Json::Value& root, const char* key, Json::ValueType eType)
{
    static const Json::Value s_missing;
    const Json::Value& v = root[key];
    // Convertible is wider than the exact type: a number for HttpVer reads as its text, but a
    // quoted "1280" for Width is no int and reads as 0.
    return !v.isNull() && v.isConvertibleTo(eType) ? v : s_missing;
}

std::string readString(const Json::Value& root, const char* key)
{
    return readMember(root, key, Json::stringValue).asString();
}

int readInt(const Json::Value& root, const char* key)
{
    return readMember(root, key, Json::intValue).asInt();
}

bool readBool(const Json::Value& root, const char* key)
{
    return readMember(root, key, Json::booleanValue).asBool();
}

} // namespace

GameConfig* GameConfig::getInstance()
{
    // Created on the main thread at start, before any other thread exists; freed at exit.
    static std::unique_ptr<GameConfig> s_pInstance;
    if (!s_pInstance) {
        // Stored before loading, because an error logged by loadConfig can make the logger ask for
        // its file settings, which calls getInstance again; that call then finds the object with
        // its defaults.
        s_pInstance = std::make_unique<GameConfig>();
        s_pInstance->loadConfig();
    }
    return s_pInstance.get();
}

GameConfig::GameConfig() = default;

void GameConfig::loadConfig(const std::string& strFileName)
{
    engine::FileUtils* pFiles = engine::FileUtils::getInstance();
    if (!pFiles->isFileExist(strFileName)) return;
    const std::string strPath = pFiles->fullPathForFilename(strFileName);
    if (!loadFromText(pFiles->getStringFromFile(strPath)))
        TLOG_ERROR("### %s is not a JSON object; the built-in configuration stays",
                   strPath.c_str());
}

bool GameConfig::loadFromText(const std::string& strText)
{
    Json::Value root;
    // Valid JSON such as [1] is refused too, since the readers look members up by name.
    if (!engine::parseJson(strText, root) || !root.isObject()) return false;
    m_strHttpHost = readString(root, "HttpHost");
    m_strHttpDownload = readString(root, "HttpDownload");
    m_strHttpVer = readString(root, "HttpVer");
    m_strAvatarHost = readString(root, "AvatarHost");
    // No default is kept per member: with {"Width": 1920} the height becomes 0, not 720.
    m_nWidth = readInt(root, "Width");
    m_nHeight = readInt(root, "Height");
    m_bOpenLog = readBool(root, "OpenLog");
    m_strMessageLogName = readString(root, "MessageLogName");
    m_strDebugLogName = readString(root, "DebugLogName");
    m_strErrorLogName = readString(root, "ErrorLogName");
    return true;
}
