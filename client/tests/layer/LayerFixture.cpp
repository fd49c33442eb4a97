/*
 * Puts a base layer on screen as the first scene, with sound going to a recording backend, and
 * lets tests tap it, look up its children and count listeners before both audio singletons are
 * dropped again.
 */
#include "LayerFixture.h"

#include <memory>

#include "GameAudioEngine.h"
#include "Layer/Base/GameLayerCreator.h"
#include "Layer/Base/GameScreenSwitch.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

void LayerFixture::SetUp()
{
    auto pBackend = std::make_unique<engine::RecordingAudioBackend>();
    // The raw pointer must be taken before the move, which empties pBackend; the audio engine
    // holds the backend from then on, so m_pAudio is of no use once TearDown has destroyed that
    // engine.
    m_pAudio = pBackend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(pBackend));
    m_pLayer = GameLayerCreator<GameBaseLayer>::createLayer();
    ASSERT_NE(m_pLayer, nullptr);
    ASSERT_TRUE(GameScreenSwitch::runFirstScreen(m_pLayer));
    m_pScene = engine::Director::getInstance()->getRunningScene();
    engine::EngineTestEnv::step();
}

void LayerFixture::TearDown()
{
    GameAudioEngine::destroyInstance();
    engine::AudioEngine::destroyInstance();
}

void LayerFixture::tap(engine::Node* pWidget) { engine::EngineTestEnv::tap(pWidget); }

void LayerFixture::tapAt(const engine::Vec2& worldPoint)
{
    engine::EngineTestEnv::tapAt(worldPoint);
}

std::vector<engine::Node*> LayerFixture::childrenAtZ(int nZOrder) const
{
    std::vector<engine::Node*> vecNodes;
    for (engine::Node* pChild : m_pLayer->getChildren())
        if (pChild->getLocalZOrder() == nZOrder) vecNodes.push_back(pChild);
    return vecNodes;
}

std::size_t LayerFixture::listenerCount() const
{
    return engine::Director::getInstance()->getEventDispatcher()->getListenerCount();
}
