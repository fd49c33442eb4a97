// A real Java VM for the bridge tests: started once per process through the invocation API
// with the stand-in class on its class path, the native entry points bound to it, and the
// client's log files in a temporary directory.
#pragma once

#include <jni.h>

#include <string>

namespace jvmtest {

// Starts the VM (once); false with a reason when it cannot run here.
bool startJvm(const std::string& strClassPath, std::string& strWhyNot);
JNIEnv* env();
// The stand-in's static helpers.
std::string takeCalls();
void callStandIn(const char* method, const char* arg1, int code, const char* arg2);
void raiseEventFromBackground(const char* event, const char* data);
// The directory holding the client's log files for this process, ending in '/'.
const std::string& logDirectory();
std::string readLogFile(const char* name);

} // namespace jvmtest
