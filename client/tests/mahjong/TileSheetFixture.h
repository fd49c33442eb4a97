// Tile tests against the generated sheet "room/mahjong.plist", loaded as the login scene
// would, with tiles parented to a scene that the test environment frees afterwards.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

#include <gtest/gtest.h>

#include <string>

class TileSheetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("room/mahjong.plist"));
        m_pScene = engine::Scene::create();
        ASSERT_NE(m_pScene, nullptr);
    }

    template <typename Tile>
    Tile* adopt(Tile* pTile)
    {
        if (pTile) m_pScene->addChild(pTile);
        return pTile;
    }

    // The tile's image child, or null.
    static engine::Sprite* imageOf(const engine::Node* pTile)
    {
        return pTile->getChildrenCount() == 1
            ? dynamic_cast<engine::Sprite*>(pTile->getChildren()[0])
            : nullptr;
    }

    // The frame the tile shows: its name, or "" when it has no image.
    static std::string frameOf(const engine::Node* pTile)
    {
        const engine::Sprite* pImage = imageOf(pTile);
        if (!pImage) return "";
        engine::SpriteFrameCache* pCache = engine::SpriteFrameCache::getInstance();
        for (const std::string& strName : pCache->getSpriteFrameNamesOfFile("room/mahjong.plist"))
            if (pCache->getSpriteFrameByName(strName) == pImage->getSpriteFrame()) return strName;
        return "?";
    }

    engine::EngineTestEnv m_env;
    engine::Scene* m_pScene = nullptr;
};
