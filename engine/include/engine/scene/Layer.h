#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-window node: content size is the Director's window size (design units).
// Threads: main thread only, as every node.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    Layer() = default;
};

} // namespace engine
