#pragma once
// The properties every layout node and every widget shares.
#include <json/value.h>

#include <string>

#include "engine/ui/WidgetImage.h"

namespace engine {
class Node;
namespace ui {
class Widget;
}
}

namespace engine::layout {

class LayoutContext;

// Name and tag first, so a widget's own log lines can name it.
bool applyIdentity(Node* node, const Json::Value& json, LayoutContext& context);
// Geometry, visibility, drawing order, opacity and colour; after the type's own properties
// so an explicit size overrides the picture's.
bool applyCommon(Node* node, const Json::Value& json, LayoutContext& context);
bool applyWidget(ui::Widget* widget, const Json::Value& json, LayoutContext& context);

// An image reference: "#name" is a sprite frame of a loaded sheet, anything else a file.
struct ImageRef {
    std::string strName;
    ui::TextureResType eType = ui::TextureResType::LOCAL;
};
ImageRef parseImageRef(const std::string& text);

} // namespace engine::layout
