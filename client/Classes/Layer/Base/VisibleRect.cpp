/*
 * Turns fractions of the visible area into points: the named corners, edge middles and centre are
 * at() with fixed fractions, y growing upwards.
 */
#include "Layer/Base/VisibleRect.h"

#include "engine/scene/Director.h"

engine::Rect VisibleRect::getVisibleRect()
{
    // Initialised by the first call only, so that call has to come after the Director's view is
    // set up; a later change of size is not picked up.
    static const engine::Rect s_visibleRect = [] {
        engine::Director* pDirector = engine::Director::getInstance();
        const engine::Vec2 origin = pDirector->getVisibleOrigin();
        const engine::Size size = pDirector->getVisibleSize();
        return engine::Rect(origin.x, origin.y, size.width, size.height);
    }();
    return s_visibleRect;
}

engine::Vec2 VisibleRect::at(float fX, float fY)
{
    const engine::Rect rect = getVisibleRect();
    // With origin (0, 60) and size 1280 by 600, right() gives (1280, 360).
    return engine::Vec2(rect.origin.x + rect.size.width * fX,
                        rect.origin.y + rect.size.height * fY);
}

engine::Vec2 VisibleRect::left() { return at(0.0f, 0.5f); }
engine::Vec2 VisibleRect::right() { return at(1.0f, 0.5f); }
engine::Vec2 VisibleRect::top() { return at(0.5f, 1.0f); }
engine::Vec2 VisibleRect::bottom() { return at(0.5f, 0.0f); }
engine::Vec2 VisibleRect::center() { return at(0.5f, 0.5f); }
engine::Vec2 VisibleRect::leftTop() { return at(0.0f, 1.0f); }
engine::Vec2 VisibleRect::rightTop() { return at(1.0f, 1.0f); }
engine::Vec2 VisibleRect::leftBottom() { return at(0.0f, 0.0f); }
engine::Vec2 VisibleRect::rightBottom() { return at(1.0f, 0.0f); }
