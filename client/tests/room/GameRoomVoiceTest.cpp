// Voice messages against the real local server: a held microphone button records (the desktop
// adapter's generated tone here), the release uploads through "ChatSendSound" and sends the
// address to the table, and the server's broadcast is downloaded and played at the seat.
#include "RoomLayerFixture.h"

#include "HttpFetch.h"
#include "TestServer.h"

#include "Config/GameConfig.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Room/ChatTexts.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameVoiceRecordLayer.h"
#include "Platform/IPlatformAdapter.h"
#include "Platform/VoiceTone.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpMsg.h"
#include "Utility/StringUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/audio/WavEncoder.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"

#include <json/writer.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Kind = engine::AudioEvent::Kind;

// An API server that takes connections and never answers: an upload to it stays on its way.
class SilentServer {
public:
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // reads it back. Nothing here calls accept: the kernel completes connections from the listen
    // backlog, so a client connects and sends but never gets a reply. If any step fails, m_nPort
    // stays 0, and a test has to check for that before using the address.
    SilentServer()
    {
        m_nFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof(address);
        if (m_nFd < 0 || ::bind(m_nFd, reinterpret_cast<sockaddr*>(&address), nLength) != 0 ||
            ::listen(m_nFd, 8) != 0 ||
            ::getsockname(m_nFd, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
            return;
        m_nPort = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        // The descriptor is still -1 when socket failed, and then there is nothing to close.
        if (m_nFd >= 0) ::close(m_nFd);
    }
    // A copy would hold the same descriptor, and the second destructor would close it again.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string apiBase() const { return "http://127.0.0.1:" + std::to_string(m_nPort) + "/api"; }
    int port() const { return m_nPort; }

private:
    int m_nFd = -1;
    int m_nPort = 0;
};

// Each test starts at a table of the local server with both opponents seated. The helpers press
// the microphone through real touch events, build voice broadcasts by hand and count clips in the
// recorded audio events.
class GameRoomVoiceTest : public RoomLayerFixture {
protected:
    void SetUp() override
    {
        // No recording device, so the adapter records its tone: the tests' silent audio driver
        // captures in real time, which a stepped hold of two seconds barely lasts.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        startWithLocalServer("room-voice-test", true);
        // A fatal failure inside the helper only returns from the helper, so it is checked here
        // before m_pApp and m_pRoom are used.
        if (HasFatalFailure()) return;
        Json::Value create = RoomRequests::createRoom(8, 1);
        m_pApp->getTcpClient()->postMsgNoResponse(
            TcpMsg::createMsg(Json::StyledWriter().write(create).c_str()));
        GameRoomModel& model = m_pRoom->getModel();
        // The request is posted without waiting for its answer, so the model tells when the table
        // is ready. The room number goes into the messages built below, and the tests look up the
        // left and right players at once, so all three must be there.
        ASSERT_TRUE(pump([&] {
            return model.m_nRoomID != 0 && model.player(DIR_LEFT) && model.player(DIR_RIGHT);
        }));
    }
    // Holds the microphone button for fSeconds of engine time; released on it, or away from
    // it (the slide that cancels).
    void holdMic(float fSeconds, bool bReleaseOnButton, const char* pPicture = nullptr)
    {
        engine::Node* pMic = m_pRoom->getWidgets().getMicButton();
        const engine::Size size = pMic->getContentSize();
        // The middle of the button in world coordinates, which is what the dispatcher is given.
        const engine::Vec2 at =
            pMic->convertToWorldSpace(engine::Vec2(size.width, size.height) / 2);
        auto* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
        pDispatcher->dispatchTouch(engine::TouchPhase::Began, at);
        advance(fSeconds);
        // Taken while the finger is still down, so the picture shows the recording in progress.
        if (pPicture != nullptr) picture(pPicture);
        const engine::Vec2 away = bReleaseOnButton ? at : at + engine::Vec2(-400, 300);
        // A move comes before the release in both cases, so the button learns the final position
        // first. With bReleaseOnButton it is a move to the same point; otherwise the finger ends
        // 400 to the left and 300 up.
        pDispatcher->dispatchTouch(engine::TouchPhase::Moved, away);
        pDispatcher->dispatchTouch(engine::TouchPhase::Ended, away);
    }
    // Counts since the last clearEvents, so a test clears the events before the part it measures.
    std::size_t clipsPlayed() const { return m_pAudio->getEvents(Kind::ClipPlay).size(); }
    engine::Node* bubble(PLAYER_DIR eDir) { return m_pRoom->getWidgets().seat(eDir).pChatPanel; }
    // The overlay is looked for by type among the room's direct children, and a hidden one does
    // not count as on screen.
    bool recordingOnScreen()
    {
        const auto& children = m_pRoom->getChildren();
        return std::any_of(children.begin(), children.end(), [](engine::Node* pChild) {
            return dynamic_cast<GameVoiceRecordLayer*>(pChild) != nullptr && pChild->isVisible();
        });
    }
    // The address goes into the JSON text unescaped, so it must hold no quotes or backslashes. The
    // length is in milliseconds: 1500 stands for a clip of 1.5 s.
    std::string voiceMessage(int nSeat, const std::string& strUrl, int nMs)
    {
        return R"({"cmd": 2030, "roomid": )" + std::to_string(m_pRoom->getModel().m_nRoomID) +
            R"(, "seatid": )" + std::to_string(nSeat) + R"(, "sound_url": ")" + strUrl +
            R"(", "time_sec": )" + std::to_string(nMs) + "}";
    }

    // A one-second tone stored on the API server, in the form the desktop adapter records;
    // its download address.
    std::string upload()
    {
        const std::string strWav = engine::encodeWav(makeVoiceTone(1.0f, 16000), 16000, 1);
        // The sound travels as base64 text in the request body, while the room number and suffix
        // go into the address as parameters.
        const std::string strBody = StringUtility::base64_encode(
            reinterpret_cast<const unsigned char*>(strWav.data()), unsigned(strWav.size()));
        Json::Value param(Json::objectValue);
        param["roomid"] = m_pRoom->getModel().m_nRoomID;
        param["suffix"] = "amr";
        const Json::Value answer = HttpFetch::json(
            HttpFetch::post(m_pGameServer->apiUrl("ChatSendSound", param, m_nUid), strBody));
        // If the answer object lacks these members the result is an empty string, because JsonCpp
        // reads a null value that way.
        return answer["data"]["send_sound_url"].asString();
    }
};

TEST_F(GameRoomVoiceTest, AHeldButtonRecordsUploadsAndEverySeatOfTheTablePlaysTheClip)
{
    m_pAudio->clearEvents();
    holdMic(2.0f, true, "room_voice_recording.png");
    ASSERT_TRUE(pump([&] { return clipsPlayed() == 1; }))
        << "uploaded, its address sent, broadcast, downloaded and played at the sender's seat";
    // Copied out of the list, so it does not depend on the events recorded later.
    const engine::AudioEvent clip = m_pAudio->getEvents(Kind::ClipPlay).front();
    EXPECT_GT(clip.nClipSize, 1000u) << "a whole tone, not an empty clip";
    EXPECT_FALSE(recordingOnScreen());
    engine::Node* pSpeaker = bubble(DIR_MYSELF)->getChildByName("btn_voice_speaker");
    EXPECT_TRUE(bubble(DIR_MYSELF)->isVisible());
    EXPECT_TRUE(pSpeaker->isVisible());
    picture("room_voice_playing.png");
    const auto music = [&](Kind eKind) { return m_pAudio->getEvents(eKind).size(); };
    EXPECT_GE(music(Kind::MusicPause), 2u) << "paused to record and to play";
    // The recording may already have resumed the music once, so the end of the clip is measured as
    // one more than this count and not as a fixed total.
    const std::size_t nResumed = music(Kind::MusicResume);
    // The clip lasts about as long as the two-second hold; 2.2 s takes the clock just past its
    // end.
    advance(2.2f);
    EXPECT_FALSE(bubble(DIR_MYSELF)->isVisible()) << "the bubble keeps the clip's length";
    EXPECT_EQ(music(Kind::MusicResume), nResumed + 1);
}

TEST_F(GameRoomVoiceTest, TooShortOrSlidAwayIsNotSentAndTheLevelIsShownWhileHeld)
{
    m_pAudio->clearEvents();
    // Released on the button, so only the short length can be the reason for refusing it.
    holdMic(0.5f, true);
    advance(0.2f);
    // The chat texts are stored in GB2312 and toasts are shown in UTF-8, so the expected text is
    // converted before the search.
    const auto vecToasts = toasts();
    EXPECT_NE(std::find(vecToasts.begin(), vecToasts.end(),
                        StringUtility::GB2312ToUtf8(ChatTexts::kVoiceLength)),
              vecToasts.end());
    EXPECT_FALSE(recordingOnScreen());

    engine::Node* pMic = m_pRoom->getWidgets().getMicButton();
    const engine::Size size = pMic->getContentSize();
    const engine::Vec2 at = pMic->convertToWorldSpace(engine::Vec2(size.width, size.height) / 2);
    // This press is spelled out instead of using holdMic because the overlay and its meter have to
    // be examined while the finger is down.
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began,
                                                                         at);
    advance(0.5f);
    GameVoiceRecordLayer* pOverlay = m_pRoom->getVoice().getRecording();
    ASSERT_NE(pOverlay, nullptr);
    // The level is read from the adapter a second time and limited to 0 to 100, the range of the
    // bar's percentage, so a level of 120 would have to show as 100.
    EXPECT_FLOAT_EQ(pOverlay->getMeter()->getPercent(),
                    float(std::clamp(GetPlatformAdapter()->GetVoiceDecibel(), 0, 100)))
        << "the meter shows the recording's level";
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(
        engine::TouchPhase::Moved, at + engine::Vec2(-400, 300));
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(
        engine::TouchPhase::Ended, at + engine::Vec2(-400, 300));
    // Three seconds give a clip sent by mistake time to come back and play, so that the count of
    // zero below covers both the short press and the slide.
    advance(3.0f);
    EXPECT_FALSE(recordingOnScreen());
    EXPECT_EQ(clipsPlayed(), 0u) << "nothing went to the table";
}

TEST_F(GameRoomVoiceTest, OnlyWebAddressesAreFetchedAndOnlyTheLatestClipOfASeatPlays)
{
    const PlayerInfo* pLeft = m_pRoom->getModel().player(DIR_LEFT);
    ASSERT_NE(pLeft, nullptr);
    EXPECT_FALSE(GameRoomVoice::isFetchable("file:///etc/passwd"));
    EXPECT_FALSE(GameRoomVoice::isFetchable("ftp://host/a.amr"));
    // The upper-case scheme checks that the comparison ignores case.
    EXPECT_TRUE(GameRoomVoice::isFetchable("HTTPS://host/a.amr"));
    m_pAudio->clearEvents();
    const PlayerInfo* pRight = m_pRoom->getModel().player(DIR_RIGHT);
    ASSERT_NE(pRight, nullptr);
    const std::string strUrl = upload();
    ASSERT_TRUE(GameRoomVoice::isFetchable(strUrl)) << strUrl;
    deliver(voiceMessage(pLeft->seatId, "file:///etc/passwd", 2000));
    deliver(voiceMessage(pLeft->seatId, m_pGameServer->httpBase() + "/voice/none.amr", 2000));
    // The downloads go in order: once the right seat's clip plays, the missing one is over.
    deliver(voiceMessage(pRight->seatId, strUrl, 1000));
    // Exactly one clip: neither of the left seat's two messages may have played by the time the
    // right seat's does.
    ASSERT_TRUE(pump([&] { return clipsPlayed() == 1; }));
    EXPECT_FALSE(bubble(DIR_LEFT)->isVisible()) << "a failed download shows nothing";
    // Outlasts the right seat's 1000 ms, so the next part begins with that clip over.
    advance(1.5f);
    m_pAudio->clearEvents();

    // The seat's first clip is overtaken by its second before the download finishes.
    deliver(voiceMessage(pLeft->seatId, strUrl, 1500));
    // Both messages carry the same address, so only the length tells which one was played: 1.5 s
    // for the first, 4.5 s for the second.
    deliver(voiceMessage(pLeft->seatId, strUrl, 4500));
    // At least one, not exactly one: if both clips played, the wait would still end and the count
    // below would report it.
    ASSERT_TRUE(pump([&] { return clipsPlayed() >= 1; }));
    advance(0.5f);
    EXPECT_EQ(clipsPlayed(), 1u);
    // Now 4.0 s after the clip was seen to start: the first message's 1.5 s are over, the second's
    // 4.5 s are not. One more second makes 5.0 s, past both.
    advance(3.5f);
    EXPECT_TRUE(bubble(DIR_LEFT)->isVisible()) << "the second message's 4.5 s";
    advance(1.0f);
    EXPECT_FALSE(bubble(DIR_LEFT)->isVisible());
}

// A released recording leaves the dialog queue at once; while its upload waits the microphone
// says so instead of queueing a second overlay, and an upload never answered is given up.
TEST_F(GameRoomVoiceTest, APressWhileAnUploadWaitsIsRefusedAndTheUploadIsGivenUpInTime)
{
    // Lives until the end of the test, so the listening socket stays open for the whole wait and
    // the upload is not ended by a refused connection.
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    // The configuration is a singleton shared with the rest of the process, so the real address is
    // kept and put back at the end.
    const std::string strApi = GameConfig::getInstance()->getHttpHost();
    GameConfig::getInstance()->overrideHttpHost(silent.apiBase());
    holdMic(2.0f, true);
    advance(0.1f);
    EXPECT_TRUE(m_pRoom->getVoice().isUploading());
    EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls.back(), "setShowingDialog(0)") << "the hand is free";
    engine::Node* pNotice =
        m_pRoom->showAlarmDialog("x", [](engine::Ref*, engine::ui::Widget::TouchEventType) {});
    // A queued dialog would not yet have the room as its parent, so this shows that the released
    // recording no longer holds the queue.
    EXPECT_EQ(pNotice->getParent(), m_pRoom.get()) << "a dialog shows at once";
    pNotice->removeFromParent();
    struct Case {
        const char* pName;
        float fWait;
        bool bRefused;
        const char* pToast;
    };
    // The order matters: the first case needs the upload from above still pending, and the second
    // waits 20 s on that same upload until it is dropped.
    const Case cases[] = {
        {"pressed while the upload waits", 0.0f, true, ChatTexts::kVoiceBusy},
        {"pressed once it was given up", 20.0f, false, ChatTexts::kVoiceNotSent},
    };
    engine::Node* pMic = m_pRoom->getWidgets().getMicButton();
    const engine::Vec2 at = pMic->convertToWorldSpace(
        engine::Vec2(pMic->getContentSize().width, pMic->getContentSize().height) / 2);
    auto* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        advance(c.fWait);
        pDispatcher->dispatchTouch(engine::TouchPhase::Began, at);
        advance(0.1f);
        const auto vecToasts = toasts();
        EXPECT_NE(
            std::find(vecToasts.begin(), vecToasts.end(), StringUtility::GB2312ToUtf8(c.pToast)),
            vecToasts.end());
        // A refused press must leave no overlay and an accepted one must have created it, so both
        // sides have to agree.
        EXPECT_EQ(m_pRoom->getVoice().getRecording() == nullptr, c.bRefused);
        // Sliding away cancels the recording that the second case starts; releasing on the button
        // could start another upload.
        pDispatcher->dispatchTouch(engine::TouchPhase::Moved, at + engine::Vec2(-400, 300));
        pDispatcher->dispatchTouch(engine::TouchPhase::Ended, at + engine::Vec2(-400, 300));
        advance(0.1f);
        EXPECT_EQ(manager(DIR_MYSELF).m_vecCalls.back(), "setShowingDialog(0)");
    }
    // The checks after the override are EXPECTs, which carry on after a failure, so this line is
    // still reached. An ASSERT added between them would skip it.
    GameConfig::getInstance()->overrideHttpHost(strApi);
}

// The music paused for a clip comes back when the clip ends, also when a chat message of the
// same seat took the bubble over meanwhile.
TEST_F(GameRoomVoiceTest, TheMusicComesBackWhenAClipEndsWhateverTheBubbleShowsMeanwhile)
{
    const PlayerInfo* pLeft = m_pRoom->getModel().player(DIR_LEFT);
    ASSERT_NE(pLeft, nullptr);
    // One stored clip serves both cases, since each broadcast states its own length.
    const std::string strUrl = upload();
    struct Case {
        const char* pName;
        bool bChat;
    };
    const Case cases[] = {{"the clip alone", false}, {"a chat of the seat mid-clip", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        m_pAudio->clearEvents();
        deliver(voiceMessage(pLeft->seatId, strUrl, 2000));
        ASSERT_TRUE(pump([&] { return clipsPlayed() == 1; }));
        advance(0.5f);
        if (c.bChat)
            deliver(R"({"cmd": 2028, "roomid": )" + std::to_string(m_pRoom->getModel().m_nRoomID) +
                    R"(, "seatid": )" + std::to_string(pLeft->seatId) +
                    R"(, "type": 3, "tag": -1, "message": "hi"})");
        EXPECT_TRUE(m_pAudio->getEvents(Kind::MusicResume).empty()) << "still playing";
        // With the 0.5 s before it this makes 2.2 s, just past the 2000 ms in the message, so
        // exactly one resume is due by now.
        advance(1.7f);
        EXPECT_EQ(m_pAudio->getEvents(Kind::MusicResume).size(), 1u);
        advance(3.0f);
    }
}

} // namespace
