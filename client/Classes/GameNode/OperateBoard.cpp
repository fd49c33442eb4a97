/*
 * Turns the server's offers into a row of buttons and the player's press into one call on the
 * IOpearte listener. Each check handler opens an offer with startOffer, sets option bits and
 * places buttons, then shows the board with the pass button last. The press handlers read those
 * bits and the stored tile codes to choose the call, so bits, codes and buttons must belong to the
 * same offer. Touches and keys end in the same handlers. When concealed and added gangs are
 * offered together, a row of tiles opens for the choice first.
 */
#include "GameNode/OperateBoard.h"

#include "ButtonSound.h"
#include "Utility/StringUtility.h"

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

using TouchEventType = engine::ui::Widget::TouchEventType;

constexpr const char* kBackgroundImage = "room/changeCardBg.png";
constexpr const char* kChoicePanelImage = "common/panel_dark.png";
// The stretchable middle of that 400 x 300 picture, clear of its 16-pixel corners.
constexpr engine::Rect kChoicePanelCentre(20, 20, 360, 260);
// GB2312: the captions under the gang choices.
constexpr const char* kAnGangText = "\xB0\xB5\xB8\xDC";  // concealed gang
constexpr const char* kAddGangText = "\xB2\xB9\xB8\xDC"; // added to an exposed peng

// The gang choice row: tiles of the table's sheet, slightly smaller than the melds.
constexpr float kChoiceScale = 0.8f;
constexpr float kChoiceStep = 78.0f;
constexpr float kChoicePadding = 14.0f;
constexpr float kCaptionHeight = 30.0f;
constexpr float kChoiceLift = 8.0f;

// The key plates on the buttons.
constexpr float kKeyFontSize = 20.0f;
constexpr float kKeyPlateHeight = 26.0f;
constexpr float kKeyPlateInset = 2.0f;
constexpr std::uint8_t kKeyPlateOpacity = 220;
// The gang choice the keys have chosen.
constexpr engine::Color3B kKeyChosenTint(255, 214, 120);

bool flag(const Json::Value& msg, const char* szKey)
{
    // Indexing a value that is not an object is an error in JsonCpp, hence the null value in its
    // place. A missing key, a string or a null counts as an unset flag; true and non-zero numbers
    // count as set.
    const Json::Value& value = msg.isObject() ? msg[szKey] : Json::Value::nullSingleton();
    return (value.isNumeric() || value.isBool()) && value.asDouble() != 0.0;
}

int readInt(const Json::Value& msg, const char* szKey)
{
    const Json::Value& value = msg.isObject() ? msg[szKey] : Json::Value::nullSingleton();
    // A missing or non-integer field reads as 0, which the caller cannot tell from a sent 0.
    return value.isInt() ? value.asInt() : 0;
}

std::vector<int> readCodes(const Json::Value& list)
{
    std::vector<int> codes;
    // Anything but an array gives an empty list, and entries that are not integers are dropped, so
    // the result may be shorter than the list sent.
    if (!list.isArray()) return codes;
    for (const Json::Value& code : list)
        if (code.isInt()) codes.push_back(code.asInt());
    return codes;
}

} // namespace

OperateBoard* OperateBoard::create() { return engine::createAutoreleased<OperateBoard>(); }

bool OperateBoard::init()
{
    if (!engine::Node::init()) return false;
    m_pBackground = engine::Sprite::create(kBackgroundImage);
    if (m_pBackground == nullptr) return false;
    m_pBackground->setPosition(BACKGROUND_X, BACKGROUND_Y);
    addChild(m_pBackground);
    m_pPengBtn = makeButton("btn_peng", "peng_btn", "P", &OperateBoard::onSelectPengOperation);
    m_pGangBtn = makeButton("btn_gang", "gang_btn", "G", &OperateBoard::onSelectGangOperation);
    m_pHuBtn = makeButton("btn_hu", "hu_btn", "H", &OperateBoard::onSelectHuOperation);
    m_pLiangBtn = makeButton("btn_liang", "ming-btn", "L", &OperateBoard::onSelectLiangOperation);
    m_pGuoBtn = makeButton("btn_pass", "pass_btn", "Esc", &OperateBoard::onSelectGuoOperation);
    m_pGangChoices = engine::Node::create();
    // On failure the buttons already made are still released, because the destructor skips just
    // the null ones.
    if (!m_pPengBtn || !m_pGangBtn || !m_pHuBtn || !m_pLiangBtn || !m_pGuoBtn || !m_pGangChoices)
        return false;
    m_pGangChoices->setName("gang_choices");
    m_pGangChoices->setVisible(false);
    // The choices hang on the background above the buttons' default order, so hiding the board
    // hides them too.
    m_pBackground->addChild(m_pGangChoices, 1);
    setVisible(false);
    return true;
}

OperateBoard::~OperateBoard()
{
    // Balances the retain in makeButton. A button outside the current offer has no parent, so this
    // reference is the one that kept it alive.
    for (engine::ui::Button* pButton : {m_pPengBtn, m_pGangBtn, m_pHuBtn, m_pLiangBtn, m_pGuoBtn})
        if (pButton != nullptr) pButton->release();
}

engine::ui::Button* OperateBoard::makeButton(const char* szName, const char* szImage,
                                             const char* szKey, Handler pHandler)
{
    char szNormal[96], szPressed[96];
    std::snprintf(szNormal, sizeof(szNormal), "room/gameOpeation/%snormal.png", szImage);
    std::snprintf(szPressed, sizeof(szPressed), "room/gameOpeation/%spress.png", szImage);
    // The pressed picture also serves as the third state's picture.
    engine::ui::Button* pButton = engine::ui::Button::create(szNormal, szPressed, szPressed);
    if (pButton == nullptr) return nullptr;
    // A missing plate or label is not an error: addKeyLabel then returns without adding anything
    // and the button works without it.
    addKeyLabel(pButton, szKey);
    pButton->setName(szName);
    pButton->addTouchEventListener([this, pHandler](engine::Ref* pSender, TouchEventType eType) {
        (this->*pHandler)(pSender, eType);
    });
    // Kept for the board's whole life and attached to the background per offer.
    pButton->retain();
    return pButton;
}

// A small dark plate with the key's name in the button's lower right corner.
void OperateBoard::addKeyLabel(engine::ui::Button* pButton, const char* szKey)
{
    engine::Label* pText = engine::Label::createWithSystemFont(szKey, "Arial", kKeyFontSize);
    engine::ui::ImageView* pPlate = engine::ui::ImageView::create(kChoicePanelImage);
    if (pText == nullptr || pPlate == nullptr) return;
    // Drawn at double size and halved, so the plate's rounded corners fit its small size.
    const float fWidth = std::max(kKeyPlateHeight, pText->getContentSize().width + 12.0f);
    pPlate->setScale9Enabled(true);
    pPlate->setCapInsets(kChoicePanelCentre);
    pPlate->setContentSize(engine::Size(fWidth * 2, kKeyPlateHeight * 2));
    pPlate->setScale(0.5f);
    pPlate->setOpacity(kKeyPlateOpacity);
    const engine::Size& size = pButton->getContentSize();
    // Plate and text share this centre. On a button 100 wide with a plate of 42 it is x = 100 - 21
    // - 2 = 77 and y = 13 + 2 = 15, which leaves a margin of 2 on both sides of the corner.
    const engine::Vec2 centre(size.width - fWidth / 2 - kKeyPlateInset,
                              kKeyPlateHeight / 2 + kKeyPlateInset);
    pPlate->setPosition(centre);
    pPlate->setName("key_plate");
    pText->setPosition(centre);
    pText->setName("key_label");
    pButton->addChild(pPlate, 1);
    pButton->addChild(pText, 2);
}

bool OperateBoard::pressKey(Key eKey)
{
    struct Binding {
        engine::ui::Button* pButton;
        Handler pHandler;
    };
    // Indexed by the number of eKey, so the rows must stay in the order of the Key values. The
    // handlers are the ones given to makeButton.
    const Binding bindings[] = {
        {m_pPengBtn, &OperateBoard::onSelectPengOperation},
        {m_pGangBtn, &OperateBoard::onSelectGangOperation},
        {m_pHuBtn, &OperateBoard::onSelectHuOperation},
        {m_pLiangBtn, &OperateBoard::onSelectLiangOperation},
        {m_pGuoBtn, &OperateBoard::onSelectGuoOperation},
    };
    const Binding& binding = bindings[static_cast<int>(eKey)];
    // startOffer detaches all the buttons and placeButton attaches those on offer, so the parent
    // tells whether the choice is open now. A key for anything else returns false and is left to
    // the caller.
    if (!isVisible() || binding.pButton->getParent() != m_pBackground) return false;
    (this->*binding.pHandler)(binding.pButton, TouchEventType::ENDED);
    return true;
}

void OperateBoard::startOffer(int nOptions)
{
    m_nOptions = nOptions;
    // Detaching without cleanup lets the same buttons, with their listeners, return in a later
    // offer.
    for (engine::ui::Button* pButton : {m_pPengBtn, m_pGangBtn, m_pHuBtn, m_pLiangBtn, m_pGuoBtn})
        pButton->removeFromParentAndCleanup(false);
    // A choice row left open by the previous offer would show tiles that are no longer on offer.
    clearGangChoices();
    m_nPlaced = 0;
}

void OperateBoard::placeButton(engine::ui::Button* pButton)
{
    const engine::Size& size = m_pBackground->getContentSize();
    const int nWidth = int(size.width), nHeight = int(size.height);
    // Slots are filled from right to left in the order of the calls. With a win and a gang on
    // offer, the win button takes slot 0, the gang button slot 1 and the pass button slot 2, each
    // one BUTTON_STEP further left.
    pButton->setPosition(float(nWidth - FIRST_BUTTON_FROM_RIGHT - BUTTON_STEP * m_nPlaced),
                         float(nHeight / 2));
    m_pBackground->addChild(pButton);
    ++m_nPlaced;
}

void OperateBoard::finishOffer(bool bRelease)
{
    // Pass is added only when there is something to decline, and after the others, so it stands
    // leftmost.
    if (m_nPlaced > 0) {
        setVisible(true);
        placeButton(m_pGuoBtn);
        return;
    }
    // A hidden board had nothing to withdraw, so the listener is not told. bRelease is true for
    // the checks after the player's own draw or peng, where the hand may play once the offer is
    // gone.
    if (!isVisible()) return;
    setVisible(false);
    if (bRelease && m_pOperate != nullptr) m_pOperate->onNoOperation();
}

void OperateBoard::readLiangDaoChoices(const Json::Value& msg)
{
    // The callers reach this only after flag() has found its key set, which proves that msg is an
    // object.
    const Json::Value& list = msg["liang_dao_mj_choose"];
    if (!list.isArray()) return;
    for (const Json::Value& item : list) {
        if (!item.isObject()) continue;
        LiangDaoSelection selection;
        // -1 marks a choice that came without a usable tile code; the entry is kept all the same.
        selection.pickOutMj = item["pick_out_mj"].isInt() ? item["pick_out_mj"].asInt() : -1;
        selection.gaiMjs = readCodes(item["gai_mjs"]);
        m_liangDaoSelections.push_back(std::move(selection));
    }
}

void OperateBoard::readAnGangChoices(const Json::Value& msg)
{
    std::vector<int> codes = readCodes(msg["ang_gang_mj_choose"]);
    // Appends to the list, so the caller must have cleared the codes of the previous offer.
    m_anGangChoices.insert(m_anGangChoices.end(), codes.begin(), codes.end());
}

void OperateBoard::onServerOperateCheckAfterGetMj(Json::Value& msg)
{
    startOffer(OPT_AFTER_DRAW);
    // startOffer leaves both lists alone, so they are emptied here; otherwise the choices of an
    // earlier draw would be sent with this one.
    m_liangDaoSelections.clear();
    m_anGangChoices.clear();
    // Kept for the press handlers, which pass it on with a self-drawn win or an added gang.
    m_nGetInMj = readInt(msg, "getin_mj");
    if (flag(msg, "zi_mo_hu_flag")) {
        m_nOptions |= OPT_ZI_MO_HU;
        placeButton(m_pHuBtn);
    }
    if (flag(msg, "liang_dao_flag")) {
        m_nOptions |= OPT_LIANG_DAO;
        placeButton(m_pLiangBtn);
        readLiangDaoChoices(msg);
    }
    const bool bAnGang = flag(msg, "ang_gang_flag"), bMingGang = flag(msg, "ming_gang_flag");
    // One button stands for both kinds of gang, so it is placed once even when both flags are set;
    // a second call would use up another slot.
    if (bAnGang || bMingGang) placeButton(m_pGangBtn);
    if (bAnGang) {
        m_nOptions |= OPT_AN_GANG;
        readAnGangChoices(msg);
    }
    // Both kinds together: the gang button lets the player pick either (see onGangChoiceClick).
    if (bMingGang) m_nOptions |= OPT_MING_GANG;
    finishOffer(true);
}

void OperateBoard::onServerOperateCheckOthersPutoutMj(Json::Value& msg)
{
    // The lists from the last draw may stay filled here: their option bits are cleared, and the
    // handlers for this offer's buttons do not use them.
    startOffer(0);
    if (flag(msg, "fang_pao_hu_flag")) {
        m_nOptions |= OPT_FANG_PAO_HU;
        placeButton(m_pHuBtn);
    }
    if (flag(msg, "fang_gang_flag")) {
        m_nOptions |= OPT_FANG_GANG;
        placeButton(m_pGangBtn);
    }
    if (flag(msg, "peng_flag")) {
        m_nOptions |= OPT_PENG;
        placeButton(m_pPengBtn);
    }
    // This is an answer to another player's discard, so an empty offer hides the board without
    // telling the listener that the hand may play.
    finishOffer(false);
}

void OperateBoard::onServerOperateCheckAfterPeng(Json::Value& msg)
{
    // No drawn tile is read after a peng, and OPT_MING_GANG is not set, so the gang button can
    // only mean a concealed gang here.
    startOffer(0);
    m_liangDaoSelections.clear();
    m_anGangChoices.clear();
    if (flag(msg, "liang_dao_flag")) {
        m_nOptions |= OPT_LIANG_DAO;
        placeButton(m_pLiangBtn);
        readLiangDaoChoices(msg);
    }
    if (flag(msg, "ang_gang_flag")) {
        m_nOptions |= OPT_AN_GANG;
        placeButton(m_pGangBtn);
        readAnGangChoices(msg);
    }
    finishOffer(true);
}

void OperateBoard::onServerOperateCheckQiangGangHu(Json::Value& msg)
{
    // Returning before startOffer leaves the current offer as it is when the message carries no
    // tile.
    if (readInt(msg, "qgh_mj") == 0) return;
    startOffer(OPT_QIANG_GANG_HU);
    placeButton(m_pHuBtn);
    setVisible(true);
    placeButton(m_pGuoBtn);
}

bool OperateBoard::acceptPress(TouchEventType eType)
{
    // Only the end of a touch counts as a press, and in play-recorder mode no press is taken.
    if (eType != TouchEventType::ENDED || m_bPlayRecorder) return false;
    playButtonClickSound();
    // Hiding the board at once closes the offer to further keys, since pressKey refuses while it
    // is hidden.
    setVisible(false);
    return true;
}

void OperateBoard::onSelectPengOperation(engine::Ref*, TouchEventType eType)
{
    // acceptPress stands first on purpose: the click sounds and the board closes even when no
    // listener is set.
    if (acceptPress(eType) && m_pOperate != nullptr) m_pOperate->onSelectPengOperation();
}

void OperateBoard::onSelectHuOperation(engine::Ref*, TouchEventType eType)
{
    if (!acceptPress(eType) || m_pOperate == nullptr) return;
    // Each check handler sets at most one of these win bits and startOffer drops the old ones, so
    // the order of the tests does not decide between two wins.
    if (m_nOptions & OPT_FANG_PAO_HU)
        m_pOperate->onSelectFangPaoHuOperation();
    else if (m_nOptions & OPT_ZI_MO_HU)
        m_pOperate->onSelectZiMoHuOperation(m_nGetInMj);
    else if (m_nOptions & OPT_QIANG_GANG_HU)
        m_pOperate->onSelectQiangGangHuOperation(m_nGetInMj);
}

void OperateBoard::onSelectLiangOperation(engine::Ref*, TouchEventType eType)
{
    if (acceptPress(eType) && m_pOperate != nullptr)
        m_pOperate->onSelectLiangOperation(m_liangDaoSelections);
}

void OperateBoard::onSelectGangOperation(engine::Ref*, TouchEventType eType)
{
    // With both bits set the button cannot know which gang is meant, so it opens the row, or
    // closes it on a second press. Other touch phases and play-recorder mode fall through to
    // acceptPress, which turns them down.
    const bool bBothKinds = (m_nOptions & OPT_AN_GANG) && (m_nOptions & OPT_MING_GANG);
    if (bBothKinds && eType == TouchEventType::ENDED && !m_bPlayRecorder) {
        // The board stays: the player picks the gang in the row above the button.
        playButtonClickSound();
        if (m_pGangChoices->isVisible())
            clearGangChoices();
        else
            showGangChoices();
        return;
    }
    if (!acceptPress(eType) || m_pOperate == nullptr) return;
    if (m_nOptions & OPT_FANG_GANG)
        m_pOperate->onSelectFangGangOperation();
    else if (m_nOptions & OPT_MING_GANG)
        m_pOperate->onSelectMingGangOperation(m_nGetInMj);
    else if (m_nOptions & OPT_AN_GANG)
        m_pOperate->onSelectAnGangOperation(m_anGangChoices);
}

void OperateBoard::onSelectGuoOperation(engine::Ref*, TouchEventType eType)
{
    if (acceptPress(eType) && m_pOperate != nullptr) m_pOperate->onSelectPassOperation(m_nOptions);
}

void OperateBoard::onGangChoiceClick(engine::Ref* pSender, TouchEventType eType)
{
    auto* pChoice = dynamic_cast<engine::Node*>(pSender);
    // The sender is checked before acceptPress, because acceptPress already hides the board.
    if (pChoice == nullptr || !acceptPress(eType) || m_pOperate == nullptr) return;
    const int nCode = pChoice->getTag();
    // The tag holds just the tile code, so the kind of gang is found by looking the code up. With
    // m_anGangChoices {5, 9} and a drawn tile 12, tag 9 gives a concealed gang and tag 12 an added
    // one.
    const bool bConcealed =
        std::find(m_anGangChoices.begin(), m_anGangChoices.end(), nCode) != m_anGangChoices.end();
    if (bConcealed) {
        // A list of one code names the gang outright, so the listener needs no further pick in the
        // hand. The list lives only for this call.
        std::vector<int> codes{nCode};
        m_pOperate->onSelectAnGangOperation(codes);
    } else {
        m_pOperate->onSelectMingGangOperation(nCode);
    }
}

void OperateBoard::showGangChoices()
{
    clearGangChoices();
    std::vector<std::pair<int, const char*>> choices;
    // Concealed gangs come first and the drawn tile last; the keys step through the row in this
    // order.
    for (int nCode : m_anGangChoices) choices.emplace_back(nCode, kAnGangText);
    choices.emplace_back(m_nGetInMj, kAddGangText);

    // Three choices give 14 * 2 + 78 * 3 = 262, with tile centres at x 53, 131 and 209. The last
    // cell ends at 248, leaving the right padding of 14.
    const float fWidth = kChoicePadding * 2 + kChoiceStep * float(choices.size());
    engine::ui::ImageView* pPanel = engine::ui::ImageView::create(kChoicePanelImage);
    if (pPanel == nullptr) return;
    pPanel->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    // The panel's size follows the number of choices; its rounded corners keep their shape.
    pPanel->setScale9Enabled(true);
    pPanel->setCapInsets(kChoicePanelCentre);
    m_pGangChoices->addChild(pPanel);
    float fTileHeight = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        char szFrame[48];
        std::snprintf(szFrame, sizeof(szFrame), "mid_show_out_%d.png", choices[i].first);
        engine::ui::Button* pTile =
            engine::ui::Button::create(szFrame, "", "", engine::ui::TextureResType::PLIST);
        if (pTile == nullptr) continue;
        // gangChoiceTiles finds the tiles by this name, which keeps the captions in the same panel
        // out of the key choice.
        pTile->setName("gang_choice");
        pTile->setTag(choices[i].first);
        pTile->setScale(kChoiceScale);
        fTileHeight = pTile->getContentSize().height * kChoiceScale;
        const float fX = kChoicePadding + kChoiceStep * (float(i) + 0.5f);
        // From bottom to top: padding, caption, tile. A picture 100 high is drawn 80 high, so its
        // centre is at 14 + 30 + 40 = 84.
        pTile->setPosition(fX, kChoicePadding + kCaptionHeight + fTileHeight / 2);
        pTile->addTouchEventListener([this](engine::Ref* pSender, TouchEventType eType) {
            onGangChoiceClick(pSender, eType);
        });
        pPanel->addChild(pTile);
        engine::Label* pCaption = engine::Label::createWithSystemFont(
            StringUtility::GB2312ToUtf8(choices[i].second), "Arial", 22);
        if (pCaption == nullptr) continue;
        pCaption->setPosition(fX, kChoicePadding + kCaptionHeight / 2);
        pPanel->addChild(pCaption);
    }
    // The height has to wait for the loop, which measures the tiles. For a drawn tile height of 80
    // it is 28 + 30 + 80 = 138.
    const float fHeight = kChoicePadding * 2 + kCaptionHeight + fTileHeight;
    pPanel->setContentSize(engine::Size(fWidth, fHeight));
    // Centred over the gang button, just above the board.
    const engine::Vec2& gang = m_pGangBtn->getPosition();
    // The panel is anchored at its lower left corner, so half its width is taken off to centre it
    // over the button.
    m_pGangChoices->setPosition(gang.x - fWidth / 2,
                                m_pBackground->getContentSize().height + kChoiceLift);
    m_pGangChoices->setVisible(true);
}

std::vector<engine::Node*> OperateBoard::gangChoiceTiles() const
{
    std::vector<engine::Node*> tiles;
    // The row can still be marked visible after a press has hidden the board, so both are tested.
    if (!isVisible() || !m_pGangChoices->isVisible()) return tiles;
    for (engine::Node* pPanel : m_pGangChoices->getChildren())
        for (engine::Node* pChild : pPanel->getChildren())
            if (pChild->getName() == "gang_choice") tiles.push_back(pChild);
    return tiles;
}

bool OperateBoard::chooseGangByKey(int nStep)
{
    const std::vector<engine::Node*> tiles = gangChoiceTiles();
    if (tiles.empty() || m_bPlayRecorder) return false;
    const int nCount = static_cast<int>(tiles.size());
    // With nothing chosen yet, a step forward starts at the first tile and a step back at the
    // last.
    if (m_nGangKeyChoice < 0 || m_nGangKeyChoice >= nCount)
        m_nGangKeyChoice = nStep > 0 ? 0 : nCount - 1;
    else
        m_nGangKeyChoice = (m_nGangKeyChoice + nStep % nCount + nCount) % nCount;
    for (int i = 0; i < nCount; ++i) {
        // The colour must cascade to reach the child nodes that draw the button's picture. All
        // tiles are recoloured, which also clears the tint of the former choice.
        tiles[static_cast<std::size_t>(i)]->setCascadeColorEnabled(true);
        tiles[static_cast<std::size_t>(i)]->setColor(
            i == m_nGangKeyChoice ? kKeyChosenTint : engine::Color3B::WHITE);
    }
    return true;
}

bool OperateBoard::takeGangChoiceByKey()
{
    const std::vector<engine::Node*> tiles = gangChoiceTiles();
    // This also covers a closed row: the list is then empty and no index passes.
    if (m_nGangKeyChoice < 0 || m_nGangKeyChoice >= static_cast<int>(tiles.size())) return false;
    onGangChoiceClick(tiles[static_cast<std::size_t>(m_nGangKeyChoice)], TouchEventType::ENDED);
    return true;
}

void OperateBoard::clearGangChoices()
{
    // The index belongs to the tiles being removed; resetting it makes the next row start with
    // nothing chosen, so a confirming key cannot take a tile the player has not picked.
    m_nGangKeyChoice = -1;
    m_pGangChoices->removeAllChildren();
    m_pGangChoices->setVisible(false);
}
