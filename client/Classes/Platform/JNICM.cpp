/*
 * Turns a class name, method name and signature into what a static Java call needs. cacheClass
 * keeps one global class reference that nothing here frees; resolve reuses it for that name and
 * otherwise looks the class up afresh. A failed step leaves a null field, which vaild() reports.
 */
#include "Platform/JNICM.h"

#include "engine/app/JniHelper.h"

#include <atomic>
#include <string>

namespace {

// Written once on the main thread before any network thread calls Java, read from any thread.
std::atomic<jclass> s_cachedClass{nullptr};
std::string s_strCachedName;

void clearPendingException(JNIEnv* env)
{
    // JNI allows few calls while an exception is pending, and a failed lookup leaves one.
    if (env->ExceptionCheck()) env->ExceptionClear();
}

} // namespace

bool JNICM::cacheClass(JNIEnv* env, const char* className)
{
    if (s_cachedClass.load() != nullptr) return true;
    if (env == nullptr) return false;
    jclass local = env->FindClass(className);
    clearPendingException(env);
    if (local == nullptr) return false;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global == nullptr) return false;
    // The name is written before the class is published, so a thread that sees a non-null class in
    // resolve also sees the finished name.
    s_strCachedName = className;
    s_cachedClass.store(global);
    return true;
}

JNICM JNICM::resolve(const char* className, const char* methodName, const char* signature)
{
    JNICM m;
    m.env = engine::JniHelper::getEnv();
    if (m.env == nullptr) return m;
    jclass cached = s_cachedClass.load();
    if (cached != nullptr && s_strCachedName == className) {
        m.classID = cached;
    } else {
        m.classID = m.env->FindClass(className);
        m.m_bLocalClass = true;
        clearPendingException(m.env);
    }
    if (m.classID == nullptr) return m;
    m.methodID = m.env->GetStaticMethodID(m.classID, methodName, signature);
    clearPendingException(m.env);
    return m;
}

void JNICM::release()
{
    if (env != nullptr && classID != nullptr && m_bLocalClass) env->DeleteLocalRef(classID);
    classID = nullptr;
}
