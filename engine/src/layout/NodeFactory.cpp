/*
 * Maps a node's "type" string to a builder that creates the object, gives it its identity and
 * applies the keys special to that type. Builders read plain values into locals that hold the
 * defaults and apply them once the reads have passed, whereas images go to the widget as soon as
 * each is read. A null result means failure, and createTypedNode makes sure that some message is
 * recorded for it. The common properties, the widget properties and the children are applied by
 * the tree reader afterwards.
 */
#include "NodeFactory.h"

#include <functional>
#include <map>

#include "LayoutContext.h"
#include "NodeProperties.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

namespace engine::layout {

namespace {

using Builder = std::function<Node*(const Json::Value&, LayoutContext&)>;

// Reads an image reference under key and hands it to load when present.
bool withImage(const Json::Value& json, const char* key, LayoutContext& context,
               const std::function<void(const std::string&, ui::TextureResType)>& load)
{
    std::string text;
    if (!context.readString(json, key, text)) return false;
    // An absent key and an empty string both end up here with empty text: load is not called, yet
    // the read counts as a success. Only a value of the wrong kind returns false.
    if (!text.empty()) {
        ImageRef ref = parseImageRef(text);
        load(ref.strName, ref.eType);
    }
    return true;
}

// Keeps the concrete type T, so a builder can create and identify its node in one expression and
// still call the methods of that class. The null test comes first, so applyIdentity is never given
// a null node.
template <typename T>
T* named(T* node, const Json::Value& json, LayoutContext& context)
{
    return node && applyIdentity(node, json, context) ? node : nullptr;
}

Node* buildNode(const Json::Value& json, LayoutContext& context)
{
    return named(Node::create(), json, context);
}

Node* buildSprite(const Json::Value& json, LayoutContext& context)
{
    Sprite* sprite = named(Sprite::create(), json, context);
    std::string text;
    // The sprite is tested before the read, so a failed creation or identity ends here without
    // looking at the image.
    if (!sprite || !context.readString(json, "image", text)) return nullptr;
    ImageRef ref = parseImageRef(text);
    // A PLIST reference names a sprite frame; another kind is loaded as a texture of its own. With
    // an empty texture name the sprite keeps the state it was created with.
    if (ref.eType == ui::TextureResType::PLIST)
        sprite->setSpriteFrame(ref.strName);
    else if (!ref.strName.empty())
        sprite->setTexture(ref.strName);
    return sprite;
}

Node* buildLayerColor(const Json::Value& json, LayoutContext& context)
{
    LayerColor* layer = named(LayerColor::create(), json, context);
    return layer;
}

Node* buildImageView(const Json::Value& json, LayoutContext& context)
{
    ui::ImageView* view = named(ui::ImageView::create(), json, context);
    bool bScale9 = false;
    Rect capInsets;
    // The lambda uses view and runs while this condition is being evaluated, so the null test has
    // to lead. It may capture by reference because withImage calls it before returning.
    if (!view ||
        !withImage(json, "image", context, [&](auto& n, auto t) { view->loadTexture(n, t); }) ||
        !context.readBool(json, "scale9Enabled", bScale9) ||
        !context.readRect(json, "capInsets", capInsets))
        return nullptr;
    // Both setters run even when their keys are absent: scale-9 is then set to false and the
    // insets to a default Rect.
    view->setScale9Enabled(bScale9);
    view->setCapInsets(capInsets);
    return view;
}

// Checks the four title keys before it applies any of them, so a bad titleSize fails the button
// even when it has no title.
bool readTitle(ui::Button* button, const Json::Value& json, LayoutContext& context)
{
    std::string title, font;
    float fSize = 0;
    Color3B color;
    if (!context.readString(json, "title", title) || !context.readString(json, "titleFont", font) ||
        !context.readFontSize(json, "titleSize", fSize) ||
        !context.readColor3(json, "titleColor", color))
        return false;
    // Without a "title" key the button keeps the title settings it was created with. An empty
    // title string still counts as present and goes on to the setters.
    if (!json.isMember("title")) return true;
    button->setTitleText(title);
    if (!font.empty()) button->setTitleFontName(font);
    // readFontSize accepts nothing below 1, so 0 can only mean that the key was absent, and the
    // button keeps its own size.
    if (fSize > 0) button->setTitleFontSize(fSize);
    button->setTitleColor(color);
    return true;
}

Node* buildButton(const Json::Value& json, LayoutContext& context)
{
    ui::Button* b = named(ui::Button::create(), json, context);
    // The chain stops at the first failure, and b is tested first because the lambdas use it.
    // Pictures loaded before a failure stay on the button, but the builder then returns null, so
    // the tree is not built.
    bool bOk = b &&
        withImage(json, "normal", context, [&](auto& n, auto t) { b->loadTextureNormal(n, t); }) &&
        withImage(json, "pressed", context,
                  [&](auto& n, auto t) { b->loadTexturePressed(n, t); }) &&
        withImage(json, "disabled", context,
                  [&](auto& n, auto t) { b->loadTextureDisabled(n, t); }) &&
        readTitle(b, json, context);
    return bOk ? b : nullptr;
}

Node* buildCheckBox(const Json::Value& json, LayoutContext& context)
{
    ui::CheckBox* c = named(ui::CheckBox::create(), json, context);
    bool bSelected = false;
    // Five optional pictures, each skipped when its key is absent, followed by the state. The
    // order decides which problem is reported when several keys are wrong, since the chain ends at
    // the first.
    bool bOk = c &&
        withImage(json, "background", context,
                  [&](auto& n, auto t) { c->loadTextureBackGround(n, t); }) &&
        withImage(json, "backgroundSelected", context,
                  [&](auto& n, auto t) { c->loadTextureBackGroundSelected(n, t); }) &&
        withImage(json, "cross", context,
                  [&](auto& n, auto t) { c->loadTextureFrontCross(n, t); }) &&
        withImage(json, "backgroundDisabled", context,
                  [&](auto& n, auto t) { c->loadTextureBackGroundDisabled(n, t); }) &&
        withImage(json, "crossDisabled", context,
                  [&](auto& n, auto t) { c->loadTextureFrontCrossDisabled(n, t); }) &&
        context.readBool(json, "selected", bSelected);
    if (!bOk) return nullptr;
    // Applied once the pictures have been handed over. An absent key sets the box to not selected.
    c->setSelected(bSelected);
    return c;
}

Node* buildSlider(const Json::Value& json, LayoutContext& context)
{
    ui::Slider* s = named(ui::Slider::create(), json, context);
    int nPercent = 0;
    // As with the button, s must be tested before the lambdas that use it. The percent is read
    // last and set only when every picture key was readable, so a wrong kind there returns null
    // without touching the slider's position.
    bool bOk = s &&
        withImage(json, "bar", context, [&](auto& n, auto t) { s->loadBarTexture(n, t); }) &&
        withImage(json, "progress", context,
                  [&](auto& n, auto t) { s->loadProgressBarTexture(n, t); }) &&
        withImage(json, "ball", context,
                  [&](auto& n, auto t) { s->loadSlidBallTextureNormal(n, t); }) &&
        withImage(json, "ballPressed", context,
                  [&](auto& n, auto t) { s->loadSlidBallTexturePressed(n, t); }) &&
        withImage(json, "ballDisabled", context,
                  [&](auto& n, auto t) { s->loadSlidBallTextureDisabled(n, t); }) &&
        context.readInt(json, "percent", nPercent);
    if (!bOk) return nullptr;
    s->setPercent(nPercent);
    return s;
}

// The position in each list is cast to TextHAlignment or TextVAlignment, so the order must follow
// those enums: "right" gives 2. Reordering a list would silently change existing layouts.
const std::vector<std::string> kHAligns = {"left", "center", "right"};
const std::vector<std::string> kVAligns = {"top", "center", "bottom"};

Node* buildText(const Json::Value& json, LayoutContext& context)
{
    ui::Text* text = named(ui::Text::create(), json, context);
    // These values apply when keys are absent: Arial at size 20 in white, aligned to the first
    // entry of each list. They are passed to the setters in any case, so they replace whatever the
    // Text was created with.
    std::string str, font = "Arial";
    float fSize = 20;
    Color4B color = Color4B::WHITE;
    Size area;
    int nHAlign = 0, nVAlign = 0;
    bool bOk = text && context.readString(json, "text", str) &&
        context.readString(json, "font", font) && context.readFontSize(json, "fontSize", fSize) &&
        context.readColor4(json, "textColor", color) && context.readSize(json, "areaSize", area) &&
        context.readChoice(json, "hAlign", kHAligns, nHAlign) &&
        context.readChoice(json, "vAlign", kVAligns, nVAlign);
    // No setter runs before this point, so a bad key never leaves a half-configured text behind.
    if (!bOk) return nullptr;
    text->setFontName(font);
    text->setFontSize(fSize);
    text->setTextColor(color);
    text->setTextHorizontalAlignment(TextHAlignment(nHAlign));
    text->setTextVerticalAlignment(TextVAlignment(nVAlign));
    text->setTextAreaSize(area);
    text->setString(str);
    return text;
}

Node* buildTextField(const Json::Value& json, LayoutContext& context)
{
    ui::TextField* field = named(ui::TextField::create(), json, context);
    std::string str, placeholder, font = "Arial";
    float fSize = 20;
    // Without colour keys the typed text is white and the placeholder a mid grey, which keeps the
    // two distinguishable.
    Color4B color = Color4B::WHITE, placeholderColor(166, 166, 166, 255);
    int nMaxLength = 0;
    bool bPassword = false;
    bool bOk = field && context.readString(json, "text", str) &&
        context.readString(json, "placeholder", placeholder) &&
        context.readString(json, "font", font) && context.readFontSize(json, "fontSize", fSize) &&
        context.readColor4(json, "textColor", color) &&
        context.readColor4(json, "placeholderColor", placeholderColor) &&
        context.readInt(json, "maxLength", nMaxLength) &&
        context.readBool(json, "password", bPassword);
    if (!bOk) return nullptr;
    field->setFontName(font);
    field->setFontSize(fSize);
    field->setTextColor(color);
    field->setPlaceHolderColor(placeholderColor);
    // A length of 0, also the value for an absent key, switches the limit off; 12 switches it on
    // with 12 characters.
    field->setMaxLengthEnabled(nMaxLength > 0);
    field->setMaxLength(nMaxLength);
    field->setPasswordEnabled(bPassword);
    field->setPlaceHolder(placeholder);
    field->setString(str);
    return field;
}

Node* buildTextAtlas(const Json::Value& json, LayoutContext& context)
{
    ui::TextAtlas* atlas = named(ui::TextAtlas::create(), json, context);
    // An absent startChar means that the atlas begins at "0", while the other strings and both
    // cell sizes start out empty or zero and are passed on that way.
    std::string str, charMap, startChar = "0", order;
    int nWidth = 0, nHeight = 0;
    bool bOk = atlas && context.readString(json, "text", str) &&
        context.readString(json, "charMap", charMap) &&
        context.readInt(json, "itemWidth", nWidth) &&
        context.readInt(json, "itemHeight", nHeight) &&
        context.readString(json, "startChar", startChar) &&
        context.readString(json, "characters", order);
    if (!bOk) return nullptr;
    // A missing atlas picture is logged by the atlas and leaves the text empty on screen.
    if (!atlas->setProperty(str, charMap, nWidth, nHeight, startChar)) atlas->setString(str);
    // Called after setProperty and also with an empty order, which is what an absent "characters"
    // key gives.
    atlas->setCharacterOrder(order);
    return atlas;
}

Node* buildLoadingBar(const Json::Value& json, LayoutContext& context)
{
    ui::LoadingBar* bar = named(ui::LoadingBar::create(), json, context);
    float fPercent = 0;
    int nDirection = 0;
    bool bOk = bar &&
        withImage(json, "image", context, [&](auto& n, auto t) { bar->loadTexture(n, t); }) &&
        context.readFloat(json, "percent", fPercent) &&
        context.readChoice(json, "direction", {"left", "right"}, nDirection);
    if (!bOk) return nullptr;
    bar->setPercent(fPercent);
    // The index is cast directly: "left" is 0, also the default, and "right" is 1. The enum has to
    // keep that order.
    bar->setDirection(ui::LoadingBar::Direction(nDirection));
    return bar;
}

// Serves plain panels and, through applyScrolling, scroll views and list views as well, so a key
// added here becomes valid for all of them.
bool applyPanel(ui::Layout* panel, const Json::Value& json, LayoutContext& context)
{
    Color3B color;
    int nOpacity = 255;
    // Starts from the current value, so an absent key writes back the same setting, whichever
    // panel class was passed in.
    bool bClipping = panel->isClippingEnabled();
    bool bOk = context.readColor3(json, "backgroundColor", color) &&
        context.readInt(json, "backgroundOpacity", nOpacity) &&
        context.readBool(json, "clipping", bClipping) &&
        withImage(json, "backgroundImage", context,
                  [&](auto& n, auto t) { panel->setBackGroundImage(n, t); });
    if (!bOk) return false;
    // Tested while still an int, because the cast below would wrap: 256 would become 0, a fully
    // transparent background.
    if (nOpacity < 0 || nOpacity > 255) return context.fail("\"backgroundOpacity\" must be 0-255");
    // The solid fill is switched on only for a given colour. Without this test, a panel lacking
    // the key would be filled with the default Color3B.
    if (json.isMember("backgroundColor")) {
        panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        panel->setBackGroundColor(color);
    }
    panel->setBackGroundColorOpacity(std::uint8_t(nOpacity));
    panel->setClippingEnabled(bClipping);
    return true;
}

Node* buildPanel(const Json::Value& json, LayoutContext& context)
{
    ui::Layout* panel = named(ui::Layout::create(), json, context);
    // The && binds tighter than the ?:, so a null panel skips applyPanel and yields null.
    return panel && applyPanel(panel, json, context) ? panel : nullptr;
}

bool applyScrolling(ui::ScrollView* view, const Json::Value& json, LayoutContext& context)
{
    Size inner;
    // The current direction is the default and survives the casts to int and back. A given name
    // becomes 0, 1 or 2, so the enum must begin with vertical, horizontal and both.
    int nDirection = int(view->getDirection());
    bool bBounce = view->isBounceEnabled();
    // The panel keys are applied first, so they are already set on the view if a later scrolling
    // key fails; the false result then makes the builder return null.
    bool bOk = applyPanel(view, json, context) && context.readSize(json, "innerSize", inner) &&
        context.readChoice(json, "direction", {"vertical", "horizontal", "both"}, nDirection) &&
        context.readBool(json, "bounce", bBounce);
    if (!bOk) return false;
    view->setDirection(ui::ScrollView::Direction(nDirection));
    view->setBounceEnabled(bBounce);
    // The view's own size comes later with the common properties and keeps a larger inner size.
    if (json.isMember("innerSize")) view->setInnerContainerSize(inner);
    return true;
}

Node* buildScrollView(const Json::Value& json, LayoutContext& context)
{
    ui::ScrollView* view = named(ui::ScrollView::create(), json, context);
    return view && applyScrolling(view, json, context) ? view : nullptr;
}

Node* buildListView(const Json::Value& json, LayoutContext& context)
{
    ui::ListView* list = named(ui::ListView::create(), json, context);
    float fMargin = 0;
    // A list accepts the panel and scrolling keys too, as it goes through applyScrolling before
    // its own margin is read.
    if (!list || !applyScrolling(list, json, context) ||
        !context.readFloat(json, "itemsMargin", fMargin))
        return nullptr;
    list->setItemsMargin(fMargin);
    return list;
}

// The table is built on the first call, which C++ makes thread-safe, and is only read afterwards.
// Names match exactly, including case, and "Panel" and "Layout" share one builder. A new type
// needs an entry here to become usable in layouts.
const std::map<std::string, Builder>& builders()
{
    static const std::map<std::string, Builder> kBuilders = {
        {"Node", buildNode},
        {"Sprite", buildSprite},
        {"LayerColor", buildLayerColor},
        {"ImageView", buildImageView},
        {"Button", buildButton},
        {"CheckBox", buildCheckBox},
        {"Slider", buildSlider},
        {"Text", buildText},
        {"TextField", buildTextField},
        {"TextAtlas", buildTextAtlas},
        {"LoadingBar", buildLoadingBar},
        {"Panel", buildPanel},
        {"Layout", buildPanel},
        {"ScrollView", buildScrollView},
        {"ListView", buildListView},
    };
    return kBuilders;
}

} // namespace

Node* createTypedNode(const std::string& type, const Json::Value& json, LayoutContext& context)
{
    auto it = builders().find(type);
    if (it == builders().end()) {
        context.fail("unknown node type \"" + type + "\"");
        return nullptr;
    }
    Node* node = it->second(json, context);
    // The first failure wins, so this message appears only when the builder recorded none, for
    // example because create() returned null.
    if (!node) context.fail("cannot create a " + type);
    return node;
}

} // namespace engine::layout
