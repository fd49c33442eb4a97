#pragma once

#include <memory>
#include <string>

namespace engine {

// Persistent key-value settings in one file, "UserDefault.json" in the writable directory
// by default. Every set writes the file through (written beside, then renamed; owner-only,
// mode 0600, since it holds login tokens); flush() retries a write that failed. A damaged
// file is logged, kept aside as "<file>.damaged" and read as empty.
// Getters convert between number kinds and fall back to the default when the key is missing
// or holds another kind of value.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Forgets the instance (the next getInstance() reads the file again in the then writable
    // directory). For tests.
    static void destroyInstance();

    explicit UserDefault(const std::string& strFilePath);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    int getIntegerForKey(const char* pszKey, int nDefault = 0) const;
    bool getBoolForKey(const char* pszKey, bool bDefault = false) const;
    float getFloatForKey(const char* pszKey, float fDefault = 0.0f) const;
    double getDoubleForKey(const char* pszKey, double dDefault = 0.0) const;
    std::string getStringForKey(const char* pszKey, const std::string& strDefault = "") const;

    void setIntegerForKey(const char* pszKey, int nValue);
    void setBoolForKey(const char* pszKey, bool bValue);
    void setFloatForKey(const char* pszKey, float fValue);
    void setDoubleForKey(const char* pszKey, double dValue);
    void setStringForKey(const char* pszKey, const std::string& strValue);

    bool hasKey(const char* pszKey) const;
    void deleteValueForKey(const char* pszKey);
    // Writes pending changes; true when the file holds every value.
    bool flush();

    const std::string& getFilePath() const { return m_strFilePath; }

private:
    struct Values;

    void load();
    void changed();

    std::string m_strFilePath;
    std::unique_ptr<Values> m_pValues;
    bool m_bDirty = false;
};

} // namespace engine
