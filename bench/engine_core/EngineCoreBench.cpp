// Per-frame update cost of the engine core: a node tree where half the nodes run an action
// and the other half a timer (half of those a keyed 0.25 s timer, half a per-frame update).
// Reported per frame (the benchmark's time) and per node (counter ns_per_node).
#include <benchmark/benchmark.h>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

class Ticking : public Node {
public:
    void update(float dt) override { m_fTotal += dt; }
    float m_fTotal = 0.0f;
};

void animate(Node* pNode, int nIndex)
{
    if (nIndex % 2 == 0) {
        pNode->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, Vec2(10.0f, 0.0f)), MoveBy::create(0.5f, Vec2(-10.0f, 0.0f)))));
    } else if (nIndex % 4 == 1) {
        pNode->schedule([](float) {}, 0.25f, "tick");
    } else {
        pNode->scheduleUpdate();
    }
}

// nNodes nodes under the scene, every tenth a branch holding the next nine, so the tree has
// some depth: half run an action, the other half a timer.
Scene* buildTree(int nNodes)
{
    Scene* pScene = Scene::create();
    Node* pBranch = nullptr;
    for (int i = 0; i < nNodes; ++i) {
        Node* pNode = (i % 4 == 3) ? new Ticking() : new Node();
        if (i % 10 == 0) {
            pScene->addChild(pNode, i % 3);
            pBranch = pNode;
        } else {
            pBranch->addChild(pNode, i % 5);
        }
        pNode->release();
        animate(pNode, i);
    }
    return pScene;
}

void BM_FrameUpdate(benchmark::State& state)
{
    const int nNodes = static_cast<int>(state.range(0));
    Director* pDirector = Director::getInstance();
    pDirector->reset();
    pDirector->setStepping(1.0 / 60.0);
    pDirector->runWithScene(buildTree(nNodes));
    pDirector->step(1);
    for (auto _ : state) {
        pDirector->mainLoop();
    }
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nNodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["actions"] =
        static_cast<double>(pDirector->getActionManager()->getNumberOfRunningActions());
    pDirector->reset();
}

} // namespace

BENCHMARK(BM_FrameUpdate)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
