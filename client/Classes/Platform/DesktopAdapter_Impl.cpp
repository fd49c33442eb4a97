/*
 * Stands in for the phone platform on a desktop: voice recording, log folder, device id, the back
 * key and simulated WeChat calls. WeChat callbacks go into the registry under their operation's
 * name and are answered only while m_bWeChatSim is set, which is read at construction. Recording
 * is a small state machine in m_eRecording: StartRecord() picks the microphone or, if that fails,
 * a tone, and StopRecord() or CancelRecord() sets it back to None. Recordings leave StopRecord()
 * as Base64 text, the form PlayRecord() decodes.
 */
#include "Platform/DesktopAdapter_Impl.h"

#include "Http/GameHttpClient.h"
#include "Platform/VoiceTone.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"

#include "engine/app/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/WavEncoder.h"
#include "engine/base/JsonReader.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <json/json.h>

#include <algorithm>
#include <random>

namespace {

// The stand-in recording lasts as long as the button was held, within these bounds.
constexpr float kMinToneSeconds = 0.5f;
constexpr float kMaxToneSeconds = 10.0f;
// The level shown while the stand-in tone "records".
constexpr int kToneLevel = 60;

std::string newDeviceId()
{
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    // 32 hexadecimal digits of four random bits each make an id of 128 bits.
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[digit(random)];
    return id;
}

} // namespace

DesktopAdapter_Impl::DesktopAdapter_Impl()
    : m_bWeChatSim(engine::UserDefault::getInstance()->getBoolForKey(KEY_WECHAT_SIM, false))
{
    listenForBackKey();
}

DesktopAdapter_Impl::~DesktopAdapter_Impl()
{
    // The listener's lambda holds this, so it must not stay registered once the adapter is gone.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_pBackKey);
}

void DesktopAdapter_Impl::listenForBackKey()
{
    m_pBackKey = engine::EventListenerKeyboard::create();
    m_pBackKey->onKeyReleased = [this](engine::KeyCode eKey, engine::Event*) {
        if (eKey == engine::KeyCode::KEY_BACK) m_registry.raiseEvent(BACK_KEY_PRESSED_EVENT_ID, "");
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        m_pBackKey, 1);
}

std::string DesktopAdapter_Impl::GetLogFilePath()
{
    const std::string strDir = engine::FileUtils::getInstance()->getWritablePath() + "logs/";
    engine::FileUtils::getInstance()->createDirectory(strDir);
    return strDir;
}

std::string DesktopAdapter_Impl::GetPhoneUUID()
{
    // Looked up in three steps: the value in memory, then the file, then a new id. An empty file
    // counts as none. The new id is held in memory before it is written, so it stays the same for
    // this run even if writing fails.
    if (!m_strDeviceId.empty()) return m_strDeviceId;
    engine::FileUtils* pFiles = engine::FileUtils::getInstance();
    const std::string strPath = pFiles->getWritablePath() + DEVICE_ID_FILE;
    std::string strStored;
    if (pFiles->readFile(strPath, strStored) && !strStored.empty()) {
        m_strDeviceId = strStored;
        return m_strDeviceId;
    }
    m_strDeviceId = newDeviceId();
    // Mode 0600 lets only the owner of the file read and write it.
    if (!pFiles->writeStringToFile(m_strDeviceId, strPath, 0600))
        TLOG_ERROR("### cannot keep the device id in %s; it will change with the next start",
                   strPath.c_str());
    return m_strDeviceId;
}

void DesktopAdapter_Impl::answerSimulated(const char* name, PlatformCallback callback,
                                          const std::string& data)
{
    m_registry.storeCallback(name, std::move(callback));
    // The callback has to be stored first, because raiseCallback() is given only its name.
    if (m_bWeChatSim) m_registry.raiseCallback(name, 0, data.c_str());
}

void DesktopAdapter_Impl::WxAuthLogin(PlatformCallback callback)
{
    // With the device id kept in its file, the same installation gives the same login text after a
    // restart.
    answerSimulated("WxAuthLogin", std::move(callback), "desktop-" + GetPhoneUUID());
}

void DesktopAdapter_Impl::WxInviteGame(const char*, const char*, const char*,
                                       PlatformCallback callback)
{
    answerSimulated("WxInviteGame", std::move(callback), "");
}

void DesktopAdapter_Impl::WxShare(const char*, const char*, const char*, const char*,
                                  PlatformCallback callback)
{
    answerSimulated("WxShare", std::move(callback), "");
}

void DesktopAdapter_Impl::WxPay(const char* prepayid, const char*, const char*, const char*,
                                const char*, int, PlatformCallback callback)
{
    m_registry.storeCallback("WxPay", std::move(callback));
    if (!m_bWeChatSim) return;
    Json::Value params;
    // Json::Value must not be built from a null pointer, so a missing id is sent as empty text.
    params["prepayid"] = prepayid != nullptr ? prepayid : "";
    GameHttpClient::requestByGet(
        "WeChatPayConfirm", GameHttpClient::paramText(params),
        [this](engine::HttpClient*, engine::HttpResponse* pResponse) {
            Json::Value answer;
            const bool bParsed = pResponse->isSucceed() &&
                engine::parseJson(pResponse->getResponseDataString(), answer) && answer.isObject();
            // Paid needs a request that succeeded, a body that parsed as an object and ret as the
            // integer 0. A missing ret or the text "0" fails isInt() and counts as unpaid.
            onPayConfirmed(bParsed && answer["ret"].isInt() && answer["ret"].asInt() == 0,
                           answer["desc"].isString() ? answer["desc"].asString() : "");
        });
}

void DesktopAdapter_Impl::onPayConfirmed(bool bPaid, const std::string& strDescription)
{
    if (!bPaid) {
        TLOG_ERROR("### simulated payment not confirmed: %s", strDescription.c_str());
        m_registry.raiseCallback("WxPay", -1, strDescription.c_str());
        return;
    }
    m_registry.raiseCallback("WxPay", 0, "");
    // Raised only for a confirmed payment, after its callback; the failure branch has already
    // returned.
    m_registry.raiseEvent(REFRESH_ROOM_TICKET_EVENT_ID, "");
}

void DesktopAdapter_Impl::ExitGame()
{
    if (engine::Application* pApp = engine::Application::getInstance()) pApp->quit();
}

void DesktopAdapter_Impl::StartRecord()
{
    // Taken before the microphone is tried, because StopRecord() derives the length of the tone
    // from it if the tone has to step in.
    m_recordStart = std::chrono::steady_clock::now();
    if (m_microphone.start() == engine::Microphone::Result::Ok) {
        m_eRecording = Recording::Microphone;
        return;
    }
    TLOG_MESSAGE("no microphone (%s): recording a stand-in tone",
                 m_microphone.getLastError().c_str());
    m_eRecording = Recording::Tone;
}

void DesktopAdapter_Impl::CancelRecord()
{
    if (m_eRecording == Recording::Microphone) m_microphone.cancel();
    m_eRecording = Recording::None;
}

std::string DesktopAdapter_Impl::StopRecord()
{
    std::string strWav;
    if (m_eRecording == Recording::Microphone) {
        strWav = m_microphone.stop();
    } else if (m_eRecording == Recording::Tone) {
        const std::chrono::duration<float> held = std::chrono::steady_clock::now() - m_recordStart;
        // A press of 0.2 seconds gives a tone of 0.5, one of 25 seconds a tone of 10, and 3
        // seconds stay 3.
        const float fSeconds = std::clamp(held.count(), kMinToneSeconds, kMaxToneSeconds);
        strWav = engine::encodeWav(makeVoiceTone(fSeconds, engine::Microphone::SAMPLE_RATE),
                                   engine::Microphone::SAMPLE_RATE, 1);
    }
    m_eRecording = Recording::None;
    return StringUtility::base64_encode(reinterpret_cast<const unsigned char*>(strWav.data()),
                                        static_cast<unsigned int>(strWav.size()));
}

int DesktopAdapter_Impl::GetVoiceDecibel()
{
    if (m_eRecording == Recording::Microphone) return m_microphone.getLevel();
    return m_eRecording == Recording::Tone ? kToneLevel : 0;
}

void DesktopAdapter_Impl::PlayRecord(const char* data, int size)
{
    if (data == nullptr || size <= 0) return;
    const std::string strWav =
        StringUtility::base64_decode(std::string(data, static_cast<size_t>(size)));
    // No decoded bytes means there is nothing to play; the size logged is that of the encoded
    // text.
    if (strWav.empty()) {
        TLOG_ERROR("### a voice message that is not a recording (%d bytes) was not played", size);
        return;
    }
    engine::AudioEngine::getInstance()->playClip(strWav);
}
