/*
 * Keeps one yes/no preference in the engine's UserDefault store and builds the row that lets the
 * player change it. The row reads its starting state through isOn() and writes each change back
 * through setOn(). No copy of the value is held here, so every isOn() call asks the store.
 */
#include "Layer/Hall/DiscardHintSetting.h"

#include "engine/render/Label.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/CheckBox.h"

namespace {

constexpr const char* kKey = "discard_hint";
// "出牌提示", UTF-8 as the dialog's layout texts are.
constexpr const char* kText = "\xE5\x87\xBA\xE7\x89\x8C\xE6\x8F\x90\xE7\xA4\xBA";
constexpr float kTextSize = 30;
constexpr float kBoxOffsetX = 175; // the box stands where the rows above start their buttons
const engine::Color4B kTextColour(116, 66, 29, 255);

} // namespace

bool DiscardHintSetting::isOn()
{
    return engine::UserDefault::getInstance()->getBoolForKey(kKey, true);
}

void DiscardHintSetting::setOn(bool bOn)
{
    engine::UserDefault::getInstance()->setBoolForKey(kKey, bOn);
    // Written out at once, so the choice does not wait for some later flush.
    engine::UserDefault::getInstance()->flush();
}

bool DiscardHintSetting::addRow(engine::Node* pParent, float fX, float fY)
{
    engine::Label* pText = engine::Label::createWithSystemFont(kText, "雅黑", kTextSize);
    auto* pBox = engine::ui::CheckBox::create("common/check_off.png", "common/check_on.png");
    // Checked before anything is attached, so a false return leaves pParent as it was.
    if (pParent == nullptr || pText == nullptr || pBox == nullptr) return false;
    pText->setTextColor(kTextColour);
    // Left edge, half height: fY is the middle line of the text.
    pText->setAnchorPoint(engine::Vec2(0, 0.5f));
    pText->setPosition(fX, fY);
    pBox->setName("ckb_discard_hint");
    pBox->setPosition(engine::Vec2(fX + kBoxOffsetX, fY));
    // Set before the listener is attached, so showing the stored state cannot write it back.
    pBox->setSelected(isOn());
    pBox->addEventListener([](engine::Ref*, engine::ui::CheckBox::EventType eType) {
        setOn(eType == engine::ui::CheckBox::EventType::SELECTED);
    });
    pParent->addChild(pText);
    pParent->addChild(pBox);
    return true;
}
