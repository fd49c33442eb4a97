// The replay player: a control node on the room that reads a round's record one entry per
// step and hands each message to its receiver. Beyond play, pause and quit it has four speeds,
// a step while paused and a seek slider; a seek runs the record from its start with every
// animation finished at once, so the table after a seek is the table a straight replay shows
// there. Desktop keys: Space pause/play, Right step, Up/Down speed.
#pragma once

#include "GameRecordReader.h"

#include <json/value.h>

#include "engine/events/KeyCode.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <string>

class IPlay;

namespace engine {
namespace ui {
class Button;
class Slider;
class Text;
} // namespace ui
} // namespace engine

class GamePlayer : public engine::Node {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    // Speed levels: the time between two steps is 2^level seconds (0.5x at 1 .. 4x at -2).
    static constexpr int SLOWEST_LEVEL = 1;
    static constexpr int FASTEST_LEVEL = -2;

    static GamePlayer* create();
    bool init() override;

    void registerPlay(IPlay* pPlay) { m_pPlay = pPlay; }
    // Names the record and opens it.
    void setPlayCode(int nRoomId, int nRound);
    void start();
    void pause();

    void onPauseClick(engine::Ref* pSender, TouchType eType);
    void onPlayClick(engine::Ref* pSender, TouchType eType);
    void onQuitClick(engine::Ref* pSender, TouchType eType);

    // One message forward; only while paused.
    void stepForward();
    void setSpeedLevel(int nLevel);
    int getSpeedLevel() const { return m_nSpeedLevel; }
    // The table as it stands after the first nPosition messages.
    void seekTo(std::size_t nPosition);

    bool isPlaying() const { return m_bPlaying; }
    bool isFinished() const { return m_bFinished; }
    std::size_t getPosition() const { return m_nNext; }
    std::size_t getCount() const { return m_reader.getCount(); }

private:
    bool attachControls();
    void iniPlayer();
    // One step; false when the record gave no message.
    bool playOne();
    void finish();
    void showState();
    void onKey(engine::KeyCode eKey);
    void onSeekSlider(engine::Ref* pSender, int nEvent);
    void tell(const char* pGbkText);
    static void finishAnimations();

    engine::Node* m_pRoot = nullptr;
    engine::ui::Button* m_pPauseBtn = nullptr;
    engine::ui::Button* m_pPlayBtn = nullptr;
    engine::ui::Button* m_pQuitBtn = nullptr;
    engine::ui::Button* m_pStepBtn = nullptr;
    engine::ui::Button* m_pSlowerBtn = nullptr;
    engine::ui::Button* m_pFasterBtn = nullptr;
    engine::ui::Slider* m_pSeekSlider = nullptr;
    engine::ui::Text* m_pSpeedText = nullptr;
    engine::ui::Text* m_pProgressText = nullptr;
    IPlay* m_pPlay = nullptr;
    int m_nRoomId = 0;
    int m_nRound = 0;
    int m_nSpeedLevel = 0;
    GameRecordReader m_reader;
    // Seated before the first entry when the record does not list its players in time.
    Json::Value m_missingPlayers;
    std::size_t m_nNext = 0;
    bool m_bFinished = false;
    bool m_bPlaying = false;
    // The damage at the end of the record was told once.
    bool m_bToldDamage = false;
};
