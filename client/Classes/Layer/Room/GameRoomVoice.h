// The room's side of voice messages: the microphone button drives the recording overlay (one
// upload at a time, given up after a while), and the server's voice broadcast (2030) is
// downloaded and played at the sender's seat while the bubble shows the speaker mark, the
// music paused meanwhile. Only http(s) addresses are fetched; a failed download shows nothing.
// Neither recorded nor open in replay mode.
#pragma once

#include "Http/HttpListener.h"
#include "Layer/Room/GameRoomDirection.h"
#include "Layer/Room/GameVoiceRecordLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

#include <json/value.h>

class ChatBubble;
class GameBaseLayer;
class GameRoomModel;
class GameRoomWidgets;

class GameRoomVoice : public HttpListener {
public:
    GameRoomVoice(GameBaseLayer& room, GameRoomModel& model, GameRoomWidgets& widgets)
        : m_room(room), m_model(model), m_widgets(widgets)
    {
    }
    ~GameRoomVoice() override;

    void onMicBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onServerVoiceChat(Json::Value& msg);
    void onHttpDownloaded(int id, std::vector<char>* data) override;
    void showVoiceMessage(const ChatBubble& bubble, const Json::Value& msg, const char* pData,
                          int nSize);

    GameVoiceRecordLayer* getRecording() const { return m_pRecording.get(); }
    // A released recording is on its way to the server: the microphone waits for it.
    bool isUploading() const;
    static bool isFetchable(const std::string& strUrl);

private:
    // One seat's download in flight: its id (-1 = none) and the message it belongs to.
    struct Pending {
        int nId = -1;
        Json::Value msg;
    };
    void forget(Pending& pending);
    void watchUpload();

    GameBaseLayer& m_room;
    GameRoomModel& m_model;
    GameRoomWidgets& m_widgets;
    engine::RefPtr<GameVoiceRecordLayer> m_pRecording;
    engine::RefPtr<GameVoiceRecordLayer> m_pUpload;
    bool m_bMusicHeld = false;
    Pending m_pending[PLAYER_DIR_COUNT];
};
