#include "Platform/JNICM.h"

#include "engine/app/JniHelper.h"

namespace {

void clearPendingException(JNIEnv* env)
{
    if (env->ExceptionCheck()) env->ExceptionClear();
}

} // namespace

JNICM JNICM::resolve(const char* className, const char* methodName, const char* signature)
{
    JNICM m;
    m.env = engine::JniHelper::getEnv();
    if (m.env == nullptr) return m;
    m.classID = m.env->FindClass(className);
    clearPendingException(m.env);
    if (m.classID == nullptr) return m;
    m.methodID = m.env->GetStaticMethodID(m.classID, methodName, signature);
    clearPendingException(m.env);
    return m;
}

void JNICM::release()
{
    if (env != nullptr && classID != nullptr) env->DeleteLocalRef(classID);
    classID = nullptr;
}
