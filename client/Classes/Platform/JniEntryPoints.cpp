// The library's load hook, and the two native methods of GameJniImpl: answers and events from
// Java, on any Java thread.
#include "Platform/JniEntryPoints.h"
#include "Platform/AndroidAdapter_Impl.h"
#include "Platform/IPlatformAdapter.h"
#include "Platform/JNICM.h"
#include "Platform/JniString.h"
#include "Utility/LogUtility.h"

#include "engine/app/JniHelper.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    engine::JniHelper::setJavaVM(vm);
    JNIEnv* env = nullptr;
    // JNI_ERR makes the library load fail, here when this thread has no environment for JNI 1.6.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // A failed lookup is only logged and the library still loads; resolve then falls back to
    // FindClass on each call.
    if (!JNICM::cacheClass(env, AndroidAdapter_Impl::JAVA_CLASS))
        TLOG_ERROR("### JAVA class %s is not found", AndroidAdapter_Impl::JAVA_CLASS);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL Java_com_quillmont_tessaly_GameJniImpl_JniCallbackInterface(
    JNIEnv* env, jclass, jstring name, jint code, jstring data)
{
    // Both copies live only until this call returns. That is enough for
    // PlatformRegistry::raiseCallback, which copies them again before posting to the main thread.
    // A null jstring arrives as an empty string.
    const std::string strName = javaStringToUtf8(env, name);
    const std::string strData = javaStringToUtf8(env, data);
    GetPlatformAdapter()->OnCallbackNecessary(strName.c_str(), code, strData.c_str());
}

extern "C" JNIEXPORT void JNICALL Java_com_quillmont_tessaly_GameJniImpl_JniEventInterface(
    JNIEnv* env, jclass, jstring event, jstring data)
{
    const std::string strEvent = javaStringToUtf8(env, event);
    const std::string strData = javaStringToUtf8(env, data);
    GetPlatformAdapter()->OnPlatformEvent(strEvent.c_str(), strData.c_str());
}
