/*
 * Checks the toasts of the base layer: their queue, their slide, their colours and their place
 * above everything else. Toasts are found by their draw order among the layer's children, and
 * their text and colour are read from the label inside the strip. Time moves only when a test
 * steps frames, so durations are measured on the Director's clock and not in real time.
 */
#include <climits>
#include <string>
#include <vector>

#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/VisibleRect.h"
#include "LayerFixture.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"

namespace {

// The highest order there is, so nothing on the layer can be sorted above a toast.
constexpr int kToastZ = INT_MAX;

std::string stripText(engine::Node* pStrip)
{
    // The cast is unchecked: the label has to stay the strip's first child, or these tests read
    // the wrong object.
    return static_cast<engine::Label*>(pStrip->getChildren().front())->getString();
}

// One toast as seen from outside, with the times of the first and last frame in which its text was
// on screen.
struct ShownToast {
    std::string text;
    double dFirstSeen;
    double dLastSeen;
};

} // namespace

using GameBaseLayerToastTest = LayerFixture;

TEST_F(GameBaseLayerToastTest, ToastsAskedInOneFrameFollowEachOtherTwoSecondsEach)
{
    m_pLayer->toast("one", GameBaseLayer::TOAST_INFO);
    m_pLayer->toast("two", GameBaseLayer::TOAST_WARNING);
    m_pLayer->toast("three", GameBaseLayer::TOAST_ERROR);

    std::vector<ShownToast> vecShown;
    std::size_t nMostAtOnce = 0;
    // The run must outlast three toasts of two seconds, because the last check wants the layer
    // empty again.
    for (int nFrame = 0; nFrame < 800; ++nFrame) {
        const double dNow = engine::Director::getInstance()->getTotalTime();
        const std::vector<engine::Node*> vecStrips = childrenAtZ(kToastZ);
        nMostAtOnce = std::max(nMostAtOnce, vecStrips.size());
        if (!vecStrips.empty()) {
            const std::string text = stripText(vecStrips.front());
            // A new entry starts when the text changes, so toasts that follow each other need
            // different texts. Two with the same text would merge into one entry of about four
            // seconds.
            if (vecShown.empty() || vecShown.back().text != text)
                vecShown.push_back({text, dNow, dNow});
            vecShown.back().dLastSeen = dNow;
        }
        engine::EngineTestEnv::step();
    }

    EXPECT_EQ(nMostAtOnce, 1u);
    ASSERT_EQ(vecShown.size(), 3u);
    const char* expected[] = {"one", "two", "three"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(vecShown[i].text, expected[i]);
        // The slack of 0.03 seconds covers sampling once a frame: a toast's first and last
        // sighting can miss its real start and end by part of a frame.
        EXPECT_NEAR(vecShown[i].dLastSeen - vecShown[i].dFirstSeen, 2.0, 0.03);
    }
    // Start to start is also two seconds, so the next toast comes without a noticeable gap after
    // the previous one.
    EXPECT_NEAR(vecShown[1].dFirstSeen - vecShown[0].dFirstSeen, 2.0, 0.03);
    EXPECT_NEAR(vecShown[2].dFirstSeen - vecShown[1].dFirstSeen, 2.0, 0.03);
    EXPECT_TRUE(childrenAtZ(kToastZ).empty());
}

TEST_F(GameBaseLayerToastTest, StripSlidesInFromAboveTheVisibleTopAndBackOut)
{
    m_pLayer->toast("hello", GameBaseLayer::TOAST_INFO);
    engine::Node* pStrip = childrenAtZ(kToastZ).at(0);
    const float fTop = VisibleRect::leftTop().y;
    // The strip starts with its y at the visible top and comes to rest 40 lower, which is its own
    // height.
    EXPECT_FLOAT_EQ(pStrip->getPositionY(), fTop);
    EXPECT_FLOAT_EQ(pStrip->getContentSize().width, VisibleRect::getVisibleRect().size.width);
    EXPECT_FLOAT_EQ(pStrip->getContentSize().height, 40.0f);
    engine::EngineTestEnv::stepSeconds(1.0);
    EXPECT_FLOAT_EQ(pStrip->getPositionY(), fTop - 40.0f);
    engine::EngineTestEnv::stepSeconds(0.9);
    // 1.9 seconds have passed by now, so the strip is already on its way back up, shortly before
    // its two seconds are over.
    EXPECT_GT(pStrip->getPositionY(), fTop - 40.0f);
}

TEST_F(GameBaseLayerToastTest, TextColourFollowsTheType)
{
    struct Case {
        int nType;
        engine::Color4B colour;
    };
    // The last case passes 7, a type with no case of its own, and expects the same green as
    // TOAST_INFO.
    const Case cases[] = {
        {GameBaseLayer::TOAST_INFO, engine::Color4B(0, 255, 0, 255)},
        {GameBaseLayer::TOAST_WARNING, engine::Color4B(255, 255, 0, 255)},
        {GameBaseLayer::TOAST_ERROR, engine::Color4B(255, 0, 0, 255)},
        {7, engine::Color4B(0, 255, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        m_pLayer->toast("x", static_cast<GameBaseLayer::TOAST_TYPE>(c.nType));
        engine::Node* pStrip = childrenAtZ(kToastZ).at(0);
        const engine::Color4B colour =
            static_cast<engine::Label*>(pStrip->getChildren().front())->getTextColor();
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
        EXPECT_EQ(colour.b, c.colour.b);
        // Slightly longer than a toast's two seconds. The layer must be empty before the next
        // case, or its toast would wait in the queue and at(0) would find the old strip.
        engine::EngineTestEnv::stepSeconds(2.05);
        ASSERT_TRUE(childrenAtZ(kToastZ).empty());
    }
}

TEST_F(GameBaseLayerToastTest, ToastIsDrawnAboveAnOpenDialogAndTheLoadingOverlay)
{
    m_pLayer->showConfirmDialog("sure?", nullptr, nullptr);
    m_pLayer->showLoading();
    m_pLayer->toast("on top", GameBaseLayer::TOAST_INFO);
    // Children draw in order, so the last child is drawn over every other.
    const std::vector<engine::Node*>& vecChildren = m_pLayer->getChildren();
    // One child each for the dialog, the overlay and the strip, in rising draw order. The strip
    // holds INT_MAX and the overlay one less, so the order does not depend on which was added
    // last.
    ASSERT_EQ(vecChildren.size(), 3u);
    EXPECT_NE(dynamic_cast<GameBaseDialogLayer*>(vecChildren[0]), nullptr);
    EXPECT_EQ(vecChildren[1]->getLocalZOrder(), INT_MAX - 1);
    EXPECT_EQ(vecChildren[2], childrenAtZ(kToastZ).at(0));
}
