// Points of the engine's visible area (origin and size read once, on first use).
#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

class VisibleRect {
public:
    static engine::Rect getVisibleRect();

    static engine::Vec2 left();
    static engine::Vec2 right();
    static engine::Vec2 top();
    static engine::Vec2 bottom();
    static engine::Vec2 center();
    static engine::Vec2 leftTop();
    static engine::Vec2 rightTop();
    static engine::Vec2 leftBottom();
    static engine::Vec2 rightBottom();

private:
    // The visible area's point at fractions (fX, fY) of its width and height.
    static engine::Vec2 at(float fX, float fY);
};
