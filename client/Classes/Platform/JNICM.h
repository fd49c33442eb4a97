// One resolved static Java method: the calling thread's environment, the class and the method.
#pragma once

#include <jni.h>

struct JNICM {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;

    bool vaild() const { return env != nullptr && classID != nullptr && methodID != nullptr; }

    // Attaches the calling thread to the VM and looks the method up; a pending Java exception
    // is cleared after each lookup. The class reference is local: release() frees it.
    static JNICM resolve(const char* className, const char* methodName, const char* signature);
    void release();
};
