/*
 * Fills one entry of the records list from a round's JSON summary. initWithJson() loads the
 * layout, wires the play button and then runs the three show methods, each of which writes texts
 * into the loaded root. The room and round numbers kept by showRound() serve both the check of the
 * replay record and the later tap, which passes them to the list.
 */
#include "Layer/Hall/RecorderNode.h"

#include <cstdio>
#include <new>
#include <string>

#include "ButtonSound.h"
#include "Layer/Base/PopupLayout.h"
#include "Layer/Hall/GameRecorderListLayer.h"
#include "Layer/Hall/RecordFileCheck.h"
#include "Utility/StringUtility.h"
#include "Utility/TextCut.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// The client's own texts, stored GBK-encoded: "录像文件缺失" and "录像文件已损坏".
constexpr const char* kMissingText = "\xC2\xBC\xCF\xF1\xCE\xC4\xBC\xFE\xC8\xB1\xCA\xA7";
constexpr const char* kDamagedText = "\xC2\xBC\xCF\xF1\xCE\xC4\xBC\xFE\xD2\xD1\xCB\xF0\xBB\xB5";
constexpr int kPlacesForPlayers = 3;

int s_nBuilt = 0;

int intOf(const Json::Value& value) { return value.isInt() ? value.asInt() : 0; }

// A layout without the named text is left as it is, so a missing label does not fail the entry.
void setText(engine::Node* pRoot, const char* name, const char* file, const std::string& strText)
{
    if (auto* pText = PopupLayout::find<engine::ui::Text>(pRoot, name, file))
        pText->setString(strText);
}

} // namespace

RecorderNode* RecorderNode::create(Json::Value& summary, GameRecorderListLayer* pList)
{
    return engine::createAutoreleasedWith(&RecorderNode::initWithJson, summary, pList);
}

int RecorderNode::builtCount() { return s_nBuilt; }

bool RecorderNode::initWithJson(Json::Value& summary, GameRecorderListLayer* pList)
{
    if (!engine::Node::init()) return false;
    m_pList = pList;
    const char* szFile = s_nBuilt % 2 == 0 ? "RecordNodeB.csb" : "RecordNodeA.csb";
    engine::Node* pRoot = PopupLayout::load(szFile);
    if (pRoot == nullptr) return false;
    // The root carries its layout's file name, and the show methods read it back from there for
    // their widget lookups.
    pRoot->setName(szFile);
    addChild(pRoot);
    // Counted only once the layout has loaded: after a failed load the next entry tries the same
    // layout again.
    ++s_nBuilt;
    auto* pPlay = PopupLayout::find<engine::ui::Button>(pRoot, "btn_play", szFile);
    if (pPlay == nullptr) return false;
    pPlay->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType e) {
            onPlayBtnClick(pSender, e);
        });
    // showRound() comes first because it sets m_nRoomId and m_nRound, from which showRecordState()
    // finds the record.
    showRound(pRoot, summary);
    // The summary is not const here, so a missing "players" is added to it as null; showPlayers()
    // then returns at once.
    showPlayers(pRoot, summary["players"]);
    showRecordState(pRoot, pPlay);
    return true;
}

void RecorderNode::showRound(engine::Node* pRoot, const Json::Value& summary)
{
    const char* szFile = pRoot->getName().c_str();
    m_nRoomId = intOf(summary["roomid"]);
    m_nRound = intOf(summary["cur_board"]);
    setText(pRoot, "txt_room_id", szFile, std::to_string(m_nRoomId));
    setText(pRoot, "txt_recorder_index", szFile, std::to_string(m_nRound));
    const std::string strTime =
        summary["time_str"].isString() ? summary["time_str"].asString() : "";
    const size_t nBlank = strTime.find(' ');
    // "2024-05-01 18:30" splits into "2024-05-01" and " 18:30", the blank staying with the time.
    // Without a blank, find() gives npos, the whole string goes to the date and the time is
    // emptied.
    setText(pRoot, "txt_date", szFile, strTime.substr(0, nBlank));
    setText(pRoot, "txt_time", szFile, nBlank == std::string::npos ? "" : strTime.substr(nBlank));
}

void RecorderNode::showPlayers(engine::Node* pRoot, const Json::Value& players)
{
    if (!players.isArray()) return;
    const char* szFile = pRoot->getName().c_str();
    // Players past the third are ignored, and with fewer than three the remaining labels keep the
    // layout's own text. The array counts from 0 and the widget names from 1, so players[0] fills
    // txt_player1_name.
    for (Json::ArrayIndex k = 0; k < players.size() && k < kPlacesForPlayers; ++k) {
        const Json::Value& player = players[k];
        char szName[32];
        std::snprintf(szName, sizeof(szName), "txt_player%u_name", k + 1);
        setText(
            pRoot, szName, szFile,
            TextCut::name(player["nike_name"].isString() ? player["nike_name"].asString() : ""));
        std::snprintf(szName, sizeof(szName), "txt_player%u_score", k + 1);
        setText(pRoot, szName, szFile, std::to_string(intOf(player["cur_end_total_rate"])));
    }
}

void RecorderNode::showRecordState(engine::Node* pRoot, engine::Node* pPlay)
{
    const RecordFileCheck::Result eResult = RecordFileCheck::check(m_nRoomId, m_nRound);
    if (eResult == RecordFileCheck::RECORD_OK) return;
    // A broken replay is never opened: the entry says what is wrong instead.
    pPlay->setVisible(false);
    setText(pRoot, "txt_record_note", pRoot->getName().c_str(),
            StringUtility::GB2312ToUtf8(eResult == RecordFileCheck::RECORD_MISSING ? kMissingText
                                                                                   : kDamagedText));
}

void RecorderNode::onPlayBtnClick(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    // The listener also hears the start, move and cancel of a touch; only a completed tap counts.
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    playButtonClickSound();
    if (m_pList != nullptr) m_pList->startReplay(m_nRoomId, m_nRound);
}
