/*
 * Plays a round's record into an IPlay receiver. Buttons, keys and a scheduled timer all lead to
 * playOne(), which reads the entry at m_nNext, hands it on and refreshes the controls; past the
 * last entry it calls finish(). setPlayCode() must open a record before there is anything to play,
 * and registerPlay() supplies the receiver. seekTo() rewinds that receiver and runs playOne() from
 * the first entry up to the target.
 */
#include "Layer/Replay/GamePlayer.h"

#include "ButtonSound.h"
#include "GameRecorder.h"
#include "IPlay.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Replay/ReplayPlayers.h"
#include "Layer/Replay/ReplayTexts.h"
#include "Utility/LogUtility.h"
#include "Utility/StringUtility.h"

#include "engine/actions/ActionManager.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr const char* kLayoutFile = "RecordPlayeController.csb";
constexpr const char* kStepKey = "replayStep";
// A seek finishes each message's animations by stepping the actions this far at once, a few
// times over for the actions those start.
constexpr float kFinishSeconds = 60.0f;
// The limit ends the loop even when an action repeats forever and the running count never reaches
// zero.
constexpr int kFinishRounds = 16;

bool isEnded(GamePlayer::TouchType eType) { return eType == GamePlayer::TouchType::ENDED; }

// The name is the inverse of the step time: level 1 waits 2 seconds, hence "0.5x". The default
// case serves level -2, the lowest that setSpeedLevel() lets through.
const char* speedName(int nLevel)
{
    switch (nLevel) {
    case 1:
        return "0.5x";
    case 0:
        return "1x";
    case -1:
        return "2x";
    default:
        return "4x";
    }
}

} // namespace

GamePlayer* GamePlayer::create() { return engine::createAutoreleased<GamePlayer>(); }

bool GamePlayer::init()
{
    if (!engine::Node::init()) return false;
    m_pRoot = engine::LayoutReader::createNodeWithFile(kLayoutFile);
    if (m_pRoot == nullptr || !attachControls()) return false;
    addChild(m_pRoot);
    auto* pKeys = engine::EventListenerKeyboard::create();
    pKeys->onKeyPressed = [this](engine::KeyCode eKey, engine::Event*) { onKey(eKey); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        pKeys, this);
    // Needs the widgets found by attachControls(), as showState() uses them without a check.
    showState();
    return true;
}

bool GamePlayer::attachControls()
{
    auto button = [this](const char* pName) {
        return findLayoutWidget<engine::ui::Button>(m_pRoot, kLayoutFile, pName);
    };
    m_pPauseBtn = button("btn_pause");
    m_pPlayBtn = button("btn_play");
    m_pQuitBtn = button("btn_quit");
    m_pStepBtn = button("btn_step");
    m_pSlowerBtn = button("btn_slower");
    m_pFasterBtn = button("btn_faster");
    m_pSeekSlider = findLayoutWidget<engine::ui::Slider>(m_pRoot, kLayoutFile, "sld_seek");
    m_pSpeedText = findLayoutWidget<engine::ui::Text>(m_pRoot, kLayoutFile, "txt_speed");
    m_pProgressText = findLayoutWidget<engine::ui::Text>(m_pRoot, kLayoutFile, "txt_progress");
    // Every control is required. One missing from the layout fails init(), so the other methods
    // can use these pointers freely.
    if (!m_pPauseBtn || !m_pPlayBtn || !m_pQuitBtn || !m_pStepBtn || !m_pSlowerBtn ||
        !m_pFasterBtn || !m_pSeekSlider || !m_pSpeedText || !m_pProgressText)
        return false;
    m_pPauseBtn->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onPauseClick(pSender, eType); });
    m_pPlayBtn->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onPlayClick(pSender, eType); });
    m_pQuitBtn->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onQuitClick(pSender, eType); });
    // Wraps an action so that it runs only on a completed tap, after the click sound. The inner
    // lambda copies the action because it outlives this method.
    auto clicked = [](std::function<void()> action) {
        return [action](engine::Ref*, TouchType eType) {
            if (!isEnded(eType)) return;
            playButtonClickSound();
            action();
        };
    };
    m_pStepBtn->addTouchEventListener(clicked([this] { stepForward(); }));
    m_pSlowerBtn->addTouchEventListener(clicked([this] { setSpeedLevel(m_nSpeedLevel + 1); }));
    m_pFasterBtn->addTouchEventListener(clicked([this] { setSpeedLevel(m_nSpeedLevel - 1); }));
    m_pSeekSlider->addEventListener(
        [this](engine::Ref* pSender, engine::ui::Slider::EventType eType) {
            // Seeks only when the ball is let go: each seek replays the record from its start,
            // which would be too much work for every movement of a drag.
            if (eType == engine::ui::Slider::EventType::ON_SLIDEBALL_UP)
                onSeekSlider(pSender, m_pSeekSlider->getPercent());
        });
    return true;
}

void GamePlayer::setPlayCode(int nRoomId, int nRound)
{
    m_nRoomId = nRoomId;
    m_nRound = nRound;
    iniPlayer();
}

// Opens the record and goes back to its beginning. Speed returns to 1x and the finished mark is
// cleared only when the file opens. It does not touch the receiver's table; callers that replay
// send onPlayRewind() themselves.
void GamePlayer::iniPlayer()
{
    const std::string strPath = engine::FileUtils::getInstance()->getWritablePath() +
        GameRecorder::recordName(m_nRoomId, m_nRound);
    m_nNext = 0;
    m_bToldDamage = false;
    m_missingPlayers = Json::Value();
    if (m_reader.open(strPath)) {
        m_nSpeedLevel = 0;
        m_bFinished = false;
        m_missingPlayers = ReplayPlayers::missingList(m_reader, m_nRoomId);
    }
    showState();
}

void GamePlayer::start()
{
    m_bPlaying = true;
    // Removes the timer of an earlier start(), so a call while playing, as setSpeedLevel() makes,
    // replaces the interval instead of adding a second timer.
    unschedule(kStepKey);
    // The interval is 2 to the power of the level: 2 s at level 1, 1 s at 0, 0.5 s at -1 and 0.25
    // s at -2.
    schedule([this](float) { playOne(); }, std::pow(2.0f, float(m_nSpeedLevel)), kStepKey);
    showState();
}

void GamePlayer::pause()
{
    m_bPlaying = false;
    unschedule(kStepKey);
    showState();
}

bool GamePlayer::playOne()
{
    if (m_nNext >= m_reader.getCount()) {
        finish();
        return false;
    }
    Json::Value msg;
    // The position moves on even when the read fails, so playing or stepping after the pause
    // continues behind the damaged entry. The false result also ends a seek.
    if (!m_reader.read(m_nNext++, msg)) {
        TLOG_ERROR("###### json value is invalid");
        pause();
        tell(ReplayTexts::kEntryDamaged);
        return false;
    }
    // m_nNext is 1 just after the first entry was read, so the players are seated before that
    // entry is handed on. The receiver gets a copy, which keeps m_missingPlayers intact for the
    // next run from the start, such as a seek.
    if (m_pPlay != nullptr && m_nNext == 1 && !m_missingPlayers.isNull()) {
        Json::Value players = m_missingPlayers;
        m_pPlay->onPlay(players);
    }
    if (m_pPlay != nullptr) m_pPlay->onPlay(msg);
    showState();
    return true;
}

void GamePlayer::finish()
{
    pause();
    // Both states are taken before close(), as they are needed below to choose what to tell.
    const bool bDamaged = m_reader.isDamaged();
    const bool bMissing = !m_reader.isOpen();
    m_reader.close();
    if (m_pPlay == nullptr) return;
    m_bFinished = true;
    // A record that breaks off stops here with a word on why; the player then quits or
    // plays the readable part again.
    if (bDamaged && !m_bToldDamage) {
        m_bToldDamage = true;
        tell(ReplayTexts::kRecordDamaged);
        // Returns without onPlayDone(), so the receiver is not told of an end and the table stays
        // for the player to look at.
        return;
    }
    if (bMissing && m_nNext == 0) tell(ReplayTexts::kRecordMissing);
    m_pPlay->onPlayDone(true);
}

void GamePlayer::onPauseClick(engine::Ref*, TouchType eType)
{
    if (!isEnded(eType)) return;
    playButtonClickSound();
    pause();
}

void GamePlayer::onPlayClick(engine::Ref*, TouchType eType)
{
    if (!isEnded(eType)) return;
    playButtonClickSound();
    // After the end the record has been closed: it is opened again and the receiver's table
    // rewound before the timer starts.
    if (m_bFinished) {
        iniPlayer();
        if (m_pPlay != nullptr) m_pPlay->onPlayRewind();
    }
    start();
}

void GamePlayer::onQuitClick(engine::Ref*, TouchType eType)
{
    if (!isEnded(eType)) return;
    playButtonClickSound();
    // False tells the receiver that the player quit; finish() passes true when the record ran out.
    if (m_pPlay != nullptr) m_pPlay->onPlayDone(false);
}

void GamePlayer::stepForward()
{
    if (!m_bPlaying) playOne();
}

void GamePlayer::setSpeedLevel(int nLevel)
{
    if (nLevel > SLOWEST_LEVEL) nLevel = SLOWEST_LEVEL;
    if (nLevel < FASTEST_LEVEL) nLevel = FASTEST_LEVEL;
    m_nSpeedLevel = nLevel;
    // Only a new start() puts the changed interval into effect. While paused the level is just
    // kept for the next one.
    if (m_bPlaying) start();
    showState();
}

void GamePlayer::seekTo(std::size_t nPosition)
{
    // The record must be open before its count can limit the target below.
    if (m_bFinished || !m_reader.isOpen()) iniPlayer();
    m_bFinished = false;
    if (nPosition > m_reader.getCount()) nPosition = m_reader.getCount();
    // Remembered because the timer is removed for the seek: a scheduled step must not mix with the
    // entries played here.
    const bool bWasPlaying = m_bPlaying;
    unschedule(kStepKey);
    m_bPlaying = false;
    // Messages only move the table forward, so even a short step back rebuilds it from nothing.
    // For position 12 the receiver is rewound and gets entries 0 to 11, leaving m_nNext at 12.
    if (m_pPlay != nullptr) m_pPlay->onPlayRewind();
    m_nNext = 0;
    while (m_nNext < nPosition && playOne()) finishAnimations();
    if (bWasPlaying && m_nNext == nPosition) start();
    showState();
}

void GamePlayer::onSeekSlider(engine::Ref*, int nPercent)
{
    // Rounds to the nearest message: 50 percent of 31 is 15.5 and seeks to 16.
    seekTo(std::size_t(std::lround(double(nPercent) * double(m_reader.getCount()) / 100.0)));
}

void GamePlayer::finishAnimations()
{
    engine::ActionManager* pActions = engine::Director::getInstance()->getActionManager();
    // One pass is not enough when an action that ends starts another, so passes go on until none
    // is running. The manager is the Director's own, so actions outside the table are moved ahead
    // too.
    for (int i = 0; i < kFinishRounds && pActions->getNumberOfRunningActions() > 0; ++i)
        pActions->update(kFinishSeconds);
}

void GamePlayer::onKey(engine::KeyCode eKey)
{
    switch (eKey) {
    case engine::KeyCode::KEY_SPACE:
        // Toggles by the current state, without the click sound of the buttons.
        m_bPlaying ? pause() : start();
        break;
    case engine::KeyCode::KEY_RIGHT_ARROW:
        stepForward();
        break;
    case engine::KeyCode::KEY_UP_ARROW:
        setSpeedLevel(m_nSpeedLevel - 1);
        break;
    case engine::KeyCode::KEY_DOWN_ARROW:
        setSpeedLevel(m_nSpeedLevel + 1);
        break;
    default:
        break;
    }
}

void GamePlayer::showState()
{
    if (m_pRoot == nullptr) return;
    m_pPauseBtn->setVisible(m_bPlaying);
    m_pPlayBtn->setVisible(!m_bPlaying);
    // Mirrors the rule in stepForward(), which does nothing while playing.
    m_pStepBtn->setEnabled(!m_bPlaying);
    m_pStepBtn->setBright(!m_bPlaying);
    m_pSpeedText->setString(speedName(m_nSpeedLevel));
    const std::size_t nCount = m_reader.getCount();
    char szProgress[32];
    std::snprintf(szProgress, sizeof szProgress, "%zu / %zu", m_nNext, nCount);
    m_pProgressText->setString(szProgress);
    // An empty record would divide by zero and shows 0. Otherwise the percent is cut down to a
    // whole number: 7 of 31 gives 22.
    m_pSeekSlider->setPercent(nCount == 0 ? 0 : int(m_nNext * 100 / nCount));
}

void GamePlayer::tell(const char* pGbkText)
{
    const std::string strText = StringUtility::GB2312ToUtf8(pGbkText);
    // The toast needs this node to sit directly on a GameBaseLayer; under any other parent, or
    // none, the text goes to the log.
    if (auto* pScreen = dynamic_cast<GameBaseLayer*>(getParent()))
        pScreen->toast(strText.c_str(), GameBaseLayer::TOAST_ERROR);
    else
        TLOG_ERROR("%s", strText.c_str());
}
