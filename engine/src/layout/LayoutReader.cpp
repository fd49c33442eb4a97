/*
 * Builds a node tree from layout text. After the outer object is checked, buildTree makes the root
 * and recurses through addChildren. One LayoutContext travels along with the current path and the
 * first problem. A null or false result unwinds to createNodeWithText, which stores and logs the
 * message, so a failed load returns null and not a partial tree.
 */
#include "engine/layout/LayoutReader.h"

#include "LayoutContext.h"
#include "NodeFactory.h"
#include "NodeProperties.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/ListView.h"

namespace engine {

namespace {

// The root is at depth 1, so 64 levels are accepted and a node on level 65 fails. This bounds the
// recursion.
constexpr size_t kMaxDepth = 64;
constexpr int kFormatVersion = 1;

// Kept per thread, so loads on different threads do not overwrite each other's message.
thread_local std::string t_strLastError;

Node* buildTree(const Json::Value& json, layout::LayoutContext& context);

bool addChildren(Node* parent, const Json::Value& json, layout::LayoutContext& context)
{
    if (!json.isMember("children")) return true;
    const Json::Value& children = json["children"];
    if (!children.isArray()) return context.fail("\"children\" must be an array");
    auto* list = dynamic_cast<ui::ListView*>(parent);
    for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
        context.enter("/children[" + std::to_string(i) + "]");
        Node* child = buildTree(children[i], context);
        // The step is not left on failure: the whole load stops and its context is discarded.
        if (!child) return false;
        auto* item = dynamic_cast<ui::Widget*>(child);
        if (list && !item) return context.fail("a ListView's children must be widgets");
        // A ListView takes children as items. Other parents add the child with the z-order it
        // holds after buildTree has applied its properties.
        if (list)
            list->pushBackCustomItem(item);
        else
            parent->addChild(child, child->getLocalZOrder());
        context.leave();
    }
    return true;
}

Node* buildTree(const Json::Value& json, layout::LayoutContext& context)
{
    if (context.depth() > kMaxDepth) {
        context.fail("nodes nested deeper than " + std::to_string(kMaxDepth));
        return nullptr;
    }
    if (!json.isObject()) {
        context.fail("a node must be an object");
        return nullptr;
    }
    std::string type;
    // If readString has already reported a wrong kind, that message stays; the one below then
    // covers only a missing key.
    if (!json.isMember("type") || !context.readString(json, "type", type)) {
        context.fail("a node needs a \"type\" string");
        return nullptr;
    }
    Node* node = layout::createTypedNode(type, json, context);
    if (!node) return nullptr;
    auto* widget = dynamic_cast<ui::Widget*>(node);
    // Children come last, so the parent's own properties are set before they are added. A node
    // that is no widget skips applyWidget.
    bool bOk = layout::applyCommon(node, json, context) &&
        (!widget || layout::applyWidget(widget, json, context)) && addChildren(node, json, context);
    return bOk ? node : nullptr;
}

Node* fail(const std::string& source, const std::string& problem)
{
    t_strLastError = source + ": " + problem;
    log(LogLevel::Error, "LayoutReader: %s", t_strLastError.c_str());
    return nullptr;
}

} // namespace

Node* LayoutReader::createNodeWithFile(const std::string& file)
{
    std::string text;
    if (!FileUtils::getInstance()->readFile(file, text)) return fail(file, "layout file not found");
    return createNodeWithText(text, file);
}

Node* LayoutReader::createNodeWithText(const std::string& text, const std::string& source)
{
    Json::Value document;
    std::string errors;
    if (!parseJson(text, document, &errors)) return fail(source, "not valid JSON: " + errors);
    if (!document.isObject() || !document.isMember("root"))
        return fail(source, "expected an object with a \"root\" node");
    // A missing version is accepted; a present one must be the integer 1, so "1" as a string
    // fails.
    if (document.isMember("version") &&
        !(document["version"].isInt() && document["version"].asInt() == kFormatVersion))
        return fail(source, "unsupported \"version\" (this reader knows version 1)");
    layout::LayoutContext context(source);
    context.enter("root");
    Node* root = buildTree(document["root"], context);
    if (!root) return fail(source, context.getError());
    t_strLastError.clear();
    return root;
}

// The reference follows later loads on the calling thread, so copy the text to keep it. A
// successful load empties it.
const std::string& LayoutReader::getLastError() { return t_strLastError; }

} // namespace engine
