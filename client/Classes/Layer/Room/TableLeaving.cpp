/*
 * Decides what the back key and the window's close button do, both depending on isGameRunning(),
 * which reads the replay flag and the dismiss button's visibility. The constructor registers a key
 * listener and a close guard that call back into this object, and the destructor takes both away.
 */
#include "Layer/Room/TableLeaving.h"

#include "Layer/Room/GameRoomLayer.h"
#include "Utility/StringUtility.h"

#include "engine/app/Application.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"

namespace {

// 牌局进行中，确定要退出游戏吗？
constexpr const char* kQuitDuringGameText = "\xc5\xc6\xbe\xd6\xbd\xf8\xd0\xd0\xd6\xd0\xa3\xac\xc8"
                                            "\xb7\xb6\xa8\xd2\xaa\xcd\xcb\xb3\xf6\xd3\xce\xcf\xb7"
                                            "\xc2\xf0\xa3\xbf";

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

} // namespace

TableLeaving::TableLeaving(GameRoomLayer& room) : m_room(room)
{
    m_pKeys = engine::EventListenerKeyboard::create();
    m_pKeys->onKeyReleased = [this](engine::KeyCode eKey, engine::Event*) {
        if (eKey == engine::KeyCode::KEY_BACK) onBackKey();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(m_pKeys, &m_room);
    if (engine::Application* pApp = engine::Application::getInstance())
        pApp->setCloseGuard([this] { return onWindowClose(); });
}

// Both callbacks capture this, so neither may outlive the object.
TableLeaving::~TableLeaving()
{
    dispatcher()->removeEventListener(m_pKeys);
    if (engine::Application* pApp = engine::Application::getInstance())
        pApp->setCloseGuard(nullptr);
}

void TableLeaving::onBackKey()
{
    // An open dialog gets the key first, even during a game.
    if (m_room.passBackKeyToDialog() || isGameRunning()) return;
    engine::ui::Button* pDismiss = m_room.getWidgets().getDismissButton();
    // Passing ENDED makes the key act as a finished touch on the button.
    if (pDismiss != nullptr && pDismiss->isVisible())
        m_room.getResults().onDimissRoomBtnClick(pDismiss,
                                                 engine::ui::Widget::TouchEventType::ENDED);
}

bool TableLeaving::onWindowClose()
{
    if (!isGameRunning()) return true;
    m_question.askWith(&m_room, StringUtility::GB2312ToUtf8(kQuitDuringGameText),
                       [this](engine::Ref*, engine::ui::Widget::TouchEventType eType, bool bQuit) {
                           m_question.onAnswer(eType, bQuit);
                       });
    // Keeps the window open for now; the player's answer arrives later through the callback.
    return false;
}

// A missing dismiss button counts as a running game, so closing then asks first. A replay never
// counts, although its button is hidden too.
bool TableLeaving::isGameRunning() const
{
    engine::ui::Button* pDismiss = m_room.getWidgets().getDismissButton();
    return !m_room.getModel().m_bReplay && (pDismiss == nullptr || !pDismiss->isVisible());
}
