// The turn clock of the table: a dial from "Clock.csb" whose pointer turns towards the seat
// that must act and whose number counts down from 10, or from the seconds the server waits
// before it plays for a silent seat. A display only: the server alone decides what happens to
// a slow player.
#pragma once

#include "GameNode/PlayerDir.h"

#include "engine/scene/Node.h"

class IClockEventLisetener;

namespace engine {
class Sprite;
namespace ui {
class TextAtlas;
} // namespace ui
} // namespace engine

class Clock : public engine::Node {
public:
    static constexpr int COUNT_FROM = 10;
    static constexpr float STEP_SECONDS = 1.0f;

    // Hidden until the first Tick; null when the layout cannot be loaded.
    static Clock* create();
    bool init() override;

    // Points at dir and counts down again from 10 (or setCountFrom's seconds).
    void Tick(PLAYER_DIR dir);
    // The seconds the next Tick counts down from; 0 or less: 10.
    void setCountFrom(int nSeconds) { m_nCountFrom = nSeconds > 0 ? nSeconds : COUNT_FROM; }
    // Hides the clock; the next Tick shows it again.
    void CancelTick();

    void RegisterEventListener(IClockEventLisetener* pListener) { m_pListener = pListener; }
    void UnRegisterEventListener() { m_pListener = nullptr; }

    int getCount() const { return m_nCount; }
    engine::Sprite* getPointer() const { return m_pPointer; }
    engine::ui::TextAtlas* getTimeLeft() const { return m_pTimeLeft; }

protected:
    Clock() = default;

private:
    void onStep(float dt);
    void showCount();

    engine::Node* m_pRoot = nullptr;
    engine::Sprite* m_pPointer = nullptr;
    engine::ui::TextAtlas* m_pTimeLeft = nullptr;
    IClockEventLisetener* m_pListener = nullptr;
    int m_nCount = 0;
    int m_nCountFrom = COUNT_FROM;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
