#include "JvmTestEnv.h"

#include "ProcessTempDir.h"

#include "Platform/AndroidAdapter_Impl.h"
#include "Platform/JniEntryPoints.h"
#include "Platform/JniString.h"
#include "Utility/LogUtility.h"
#include "engine/app/JniHelper.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

// Sanitizer runs. The VM catches its own SIGSEGV (implicit null checks) and keeps its allocations
// until the process ends: its signal handler is allowed and its memory not reported as leaked.
// Its own threads are not instrumented: races whose innermost frame lies inside the VM, and
// calls it makes itself, are not ours to report; a race in our code (the entry points, the
// hand-over to the main thread) still is. Builds without sanitizers never call these hooks.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n";
}

extern "C" const char* __tsan_default_suppressions()
{
    return "race_top:libjvm.so\ncalled_from_lib:libjvm.so\n";
}

namespace jvmtest {

namespace {

// Also serves as the mark that a VM runs: both start functions return early when it is set.
JavaVM* s_pVm = nullptr;
// Belongs to the thread that created the VM. A JNIEnv is valid only on its own thread, so the
// helpers here must be called from that one.
JNIEnv* s_pEnv = nullptr;
jclass s_standIn = nullptr; // global reference

// Gives a new local reference that the caller must delete. The test thread does not return to
// Java, so nothing would release it on its own.
jclass standInClass() { return static_cast<jclass>(s_pEnv->NewLocalRef(s_standIn)); }

// The app's shared library would export the entry points; here they are bound by hand.
bool bindNatives(jclass cls)
{
    // Name and descriptor must match the Java declaration exactly: the first descriptor reads as
    // String, int, String with no result. The count passed to RegisterNatives has to follow the
    // size of this table.
    JNINativeMethod methods[] = {
        {const_cast<char*>("JniCallbackInterface"),
         const_cast<char*>("(Ljava/lang/String;ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_quillmont_tessaly_GameJniImpl_JniCallbackInterface)},
        {const_cast<char*>("JniEventInterface"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_quillmont_tessaly_GameJniImpl_JniEventInterface)},
    };
    return s_pEnv->RegisterNatives(cls, methods, 2) == JNI_OK;
}

// Run from a native method of the stand-in, so the hook sees the stand-in's class loader.
void JNICALL runLibraryLoadHook(JNIEnv*, jclass) { JNI_OnLoad(s_pVm, nullptr); }

bool bindLoadHook(jclass cls)
{
    JNINativeMethod method = {const_cast<char*>("runLibraryLoadHook"), const_cast<char*>("()V"),
                              reinterpret_cast<void*>(&runLibraryLoadHook)};
    return s_pEnv->RegisterNatives(cls, &method, 1) == JNI_OK;
}

// The signature must be that of a constructor with one object argument. On failure the result is
// null and the Java exception stays pending for loadThroughOwnLoader to clear.
jobject newObject(const char* className, const char* signature, jobject argument)
{
    jclass cls = s_pEnv->FindClass(className);
    if (cls == nullptr) return nullptr;
    jmethodID ctor = s_pEnv->GetMethodID(cls, "<init>", signature);
    return ctor != nullptr ? s_pEnv->NewObject(cls, ctor, argument) : nullptr;
}

// The argument is passed on even for methods without parameters; JNI reads only as many as the
// signature names, so callers give null there.
jobject callObject(jobject target, const char* method, const char* signature, jobject argument)
{
    jclass cls = s_pEnv->GetObjectClass(target);
    jmethodID mid = s_pEnv->GetMethodID(cls, method, signature);
    return mid != nullptr ? s_pEnv->CallObjectMethod(target, mid, argument) : nullptr;
}

// new URLClassLoader(new URL[] {new File(dir).toURI().toURL()}).loadClass(the stand-in)
jclass loadThroughOwnLoader(const std::string& strDir)
{
    // The references made below live in this frame and are freed together by PopLocalFrame, so no
    // step has to delete its own.
    if (s_pEnv->PushLocalFrame(16) != JNI_OK) return nullptr;
    jobject file =
        newObject("java/io/File", "(Ljava/lang/String;)V", s_pEnv->NewStringUTF(strDir.c_str()));
    // Each step runs only if the one before gave an object, because most JNI calls are not allowed
    // while an exception is pending.
    jobject uri = file ? callObject(file, "toURI", "()Ljava/net/URI;", nullptr) : nullptr;
    jobject url = uri ? callObject(uri, "toURL", "()Ljava/net/URL;", nullptr) : nullptr;
    jobjectArray urls =
        url ? s_pEnv->NewObjectArray(1, s_pEnv->FindClass("java/net/URL"), url) : nullptr;
    jobject loader =
        urls ? newObject("java/net/URLClassLoader", "([Ljava/net/URL;)V", urls) : nullptr;
    jobject cls = loader ? callObject(loader, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;",
                                      s_pEnv->NewStringUTF("com.quillmont.tessaly.GameJniImpl"))
                         : nullptr;
    if (s_pEnv->ExceptionCheck()) {
        s_pEnv->ExceptionClear();
        cls = nullptr;
    }
    // Popping the frame frees its references but returns a new one for cls in the outer frame;
    // null stays null.
    return static_cast<jclass>(s_pEnv->PopLocalFrame(cls));
}

bool createVm(const std::string& strClassPath, std::string& strWhyNot)
{
    // The options hold a pointer into this string, so it must live until JNI_CreateJavaVM has
    // returned.
    std::string classPathOption = "-Djava.class.path=" + strClassPath;
    // -Xrs keeps the VM's hands off the process's signals; -Xint spares the compiler threads.
    JavaVMOption options[] = {{classPathOption.data(), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr},
                              {const_cast<char*>("-Xint"), nullptr},
                              {const_cast<char*>("-Xmx64m"), nullptr},
                              {const_cast<char*>("-XX:+UseSerialGC"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&s_pVm, &env, &args) != JNI_OK) {
        strWhyNot = "JNI_CreateJavaVM failed";
        // Keeps the rule that a set pointer means a running VM, so a later start tries again.
        s_pVm = nullptr;
        return false;
    }
    s_pEnv = static_cast<JNIEnv*>(env);
    return true;
}

// Takes over the caller's local reference: on success it is swapped for a global one, which stays
// valid across calls and threads. A null class is reported like one whose natives can't be bound.
bool keepStandIn(jclass cls, const std::string& strDir, std::string& strWhyNot)
{
    if (cls == nullptr || !bindNatives(cls)) {
        strWhyNot = "the stand-in class " + std::string(AndroidAdapter_Impl::JAVA_CLASS) +
            " is not in " + strDir;
        return false;
    }
    s_standIn = static_cast<jclass>(s_pEnv->NewGlobalRef(cls));
    s_pEnv->DeleteLocalRef(cls);
    return true;
}

// Called before the VM is created, so that errors logged during start-up can already be read by
// readLogFile.
void useTemporaryLogDirectory()
{
    LogUtility::setSettingsSource([] {
        LogUtility::FileSettings settings;
        settings.m_bOpenLog = true;
        return settings;
    });
    LogUtility::setDirectorySource([] { return logDirectory(); });
}

} // namespace

const std::string& logDirectory() { return ProcessTempDir::path("tessaly-jni"); }

// The name is appended as it stands, so the directory must end with a separator. A file that can't
// be opened gives an empty string.
std::string readLogFile(const char* name)
{
    std::ifstream in(logDirectory() + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool startJvm(const std::string& strClassPath, std::string& strWhyNot)
{
    // A process can hold only one VM, so once it runs the class path of a later call is ignored.
    if (s_pVm != nullptr) return true;
    useTemporaryLogDirectory();
    if (!createVm(strClassPath, strWhyNot)) return false;
    // With no Java code on the stack, FindClass uses the system class loader, which searches the
    // class path given to createVm.
    if (!keepStandIn(s_pEnv->FindClass(AndroidAdapter_Impl::JAVA_CLASS), strClassPath, strWhyNot))
        return false;
    engine::JniHelper::setJavaVM(s_pVm);
    return true;
}

bool startJvmWithOwnLoader(const std::string& strStandInDir, std::string& strWhyNot)
{
    if (s_pVm != nullptr) return true;
    useTemporaryLogDirectory();
    // A class path without the stand-in: only its own loader finds it.
    if (!createVm(strStandInDir + "/no-such-dir", strWhyNot)) return false;
    jclass cls = loadThroughOwnLoader(strStandInDir);
    if (cls != nullptr && !bindLoadHook(cls)) {
        strWhyNot = "the stand-in has no runLibraryLoadHook";
        return false;
    }
    if (!keepStandIn(cls, strStandInDir, strWhyNot)) return false;
    jclass local = standInClass();
    jmethodID hook = s_pEnv->GetStaticMethodID(local, "runLibraryLoadHook", "()V");
    s_pEnv->CallStaticVoidMethod(local, hook);
    s_pEnv->DeleteLocalRef(local);
    return true;
}

JavaVM* vm() { return s_pVm; }

JNIEnv* env() { return s_pEnv; }

std::string takeCalls()
{
    jclass cls = standInClass();
    jmethodID mid = s_pEnv->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(s_pEnv->CallStaticObjectMethod(cls, mid));
    // The text is copied into a C++ string before its Java reference is deleted.
    std::string out = javaStringToUtf8(s_pEnv, text);
    s_pEnv->DeleteLocalRef(text);
    s_pEnv->DeleteLocalRef(cls);
    return out;
}

// The method must be static and take String, int and String; any other shape is not found by the
// fixed signature below.
void callStandIn(const char* method, const char* arg1, int code, const char* arg2)
{
    jclass cls = standInClass();
    jmethodID mid =
        s_pEnv->GetStaticMethodID(cls, method, "(Ljava/lang/String;ILjava/lang/String;)V");
    jstring a1 = s_pEnv->NewStringUTF(arg1);
    jstring a2 = s_pEnv->NewStringUTF(arg2);
    s_pEnv->CallStaticVoidMethod(cls, mid, a1, static_cast<jint>(code), a2);
    s_pEnv->DeleteLocalRef(a1);
    s_pEnv->DeleteLocalRef(a2);
    s_pEnv->DeleteLocalRef(cls);
}

void raiseEventFromBackground(const char* event, const char* data)
{
    jclass cls = standInClass();
    jmethodID mid = s_pEnv->GetStaticMethodID(cls, "raiseEventFromBackground",
                                              "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring a1 = s_pEnv->NewStringUTF(event);
    jstring a2 = s_pEnv->NewStringUTF(data);
    s_pEnv->CallStaticVoidMethod(cls, mid, a1, a2);
    s_pEnv->DeleteLocalRef(a1);
    s_pEnv->DeleteLocalRef(a2);
    s_pEnv->DeleteLocalRef(cls);
}

} // namespace jvmtest
