/*
 * Hands native code a JNIEnv for the calling thread, based on a Java VM pointer held in one
 * atomic. getEnv() asks the VM first and attaches the thread only if it is detached; attaching
 * also stores the VM under a thread-specific key whose destructor detaches the thread as it ends.
 * setJavaVM() has to run first, since getEnv() returns null until a VM is stored.
 */
#include "engine/app/JniHelper.h"

#include "engine/base/Log.h"

#include <pthread.h>

#include <atomic>
#include <mutex>

namespace engine {

namespace {

std::atomic<JavaVM*> s_pVM{nullptr};
pthread_key_t s_attachedKey;
std::once_flag s_keyOnce;

// Runs when a thread we attached ends; the value is the VM it was attached to.
void detachOnThreadExit(void* pVM) { static_cast<JavaVM*>(pVM)->DetachCurrentThread(); }

void createKey() { pthread_key_create(&s_attachedKey, &detachOnThreadExit); }

JNIEnv* attach(JavaVM* pVM)
{
    JNIEnv* pEnv = nullptr;
    if (pVM->AttachCurrentThread(reinterpret_cast<void**>(&pEnv), nullptr) != JNI_OK || !pEnv) {
        log(LogLevel::Error, "JniHelper: cannot attach the thread to the Java VM");
        return nullptr;
    }
    std::call_once(s_keyOnce, &createKey);
    // Threads that were attached already never get here, so their key stays null and the
    // destructor does not run for them.
    pthread_setspecific(s_attachedKey, pVM);
    return pEnv;
}

} // namespace

void JniHelper::setJavaVM(JavaVM* pVM) { s_pVM.store(pVM); }

JavaVM* JniHelper::getJavaVM() { return s_pVM.load(); }

JNIEnv* JniHelper::getEnv()
{
    JavaVM* pVM = s_pVM.load();
    if (!pVM) return nullptr;
    JNIEnv* pEnv = nullptr;
    jint nResult = pVM->GetEnv(reinterpret_cast<void**>(&pEnv), JNI_VERSION_1_6);
    if (nResult == JNI_OK) return pEnv;
    if (nResult == JNI_EDETACHED) return attach(pVM);
    log(LogLevel::Error, "JniHelper: the Java VM refused an environment (%d)",
        static_cast<int>(nResult));
    return nullptr;
}

} // namespace engine
