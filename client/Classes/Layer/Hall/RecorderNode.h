// One round of the records list: room number, round number, date and time, the three
// players' names and scores, and the play button. Entries alternate between two layouts by a
// process-wide count of entries built ("RecordNodeB.csb" for an even count). A round whose
// replay record is missing or damaged shows why instead of the play button.
#pragma once

#include <json/value.h>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

class GameRecorderListLayer;

class RecorderNode : public engine::Node {
public:
    // Auto-released, or null when the layout cannot be built.
    static RecorderNode* create(Json::Value& summary, GameRecorderListLayer* pList);
    // How many entries this process has built.
    static int builtCount();

    bool initWithJson(Json::Value& summary, GameRecorderListLayer* pList);
    void onPlayBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);

    int getRoomId() const { return m_nRoomId; }
    int getRound() const { return m_nRound; }

    RecorderNode() = default;

private:
    void showRound(engine::Node* pRoot, const Json::Value& summary);
    void showPlayers(engine::Node* pRoot, const Json::Value& players);
    void showRecordState(engine::Node* pRoot, engine::Node* pPlay);

    GameRecorderListLayer* m_pList = nullptr;
    int m_nRoomId = 0;
    int m_nRound = 0;
};
