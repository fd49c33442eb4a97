/*
 * Runs the countdown as a repeating scheduled step: Tick sets pointer and count and starts the
 * step, which lowers the number and, once it is at 0, calls the listener instead.
 */
#include "GameNode/Clock.h"

#include "GameNode/IClockEventLisetener.h"
#include "Utility/LogUtility.h"

#include "engine/layout/LayoutReader.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextAtlas.h"

#include <cstdio>

namespace {

constexpr const char* kLayoutFile = "Clock.csb";
constexpr const char* kStepKey = "Clock.onStep";

} // namespace

Clock* Clock::create() { return engine::createAutoreleased<Clock>(); }

bool Clock::init()
{
    if (!engine::Node::init()) return false;
    m_pRoot = engine::LayoutReader::createNodeWithFile(kLayoutFile);
    if (m_pRoot == nullptr) return false;
    engine::Node* pDial = m_pRoot->getChildByName("spr_clock_bg");
    if (pDial != nullptr) {
        m_pTimeLeft = dynamic_cast<engine::ui::TextAtlas*>(pDial->getChildByName("atl_time_left"));
        m_pPointer = dynamic_cast<engine::Sprite*>(pDial->getChildByName("spr_click_pointer"));
    }
    // The casts give null for a missing node and for one of another type, so this check covers
    // both; later code uses the two pointers unchecked.
    if (m_pTimeLeft == nullptr || m_pPointer == nullptr) {
        TLOG_ERROR("%s lacks spr_clock_bg with atl_time_left and spr_click_pointer", kLayoutFile);
        return false;
    }
    addChild(m_pRoot);
    setVisible(false);
    return true;
}

void Clock::Tick(PLAYER_DIR dir)
{
    // Drops the step of the previous turn, so the new count starts with a full second.
    unschedule(kStepKey);
    if (!isVisible()) setVisible(true);
    switch (dir) {
    case DIR_LEFT:
        m_pPointer->setRotation(90);
        break;
    case DIR_MYSELF:
        m_pPointer->setRotation(0);
        break;
    case DIR_RIGHT:
        m_pPointer->setRotation(-90);
        break;
    }
    m_nCount = m_nCountFrom;
    schedule([this](float dt) { onStep(dt); }, STEP_SECONDS, kStepKey);
    showCount();
}

// Only hides: the step stays scheduled until the next Tick replaces it.
void Clock::CancelTick() { setVisible(false); }

void Clock::onStep(float)
{
    // From 10, ten steps reach 0 and the eleventh calls OnTimeUP; further steps call it again
    // until a new Tick.
    if (m_nCount > 0) {
        --m_nCount;
        showCount();
    } else if (m_pListener != nullptr) {
        m_pListener->OnTimeUP();
    }
}

void Clock::showCount()
{
    char szCount[16];
    // Pads to two digits, so 9 shows as "09".
    std::snprintf(szCount, sizeof(szCount), "%02d", m_nCount);
    m_pTimeLeft->setString(szCount);
}
