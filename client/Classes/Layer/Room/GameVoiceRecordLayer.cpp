/*
 * Carries one voice message from opening the overlay to the request sent to the table. initDialog
 * pauses the music, starts the platform recorder and schedules two callbacks, one summing time and
 * one moving the meter. stopRecord or cancelRecord then ends the recording once, guarded by
 * m_bDone. A recording of accepted length is posted, and its answer goes through onHttpResponse to
 * sentVoiceMsg, by which time the overlay may have left the screen. m_bUploading lets only the
 * first of giveUp and the answer settle the outcome.
 */
#include "Layer/Room/GameVoiceRecordLayer.h"

#include "GameApp.h"
#include "GameAudioEngine.h"
#include "Http/GameHttpClient.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Room/ChatTexts.h"
#include "Platform/IPlatformAdapter.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutReader.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/ui/LoadingBar.h"

#include <json/value.h>

#include <algorithm>

namespace {

constexpr const char* kLayoutFile = "GameVoiceRecordLayer.csb";
constexpr const char* kMeterKey = "updateVoiceDb";
constexpr const char* kClockKey = "recordClock";
constexpr const char* kLeaveKey = "leaveRecording";
constexpr float kMeterInterval = 0.1f;

} // namespace

GameVoiceRecordLayer* GameVoiceRecordLayer::create()
{
    return createDialog<GameVoiceRecordLayer>();
}

bool GameVoiceRecordLayer::initDialog()
{
    if (!engine::Layer::init()) return false;
    m_pRoot = engine::LayoutReader::createNodeWithFile(kLayoutFile);
    if (m_pRoot == nullptr) return false;
    m_pMeter = findLayoutWidget<engine::ui::LoadingBar>(m_pRoot, kLayoutFile, "ldp_voice");
    if (m_pMeter == nullptr) return false;
    m_pMeter->setPercent(0);
    addChild(m_pRoot);
    // Music and recorder start only after the layout and meter were found, so a failed init leaves
    // nothing to undo.
    GameAudioEngine::getInstance()->pauseBackgroundMusic();
    GetPlatformAdapter()->StartRecord();
    schedule([this](float dt) { m_fElapsed += dt; }, kClockKey);
    schedule([this](float dt) { updateVoiceDb(dt); }, kMeterInterval, kMeterKey);
    return true;
}

void GameVoiceRecordLayer::onShowDialog()
{
    // Next frame: the queue is still busy showing this dialog.
    if (m_bDone) scheduleOnce([this](float) { leave(); }, 0.0f, kLeaveKey);
}

void GameVoiceRecordLayer::updateVoiceDb(float)
{
    m_pMeter->setPercent(float(std::clamp(GetPlatformAdapter()->GetVoiceDecibel(), 0, 100)));
}

void GameVoiceRecordLayer::cancelRecord()
{
    // The first of cancelRecord and stopRecord wins; a later call to either does nothing.
    if (m_bDone) return;
    m_bDone = true;
    GameAudioEngine::getInstance()->resumeBackgroundMusic();
    GetPlatformAdapter()->CancelRecord();
    leave();
}

void GameVoiceRecordLayer::stopRecord()
{
    if (m_bDone) return;
    m_bDone = true;
    unschedule(kClockKey);
    unschedule(kMeterKey);
    GameAudioEngine::getInstance()->resumeBackgroundMusic();
    // Seconds become milliseconds rounded to the nearest: 0.9996 s gives 1000 and is accepted,
    // 0.9994 s gives 999 and is refused.
    m_nDuration = int(m_fElapsed * 1000.0 + 0.5);
    // Both bounds are inclusive. Outside them the platform recording is cancelled and nothing is
    // uploaded.
    if (m_nDuration < MIN_MILLISECONDS || m_nDuration > MAX_MILLISECONDS) {
        tellSender(ChatTexts::kVoiceLength);
        GetPlatformAdapter()->CancelRecord();
        leave();
        return;
    }
    std::string strRecording = GetPlatformAdapter()->StopRecord();
    Json::Value param(Json::objectValue);
    param["roomid"] = m_nRoomID;
    param["suffix"] = "amr";
    // Kept before leave() takes the overlay away, so that giveUp() or a late answer still has a
    // layer to show its toast on.
    m_pScreen = m_parentLayer;
    // Must be set before the request goes out, since onHttpResponse drops an answer that finds it
    // false.
    m_bUploading = true;
    // The answer may come after the room has gone: it keeps the overlay alive till then.
    engine::RefPtr<GameVoiceRecordLayer> pSelf(this);
    GameHttpClient::requestByPost(
        "ChatSendSound", GameHttpClient::paramText(param), strRecording,
        [pSelf](engine::HttpClient* pClient, engine::HttpResponse* pResponse) {
            pSelf->onHttpResponse(pClient, pResponse);
        });
    // Off the queue now, so the table's dialogs and keys do not wait for the upload.
    leave();
}

void GameVoiceRecordLayer::giveUp()
{
    if (!m_bUploading) return;
    m_bUploading = false;
    tellSender(ChatTexts::kVoiceNotSent);
}

void GameVoiceRecordLayer::onHttpResponse(engine::HttpClient*, engine::HttpResponse* pResponse)
{
    if (!m_bUploading) return; // given up
    m_bUploading = false;
    // A null response becomes an empty text and a failed one its error buffer, so both run through
    // the same checks as a real answer.
    const std::string strText = pResponse == nullptr ? std::string()
        : pResponse->isSucceed()                     ? pResponse->getResponseDataString()
                                                     : std::string(pResponse->getErrorBuffer());
    TLOG_MESSAGE("Http Response:%s", strText.c_str());
    Json::Value answer;
    std::string strUrl;
    if (!GameHttpClient::parseAnswer(strText, answer)) {
        TLOG_MESSAGE("Http Request failed");
    } else if (!answer["ret"].isInt() || answer["ret"].asInt() != 0) {
        TLOG_MESSAGE("Http Request failed desc");
    } else if (answer["data"].isObject() && answer["data"]["send_sound_url"].isString()) {
        strUrl = answer["data"]["send_sound_url"].asString();
        TLOG_MESSAGE("file url : %s", strUrl.c_str());
    }
    // An empty address is the single sign of failure: an unparsed answer, a missing or nonzero
    // "ret" and a missing address all end here.
    if (!strUrl.empty())
        sentVoiceMsg(strUrl.c_str());
    else
        tellSender(ChatTexts::kVoiceNotSent);
}

void GameVoiceRecordLayer::sentVoiceMsg(const char* pUrl)
{
    GameApp* pApp = GameApp::getInstance();
    const PlayerInfo* pLogin = pApp != nullptr ? pApp->getLoginPlayer() : nullptr;
    if (pLogin == nullptr) return;
    Json::Value request = RoomRequests::makeInRoom(TcpCmd::REQ_VOICE_CHAT, pLogin->uid, m_nRoomID);
    request["time_sec"] = m_nDuration;
    request["sound_url"] = pUrl;
    RoomRequests::send(request);
}

// Takes GBK text and converts it here. Before an upload m_pScreen is still null, so the message
// about the length goes to m_parentLayer.
void GameVoiceRecordLayer::tellSender(const char* pGbkText)
{
    // Only while the room is still on screen.
    GameBaseLayer* pScreen = m_pScreen != nullptr ? m_pScreen : m_parentLayer;
    if (pScreen == nullptr || !pScreen->isRunning()) return;
    pScreen->toast(StringUtility::GB2312ToUtf8(pGbkText).c_str(), GameBaseLayer::TOAST_ERROR);
}

void GameVoiceRecordLayer::leave()
{
    // cancelRecord relies on these two calls to stop the callbacks; after stopRecord they are
    // already gone.
    unschedule(kClockKey);
    unschedule(kMeterKey);
    // Without a parent the overlay was not shown yet, and onShowDialog repeats the call later.
    // Removal comes last because it can release the overlay.
    if (getParent() != nullptr) removeFromParent();
}
