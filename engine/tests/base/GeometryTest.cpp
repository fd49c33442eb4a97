/*
 * Checks the sign conventions and edge rules of the geometry and colour types on small worked
 * values.
 */
#include <gtest/gtest.h>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"

namespace {

using namespace engine;

TEST(GeometryTest, ClockwiseRotationTurnsUpIntoRight)
{
    // With y pointing up, a quarter turn clockwise takes (0, 1) to (1, 0). The tolerance absorbs
    // float rounding in the sine and cosine.
    const Vec2 turned = AffineTransform::rotationClockwise(90.0f).apply(Vec2(0.0f, 1.0f));
    EXPECT_TRUE(turned.fuzzyEquals(Vec2(1.0f, 0.0f), 1e-6f)) << turned.x << "," << turned.y;
}

TEST(GeometryTest, InverseUndoesAComposedTransform)
{
    // Neither scale factor is zero, so an inverse exists.
    const AffineTransform t = AffineTransform::translation(10.0f, -4.0f)
                                  .concat(AffineTransform::rotationClockwise(30.0f))
                                  .concat(AffineTransform::scale(2.0f, 0.5f));
    const Vec2 p(3.0f, 7.0f);
    EXPECT_TRUE(t.inverse().apply(t.apply(p)).fuzzyEquals(p, 1e-4f));
}

TEST(GeometryTest, RectContainsItsEdgesButNothingBeyond)
{
    // The right and top edges count as inside: x = 10 is in, 10.01 is out.
    const Rect rect(0.0f, 0.0f, 10.0f, 5.0f);
    EXPECT_TRUE(rect.containsPoint(Vec2(10.0f, 5.0f)));
    EXPECT_TRUE(rect.containsPoint(Vec2(0.0f, 0.0f)));
    EXPECT_FALSE(rect.containsPoint(Vec2(10.01f, 2.0f)));
    EXPECT_FALSE(rect.containsPoint(Vec2(5.0f, -0.01f)));
}

TEST(GeometryTest, ColourConversionsRoundTrip)
{
    const Color4B colour(53, 25, 13, 188);
    // Needs rounding on the way back, since 53 / 255 * 255 may land just below 53 and be cut to
    // 52.
    EXPECT_EQ(Color4B(Color4F(colour)), colour);
}

} // namespace
