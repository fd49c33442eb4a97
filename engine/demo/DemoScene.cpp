/*
 * Builds a scene that runs by itself once the Director steps frames: init adds the background,
 * then each helper adds its own nodes and starts their actions or listener. The timer, the toast
 * strip and the button all report through note(), which stamps, stores and prints the entry.
 * Z-orders run from -1 for the background to 100 for the strip, which keeps the strip on top.
 */
#include "DemoScene.h"

#include <cstdio>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

using namespace engine;

DemoScene* DemoScene::create() { return createAutoreleased<DemoScene>(); }

bool DemoScene::init()
{
    if (!Scene::init()) {
        return false;
    }
    LayerColor* pBackground = LayerColor::create(Color4B(20, 90, 60, 255));
    if (pBackground == nullptr) {
        return false;
    }
    addChild(pBackground, -1, "background");
    addToastStrip();
    addSpinner();
    addButton();
    addPictures();
    // The counter is raised before use, so the first entry reads "timer tick 1".
    schedule([this](float) { note("timer tick " + std::to_string(++m_nTicks)); }, 1.0f, "tick");
    return true;
}

void DemoScene::addToastStrip()
{
    const Size visible = Director::getInstance()->getVisibleSize();
    LayerColor* pStrip = LayerColor::create(Color4B(53, 25, 13, 188), visible.width, 40.0f);
    pStrip->setPosition(0.0f, visible.height);
    addChild(pStrip, 100, "toast");
    // Both moves cover the strip's height of 40, so it slides in and out by the same amount. The
    // entry is noted after 0.5 + 1 + 0.5 = 2 s, and RemoveSelf comes last because it takes the
    // strip out of the scene.
    pStrip->runAction(
        Sequence::create(MoveBy::create(0.5f, Vec2(0.0f, -40.0f)), DelayTime::create(1.0f),
                         MoveBy::create(0.5f, Vec2(0.0f, 40.0f)),
                         CallFunc::create([this] { note("toast done"); }), RemoveSelf::create()));
}

void DemoScene::addSpinner()
{
    LayerColor* pSpinner = LayerColor::create(Color4B(240, 240, 240, 255), 64.0f, 64.0f);
    // With the anchor in the middle, the position is the centre and the square turns and grows
    // around it.
    pSpinner->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    pSpinner->setPosition(getContentSize().width / 2.0f, getContentSize().height / 2.0f);
    addChild(pSpinner, 1, "spinner");
    pSpinner->runAction(RepeatForever::create(RotateBy::create(1.5f, 360.0f)));
    // Runs alongside the rotation and ends after 0.4 s at scale 1.5, so the side grows from 64 to
    // 96, overshooting briefly on the way.
    pSpinner->runAction(EaseBackOut::create(ScaleTo::create(0.4f, 1.5f)));
}

void DemoScene::addButton()
{
    LayerColor* pButton = LayerColor::create(Color4B(200, 160, 40, 255), 160.0f, 60.0f);
    pButton->setPosition(40.0f, 40.0f);
    addChild(pButton, 2, "button");
    EventListenerTouchOneByOne* pListener = EventListenerTouchOneByOne::create();
    pListener->setSwallowTouches(true);
    // Returning true claims the touch, and only a claimed touch reaches onTouchEnded; with
    // swallowing on, listeners further back don't get it.
    pListener->onTouchBegan = [pButton](Touch* pTouch, Event*) {
        return pButton->getBoundingBox().containsPoint(pTouch->getLocation());
    };
    pListener->onTouchEnded = [this](Touch*, Event*) { note("button clicked"); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(pListener,
                                                                                          pButton);
}

void DemoScene::addPictures()
{
    const Size visible = Director::getInstance()->getVisibleSize();
    Label* pTitle = Label::createWithSystemFont("Tessaly 麻将", "Arial", 48);
    // Without a usable font the scene just goes without its title.
    if (pTitle != nullptr) {
        pTitle->setPosition(visible.width / 2.0f, visible.height - 120.0f);
        addChild(pTitle, 3, "title");
    }
    // The generated tile sheet, when the art has been built.
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile("room/mahjong.plist")) {
        // Leaving here skips only the tiles; init still succeeds.
        return;
    }
    const int codes[] = {31, 35, 39, 51, 55, 59, 71, 81, 91};
    for (int i = 0; i < 9; ++i) {
        Sprite* pTile =
            Sprite::createWithSpriteFrameName("mid_in_hand_" + std::to_string(codes[i]) + ".png");
        // Centres the row: offsets run from -4 * 82 = -328 to 4 * 82 = 328 around the middle.
        pTile->setPosition(visible.width / 2.0f + float(i - 4) * 82.0f, 160.0f);
        addChild(pTile, 3);
    }
}

void DemoScene::note(const std::string& strWhat)
{
    char szTime[32];
    // The fixed width keeps the journal aligned: 1.5 gives "  1.500 s  ".
    std::snprintf(szTime, sizeof szTime, "%7.3f s  ", Director::getInstance()->getTotalTime());
    m_vecJournal.push_back(szTime + strWhat);
    std::printf("%s\n", m_vecJournal.back().c_str());
}
