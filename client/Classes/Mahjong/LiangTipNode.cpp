/*
 * Guides the player through a Liang Dao declaration in two prompts and passes the final
 * confirmation to the owner. setLiangDaoSelection starts at the first prompt, onSelectLiangMj
 * moves on once a tile matches a choice, and the done button, by touch or through pressDone, calls
 * the owner's onSendLiangDao. The choices stay in the caller's vector, and the node keeps only a
 * pointer to it.
 */
#include "Mahjong/LiangTipNode.h"

#include "GameAudioEngine.h"
#include "Mahjong/MidMahjongManager.h"
#include "Utility/LogUtility.h"

#include "engine/layout/LayoutReader.h"

LiangTipNode* LiangTipNode::create() { return engine::createAutoreleased<LiangTipNode>(); }

bool LiangTipNode::init()
{
    if (!engine::Node::init()) return false;
    engine::Node* pRoot = engine::LayoutReader::createNodeWithFile("LiangTipsNode.csb");
    if (!pRoot) return false;
    addChild(pRoot);
    m_pSelectHu = pRoot->findChild("spr_selectHu");
    m_pSelectPai = pRoot->findChild("spr_selectPai");
    m_pSelectDone = dynamic_cast<engine::ui::Widget*>(pRoot->findChild("btn_select_done"));
    // The cast gives null for a node that is no widget, so a button of the wrong type is reported
    // as lacking too. The other methods rely on this check and use the three pointers untested.
    if (!m_pSelectHu || !m_pSelectPai || !m_pSelectDone) {
        TLOG_ERROR("LiangTipsNode.csb lacks one of spr_selectHu, spr_selectPai, btn_select_done");
        return false;
    }
    m_pSelectDone->addTouchEventListener(
        [this](engine::Ref* pSender, engine::ui::Widget::TouchEventType eType) {
            onSelectDoneClick(pSender, eType);
        });
    return true;
}

// The vector must outlive its use here. Only the prompts are switched: the node's own visibility,
// which onSelectLiangMj may have turned off, is left as it is.
void LiangTipNode::setLiangDaoSelection(std::vector<LiangDaoSelection>* pChoices)
{
    m_pChoices = pChoices;
    m_pSelectHu->setVisible(true);
    m_pSelectPai->setVisible(false);
    m_pSelectDone->setVisible(false);
}

// The first choice with this tile wins. The result points into the caller's vector, so it is valid
// only until that vector changes; an empty list means a match with nothing to cover, unlike null.
std::vector<int>* LiangTipNode::onSelectLiangMj(int nMjValue)
{
    if (!m_pChoices) return nullptr;
    for (LiangDaoSelection& choice : *m_pChoices) {
        if (choice.pickOutMj != nMjValue) continue;
        if (choice.gaiMjs.empty()) {
            setVisible(false);
        } else {
            m_pSelectHu->setVisible(false);
            m_pSelectPai->setVisible(true);
            m_pSelectDone->setVisible(true);
        }
        return &choice.gaiMjs;
    }
    return nullptr;
}

bool LiangTipNode::pressDone()
{
    // The button is hidden during the first prompt, so the call returns false there and the key
    // can go to another handler.
    if (!isVisible() || !m_pSelectDone->isVisible()) return false;
    onSelectDoneClick(m_pSelectDone, engine::ui::Widget::TouchEventType::ENDED);
    return true;
}

void LiangTipNode::onSelectDoneClick(engine::Ref*, engine::ui::Widget::TouchEventType eType)
{
    if (eType != engine::ui::Widget::TouchEventType::ENDED) return;
    // Nothing is sent in a replay or before setOwner has been called.
    if (!m_pOwner || m_pOwner->isPlayRecord()) return;
    GameAudioEngine::getInstance()->playEffect("sound/audio_button_click.m4a");
    m_pOwner->onSendLiangDao();
}
