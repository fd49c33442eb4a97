// A whole table in a running scene: the application object headless, its game-server
// connection to a scripted server, the login player 100, recording hand managers, the tile
// sheet, stepped time and a silent recording audio backend. Messages reach the room either
// straight (deliver) or as frames through the real connection (push).
#pragma once

#include "../tcp/ScriptedGameServer.h"
#include "RoomDoubles.h"
#include "TestServer.h"

#include "GameApp.h"
#include "Layer/Room/GameRoomLayer.h"
#include "Mahjong/MidMahjongManager.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineTestEnv.h"

#include <json/value.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class RoomLayerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The application connected to nPort with login player nUid, the recording managers
    // installed (SetUp does this for the scripted server and makes a room).
    // Logs in as nUid, with the session key the server gave that login when there is one.
    // The API server, when given, is strApiBase ("http://host:port/api").
    void startApp(int nPort, int nUid, const std::string& strKey = "",
                  const std::string& strApiBase = "");
    // The local server in-process, its bots filling a room at once and playing without delay;
    // a guest login on it, the application connected to its game server (and to its API when
    // bWithApi) and a new room (the scripted server stays unused).
    void startWithLocalServer(const char* pUdid, bool bWithApi);
    // A new room on the running scene.
    GameRoomLayer* makeRoom();
    // The room replaced by one with the built-in hand managers; its local hand.
    MidMahjongManager* useRealHands();
    // Straight into the room's dispatch, as the hall and the replay player hand messages over.
    void deliver(const std::string& strJson);
    // As a frame from the server through the connection; true once arrived() holds.
    bool push(const std::string& strJson, const std::function<bool()>& arrived);
    // Steps frames until the predicate holds (bounded in real time).
    bool pump(const std::function<bool()>& predicate);
    void advance(float fSeconds);
    // The requests the client sent, parsed, in order (heartbeats left out).
    std::vector<Json::Value> requests() const;
    bool waitForRequests(std::size_t nCount);
    // Draws the scene at 1280 x 720 and leaves it in the build folder as name.
    engine::Image* picture(const std::string& strName);
    static void tap(engine::Node* pWidget);
    // The texts of the toasts the room shows now.
    std::vector<std::string> toasts() const;
    // The first request of that code (null value when none was sent).
    Json::Value request(int nCmd) const;
    RecordingManager& manager(PLAYER_DIR eDir) { return *m_seats.m_pManagers[eDir]; }

    engine::EngineTestEnv m_env{1.0 / 60.0};
    ScriptedGameServer m_server;
    std::unique_ptr<GameApp> m_pApp;
    engine::RecordingAudioBackend* m_pAudio = nullptr;
    RecordingSeats m_seats;
    // Held, so a test may watch the room leave the screen.
    engine::RefPtr<GameRoomLayer> m_pRoom;
    std::unique_ptr<engine::Renderer> m_pRenderer;
    // Set by startWithLocalServer.
    std::unique_ptr<TestServer> m_pGameServer;
    int m_nUid = 0;
};

// Texts of a small room, 345678 with 8 rounds: me (100, seat 0), 200 right, 300 left.
namespace RoomScript {
std::string entry();                                // 2001
std::string broadcast(int nMyStatus, int nPlayers); // 2002; the others are ready
std::string deal();                                 // 2003, banker 0, 14 tiles to me
// A seat's discard (2005) with the hand it leaves, and a player's draw (2004).
std::string discard(int nSeat, int nCode, const std::string& strHole, const std::string& strOut);
std::string draw(int nUid, int nCode, int nLeft);
// The messages of a record file, in order, and their codes.
std::vector<Json::Value> readRecord(const std::string& strPath);
std::vector<int> codesOf(const std::vector<Json::Value>& vecMessages);
} // namespace RoomScript
