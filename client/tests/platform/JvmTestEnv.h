// A real Java VM for the bridge tests: started once per process through the invocation API
// with the stand-in class on its class path, the native entry points bound to it, and the
// client's log files in a temporary directory.
#pragma once

#include <jni.h>

#include <string>

namespace jvmtest {

// Starts the VM (once); false with a reason when it cannot run here.
bool startJvm(const std::string& strClassPath, std::string& strWhyNot);
// Loads the stand-in through a class loader of its own, as an application's classes are, so a
// thread attached by native code cannot find it; then runs the library's load hook from a
// native method of the stand-in, as System.loadLibrary does. The hook, not this, sets the VM.
bool startJvmWithOwnLoader(const std::string& strStandInDir, std::string& strWhyNot);
JavaVM* vm();
JNIEnv* env();
// The stand-in's static helpers.
std::string takeCalls();
void callStandIn(const char* method, const char* arg1, int code, const char* arg2);
void raiseEventFromBackground(const char* event, const char* data);
// The directory holding the client's log files for this process, ending in '/'.
const std::string& logDirectory();
std::string readLogFile(const char* name);

} // namespace jvmtest
