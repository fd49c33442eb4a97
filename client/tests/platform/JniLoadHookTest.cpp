#include "JvmTestEnv.h"

#include "Platform/AndroidAdapter_Impl.h"

#include "engine/app/JniHelper.h"
#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// On a device nothing but the load hook hands the VM over, and the game's class is seen only
// through the class loader the hook runs in: network threads, attached by native code, must
// still reach it.
TEST(JniLoadHook, KeepsTheVmAndTheGameClassForThreadsAttachedByNativeCode)
{
    std::string why;
    ASSERT_TRUE(jvmtest::startJvmWithOwnLoader(TESSALY_STAND_IN_CLASS_PATH, why)) << why;
    EXPECT_EQ(engine::JniHelper::getJavaVM(), jvmtest::vm());
    engine::EngineTestEnv env;
    AndroidAdapter_Impl adapter;
    SetPlatformAdapter(&adapter);

    std::string strFromNetworkThread;
    std::thread([&] { strFromNetworkThread = adapter.GetLogFilePath(); }).join();
    EXPECT_EQ(strFromNetworkThread, "/data/tessaly/logs/");
    EXPECT_EQ(adapter.GetPhoneUUID(), "device-\xC3\xA9-\xF0\x9F\x98\x80");
    EXPECT_EQ(jvmtest::takeCalls(), "getLogFilePath\ngetPhoneUUID\n");
    SetPlatformAdapter(nullptr);
}

} // namespace
