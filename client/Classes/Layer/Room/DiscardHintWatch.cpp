/*
 * Turns raise and lower events of the local hand into calls on the hint strip. A raise reads the
 * table, computes the advice and looks up the entry for the raised tile; without one the strip is
 * hidden, as it is on a lowering. While the strip shows, the node it stands in for is hidden, and
 * its earlier visibility is put back later.
 */
#include "Layer/Room/DiscardHintWatch.h"

#include "Layer/Hall/DiscardHintSetting.h"
#include "Layer/Room/DiscardHintStrip.h"
#include "Layer/Room/GameRoomModel.h"
#include "Layer/Room/TableSightReader.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongManager.h"
#include "Mahjong/SideMahjongManager.h"

std::unique_ptr<DiscardHintWatch>
DiscardHintWatch::create(GameRoomModel& model, engine::Node* pTable, engine::Node* pStandsIn)
{
    auto* pMine = dynamic_cast<MidMahjongManager*>(model.manager(DIR_MYSELF));
    DiscardHintStrip* pStrip = DiscardHintStrip::create();
    if (pMine == nullptr || pStrip == nullptr || pTable == nullptr) return nullptr;
    pTable->addChild(pStrip);
    const Hands hands{pMine, dynamic_cast<SideMahjongManager*>(model.manager(DIR_LEFT)),
                      dynamic_cast<SideMahjongManager*>(model.manager(DIR_RIGHT))};
    // The replay flag is read again at each raise, because the room switches to replay mode after
    // its init() has made this watch.
    return std::make_unique<DiscardHintWatch>(
        hands, pStrip, [&model] { return model.m_bReplay; }, pStandsIn);
}

DiscardHintWatch::DiscardHintWatch(const Hands& hands, DiscardHintStrip* pStrip,
                                   std::function<bool()> isReplay, engine::Node* pStandsIn)
    : m_pMine(hands.pMine), m_pLeft(hands.pLeft), m_pRight(hands.pRight),
      m_isReplay(std::move(isReplay)), m_pStrip(pStrip), m_pStandsIn(pStandsIn)
{
    m_pMine->setRaiseListener(this);
}

// The counted reference in m_pMine keeps the hand alive up to here, so the listener can still be
// taken off.
DiscardHintWatch::~DiscardHintWatch() { m_pMine->setRaiseListener(nullptr); }

void DiscardHintWatch::onDiscardRaised(MidDirMahjong* pTile)
{
    if (m_isReplay() || !DiscardHintSetting::isOn()) {
        hide();
        return;
    }
    const DiscardHint hint =
        DiscardHint::compute(TableSightReader::read(*m_pMine, m_pLeft, m_pRight));
    const DiscardAdvice* pAdvice = hint.advice(pTile->getMjValue());
    if (pAdvice == nullptr) {
        hide();
        return;
    }
    show(*pAdvice, pTile);
}

void DiscardHintWatch::onDiscardLowered() { hide(); }

void DiscardHintWatch::show(const DiscardAdvice& advice, MidDirMahjong* pTile)
{
    const engine::Vec2 top(pTile->getContentSize().width / 2, pTile->getContentSize().height);
    // The tile and the strip hang under different parents, so the middle of the tile's upper edge
    // goes through world space into the space of the strip's parent.
    m_pStrip->show(advice,
                   m_pStrip->getParent()->convertToNodeSpace(pTile->convertToWorldSpace(top)));
    if (m_pStandsIn == nullptr) return;
    // Saved on the first show only. When a second tile is raised with no hide between, the node is
    // already hidden by the watch, and saving again would leave it hidden for good.
    if (!m_bStandingIn) m_bStoodInVisible = m_pStandsIn->isVisible();
    m_bStandingIn = true;
    m_pStandsIn->setVisible(false);
}

void DiscardHintWatch::hide()
{
    m_pStrip->hide();
    if (!m_bStandingIn) return;
    m_bStandingIn = false;
    m_pStandsIn->setVisible(m_bStoodInVisible);
}
