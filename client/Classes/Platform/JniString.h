// UTF-8 <-> Java strings through UTF-16, so characters beyond 16 bits (emoji in a nickname or
// a title) cross the bridge intact; the JNI "UTF" calls speak modified UTF-8 instead.
#pragma once

#include <jni.h>

#include <string>

// A new local reference (null when text is null or the VM is out of memory).
jstring newJavaString(JNIEnv* env, const char* text);
// The text of value as UTF-8; empty for null.
std::string javaStringToUtf8(JNIEnv* env, jstring value);
