// Everything phone-specific the client needs beyond the engine goes through this interface:
// the device id, the log directory, WeChat, quitting, voice recording and platform events.
#pragma once

#include <functional>
#include <string>

// An answer of a platform operation: code 0 = success, anything else failure or cancellation.
using PlatformCallback = std::function<void(int code, const char* data)>;
using PlatformEventHandler = std::function<void(const char* event, const char* data)>;

// The platform events the client listens for.
constexpr const char* BACK_KEY_PRESSED_EVENT_ID = "BACK_KEY_PRESSED_EVENT_ID";
constexpr const char* REFRESH_ROOM_TICKET_EVENT_ID = "REFRESH_ROOM_TICKET_EVENT_ID";

class IPlatformAdapter {
public:
    virtual ~IPlatformAdapter() = default;

    virtual std::string GetLogFilePath() = 0;
    virtual std::string GetPhoneUUID() = 0;
    virtual bool IsWXInstall() = 0;
    virtual void WxAuthLogin(PlatformCallback callback) = 0;
    virtual void WxInviteGame(const char* link, const char* title, const char* description,
                              PlatformCallback callback) = 0;
    virtual void WxShare(const char* imagePath, const char* link, const char* title,
                         const char* description, PlatformCallback callback) = 0;
    virtual void WxPay(const char* prepayid, const char* noncestr, const char* package,
                       const char* sign, const char* partnerid, int timestamp,
                       PlatformCallback callback) = 0;
    virtual void ExitGame() = 0;
    virtual void StartRecord() = 0;
    virtual void CancelRecord() = 0;
    virtual std::string StopRecord() = 0;
    virtual int GetVoiceDecibel() = 0;
    virtual void PlayRecord(const char* data, int size) = 0;
    // Answers and events may arrive on any thread; they reach callbacks and handlers on the
    // main thread.
    virtual void OnCallbackNecessary(const char* name, int code, const char* data) = 0;
    virtual void OnPlatformEvent(const char* event, const char* data) = 0;
    virtual void RegisterPlatformEvent(const char* event, PlatformEventHandler handler) = 0;
    virtual void RemovePlatformEvent(const char* event) = 0;
};

// The process-wide adapter of this build (the Android one on Android, the desktop one
// elsewhere), created on first use.
IPlatformAdapter* GetPlatformAdapter();
// Replaces the process-wide adapter (not owned; null goes back to the built-in one).
void SetPlatformAdapter(IPlatformAdapter* pAdapter);
