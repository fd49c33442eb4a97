/*
 * Builds the final standings dialog from the server's message, with a header, one card per player,
 * and buttons to close or share. The cards are first placed at full size; showScoreChart may later
 * shrink them and put a chart beside them, using the standings and card pointers kept during
 * creation. Sharing is asynchronous, so its answer can arrive when the dialog has already left its
 * parent, and the callback checks for that.
 */
#include "Layer/Results/GameFinishLayer.h"

#include "ButtonSound.h"
#include "Config/GameConfig.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/GameRoomJson.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Base/StockDialogFrame.h"
#include "Layer/Results/PlayerAchievementNode.h"
#include "Layer/Results/ResultTexts.h"
#include "Layer/Results/ScoreChartNode.h"
#include "Platform/IPlatformAdapter.h"
#include "Utility/StringUtility.h"
#include "WxSocial.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutFile = "GameFinishLayer.csb";
constexpr int kDimAlpha = 100;
constexpr float kFirstCardX = 240.0f;
// Without a chart, three cards stand at x 240, 640 and 1040.
constexpr float kCardStep = 400.0f;
constexpr float kCardY = 330.0f;
// With the chart: smaller cards on the left, the chart on the right.
constexpr float kChartedCardScale = 0.72f;
// With the chart, three cards stand at x 165, 435 and 705, left of the chart's 862.
constexpr float kChartedFirstCardX = 165.0f;
constexpr float kChartedCardStep = 270.0f;
const engine::Vec2 kChartPlace(862.0f, 150.0f);
const engine::Size kChartSize(360.0f, 420.0f);
constexpr float kCloseScale = 0.1f;
constexpr float kCloseSeconds = 0.3f;

} // namespace

GameFinishLayer* GameFinishLayer::create(Json::Value& msg)
{
    return createDialog<GameFinishLayer>(msg);
}

// The layout root comes first, because the header, the buttons and the cards all depend on it. One
// card that cannot be built fails the whole dialog.
bool GameFinishLayer::initWithJson(Json::Value& msg)
{
    if (!engine::Layer::init()) return false;
    m_rootNode = StockDialogFrame::attachModal(this, kLayoutFile, kDimAlpha);
    if (m_rootNode == nullptr || !setHeader(msg) || !attachButtons()) return false;
    // A copy for showScoreChart, which runs later and needs the standings along with the stored
    // rounds.
    m_standings = msg;
    const Json::Value& players = RoomJson::arrayMember(msg, "players");
    for (Json::ArrayIndex i = 0; i < players.size(); ++i) {
        Json::Value player = players[i];
        PlayerAchievementNode* pCard = PlayerAchievementNode::create(player);
        if (pCard == nullptr) return false;
        pCard->setPosition(kFirstCardX + kCardStep * float(i), kCardY);
        m_rootNode->addChild(pCard);
        // Kept only to move and scale the cards later; m_rootNode holds them as children, so the
        // pointers are valid as long as it keeps them.
        m_vecCards.push_back(pCard);
    }
    return true;
}

// Call it only after a successful initWithJson, which sets m_rootNode, m_standings and m_vecCards.
// Each call adds another chart, so once per dialog is enough.
void GameFinishLayer::showScoreChart(const Json::Value& board)
{
    ScoreChartNode* pChart =
        ScoreChartNode::create(ScoreChartLines::fromRounds(board, m_standings), kChartSize);
    // Checked before a card is touched: without a chart the cards keep their full size and places.
    if (pChart == nullptr) return;
    for (std::size_t i = 0; i < m_vecCards.size(); ++i) {
        m_vecCards[i]->setScale(kChartedCardScale);
        m_vecCards[i]->setPosition(kChartedFirstCardX + kChartedCardStep * float(i), kCardY);
    }
    pChart->setName("score_chart");
    pChart->setPosition(kChartPlace);
    m_rootNode->addChild(pChart);
}

// The counter shows the rounds played against those chosen: a room that stopped after 5 of 8 reads
// "5 / 8". The three texts are looked up before one is written.
bool GameFinishLayer::setHeader(Json::Value& msg)
{
    using engine::ui::Text;
    Text* pRoom = findLayoutWidget<Text>(m_rootNode, kLayoutFile, "txt_room_id");
    Text* pRounds = findLayoutWidget<Text>(m_rootNode, kLayoutFile, "txt_play_time");
    Text* pDate = findLayoutWidget<Text>(m_rootNode, kLayoutFile, "txt_date");
    if (!pRoom || !pRounds || !pDate) return false;
    pRoom->setString(std::to_string(RoomJson::intMember(msg, "roomid")));
    pRounds->setString(std::to_string(RoomJson::intMember(msg, "end_board")) + " / " +
                       std::to_string(RoomJson::intMember(msg, "board_choose")));
    pDate->setString(RoomJson::stringMember(msg, "time_str"));
    return true;
}

// Both buttons must be in the layout, even where sharing is not on offer, because the share button
// is then only hidden.
bool GameFinishLayer::attachButtons()
{
    using engine::ui::Button;
    Button* pClose = findLayoutWidget<Button>(m_rootNode, kLayoutFile, "btn_close");
    Button* pShare = findLayoutWidget<Button>(m_rootNode, kLayoutFile, "btn_share");
    if (!pClose || !pShare) return false;
    pClose->addTouchEventListener(
        [this](engine::Ref* pSender, TouchEventType eType) { onCloseBtnClick(pSender, eType); });
    pShare->addTouchEventListener(
        [this](engine::Ref* pSender, TouchEventType eType) { onShareBtnClick(pSender, eType); });
    IPlatformAdapter* pPlatform = GetPlatformAdapter();
    // Sharing goes through WeChat, so the button is hidden when it is not installed or there is no
    // platform adapter to ask.
    pShare->setVisible(pPlatform != nullptr && pPlatform->IsWXInstall());
    // Alone, the close button takes the middle.
    if (!pShare->isVisible()) pClose->setPositionX(m_rootNode->getContentSize().width / 2.0f);
    return true;
}

void GameFinishLayer::onShowDialog()
{
    TLOG_DEBUG("##############   GameFinishLayer::onShowDialog");
    StockDialogFrame::playEntry(m_rootNode);
}

void GameFinishLayer::onExit()
{
    TLOG_DEBUG("##########    GameFinishLayer::onExit");
    GameBaseDialogLayer::onExit();
}

void GameFinishLayer::onCloseBtnClick(engine::Ref*, TouchEventType eType)
{
    if (eType != TouchEventType::ENDED) return;
    playButtonClickSound();
    // A second press during the closing animation would start another sequence; the running action
    // stops that.
    if (getNumberOfRunningActions() > 0) return;
    // Shrinks to a tenth of the size within 0.3 seconds and only then leaves the parent.
    runAction(engine::Sequence::create(
        engine::EaseSineIn::create(engine::ScaleTo::create(kCloseSeconds, kCloseScale)),
        engine::RemoveSelf::create()));
}

void GameFinishLayer::onShareBtnClick(engine::Ref*, TouchEventType eType)
{
    if (eType != TouchEventType::ENDED) return;
    playButtonClickSound();
    // Built as named strings because the share call below takes plain char pointers, which must
    // stay valid while it runs.
    const std::string strLink =
        StringUtility::GB2312ToUtf8(GameConfig::getInstance()->getHttpDownload().c_str());
    const std::string strTitle = StringUtility::GB2312ToUtf8(ResultTexts::kShareTitle);
    const std::string strDescription = StringUtility::GB2312ToUtf8(ResultTexts::kShareDescription);
    // The answer may come after the dialog has gone: it is held until then.
    engine::RefPtr<GameFinishLayer> pSelf(this);
    WxSocial::getInstance()->shareCaptureScreen(
        strLink.c_str(), strTitle.c_str(), strDescription.c_str(),
        [pSelf](int nResult, const char* pData) {
            pSelf->onShareScreenCaptureCallback(nResult, pData);
        });
}

// Runs when the share attempt is answered, with 0 for success; every other result shows the
// failure text. The toast goes to the parent screen and not to this dialog, so it is dropped when
// the parent is gone or is no GameBaseLayer.
void GameFinishLayer::onShareScreenCaptureCallback(int result, const char*)
{
    // Closed meanwhile, the dialog has no screen to tell.
    auto* pScreen = dynamic_cast<GameBaseLayer*>(getParent());
    if (pScreen == nullptr) return;
    const char* pText = result == 0 ? ResultTexts::kShareDone : ResultTexts::kShareFailed;
    pScreen->toast(StringUtility::GB2312ToUtf8(pText).c_str(), GameBaseLayer::TOAST_INFO);
}
