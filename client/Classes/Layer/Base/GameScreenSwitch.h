// How the client goes from one screen layer to another.
#pragma once

namespace engine {
class Layer;
class Node;
}

class GameScreenSwitch {
public:
    // The first screen: a new scene holding pLayer, run by the Director.
    static bool runFirstScreen(engine::Layer* pLayer);
    // A new scene holding pLayer replaces the running scene, without a transition.
    static bool replaceScene(engine::Layer* pLayer);
    // Within the running scene: pNewLayer joins it and pOldLayer leaves it without cleanup
    // (its leave-the-screen step still runs). pOldLayer stays alive to the end of the frame,
    // so the handler that asked for the switch may finish. False, and nothing changes, when
    // pNewLayer is null or no scene runs.
    static bool swapInRunningScene(engine::Node* pOldLayer, engine::Layer* pNewLayer);
    // A new scene holding pLayer goes over the running one; popScene() returns to it.
    static bool pushScene(engine::Layer* pLayer);
    static void popScene();
};
