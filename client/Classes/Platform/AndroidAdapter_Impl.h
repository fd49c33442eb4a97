// The Android platform adapter: static methods of the Java class GameJniImpl over JNI, with
// answers and events coming back through the two native entry points.
#pragma once

#include "Platform/JNICM.h"
#include "Platform/PlatformAdapterBase.h"

class AndroidAdapter_Impl : public PlatformAdapterBase {
public:
    static constexpr const char* JAVA_CLASS = "com/quillmont/tessaly/GameJniImpl";

    std::string GetLogFilePath() override;
    std::string GetPhoneUUID() override;
    bool IsWXInstall() override;
    void WxAuthLogin(PlatformCallback callback) override;
    void WxInviteGame(const char* link, const char* title, const char* description,
                      PlatformCallback callback) override;
    void WxShare(const char* imagePath, const char* link, const char* title,
                 const char* description, PlatformCallback callback) override;
    void WxPay(const char* prepayid, const char* noncestr, const char* package, const char* sign,
               const char* partnerid, int timestamp, PlatformCallback callback) override;
    void ExitGame() override;
    void StartRecord() override;
    void CancelRecord() override;
    std::string StopRecord() override;
    int GetVoiceDecibel() override;
    void PlayRecord(const char* data, int size) override;

private:
    // The method, or an invalid one after the error line naming operation.
    static JNICM findMethod(const char* operation, const char* method, const char* signature);
    static void callVoid(const char* operation, const char* method);
    static std::string callString(const char* operation, const char* method);
};
