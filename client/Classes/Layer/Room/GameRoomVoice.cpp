/*
 * Records the local player's voice clips and plays those the server announces. Pressing the
 * microphone opens the recording overlay, and releasing it stops the recording and moves the layer
 * from m_pRecording to m_pUpload if it is being sent. An announced clip is downloaded under an id
 * kept in its seat's Pending slot; when the data comes, that id leads back to the seat and its
 * bubble. Playing a clip pauses the music until a timer of the room resumes it.
 */
#include "Layer/Room/GameRoomVoice.h"

#include "GameAudioEngine.h"
#include "Http/HttpFileDownload.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/GameRoomJson.h"
#include "Layer/Room/ChatBubble.h"
#include "Layer/Room/ChatTexts.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomWidgets.h"
#include "Layer/Room/GameVoiceRecordLayer.h"
#include "Platform/IPlatformAdapter.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"

#include <algorithm>
#include <cctype>

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

constexpr float kSpeakerMargin = 50.0f;
constexpr float kBubbleHeight = 60.0f;
// A clip's bubble stays between these, whatever length the message claims.
constexpr float kShortestSeconds = 1.0f;
constexpr float kLongestSeconds = 60.0f;
// An upload not answered by then is given up, so the microphone is free again.
constexpr float kUploadSeconds = 20.0f;
constexpr const char* kUploadKey = "voiceUploadTimeout";
constexpr const char* kMusicKey = "voiceMusicResume";

bool startsWithNoCase(const std::string& strText, const char* pPrefix)
{
    for (std::size_t i = 0; pPrefix[i] != '\0'; ++i)
        if (i >= strText.size() ||
            std::tolower(static_cast<unsigned char>(strText[i])) != pPrefix[i])
            return false;
    return true;
}

} // namespace

// Downloads and the upload can finish after the room is gone, so both are told to forget this
// object first.
GameRoomVoice::~GameRoomVoice()
{
    for (Pending& pending : m_pending) forget(pending);
    if (m_pUpload != nullptr) m_pUpload->forgetScreen();
    // A clip cut short by the room's end leaves no music paused behind it.
    if (m_bMusicHeld) GameAudioEngine::getInstance()->resumeBackgroundMusic();
}

bool GameRoomVoice::isUploading() const { return m_pUpload != nullptr && m_pUpload->isUploading(); }

// Once the slot is reset, a late answer with the old id matches no seat.
void GameRoomVoice::forget(Pending& pending)
{
    if (pending.nId >= 0) HttpFileDownload::getInstance()->removeLisener(pending.nId);
    pending = Pending();
}

bool GameRoomVoice::isFetchable(const std::string& strUrl)
{
    return startsWithNoCase(strUrl, "http://") || startsWithNoCase(strUrl, "https://");
}

void GameRoomVoice::onMicBtnClick(engine::Ref*, TouchType eType)
{
    if (m_model.m_bReplay) return;
    switch (eType) {
    case TouchType::BEGAN:
        // A press refused here leaves m_pRecording null, so the release that follows does nothing.
        if (isUploading()) {
            m_room.toast(StringUtility::GB2312ToUtf8(ChatTexts::kVoiceBusy).c_str(),
                         GameBaseLayer::TOAST_WARNING);
            return;
        }
        m_pRecording = GameVoiceRecordLayer::create();
        if (m_pRecording == nullptr) return;
        m_pRecording->setRoomID(m_model.m_nRoomID);
        m_pRecording->showDialog(&m_room);
        break;
    case TouchType::ENDED:
        if (m_pRecording != nullptr) m_pRecording->stopRecord();
        // Watched only if stopping led to an upload; otherwise the microphone is free again at
        // once.
        if (m_pRecording != nullptr && m_pRecording->isUploading()) watchUpload();
        m_pRecording = nullptr;
        break;
    case TouchType::CANCELED:
        if (m_pRecording != nullptr) m_pRecording->cancelRecord();
        m_pRecording = nullptr;
        break;
    default:
        break;
    }
}

void GameRoomVoice::watchUpload()
{
    // Takes a reference of its own, because the caller drops m_pRecording right afterwards.
    m_pUpload = m_pRecording;
    m_room.scheduleOnce(
        [this](float) {
            if (m_pUpload != nullptr) m_pUpload->giveUp();
            m_pUpload = nullptr;
        },
        kUploadSeconds, kUploadKey);
}

void GameRoomVoice::onServerVoiceChat(Json::Value& msg)
{
    if (!m_model.checkRoomID(__func__, msg)) return;
    PLAYER_DIR eDir = DIR_MYSELF;
    if (!m_model.findSeatDirection(__func__, msg, eDir)) return;
    const std::string strUrl = RoomJson::stringMember(msg, "sound_url");
    if (!isFetchable(strUrl)) {
        TLOG_ERROR("a voice message at \"%s\" is not fetched: only http(s) addresses are",
                   strUrl.c_str());
        return;
    }
    // An earlier clip of this seat still on its way will not be played.
    forget(m_pending[eDir]);
    // Kept until the clip arrives, when its time_sec sets how long the bubble stays.
    m_pending[eDir].msg = msg;
    m_pending[eDir].nId = HttpFileDownload::getInstance()->download(strUrl, this);
}

// Without data nothing is shown. An id that no slot holds belongs to a clip that was replaced or
// forgotten, and is ignored.
void GameRoomVoice::onHttpDownloaded(int id, std::vector<char>* data)
{
    if (data == nullptr || data->empty()) return;
    for (PLAYER_DIR eDir : {DIR_MYSELF, DIR_LEFT, DIR_RIGHT}) {
        Pending& pending = m_pending[eDir];
        if (pending.nId != id) continue;
        // Copied because clearing the slot on the next line wipes the message in it.
        const Json::Value msg = pending.msg;
        pending = Pending();
        const ChatBubble bubble = ChatBubble::of(m_widgets.seat(eDir).pChatPanel);
        if (bubble.isComplete())
            showVoiceMessage(bubble, msg, data->data(), static_cast<int>(data->size()));
        return;
    }
}

void GameRoomVoice::showVoiceMessage(const ChatBubble& bubble, const Json::Value& msg,
                                     const char* pData, int nSize)
{
    bubble.open(true);
    const engine::Node* pSpeaker = bubble.speaker();
    bubble.fit(pSpeaker->getContentSize().width * pSpeaker->getScaleX() + kSpeakerMargin,
               kBubbleHeight);
    // The field is divided by 1000, so it counts milliseconds: 4500 gives 4.5 s, 200 is raised to
    // 1 s and 90000 is cut to 60 s.
    const float fSeconds = std::clamp(float(RoomJson::intMember(msg, "time_sec")) / 1000.0f,
                                      kShortestSeconds, kLongestSeconds);
    bubble.closeAfter(fSeconds, nullptr);
    // The room's timer, not the bubble's: a chat on the seat replaces the bubble's actions.
    m_bMusicHeld = true;
    m_room.scheduleOnce(
        [this](float) {
            m_bMusicHeld = false;
            GameAudioEngine::getInstance()->resumeBackgroundMusic();
        },
        fSeconds, kMusicKey);
    // From here until the timer fires, m_bMusicHeld tells the destructor that the music still has
    // to be resumed.
    GameAudioEngine::getInstance()->pauseBackgroundMusic();
    GetPlatformAdapter()->PlayRecord(pData, nSize);
}
