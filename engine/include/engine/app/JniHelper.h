#pragma once

#include <jni.h>

namespace engine {

// The process's Java VM handle. The platform entry stores it once (JNI_OnLoad on Android);
// getEnv() attaches the calling thread on first use and detaches it when the thread ends.
class JniHelper {
public:
    static void setJavaVM(JavaVM* pVM);
    static JavaVM* getJavaVM();
    // The calling thread's JNI environment; null when no VM is set or attaching fails.
    static JNIEnv* getEnv();
};

} // namespace engine
