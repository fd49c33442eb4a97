/*
 * Runs the create-room popup. initLayer() loads the layout, finds the widgets, attaches the
 * handlers and sets the starting choice. The check-box handlers then keep one box selected per
 * group and store its value, and the commit button turns the stored values into a request that the
 * hall sends. m_bClosing is set by the first close and from then on blocks a second close and a
 * late commit.
 */
#include "Layer/Front/CreateRoomLayer.h"

#include "ButtonSound.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Front/RoomDialogFrame.h"

#include "engine/ui/Button.h"

namespace {

constexpr const char* kLayoutFile = "CreateRoomNode.csb";

} // namespace

CreateRoomLayer* CreateRoomLayer::create(GameHallLayer* hall)
{
    return createDialog<CreateRoomLayer>(hall);
}

bool CreateRoomLayer::initLayer(GameHallLayer* hall)
{
    if (!engine::Layer::init()) return false;
    m_pHall = hall;
    m_rootNode = RoomDialogFrame::build(this, kLayoutFile);
    if (m_rootNode == nullptr || !findCheckBoxes()) return false;
    m_pDimLayer = m_rootNode->getParent();
    auto* pClose = findLayoutWidget<engine::ui::Button>(m_rootNode, kLayoutFile, "btn_close");
    auto* pCommit =
        findLayoutWidget<engine::ui::Button>(m_rootNode, kLayoutFile, "btn_commit_create_room");
    if (pClose == nullptr || pCommit == nullptr) return false;
    pClose->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onClosePopWndBtnClick(pSender, eType); });
    pCommit->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onCommitCreateRoom(pSender, eType); });
    attachHandlers();
    // What goes out if the player touches no box. The boxes themselves are not set here, so which
    // ones look selected at first comes from the layout.
    m_nRounds = 8;
    m_nGameType = RULE_BASIC;
    RoomDialogFrame::listenForKeys(
        this, [this](engine::KeyCode eKey, bool bPressed) { return onKey(eKey, bPressed); });
    return true;
}

// attachHandlers() uses the five pointers without a test, so it may run only after this has
// returned true.
bool CreateRoomLayer::findCheckBoxes()
{
    auto find = [this](const char* name) {
        return findLayoutWidget<engine::ui::CheckBox>(m_rootNode, kLayoutFile, name);
    };
    // The names must match the layout file letter for letter, odd spellings such as "bck_16ju"
    // included.
    m_p8Rounds = find("ckb_8ju");
    m_p16Rounds = find("bck_16ju");
    m_pBasicRule = find("ckb_basewayplay");
    m_pAllChannelRule = find("ckb_ckb_allchannelplay");
    m_pFourTimesRule = find("ckb_tessalyplay");
    return m_p8Rounds != nullptr && m_p16Rounds != nullptr && m_pBasicRule != nullptr &&
        m_pAllChannelRule != nullptr && m_pFourTimesRule != nullptr;
}

void CreateRoomLayer::attachHandlers()
{
    auto times = [this](engine::Ref* pSender, CheckType eType) {
        playTimesSelectedEvent(pSender, eType);
    };
    auto way = [this](engine::Ref* pSender, CheckType eType) {
        playWaySelectedEvent(pSender, eType);
    };
    m_p8Rounds->addEventListener(times);
    m_p16Rounds->addEventListener(times);
    m_pBasicRule->addEventListener(way);
    m_pAllChannelRule->addEventListener(way);
    m_pFourTimesRule->addEventListener(way);
}

void CreateRoomLayer::onShowDialog() { RoomDialogFrame::playEntry(m_rootNode); }

void CreateRoomLayer::playTimesSelectedEvent(engine::Ref* sender, CheckType checkEvent)
{
    playButtonClickSound();
    auto* pBox = dynamic_cast<engine::ui::CheckBox*>(sender);
    if (pBox == nullptr) return;
    // A choice cannot be cleared by tapping it again.
    if (checkEvent == CheckType::UNSELECTED) {
        // The box has already cleared itself when this event arrives, so it is set again; the
        // stored number of rounds stays as it was.
        pBox->setSelected(true);
        return;
    }
    // A box other than m_p8Rounds counts as 16 rounds, which holds because this handler is
    // attached to the two round boxes only.
    const bool b8 = pBox == m_p8Rounds;
    (b8 ? m_p16Rounds : m_p8Rounds)->setSelected(false);
    m_nRounds = b8 ? 8 : 16;
}

void CreateRoomLayer::playWaySelectedEvent(engine::Ref* sender, CheckType checkEvent)
{
    playButtonClickSound();
    auto* pBox = dynamic_cast<engine::ui::CheckBox*>(sender);
    if (pBox == nullptr) return;
    if (checkEvent == CheckType::UNSELECTED) {
        pBox->setSelected(true);
        return;
    }
    const std::pair<engine::ui::CheckBox*, int> rules[] = {
        {m_pBasicRule, RULE_BASIC},
        {m_pFourTimesRule, RULE_FOUR_TIMES},
        {m_pAllChannelRule, RULE_ALL_CHANNEL},
    };
    // One pass stores the tapped box's type and clears the other two: a tap on m_pFourTimesRule
    // sets m_nGameType to 2 and clears the basic and all-channel boxes.
    for (const auto& [pRule, nType] : rules) {
        if (pRule == pBox)
            m_nGameType = nType;
        else
            pRule->setSelected(false);
    }
}

void CreateRoomLayer::onCommitCreateRoom(engine::Ref*, TouchType phase)
{
    if (phase != TouchType::ENDED || m_bClosing) return;
    playButtonClickSound();
    m_pHall->sendRoomRequest(RoomRequests::createRoom(m_nRounds, m_nGameType));
}

void CreateRoomLayer::onClosePopWndBtnClick(engine::Ref* sender, TouchType phase)
{
    if (phase != TouchType::ENDED || m_bClosing) return;
    // The close button and the back key both lead here, so the flag is set before the exit starts
    // and playExit() runs once. For the back key sender is null.
    m_bClosing = true;
    playButtonClickSound();
    RoomDialogFrame::playExit(sender, m_rootNode, this);
}

bool CreateRoomLayer::onKey(engine::KeyCode eKey, bool bPressed)
{
    if (eKey != engine::KeyCode::KEY_BACK) return false;
    // While the hall waits for the server nothing on screen reacts, the keys neither.
    if (!bPressed && !m_pHall->isWaitingForRoom()) onClosePopWndBtnClick(nullptr, TouchType::ENDED);
    // The back key counts as handled on press and on release, even when the wait kept the popup
    // open.
    return true;
}
