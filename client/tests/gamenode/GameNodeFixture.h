// A running scene over the table background in stepped time, the tile sheet loaded, a silent
// recording audio backend; helpers to tap widgets and to leave pictures in the build folder.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

class GameNodeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A full press and release at the widget's centre.
    static void tap(engine::Node* pWidget);
    // Draws the 1280 x 720 scene, saves it in the build folder as name and returns it.
    engine::Image* drawAndSave(const std::string& name);

    engine::EngineTestEnv m_env{0.01};
    engine::RecordingAudioBackend* m_pAudio = nullptr;
    engine::Scene* m_pScene = nullptr;
    std::unique_ptr<engine::Renderer> m_pRenderer;
};

// One pixel of a drawn picture, y counted up from the bottom like the scene.
struct Rgb {
    int r, g, b;
};
Rgb pixelAt(const engine::Image& image, int nX, int nYUp);
