// The small bobbing arrow over the latest discard. The hand managers attach it to the new
// discard; each attachment restarts the bobbing at the tile's origin, and after BOB_CYCLES
// bobs it rests there.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
} // namespace engine

class MahjongIndicate : public engine::Node {
public:
    static constexpr float BOB_HEIGHT = 15.0f;
    static constexpr float BOB_SECONDS = 0.5f;
    static constexpr unsigned int BOB_CYCLES = 3;

    static MahjongIndicate* create();
    bool init() override;

    engine::Sprite* getImage() const { return m_pImage; }

protected:
    MahjongIndicate() = default;
    void onParentChanged(engine::Node* pOldParent) override;

private:
    engine::Sprite* m_pImage = nullptr;

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
