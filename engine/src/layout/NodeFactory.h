#pragma once
// Makes the node of a layout entry from its "type" and applies that type's own properties.
#include <json/value.h>

#include <string>

namespace engine {
class Node;
}

namespace engine::layout {

class LayoutContext;

// Null (with the context failed) for an unknown type or a bad property.
Node* createTypedNode(const std::string& type, const Json::Value& json, LayoutContext& context);

} // namespace engine::layout
