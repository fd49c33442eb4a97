/*
 * Lists the rounds stored on the device and opens a replay table for a chosen one. fillList()
 * decodes the stored text and checks whose rounds they are, and addEntries() puts an empty item
 * into the list for each round to show. The costly part, parsing a round and building its row,
 * waits in m_vecPending until buildVisibleRows() finds the item in or near the view. startReplay()
 * gets its table from an installed starter and swaps the screen. Problems end in a note, a damaged
 * row or a toast.
 */
#include "Layer/Hall/GameRecorderListLayer.h"

#include <json/json.h>

#include <cstdio>

#include "ButtonSound.h"
#include "GameApp.h"
#include "Layer/Base/GameBaseLayer.h"
#include "Layer/Base/GameScreenSwitch.h"
#include "Layer/Base/PopupDimmer.h"
#include "Layer/Base/PopupLayout.h"
#include "Layer/Base/StockDialogFrame.h"
#include "Layer/Hall/GameRecorderReplayStarter.h"
#include "Layer/Hall/RecorderNode.h"
#include "Utility/StringUtility.h"
#include "engine/base/JsonReader.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutFile = "GameRecorderLayer.csb";
// The client's own texts, stored GBK-encoded: "回放记录已损坏，无法读取", "暂无回放记录",
// "第%d局的记录已损坏，无法回放" and "回放暂不可用".
constexpr const char* kUnreadableText = "\xBB\xD8\xB7\xC5\xBC\xC7\xC2\xBC\xD2\xD1\xCB\xF0\xBB\xB5"
                                        "\xA3\xAC\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1";
constexpr const char* kEmptyText = "\xD4\xDD\xCE\xDE\xBB\xD8\xB7\xC5\xBC\xC7\xC2\xBC";
constexpr const char* kDamagedRoundFormat =
    "\xB5\xDA\x25\x64\xBE\xD6\xB5\xC4\xBC\xC7\xC2\xBC\xD2\xD1\xCB\xF0\xBB\xB5\xA3\xAC\xCE\xDE\xB7"
    "\xA8\xBB\xD8\xB7\xC5";
constexpr const char* kNoReplayText = "\xBB\xD8\xB7\xC5\xD4\xDD\xB2\xBB\xBF\xC9\xD3\xC3";

// Shared by every list layer and not owned: nothing here deletes it, so whoever installs it must
// keep it alive or replace it. While it is null, startReplay() shows the toast.
GameRecorderReplayStarter* s_pReplayStarter = nullptr;

int loginUid()
{
    GameApp* pApp = GameApp::getInstance();
    return pApp != nullptr ? pApp->getLoginPlayer()->uid : 0;
}

} // namespace

GameRecorderListLayer* GameRecorderListLayer::create()
{
    return createDialog<GameRecorderListLayer>();
}

void GameRecorderListLayer::setReplayStarter(GameRecorderReplayStarter* pStarter)
{
    s_pReplayStarter = pStarter;
}

bool GameRecorderListLayer::initDialog()
{
    if (!engine::Layer::init() || PopupDimmer::addTo(this) == nullptr) return false;
    m_rootNode = PopupLayout::load(kLayoutFile);
    if (m_rootNode == nullptr) return false;
    addChild(m_rootNode);
    auto* pBack = PopupLayout::find<engine::ui::Button>(m_rootNode, "btn_back", kLayoutFile);
    m_pListView =
        PopupLayout::find<engine::ui::ListView>(m_rootNode, "lv_recorder_list", kLayoutFile);
    m_pNote = PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_list_note", kLayoutFile);
    if (pBack == nullptr || m_pListView == nullptr || m_pNote == nullptr) return false;
    pBack->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
            onBackBtnClick(pSender, e);
        });
    m_pListView->setClippingEnabled(true);
    // Hidden before fillList(), which shows it again when there is something to say.
    m_pNote->setVisible(false);
    fillList();
    return true;
}

void GameRecorderListLayer::fillList()
{
    const std::string strStored =
        engine::UserDefault::getInstance()->getStringForKey(RECORD_LIST_KEY, "");
    if (strStored.empty()) {
        showNote(kEmptyText);
        return;
    }
    Json::Value stored;
    // The stored text is base64 around JSON. The root must be an object, because the lines below
    // look up members by name.
    if (!engine::parseJson(StringUtility::base64_decode(strStored), stored) || !stored.isObject()) {
        TLOG_ERROR("stored round list does not decode");
        showNote(kUnreadableText);
        return;
    }
    // Another account's rounds are not shown.
    if (!stored["uid"].isInt() || stored["uid"].asInt() != loginUid() ||
        !stored["board"].isArray()) {
        showNote(kEmptyText);
        return;
    }
    addEntries(stored["board"]);
    // Reached with an empty list when the board has no entries or only null ones.
    if (m_pListView->getItems().empty()) showNote(kEmptyText);
}

void GameRecorderListLayer::addEntries(const Json::Value& board)
{
    // Walks back from the end to pick the last MAX_SHOWN_ROUNDS entries, then adds them in stored
    // order. With a limit of 2, the board [a, null, c, d] gives indices 3 and 2, shown as c (round
    // 3) and d (round 4). Nulls do not use up the limit.
    std::vector<Json::ArrayIndex> vecShown;
    // ArrayIndex is unsigned, so the loop stops at i > 0 and reads i - 1; counting down to i >= 0
    // would never end.
    for (Json::ArrayIndex i = board.size(); i > 0 && vecShown.size() < MAX_SHOWN_ROUNDS; --i)
        if (!board[i - 1].isNull()) vecShown.push_back(i - 1);
    for (auto it = vecShown.rbegin(); it != vecShown.rend(); ++it) {
        // Items get their full size while still empty, so the list has its final length before the
        // rows are built.
        engine::ui::Layout* pItem = engine::ui::Layout::create();
        pItem->setContentSize(engine::Size(ITEM_WIDTH, ITEM_HEIGHT));
        pItem->setTouchEnabled(true);
        m_pListView->pushBackCustomItem(pItem);
        // The round number is the board index plus one, so skipped nulls do not shift the
        // numbering.
        m_vecPending.push_back({pItem, int(*it) + 1, board[*it]});
    }
    // The first rows are built straight away; the scheduled call picks up others as scrolling
    // brings them near.
    buildVisibleRows();
    if (!m_vecPending.empty()) schedule([this](float) { buildVisibleRows(); }, "buildVisibleRows");
}

// Rows just outside the view are built too, so a row is ready before it shows.
bool GameRecorderListLayer::isInView(const engine::ui::Widget* pItem) const
{
    // The item's box is in the inner container's coordinates; adding the container's y turns it
    // into the list view's. With a top of 500, a container at -300, items 100 high and a view of
    // 400, fTop is 200 and fBottom 100: inside, as 200 > -100 and 100 < 500.
    const float fTop =
        pItem->getBoundingBox().getMaxY() + m_pListView->getInnerContainerPosition().y;
    const float fBottom = fTop - ITEM_HEIGHT;
    return fTop > -ITEM_HEIGHT && fBottom < m_pListView->getContentSize().height + ITEM_HEIGHT;
}

void GameRecorderListLayer::buildVisibleRows()
{
    for (auto it = m_vecPending.begin(); it != m_vecPending.end();) {
        if (!isInView(it->pItem)) {
            ++it;
            continue;
        }
        buildRow(*it);
        // erase() returns the next entry, so the iterator is advanced by hand only for items left
        // pending.
        it = m_vecPending.erase(it);
    }
    // With nothing left to build, the repeated check stops.
    if (m_vecPending.empty()) unschedule("buildVisibleRows");
}

void GameRecorderListLayer::buildRow(const PendingRow& row)
{
    // Counts damaged rows as well, since it is raised before the entry is parsed.
    ++m_nBuiltRows;
    Json::Value summary;
    RecorderNode* pEntry = nullptr;
    // Each board entry is itself a string of JSON. One that does not parse, or yields no node,
    // costs only its own row.
    if (row.text.isString() && engine::parseJson(row.text.asString(), summary) &&
        summary.isObject())
        pEntry = RecorderNode::create(summary, this);
    if (pEntry == nullptr) {
        addDamagedRow(row.pItem, row.nRound);
        return;
    }
    row.pItem->addChild(pEntry);
}

void GameRecorderListLayer::addDamagedRow(engine::ui::Widget* pItem, int nRound)
{
    char szText[128];
    // Converted to UTF-8 first, then given the round number.
    std::snprintf(szText, sizeof(szText), StringUtility::GB2312ToUtf8(kDamagedRoundFormat).c_str(),
                  nRound);
    engine::ui::Text* pText = engine::ui::Text::create(szText, m_pNote->getFontName(), 26);
    if (pText == nullptr) return;
    // Turns off the touch that addEntries() enabled, as there is no round to play here.
    pItem->setTouchEnabled(false);
    pText->setTextColor(engine::Color4B(190, 60, 40, 255));
    pText->setPosition(engine::Vec2(ITEM_WIDTH / 2, ITEM_HEIGHT / 2));
    pItem->addChild(pText);
}

// Takes GBK text, as the constants above are stored, and keeps the UTF-8 form in m_strNote.
void GameRecorderListLayer::showNote(const char* szGbkText)
{
    m_strNote = StringUtility::GB2312ToUtf8(szGbkText);
    m_pNote->setString(m_strNote);
    m_pNote->setVisible(true);
}

void GameRecorderListLayer::onShowDialog() { StockDialogFrame::playEntry(m_rootNode); }

void GameRecorderListLayer::onBackBtnClick(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    playButtonClickSound();
    removeFromParent();
}

void GameRecorderListLayer::startReplay(int nRoomId, int nRound)
{
    if (m_parentLayer == nullptr) return; // not on a screen: nothing to replace
    // No starter and a starter that returns null end the same way: a warning on the parent screen,
    // with the list left open.
    engine::Layer* pTable = s_pReplayStarter != nullptr
        ? s_pReplayStarter->createReplayTable(nRoomId, nRound)
        : nullptr;
    if (pTable == nullptr) {
        m_parentLayer->toast(StringUtility::GB2312ToUtf8(kNoReplayText).c_str(),
                             GameBaseLayer::TOAST_WARNING);
        return;
    }
    // The hall leaves without cleanup and takes the list with it.
    GameScreenSwitch::swapInRunningScene(m_parentLayer, pTable);
}
