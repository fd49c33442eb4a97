// One resolved static Java method: the calling thread's environment, the class and the method.
#pragma once

#include <jni.h>

struct JNICM {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;

    bool vaild() const { return env != nullptr && classID != nullptr && methodID != nullptr; }

    // Looks the class up once and keeps a global reference. Call it on the main thread (the
    // library's load hook does): a thread attached by native code finds only the system's
    // classes, never the application's.
    static bool cacheClass(JNIEnv* env, const char* className);

    // Attaches the calling thread to the VM and looks the method up, in the cached class when
    // className is the one cached; a pending Java exception is cleared after each lookup.
    // release() frees the class reference when it is a local one.
    static JNICM resolve(const char* className, const char* methodName, const char* signature);
    void release();

private:
    bool m_bLocalClass = false;
};
