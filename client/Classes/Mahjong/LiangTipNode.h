// The prompt over the table while the player picks the Liang Dao tile and then the triplets to
// keep covered ("LiangTipsNode.csb": "spr_selectHu", "spr_selectPai", "btn_select_done").
#pragma once

#include "Mahjong/LiangDaoSelection.h"

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <vector>

class MidMahjongManager;

class LiangTipNode : public engine::Node {
public:
    static LiangTipNode* create();
    bool init() override;

    void setOwner(MidMahjongManager* pOwner) { m_pOwner = pOwner; }
    // The server's choices (not owned); back to the first prompt.
    void setLiangDaoSelection(std::vector<LiangDaoSelection>* pChoices);
    // The codes that may be covered when code is played, or null when no choice plays it; the
    // second prompt (or none, when nothing can be covered) follows a match.
    std::vector<int>* onSelectLiangMj(int nMjValue);
    void onSelectDoneClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    // The done button's handler, as a touch runs it, when the button shows.
    bool pressDone();

protected:
    LiangTipNode() = default;

private:
    MidMahjongManager* m_pOwner = nullptr;
    std::vector<LiangDaoSelection>* m_pChoices = nullptr;
    engine::Node* m_pSelectHu = nullptr;
    engine::Node* m_pSelectPai = nullptr;
    engine::ui::Widget* m_pSelectDone = nullptr;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
