#pragma once
#include "HttpFetch.h"
#include "ScriptedPlayer.h"
#include "TestServer.h"
#include "WireClient.h"

#include "wire/TcpMessageCodes.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <vector>

// Players logged in through the API and connected to the game server of one test server.
struct GameTable {
    explicit GameTable(server::ServerOptions options = TestServer::testOptions(),
                       const Json::Value& settings = Json::Value())
        : server(options, "", settings)
    {
    }

    // A voice clip uploaded as uid; the link the server answered.
    std::string uploadClip(int uid) const
    {
        Json::Value param;
        param["roomid"] = 0;
        param["suffix"] = "amr";
        return HttpFetch::json(HttpFetch::post(server.apiUrl("ChatSendSound", param, uid),
                                               "clip"))["data"]["send_sound_url"]
            .asString();
    }

    struct Player {
        int nUid = 0;
        std::unique_ptr<WireClient> pClient;
        std::unique_ptr<ScriptedPlayer> pScript;
    };

    Player& join(const std::string& udid)
    {
        Player p;
        p.nUid = server.guestLogin(udid);
        p.pClient = std::make_unique<WireClient>();
        EXPECT_TRUE(p.pClient->connect(server.gamePort()));
        p.pScript = std::make_unique<ScriptedPlayer>(*p.pClient, p.nUid);
        players.push_back(std::move(p));
        return players.back();
    }

    // Creates a room as players[0]; its id.
    int createRoom(int boardChoose = 8, int gameType = 1)
    {
        Json::Value m = server.lobbyRequest(TcpCmd::REQ_CREATE_ROOM, players[0].nUid);
        m["board_choose"] = boardChoose;
        m["game_type"] = gameType;
        players[0].pClient->send(m);
        Json::Value entered;
        EXPECT_TRUE(players[0].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
        return entered["roomid"].asInt();
    }

    Json::Value enterRequest(int uid, int roomId) const
    {
        Json::Value m = server.lobbyRequest(TcpCmd::REQ_ENTER_ROOM, uid, roomId);
        m["zoonid"] = 1;
        return m;
    }

    // The player enters the room; true once he is in.
    bool enter(Player& p, int roomId)
    {
        p.pClient->send(enterRequest(p.nUid, roomId));
        Json::Value entered;
        return p.pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered);
    }

    // Every player reacts to what arrives until done() holds or time runs out (generous: a
    // round takes about a second, but a loaded machine may be much slower).
    template <class Done>
    bool playUntil(Done done, int timeoutMs = 60000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::vector<pollfd> fds;
            for (Player& p : players) fds.push_back({p.pClient->fd(), POLLIN, 0});
            poll(fds.data(), fds.size(), 5);
            for (Player& p : players) p.pScript->step(0);
        }
        return true;
    }

    TestServer server;
    std::vector<Player> players;
};
