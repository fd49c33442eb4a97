// The voice recording overlay, a modal dialog of the room while the microphone button is held:
// it records through the platform, shows the input level, and on release uploads a recording
// of 1 to 30 s ("ChatSendSound") and sends its address to the table (1018). Released outside
// the button it discards the recording. It leaves the screen and the dialog queue at release;
// the upload goes on without it, telling the room how it ended.
#pragma once

#include "Layer/Base/GameBaseDialogLayer.h"

#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
namespace ui {
class LoadingBar;
} // namespace ui
} // namespace engine

class GameVoiceRecordLayer : public GameBaseDialogLayer {
public:
    static constexpr int MIN_MILLISECONDS = 1000;
    static constexpr int MAX_MILLISECONDS = 30000;

    static GameVoiceRecordLayer* create();
    bool initDialog();
    void setRoomID(int nRoomId) { m_nRoomID = nRoomId; }
    // A recording already over when the queue shows it leaves again at once.
    void onShowDialog() override;

    void stopRecord();
    void cancelRecord();
    // One meter step: the platform's level, clamped to 0..100.
    void updateVoiceDb(float dt);
    void sentVoiceMsg(const char* pUrl);
    void onHttpResponse(engine::HttpClient* pClient, engine::HttpResponse* pResponse);
    // From release until the upload's answer or giveUp().
    bool isUploading() const { return m_bUploading; }
    // The upload took too long: the player is told, a later answer is ignored.
    void giveUp();
    // The room is going: nobody is told any more.
    void forgetScreen() { m_pScreen = nullptr; }

    int getDuration() const { return m_nDuration; }
    engine::ui::LoadingBar* getMeter() const { return m_pMeter; }

private:
    void leave();
    void tellSender(const char* pGbkText);

    int m_nRoomID = 0;
    // The room told about the upload; it calls forgetScreen() before it goes.
    GameBaseLayer* m_pScreen = nullptr;
    bool m_bUploading = false;
    // Recording time on the engine's clock (stepped in tests), in seconds.
    double m_fElapsed = 0.0;
    int m_nDuration = 0;
    bool m_bDone = false;
    engine::Node* m_pRoot = nullptr;
    engine::ui::LoadingBar* m_pMeter = nullptr;
};
