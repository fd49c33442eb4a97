// The local hand's moving pictures: the fall of a dealt or drawn tile, the deal, the flight of
// a discard and the row closing behind it, the claim effects. The manager's steps of these are
// in MidMahjongEffects.cpp.
#pragma once

#include <memory>

namespace engine {
class FiniteTimeAction;
class Node;
struct Vec2;
} // namespace engine

namespace MidMahjongEffects {

// The action that ends the deal's face-down half second.
constexpr int kDealEndTag = 0x6d6a;

// The fall of a dealt or drawn tile: a fade-in while it moves to its place.
engine::FiniteTimeAction* fallTo(const engine::Vec2& place);

// Keeps a node alive for as long as an action's call holds the handle.
std::shared_ptr<engine::Node> hold(engine::Node* pNode);

} // namespace MidMahjongEffects
