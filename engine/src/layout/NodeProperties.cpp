/*
 * Copies the shared properties of a layout entry from JSON onto nodes and widgets. The apply
 * functions load current or default values into locals, let the context's readers fill them, stop
 * at the first reader that returns false, and then call the setters. A false result tells the
 * caller that the entry was refused.
 */
#include "NodeProperties.h"

#include "LayoutContext.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine::layout {

// A bare "#" yields an empty frame name, and empty text yields an empty LOCAL name. For example,
// "#hero.png" becomes {"hero.png", PLIST}.
ImageRef parseImageRef(const std::string& text)
{
    if (!text.empty() && text[0] == '#') return ImageRef{text.substr(1), ui::TextureResType::PLIST};
    return ImageRef{text, ui::TextureResType::LOCAL};
}

// Both values are read before either setter runs, so a bad tag does not leave the node with just
// its name changed.
bool applyIdentity(Node* node, const Json::Value& json, LayoutContext& context)
{
    std::string name;
    int nTag = Node::INVALID_TAG;
    if (!context.readString(json, "name", name) || !context.readInt(json, "tag", nTag))
        return false;
    node->setName(name);
    node->setTag(nTag);
    return true;
}

namespace {

// Accepts a pair or a single number: [2, 0.5] gives x 2 and y 0.5, while 2 gives both axes 2.
// Without the key the node keeps its scale, which may differ per axis.
bool applyScale(Node* node, const Json::Value& json, LayoutContext& context)
{
    if (!json.isMember("scale")) return true;
    if (json["scale"].isArray()) {
        Vec2 scale(1, 1);
        if (!context.readVec2(json, "scale", scale)) return false;
        node->setScale(scale.x, scale.y);
        return true;
    }
    float fScale = 1.0f;
    if (!context.readFloat(json, "scale", fScale)) return false;
    node->setScale(fScale);
    return true;
}

} // namespace

bool applyCommon(Node* node, const Json::Value& json, LayoutContext& context)
{
    Size size = node->getContentSize();
    Vec2 anchor = node->getAnchorPoint(), position = node->getPosition();
    float fRotation = node->getRotation();
    bool bVisible = node->isVisible(), bCascadeOpacity = node->isCascadeOpacityEnabled();
    bool bCascadeColor = node->isCascadeColorEnabled();
    int nZOrder = node->getLocalZOrder(), nOpacity = node->getOpacity();
    Color3B color = node->getColor();
    // The chain stops at the first failing reader. applyScale stands last because it writes to the
    // node itself, so a failure in an earlier reader leaves the node untouched.
    bool bOk = context.readSize(json, "size", size) && context.readVec2(json, "anchor", anchor) &&
        context.readVec2(json, "position", position) &&
        context.readFloat(json, "rotation", fRotation) &&
        context.readBool(json, "visible", bVisible) && context.readInt(json, "zOrder", nZOrder) &&
        context.readInt(json, "opacity", nOpacity) && context.readColor3(json, "color", color) &&
        context.readBool(json, "cascadeOpacity", bCascadeOpacity) &&
        context.readBool(json, "cascadeColor", bCascadeColor) && applyScale(node, json, context);
    if (!bOk) return false;
    // Checked while still an int: the cast to uint8_t below would wrap, turning 256 into 0 and 300
    // into 44.
    if (nOpacity < 0 || nOpacity > 255) return context.fail("\"opacity\" must be 0-255");
    if (json.isMember("size")) node->setContentSize(size);
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->setRotation(fRotation);
    node->setVisible(bVisible);
    node->setLocalZOrder(nZOrder);
    node->setCascadeOpacityEnabled(bCascadeOpacity);
    node->setCascadeColorEnabled(bCascadeColor);
    node->setOpacity(std::uint8_t(nOpacity));
    node->setColor(color);
    return true;
}

bool applyWidget(ui::Widget* widget, const Json::Value& json, LayoutContext& context)
{
    bool bTouch = widget->isTouchEnabled(), bEnabled = widget->isEnabled(),
         bBright = widget->isBright();
    bool bSwallow = widget->isSwallowTouches();
    if (!context.readBool(json, "touchEnabled", bTouch) ||
        !context.readBool(json, "enabled", bEnabled) ||
        !context.readBool(json, "bright", bBright) ||
        !context.readBool(json, "swallowTouches", bSwallow))
        return false;
    widget->setTouchEnabled(bTouch);
    widget->setEnabled(bEnabled);
    // bBright was read before setEnabled ran, so writing it back without the key would undo any
    // change setEnabled makes to it. An explicit value comes after setEnabled and has the last
    // word.
    if (json.isMember("bright")) widget->setBright(bBright);
    widget->setSwallowTouches(bSwallow);
    return true;
}

} // namespace engine::layout
