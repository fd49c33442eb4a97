// The claim board of the table: one button per action the game server offers the local player
// (hu, Liang Dao, gang, peng) and a pass button. It remembers the offer and tells its IOpearte
// what the player pressed; the table turns that into requests.
#pragma once

#include "GameNode/IOpearte.h"
#include "Mahjong/LiangDaoSelection.h"

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <json/value.h>

#include <vector>

namespace engine {
class Sprite;
namespace ui {
class Button;
} // namespace ui
} // namespace engine

class OperateBoard : public engine::Node {
public:
    // Option bits of the current offer.
    static constexpr int OPT_AFTER_DRAW = 0x1;
    static constexpr int OPT_FANG_PAO_HU = 0x2;
    static constexpr int OPT_ZI_MO_HU = 0x4;
    static constexpr int OPT_QIANG_GANG_HU = 0x8;
    static constexpr int OPT_FANG_GANG = 0x10;
    static constexpr int OPT_MING_GANG = 0x20;
    static constexpr int OPT_AN_GANG = 0x40;
    static constexpr int OPT_LIANG_DAO = 0x80;
    static constexpr int OPT_PENG = 0x100;

    // Where the background's centre sits in the board, and how the buttons line up on it.
    static constexpr float BACKGROUND_X = 800.0f;
    static constexpr float BACKGROUND_Y = 190.0f;
    static constexpr int FIRST_BUTTON_FROM_RIGHT = 180;
    static constexpr int BUTTON_STEP = 128;

    // Hidden until the first offer.
    static OperateBoard* create();
    bool init() override;
    ~OperateBoard() override;

    // The board's keys, each standing for one button.
    enum class Key { PENG, GANG, HU, LIANG, PASS };

    void setIOperate(IOpearte* pOperate) { m_pOperate = pOperate; }
    // A key press: the handler a touch on that button runs, when the offer shows the button.
    bool pressKey(Key eKey);
    // While the gang choice row shows: nStep -1 or +1 moves the choice over its tiles (wrapping
    // at the ends), and the choice is taken as a touch on it is. False when the row is away.
    bool chooseGangByKey(int nStep);
    bool takeGangChoiceByKey();
    // Replay: offers still show, presses do nothing.
    void setPlayRecorder() { m_bPlayRecorder = true; }

    void onServerOperateCheckAfterGetMj(Json::Value& msg);     // 2006
    void onServerOperateCheckOthersPutoutMj(Json::Value& msg); // 2007
    void onServerOperateCheckAfterPeng(Json::Value& msg);      // 2008
    void onServerOperateCheckQiangGangHu(Json::Value& msg);    // 2024

    void onSelectPengOperation(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onSelectHuOperation(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onSelectLiangOperation(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onSelectGangOperation(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onSelectGuoOperation(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    // One tile of the gang choice row, shown when a concealed and an added gang are both offered.
    void onGangChoiceClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);

    int getOptions() const { return m_nOptions; }
    int getGetInMj() const { return m_nGetInMj; }
    const std::vector<LiangDaoSelection>& getLiangDaoSelections() const
    {
        return m_liangDaoSelections;
    }
    const std::vector<int>& getAnGangChoices() const { return m_anGangChoices; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    // The row of gang tiles above the gang button (hidden unless the player is choosing).
    engine::Node* getGangChoices() const { return m_pGangChoices; }

protected:
    OperateBoard() = default;

private:
    using Handler = void (OperateBoard::*)(engine::Ref*, engine::ui::Widget::TouchEventType);
    engine::ui::Button* makeButton(const char* szName, const char* szImage, const char* szKey,
                                   Handler pHandler);
    static void addKeyLabel(engine::ui::Button* pButton, const char* szKey);
    void startOffer(int nOptions);
    void placeButton(engine::ui::Button* pButton);
    // Shows the board with the pass button, or hides it when nothing was placed; bRelease
    // then tells the listener the hand may play.
    void finishOffer(bool bRelease);
    void readLiangDaoChoices(const Json::Value& msg);
    void readAnGangChoices(const Json::Value& msg);
    // A press that counts: touch ended, not a replay. Plays the click and hides the board.
    bool acceptPress(engine::ui::Widget::TouchEventType eType);
    void showGangChoices();
    void clearGangChoices();
    std::vector<engine::Node*> gangChoiceTiles() const;

    IOpearte* m_pOperate = nullptr;
    int m_nOptions = 0;
    int m_nGetInMj = 0;
    std::vector<LiangDaoSelection> m_liangDaoSelections;
    std::vector<int> m_anGangChoices;
    bool m_bPlayRecorder = false;

    engine::Sprite* m_pBackground = nullptr;
    engine::ui::Button* m_pPengBtn = nullptr;
    engine::ui::Button* m_pGangBtn = nullptr;
    engine::ui::Button* m_pHuBtn = nullptr;
    engine::ui::Button* m_pLiangBtn = nullptr;
    engine::ui::Button* m_pGuoBtn = nullptr;
    engine::Node* m_pGangChoices = nullptr;
    int m_nPlaced = 0;
    int m_nGangKeyChoice = -1; // the tile of the row the keys have chosen

    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
