#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a node tree the Director runs. It covers the design area: content size is
// the Director's window size (design units), anchored bottom-left at the visible origin.
// Threads: main thread only, as every node.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    Scene() = default;
};

} // namespace engine
