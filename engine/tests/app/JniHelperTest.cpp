/*
 * Checks how JniHelper finds the JNI environment of the calling thread, using a small function
 * table in place of a Java VM. FakeVm keeps the attached state per thread and the attach and
 * detach counts across threads, so the test can tell a reused environment from a new attach.
 */
#include "engine/app/JniHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using engine::JniHelper;

namespace {

// A stand-in VM: tracks which threads are attached, hands each its own environment pointer.
struct FakeVm {
    // Null while the thread is detached. Otherwise it points to the thread's own t_env, whose
    // address differs between threads that are alive together.
    static thread_local JNIEnv* t_pEnv;
    static thread_local JNIEnv t_env;
    static std::atomic<int> s_nAttaches;
    static std::atomic<int> s_nDetaches;

    static jint getEnv(JavaVM*, void** ppEnv, jint)
    {
        *ppEnv = t_pEnv;
        return t_pEnv ? JNI_OK : JNI_EDETACHED;
    }
    static jint attach(JavaVM*, void** ppEnv, void*)
    {
        ++s_nAttaches;
        t_pEnv = &t_env;
        *ppEnv = t_pEnv;
        return JNI_OK;
    }
    static jint detach(JavaVM*)
    {
        ++s_nDetaches;
        t_pEnv = nullptr;
        return JNI_OK;
    }
};

thread_local JNIEnv* FakeVm::t_pEnv = nullptr;
thread_local JNIEnv FakeVm::t_env{};
std::atomic<int> FakeVm::s_nAttaches{0};
std::atomic<int> FakeVm::s_nDetaches{0};

JNIInvokeInterface_ makeInterface()
{
    // The other entries stay null, so JniHelper can call only the three set here.
    JNIInvokeInterface_ functions{};
    functions.GetEnv = &FakeVm::getEnv;
    functions.AttachCurrentThread = &FakeVm::attach;
    functions.DetachCurrentThread = &FakeVm::detach;
    return functions;
}

TEST(JniHelperTest, WithoutAVmThereIsNoEnvironment)
{
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
}

TEST(JniHelperTest, AttachesEachThreadOnceAndDetachesItWhenItEnds)
{
    static const JNIInvokeInterface_ s_functions = makeInterface();
    JavaVM vm{};
    vm.functions = &s_functions;
    JniHelper::setJavaVM(&vm);
    ASSERT_EQ(JniHelper::getJavaVM(), &vm);

    JNIEnv* pMainEnv = JniHelper::getEnv();
    EXPECT_NE(pMainEnv, nullptr);
    EXPECT_EQ(JniHelper::getEnv(), pMainEnv);
    EXPECT_EQ(FakeVm::s_nAttaches.load(), 1);

    JNIEnv* pWorkerEnv = nullptr;
    std::thread worker([&pWorkerEnv] {
        pWorkerEnv = JniHelper::getEnv();
        // A second call on the same thread must reuse the attachment, or the count below would be
        // 3.
        JniHelper::getEnv();
    });
    // The detach happens as the thread ends, so its count can be read only after the join. It is 1
    // because the main thread stays attached.
    worker.join();
    EXPECT_NE(pWorkerEnv, nullptr);
    EXPECT_NE(pWorkerEnv, pMainEnv);
    EXPECT_EQ(FakeVm::s_nAttaches.load(), 2);
    EXPECT_EQ(FakeVm::s_nDetaches.load(), 1);
    // The VM is a local variable, so JniHelper must let go of it before the test returns.
    JniHelper::setJavaVM(nullptr);
}

} // namespace
