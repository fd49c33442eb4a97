/*
 * Shows which seats the server is playing for and lets the local player take the own seat back.
 * Single changes and whole player lists both end in markPlayer, which maps a uid to its seat
 * through the model. A tap on the local mark only sends the request; the mark itself changes when
 * a server message says so.
 */
#include "Layer/Room/GameRoomAutoPlay.h"

#include "ButtonSound.h"
#include "GameNode/Clock.h"
#include "Layer/Base/GameRoomJson.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/GameRoomWidgets.h"
#include "wire/TcpMessageCodes.h"

#include "engine/ui/Button.h"

GameRoomAutoPlay::GameRoomAutoPlay(GameRoomModel& model, GameRoomWidgets& widgets)
    : m_model(model), m_widgets(widgets)
{
    m_widgets.seat(DIR_MYSELF)
        .pAutoPlayMark->addTouchEventListener(
            [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType eType) {
                onCancelAutoPlayClick(pSender, eType);
            });
}

void GameRoomAutoPlay::onServerAutoPlay(Json::Value& msg)
{
    if (!m_model.checkRoomID(__func__, msg)) return;
    markPlayer(RoomJson::intMember(msg, "uid"), RoomJson::intMember(msg, "auto_play") != 0);
}

void GameRoomAutoPlay::onRoomPlayers(const Json::Value& msg)
{
    // A server without a wait leaves the clock's own count.
    m_widgets.getClock()->setCountFrom(RoomJson::intMember(msg, "auto_play_after_s"));
    // The marks are cleared first, because a seat the new list does not name would otherwise keep
    // its old one.
    for (PLAYER_DIR eDir : {DIR_LEFT, DIR_MYSELF, DIR_RIGHT})
        m_widgets.showAutoPlayMark(eDir, false);
    for (const Json::Value& player : RoomJson::arrayMember(msg, "players"))
        markPlayer(RoomJson::intMember(player, "uid"),
                   RoomJson::intMember(player, "auto_play") != 0);
}

void GameRoomAutoPlay::markPlayer(int nUid, bool bOn)
{
    PLAYER_DIR eDir = DIR_MYSELF;
    // A uid that has no seat at this table is skipped; the direction set above is just a starting
    // value.
    if (m_model.findUidDirection(nUid, eDir)) m_widgets.showAutoPlayMark(eDir, bOn);
}

void GameRoomAutoPlay::onCancelAutoPlayClick(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    // In a replay the mark may show, but a tap on it must not send a request for the live game.
    if (eType != engine::ui::Widget::TouchEventType::ENDED || m_model.m_bReplay) return;
    playButtonClickSound();
    RoomRequests::send(RoomRequests::makeInRoom(TcpCmd::REQ_CANCEL_AUTO_PLAY,
                                                m_model.loginPlayer().uid, m_model.m_nRoomID));
}
