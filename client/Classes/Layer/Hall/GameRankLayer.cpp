/*
 * Shows a ranking in two tabs, each fed by its own HTTP request. selectTab() marks the tab, asks
 * the server if that tab has no request running and no good answer, then calls showTab(), which
 * redraws everything from m_arrAnswers. onRankResponse() stores what came for its tab and redraws
 * only if that tab is still open. The type of a stored value carries the state: null means
 * waiting, a string is a failure text, anything else is the data to list.
 */
#include "Layer/Hall/GameRankLayer.h"

#include <json/json.h>

#include <cstdio>

#include "ButtonSound.h"
#include "GameApp.h"
#include "Http/GameHttpClient.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/PopupDimmer.h"
#include "Layer/Base/PopupLayout.h"
#include "Layer/Base/StockDialogFrame.h"
#include "Layer/Hall/GameShopAnswer.h"
#include "Layer/Hall/RankRowNode.h"
#include "Utility/StringUtility.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutFile = "GameRankLayer.csb";
// Indexed by Tab, as are kEmptyTexts and kUnplacedTexts: TAB_WEEK (0) gives "week" and TAB_ALL (1)
// gives "all". Their order must follow the enum.
constexpr const char* kScopes[] = {"week", "all"};
// The chosen tab is yellow, the other grey.
constexpr const char* kTabOn = "common/btn_small_yellow.png";
constexpr const char* kTabOff = "common/btn_small_gray.png";
// The client's own texts, stored GBK-encoded: "正在读取排行榜…",
// "本周还没有打完的房间，打完一场即上榜", "还没有打完的房间，打完一场即上榜",
// "我的排名：第%d名　总积分 %d　局数 %d", "我：本周暂未上榜" and "我：暂未上榜".
constexpr const char* kLoadingText =
    "\xD5\xFD\xD4\xDA\xB6\xC1\xC8\xA1\xC5\xC5\xD0\xD0\xB0\xF1\xA1\xAD";
constexpr const char* kEmptyTexts[] = {
    "\xB1\xBE\xD6\xDC\xBB\xB9\xC3\xBB\xD3\xD0\xB4\xF2\xCD\xEA\xB5\xC4\xB7\xBF\xBC\xE4\xA3\xAC\xB4"
    "\xF2\xCD\xEA\xD2\xBB\xB3\xA1\xBC\xB4\xC9\xCF\xB0\xF1",
    "\xBB\xB9\xC3\xBB\xD3\xD0\xB4\xF2\xCD\xEA\xB5\xC4\xB7\xBF\xBC\xE4\xA3\xAC\xB4\xF2\xCD\xEA\xD2"
    "\xBB\xB3\xA1\xBC\xB4\xC9\xCF\xB0\xF1"};
// Its three %d take place, points and games in the order showMine() passes them.
constexpr const char* kMineFormat =
    "\xCE\xD2\xB5\xC4\xC5\xC5\xC3\xFB\xA3\xBA\xB5\xDA%d\xC3\xFB"
    "\xA1\xA1\xD7\xDC\xBB\xFD\xB7\xD6 %d\xA1\xA1\xBE\xD6\xCA\xFD %d";
constexpr const char* kUnplacedTexts[] = {"\xCE\xD2\xA3\xBA\xB1\xBE\xD6\xDC\xD4\xDD\xCE\xB4\xC9"
                                          "\xCF\xB0\xF1",
                                          "\xCE\xD2\xA3\xBA\xD4\xDD\xCE\xB4\xC9\xCF\xB0\xF1"};

// Missing, null or non-integer fields become 0 here, since asInt() on a value such as a string
// would fail.
int intOf(const Json::Value& value) { return value.isInt() ? value.asInt() : 0; }

int loginUid()
{
    GameApp* pApp = GameApp::getInstance();
    return pApp != nullptr ? pApp->getLoginPlayer()->uid : 0;
}

} // namespace

GameRankLayer* GameRankLayer::create() { return createDialog<GameRankLayer>(); }

// Requests still running hold their own share of the flag, so it outlives the layer and they can
// read the false set here.
GameRankLayer::~GameRankLayer() { *m_pAlive = false; }

bool GameRankLayer::initDialog()
{
    if (!engine::Layer::init() || PopupDimmer::addTo(this) == nullptr) return false;
    m_rootNode = PopupLayout::load(kLayoutFile);
    if (m_rootNode == nullptr) return false;
    addChild(m_rootNode);
    auto* pBack = PopupLayout::find<engine::ui::Button>(m_rootNode, "btn_back", kLayoutFile);
    m_arrTabs[TAB_WEEK] =
        PopupLayout::find<engine::ui::Button>(m_rootNode, "btn_tab_week", kLayoutFile);
    m_arrTabs[TAB_ALL] =
        PopupLayout::find<engine::ui::Button>(m_rootNode, "btn_tab_all", kLayoutFile);
    m_pListView = PopupLayout::find<engine::ui::ListView>(m_rootNode, "lv_rank_list", kLayoutFile);
    m_pNote = PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_list_note", kLayoutFile);
    m_pMine = PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_mine", kLayoutFile);
    // Everything is required, because the later methods use these pointers without checking them.
    if (pBack == nullptr || m_arrTabs[TAB_WEEK] == nullptr || m_arrTabs[TAB_ALL] == nullptr ||
        m_pListView == nullptr || m_pNote == nullptr || m_pMine == nullptr)
        return false;
    pBack->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
            onBackBtnClick(pSender, e);
        });
    for (Tab eTab : {TAB_WEEK, TAB_ALL})
        m_arrTabs[eTab]->addTouchEventListener(
            [this, eTab](engine::Ref*, engine::ui::Widget::TouchEventType e) {
                onTabBtnClick(eTab, e);
            });
    m_pListView->setClippingEnabled(true);
    // Last, since it already draws into the tabs, the list and both texts; it also sends the first
    // request.
    selectTab(TAB_WEEK);
    return true;
}

void GameRankLayer::onTabBtnClick(Tab eTab, engine::ui::Widget::TouchEventType eType)
{
    // A tap on the open tab is ignored, so it does not repeat the request, even after a failure.
    if (eType != engine::ui::Widget::TouchEventType::ENDED || eTab == m_eTab) return;
    playButtonClickSound();
    selectTab(eTab);
}

void GameRankLayer::selectTab(Tab eTab)
{
    m_eTab = eTab;
    for (Tab e : {TAB_WEEK, TAB_ALL}) m_arrTabs[e]->loadTextureNormal(e == eTab ? kTabOn : kTabOff);
    // Before showTab(): request() resets the stored answer to null, so the redraw shows the
    // loading text instead of an old failure.
    if (!m_arrAsked[eTab]) request(eTab);
    showTab();
}

void GameRankLayer::showTab()
{
    // The list and the player's line are emptied first, so nothing of the other tab remains beside
    // a loading or failure note.
    m_pListView->removeAllItems();
    m_pMine->setString("");
    const Json::Value& answer = m_arrAnswers[m_eTab];
    if (answer.isNull())
        showNote(StringUtility::GB2312ToUtf8(kLoadingText));
    else if (answer.isString())
        showNote(answer.asString());
    else
        showAnswer(answer);
}

void GameRankLayer::request(Tab eTab)
{
    // Marked when sent, not when answered, so switching back and forth during the wait does not
    // send a second request.
    m_arrAsked[eTab] = true;
    m_arrAnswers[eTab] = Json::Value();
    Json::Value param;
    param["scope"] = kScopes[eTab];
    GameHttpClient::requestByGet(
        "RankList", GameHttpClient::paramText(param),
        [this, eTab, pAlive = m_pAlive](engine::HttpClient*, engine::HttpResponse* pResponse) {
            // The flag is tested before this is touched; the lambda's own copy of m_pAlive makes
            // that test possible after the layer is gone.
            if (*pAlive) onRankResponse(eTab, pResponse);
        });
}

void GameRankLayer::onRankResponse(Tab eTab, engine::HttpResponse* pResponse)
{
    GameShopAnswer answer(pResponse);
    // An answer reported as good but without a "list" array is handled as a failure, so
    // showAnswer() can rely on the array.
    if (answer.isOk() && answer.data()["list"].isArray())
        m_arrAnswers[eTab] = answer.data();
    else
        m_arrAnswers[eTab] = answer.failureText();
    // A failed tab is asked again when the player comes back to it.
    m_arrAsked[eTab] = !m_arrAnswers[eTab].isString();
    // An answer for the hidden tab is only stored. If the player moved to TAB_ALL while the week
    // was loading, the week's rows appear when he returns, without a new request.
    if (eTab == m_eTab) showTab();
}

void GameRankLayer::showAnswer(const Json::Value& data)
{
    const Json::Value& list = data["list"];
    const int nOwnUid = loginUid();
    for (const Json::Value& row : list) {
        RankRowNode* pRow = RankRowNode::create(row, intOf(row["uid"]) == nOwnUid);
        // A row that cannot be built is left out and the rest still show.
        if (pRow == nullptr) continue;
        // The row sits in a plain layout of fixed size, which gives the list view the item's
        // dimensions.
        engine::ui::Layout* pItem = engine::ui::Layout::create();
        pItem->setContentSize(engine::Size(RankRowNode::ROW_WIDTH, RankRowNode::ROW_HEIGHT));
        pItem->addChild(pRow);
        m_pListView->pushBackCustomItem(pItem);
    }
    m_pListView->jumpToTop();
    // Counts the rows actually built, not the entries received, so a list whose rows were all
    // skipped also gets the empty text.
    if (m_pListView->getItems().empty())
        showNote(StringUtility::GB2312ToUtf8(kEmptyTexts[m_eTab]));
    else
        showNote("");
    showMine(data["mine"]);
}

void GameRankLayer::showMine(const Json::Value& mine)
{
    // A missing "mine" or "place" reads as 0 and so counts as not placed.
    if (intOf(mine["place"]) <= 0) {
        m_pMine->setString(StringUtility::GB2312ToUtf8(kUnplacedTexts[m_eTab]));
        return;
    }
    char szText[160];
    // The format is converted to UTF-8 before the numbers go in; the temporary string lasts until
    // snprintf returns. Place 3, points 120 and games 8 fill the line in that order, and a longer
    // result is cut at 159 bytes.
    std::snprintf(szText, sizeof(szText), StringUtility::GB2312ToUtf8(kMineFormat).c_str(),
                  intOf(mine["place"]), intOf(mine["points"]), intOf(mine["games"]));
    m_pMine->setString(szText);
}

void GameRankLayer::showNote(const std::string& strText)
{
    // Kept beside the widget for getNote(). An empty text hides the note, which is how
    // showAnswer() clears the loading message.
    m_strNote = strText;
    m_pNote->setString(strText);
    m_pNote->setVisible(!strText.empty());
}

const std::string& GameRankLayer::getMine() const { return m_pMine->getString(); }

void GameRankLayer::onShowDialog() { StockDialogFrame::playEntry(m_rootNode); }

void GameRankLayer::onBackBtnClick(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    playButtonClickSound();
    removeFromParent();
}
