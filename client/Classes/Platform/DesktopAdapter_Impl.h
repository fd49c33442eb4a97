// The platform adapter of the desktop app. WeChat is simulated only when asked for (for local
// play against the local server); otherwise the client behaves as on a phone without WeChat.
#pragma once

#include "Platform/PlatformAdapterBase.h"

#include "engine/audio/Microphone.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerKeyboard.h"

#include <chrono>
#include <string>

class DesktopAdapter_Impl : public PlatformAdapterBase {
public:
    // The stored setting that turns the WeChat simulation on (the --wechat-sim switch too).
    static constexpr const char* KEY_WECHAT_SIM = "desktop_wechat_sim";
    // The device id, kept in the writable directory.
    static constexpr const char* DEVICE_ID_FILE = "device_id";

    DesktopAdapter_Impl();
    ~DesktopAdapter_Impl() override;
    DesktopAdapter_Impl(const DesktopAdapter_Impl&) = delete;
    DesktopAdapter_Impl& operator=(const DesktopAdapter_Impl&) = delete;

    void setWeChatSimulation(bool bOn) { m_bWeChatSim = bOn; }
    bool isWeChatSimulation() const { return m_bWeChatSim; }

    std::string GetLogFilePath() override;
    std::string GetPhoneUUID() override;
    bool IsWXInstall() override { return m_bWeChatSim; }
    // Simulated: answers with an authorisation code tied to this device.
    void WxAuthLogin(PlatformCallback callback) override;
    void WxInviteGame(const char* link, const char* title, const char* description,
                      PlatformCallback callback) override;
    void WxShare(const char* imagePath, const char* link, const char* title,
                 const char* description, PlatformCallback callback) override;
    // Simulated: confirms the order with the API server, answers 0 and raises
    // REFRESH_ROOM_TICKET_EVENT_ID once it is paid.
    void WxPay(const char* prepayid, const char* noncestr, const char* package, const char* sign,
               const char* partnerid, int timestamp, PlatformCallback callback) override;
    void ExitGame() override;
    // From the microphone when there is one, else a short generated tone. The recording
    // comes back as Base64 text of a WAV file (16-bit mono PCM).
    void StartRecord() override;
    void CancelRecord() override;
    std::string StopRecord() override;
    int GetVoiceDecibel() override;
    // Plays a recording in the form StopRecord gives.
    void PlayRecord(const char* data, int size) override;

private:
    enum class Recording { None, Microphone, Tone };

    void listenForBackKey();
    // Keeps callback under name and, when simulating, answers it with code 0.
    void answerSimulated(const char* name, PlatformCallback callback, const std::string& data);
    void onPayConfirmed(bool bPaid, const std::string& strDescription);

    engine::RefPtr<engine::EventListenerKeyboard> m_pBackKey;
    bool m_bWeChatSim = false;
    std::string m_strDeviceId;
    engine::Microphone m_microphone;
    Recording m_eRecording = Recording::None;
    std::chrono::steady_clock::time_point m_recordStart;
};
