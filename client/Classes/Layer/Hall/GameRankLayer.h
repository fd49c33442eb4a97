// The leaderboard behind the hall's rank button: two tabs, this week and all time, each the top
// players by total points with their games played (asked of the API server once per tab), the
// logged-in player's own row highlighted and his place shown below the list. An empty list or
// a failed request says so instead of staying blank.
#pragma once

#include <json/value.h>

#include <memory>
#include <string>

#include "Layer/Base/GameBaseDialogLayer.h"
#include "engine/ui/Widget.h"

namespace engine {
class HttpResponse;
class Node;
namespace ui {
class Button;
class ListView;
class Text;
}
}

class GameRankLayer : public GameBaseDialogLayer {
public:
    enum Tab { TAB_WEEK = 0, TAB_ALL = 1, TAB_COUNT = 2 };

    // Auto-released, or null when the layout cannot be built. The week's tab shows first.
    static GameRankLayer* create();
    ~GameRankLayer() override;

    bool initDialog();
    void onShowDialog() override;
    void onBackBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onBackKey() override
    {
        onBackBtnClick(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    }
    void onTabBtnClick(Tab eTab, engine::ui::Widget::TouchEventType eType);
    void onRankResponse(Tab eTab, engine::HttpResponse* pResponse);

    Tab getTab() const { return m_eTab; }
    // The shown tab's answer has not come yet.
    bool isLoading() const { return m_arrAnswers[m_eTab].isNull(); }
    engine::ui::ListView* getListView() const { return m_pListView; }
    const std::string& getNote() const { return m_strNote; }
    const std::string& getMine() const;

    GameRankLayer() = default;

private:
    void selectTab(Tab eTab);
    void showTab();
    void request(Tab eTab);
    void showAnswer(const Json::Value& data);
    void showMine(const Json::Value& mine);
    void showNote(const std::string& strText);

    engine::Node* m_rootNode = nullptr;
    engine::ui::Button* m_arrTabs[TAB_COUNT] = {};
    engine::ui::ListView* m_pListView = nullptr;
    engine::ui::Text* m_pNote = nullptr;
    engine::ui::Text* m_pMine = nullptr;
    std::string m_strNote;
    Tab m_eTab = TAB_WEEK;
    // Each tab's answer once it came ("data"), or its failure text; null while asked.
    Json::Value m_arrAnswers[TAB_COUNT];
    bool m_arrAsked[TAB_COUNT] = {};
    // Answers that arrive after the dialog is gone find it false.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
