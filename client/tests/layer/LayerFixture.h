// A running scene holding one plain screen layer, in stepped time, with a silent recording
// audio backend; helpers to tap widgets and find the nodes the base layer adds.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "Layer/Base/GameBaseLayer.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

class LayerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A full press and release at the widget's centre (or any world point).
    static void tap(engine::Node* pWidget);
    static void tapAt(const engine::Vec2& worldPoint);
    // The layer's children at a z-order (toast strips, the loading overlay).
    std::vector<engine::Node*> childrenAtZ(int nZOrder) const;
    std::size_t listenerCount() const;

    engine::EngineTestEnv m_env{0.01};
    engine::RecordingAudioBackend* m_pAudio = nullptr;
    engine::Scene* m_pScene = nullptr;
    GameBaseLayer* m_pLayer = nullptr;
};
