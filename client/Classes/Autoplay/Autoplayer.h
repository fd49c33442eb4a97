// The program playing its own seat (--autoplay): each frame it looks at the running screen and
// taps what a player would: the guest login, the hall's create or join dialog, the table (see
// AutoplayTable), and with --autoplay-replay the records list and the replay of round 1. Its
// milestones go to standard output as JSON lines (AutoplayReport), with every toast and dialog
// text it is shown (AutoplayNotices); on request a picture of each new screen
// (AutoplayScreenshots). It quits with 0 at the end, or reports an error and quits with 1, also
// when nothing has moved for a long while.
#pragma once

#include "Autoplay/AutoplayNotices.h"
#include "Autoplay/AutoplayReport.h"
#include "Autoplay/AutoplayScreenshots.h"
#include "Autoplay/AutoplaySettings.h"
#include "Autoplay/AutoplayTable.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Application;
class Node;
} // namespace engine

class GameBaseLayer;
class GameHallLayer;
class GameLoginLayer;
class GameRoomLayer;

class Autoplayer : public AutoplayTableListener {
public:
    // Null unless the command line asks for autoplay; on a wrong value it says so on stderr and
    // makes the application quit with 2.
    static std::unique_ptr<Autoplayer> startIfAsked(engine::Application& app);

    Autoplayer(engine::Application& app, const AutoplaySettings& settings);
    ~Autoplayer() override;
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    void onTableTapped() override;
    void onTableRoom(int nRoomId) override;
    void onTableRound(int nRound, const std::vector<int>& vecScores) override;
    void onTableFinal(const std::vector<int>& vecTotals) override;
    bool onTableShows(const char* pView) override;
    void onTableRebuilt(int nUid, int nSeat, const AutoplayHandView& hand) override;

private:
    enum class Screen { None, Login, Hall, Room, Replay };

    void update();
    Screen currentScreen(GameBaseLayer*& pLayer) const;
    void enter(Screen eScreen);
    void leaveTableEarly();
    void reportNotices();
    void playLogin(GameLoginLayer* pLogin);
    void playHall(GameHallLayer* pHall);
    void fillCreateDialog(engine::Node* pDialog);
    void fillJoinDialog(engine::Node* pDialog);
    void playRecordsList(engine::Node* pDialog);
    void watchReplay(GameRoomLayer* pReplay);
    void tap(const engine::Node* pNode);
    void noteProgress();
    void fail(const std::string& strText);
    void finish(int nExitCode);
    void holdStill();

    engine::Application& m_app;
    AutoplaySettings m_settings;
    AutoplayReport m_report;
    AutoplayNotices m_notices;
    AutoplayScreenshots m_shots;
    // A new one for each table played.
    std::optional<AutoplayTable> m_table;
    Screen m_eScreen = Screen::None;
    int m_nWaitFrames = 0;
    bool m_bRoomAsked = false;
    bool m_bGameOver = false;
    bool m_bReplayAsked = false;
    bool m_bReplaySpedUp = false;
    bool m_bDone = false;
    std::chrono::steady_clock::time_point m_lastProgress;
};
