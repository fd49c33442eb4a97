// Declared for whoever binds them explicitly (RegisterNatives); the VM also finds them by name.
#pragma once

#include <jni.h>

extern "C" {
// The library's load hook: keeps the VM and looks the game's Java class up while the loading
// thread can still see it.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_com_quillmont_tessaly_GameJniImpl_JniCallbackInterface(
    JNIEnv* env, jclass cls, jstring name, jint code, jstring data);
JNIEXPORT void JNICALL Java_com_quillmont_tessaly_GameJniImpl_JniEventInterface(JNIEnv* env,
                                                                                jclass cls,
                                                                                jstring event,
                                                                                jstring data);
}
