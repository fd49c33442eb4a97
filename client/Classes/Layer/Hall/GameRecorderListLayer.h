// The rounds the player can watch again: one RecorderNode per round summary stored under
// "GAME_RECORD_LIST" for the logged-in player; a tap on an entry replaces the hall by a table
// replaying that round. A list that cannot be read says so instead of staying blank. Only the
// newest MAX_SHOWN_ROUNDS rounds are listed, and a row is built once it scrolls into view.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "Layer/Base/GameBaseDialogLayer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Node;
namespace ui {
class ListView;
class Text;
}
}

class GameRecorderReplayStarter;

class GameRecorderListLayer : public GameBaseDialogLayer {
public:
    // The stored key and the size of one list item.
    static constexpr const char* RECORD_LIST_KEY = "GAME_RECORD_LIST";
    static constexpr float ITEM_WIDTH = 1250.0f;
    static constexpr float ITEM_HEIGHT = 80.0f;
    static constexpr int MAX_SHOWN_ROUNDS = 200;

    // Auto-released, or null when the layout cannot be built.
    static GameRecorderListLayer* create();
    // Process-wide; null removes it. The starter must outlive every list.
    static void setReplayStarter(GameRecorderReplayStarter* pStarter);

    bool initDialog();
    void onShowDialog() override;
    void onBackBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    // Replaces the list's screen by the replay of that round (called by its entries).
    void startReplay(int nRoomId, int nRound);

    // The list view, for the entries' tests.
    engine::ui::ListView* getListView() const { return m_pListView; }
    const std::string& getNote() const { return m_strNote; }
    // Rows whose entry has been built so far.
    int getBuiltRowCount() const { return m_nBuiltRows; }

    GameRecorderListLayer() = default;

private:
    void fillList();
    // A row not built yet: its list item, its round and the stored text of its summary.
    struct PendingRow {
        engine::ui::Widget* pItem = nullptr;
        int nRound = 0;
        Json::Value text;
    };
    void addEntries(const Json::Value& board);
    void buildVisibleRows();
    bool isInView(const engine::ui::Widget* pItem) const;
    void buildRow(const PendingRow& row);
    void addDamagedRow(engine::ui::Widget* pItem, int nRound);
    void showNote(const char* szGbkText);

    engine::Node* m_rootNode = nullptr;
    engine::ui::ListView* m_pListView = nullptr;
    engine::ui::Text* m_pNote = nullptr;
    std::string m_strNote;
    std::vector<PendingRow> m_vecPending; // top to bottom
    int m_nBuiltRows = 0;
};
