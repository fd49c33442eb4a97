// Declared for whoever binds them explicitly (RegisterNatives); the VM also finds them by name.
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_com_quillmont_tessaly_GameJniImpl_JniCallbackInterface(
    JNIEnv* env, jclass cls, jstring name, jint code, jstring data);
JNIEXPORT void JNICALL Java_com_quillmont_tessaly_GameJniImpl_JniEventInterface(JNIEnv* env,
                                                                                jclass cls,
                                                                                jstring event,
                                                                                jstring data);
}
