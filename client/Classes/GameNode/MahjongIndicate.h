// The marker hung on the most recent discard. The hand managers only move it from tile to tile
// as a node; it is the room's, which keeps it for the life of the table.
#pragma once

#include "engine/scene/Node.h"

class MahjongIndicate : public engine::Node {
public:
    static MahjongIndicate* create() { return engine::createAutoreleased<MahjongIndicate>(); }
};
