// What the autoplayer's finger does and sees: a tap is a touch begun and ended at the middle of
// a widget, sent through the engine's touch dispatch as the window sends a player's; and the
// few looks at the screen that decide when a widget is there to be tapped.
#pragma once

#include <string>

namespace engine {
class Node;
} // namespace engine

namespace AutoplayTouch {

// Taps the middle of pNode where it shows on screen.
void tap(const engine::Node* pNode);
// pNode and every parent up to the scene are visible.
bool isShown(const engine::Node* pNode);
// The shown descendant of pRoot named strName, or null.
engine::Node* findShown(engine::Node* pRoot, const std::string& strName);
// Nothing in pRoot's tree moves any more (no action runs on it or below it).
bool isSettled(const engine::Node* pRoot);

} // namespace AutoplayTouch
