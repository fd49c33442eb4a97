// The claim board: exactly the offered buttons, right to left, for every kind of offer, and
// the listener call each press makes.
#include "GameNode/OperateBoard.h"
#include "GameNodeFixture.h"

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

#include <json/json.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Writes each call as one line, e.g. "anGang 31,55" or "pass 0x41".
class RecordingOperate : public IOpearte {
public:
    void onSelectPengOperation() override { m_vecCalls.push_back("peng"); }
    void onSelectZiMoHuOperation(int code) override { add("ziMoHu", code); }
    void onSelectFangPaoHuOperation() override { m_vecCalls.push_back("fangPaoHu"); }
    void onSelectQiangGangHuOperation(int code) override { add("qiangGangHu", code); }
    // Each choice adds its tile, a colon and its list with a comma after every code. The two
    // choices of kDrawAll give "liang 33:51, 39:", so an empty list stays visible as a bare colon.
    void onSelectLiangOperation(std::vector<LiangDaoSelection>& choices) override
    {
        std::string line = "liang";
        for (const LiangDaoSelection& choice : choices) {
            line += " " + std::to_string(choice.pickOutMj) + ":";
            for (int code : choice.gaiMjs) line += std::to_string(code) + ",";
        }
        m_vecCalls.push_back(line);
    }
    void onSelectFangGangOperation() override { m_vecCalls.push_back("fangGang"); }
    void onSelectMingGangOperation(int code) override { add("mingGang", code); }
    // The whole list is written in the order received, with commas only between codes, so a
    // reordered or shortened list no longer matches the expected line.
    void onSelectAnGangOperation(std::vector<int>& codes) override
    {
        std::string line = "anGang ";
        for (std::size_t i = 0; i < codes.size(); ++i)
            line += (i ? "," : "") + std::to_string(codes[i]);
        m_vecCalls.push_back(line);
    }
    void onSelectPassOperation(int options) override
    {
        char szLine[32];
        // %x writes lower case digits: options 0xC0 are recorded as "pass 0xc0", and expected
        // lines must be spelled that way.
        std::snprintf(szLine, sizeof(szLine), "pass 0x%x", options);
        m_vecCalls.push_back(szLine);
    }
    void onNoOperation() override { m_vecCalls.push_back("none"); }

    std::vector<std::string> m_vecCalls;

private:
    void add(const char* szName, int code)
    {
        m_vecCalls.push_back(std::string(szName) + " " + std::to_string(code));
    }
};

// A text that does not parse fails the test and is quoted in the message, but the value is still
// returned and the test goes on.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
    return value;
}

// The offers below are grouped by cmd, which picks the handler in offer(). Flags left out of a
// text must count as not offered, as the short texts rely on it.
const char* kDrawAll =
    R"({"cmd":2006,"getin_mj":35,"zi_mo_hu_flag":1,"liang_dao_flag":1,
        "liang_dao_mj_choose":[{"pick_out_mj":33,"gai_mjs":[51]},{"pick_out_mj":39,"gai_mjs":[]}],
        "ang_gang_flag":1,"ang_gang_mj_choose":[31,55],"ming_gang_flag":0})";
// There is no list for this kind of gang: the expected "mingGang 52" takes its tile from getin_mj.
const char* kDrawMing = R"({"cmd":2006,"getin_mj":52,"ming_gang_flag":1,"ang_gang_flag":0})";
// The two kinds draw their tiles from different fields, 31 from the list and 52 from getin_mj, so
// the code sent shows which kind was taken.
const char* kDrawBothGangs =
    R"({"cmd":2006,"getin_mj":52,"ang_gang_flag":1,"ang_gang_mj_choose":[31],"ming_gang_flag":1})";
const char* kDrawAnGangTwo =
    R"({"cmd":2006,"getin_mj":37,"ang_gang_flag":1,"ang_gang_mj_choose":[31,55]})";
const char* kDrawAnGangOne =
    R"({"cmd":2006,"getin_mj":37,"ang_gang_flag":1,"ang_gang_mj_choose":[55]})";
const char* kDrawZiMo = R"({"cmd":2006,"getin_mj":35,"zi_mo_hu_flag":1})";
const char* kDrawNothing =
    R"({"cmd":2006,"getin_mj":35,"zi_mo_hu_flag":0,"liang_dao_flag":0,"ang_gang_flag":0,
        "ming_gang_flag":0})";
const char* kDiscardAll =
    R"({"cmd":2007,"out_mj":36,"fang_pao_hu_flag":1,"fang_gang_flag":1,"peng_flag":1})";
const char* kDiscardPeng = R"({"cmd":2007,"out_mj":36,"peng_flag":1})";
const char* kDiscardHu = R"({"cmd":2007,"out_mj":36,"fang_pao_hu_flag":1})";
const char* kDiscardGang = R"({"cmd":2007,"out_mj":36,"fang_gang_flag":1})";
const char* kDiscardNothing = R"({"cmd":2007,"out_mj":36,"peng_flag":0})";
const char* kPengBoth =
    R"({"cmd":2008,"liang_dao_flag":1,"liang_dao_mj_choose":[{"pick_out_mj":58,"gai_mjs":[33]}],
        "ang_gang_flag":1,"ang_gang_mj_choose":[81]})";
const char* kPengNothing = R"({"cmd":2008,"liang_dao_flag":0,"ang_gang_flag":0})";
// No draw above has 57 as its getin_mj, so the tile in the recorded call tells whether it came
// from this message or from the last draw.
const char* kRob = R"({"cmd":2024,"qgh_mj":57})";
const char* kRobNone = R"({"cmd":2024,"qgh_mj":0})";

class OperateBoardTest : public GameNodeFixture {
protected:
    // The base SetUp must run first, since it creates the scene the board is added to. The
    // listener is set before any offer arrives, so no call goes unrecorded.
    void SetUp() override
    {
        GameNodeFixture::SetUp();
        m_pBoard = OperateBoard::create();
        ASSERT_NE(m_pBoard, nullptr);
        m_pBoard->setIOperate(&m_operate);
        m_pScene->addChild(m_pBoard);
        engine::EngineTestEnv::step();
    }

    // Sends one message to the board through the handler its cmd belongs to, then steps the engine
    // once so that later taps and checks meet the updated board.
    void offer(const char* szText)
    {
        Json::Value msg = parse(szText);
        // There is no default: a text with another cmd reaches no handler, and the test would go
        // on looking at the previous offer.
        switch (msg["cmd"].asInt()) {
        case 2006:
            m_pBoard->onServerOperateCheckAfterGetMj(msg);
            break;
        case 2007:
            m_pBoard->onServerOperateCheckOthersPutoutMj(msg);
            break;
        case 2008:
            m_pBoard->onServerOperateCheckAfterPeng(msg);
            break;
        case 2024:
            m_pBoard->onServerOperateCheckQiangGangHu(msg);
            break;
        }
        engine::EngineTestEnv::step();
    }

    // The buttons on the background from right to left, as "name@x".
    std::vector<std::string> shownButtons() const
    {
        std::vector<engine::Node*> buttons;
        // Being a child of the background is what counts as shown here; the button's own visible
        // flag is not read. Children that are not buttons are skipped.
        for (engine::Node* pChild : m_pBoard->getBackground()->getChildren())
            if (dynamic_cast<engine::ui::Button*>(pChild) != nullptr) buttons.push_back(pChild);
        // The order of children need not be their order on screen, so they are sorted by x,
        // largest first.
        std::sort(buttons.begin(), buttons.end(), [](engine::Node* a, engine::Node* b) {
            return a->getPosition().x > b->getPosition().x;
        });
        std::vector<std::string> names;
        for (engine::Node* pButton : buttons) {
            EXPECT_EQ(pButton->getPosition().y, 75.0f) << pButton->getName();
            names.push_back(pButton->getName() + "@" +
                            std::to_string(int(pButton->getPosition().x)));
        }
        return names;
    }

    engine::Node* button(const char* szName) const
    {
        return m_pBoard->getBackground()->getChildByName(szName);
    }

    // The assertion leaves only this helper, not the calling test. A missing button is reported
    // here, and the checks after the call still run.
    void press(const char* szName)
    {
        engine::Node* pButton = button(szName);
        ASSERT_NE(pButton, nullptr) << szName << " is not shown";
        tap(pButton);
        engine::EngineTestEnv::step();
    }

    RecordingOperate m_operate;
    OperateBoard* m_pBoard = nullptr;
};

TEST_F(OperateBoardTest, ShowsExactlyTheOfferedButtonsRightToLeft)
{
    // nOptions is a sum of bits that the rows let one work out. An empty draw gives 0x1 and a zi
    // mo draw 0x5, so that button adds 0x4; kDrawMing adds 0x20, and kDrawBothGangs a further
    // 0x40. kDrawAll is then 0x1 + 0x4 + 0x40 + 0x80 = 0xC5. Buttons fill places 128 apart from x
    // 500 leftwards, without gaps, and pass comes last.
    struct Case {
        const char* szOffer;
        std::vector<std::string> buttons;
        int nOptions;
    } cases[] = {
        {kDrawAll, {"btn_hu@500", "btn_liang@372", "btn_gang@244", "btn_pass@116"}, 0xC5},
        {kDrawMing, {"btn_gang@500", "btn_pass@372"}, 0x21},
        {kDrawBothGangs, {"btn_gang@500", "btn_pass@372"}, 0x61},
        {kDrawZiMo, {"btn_hu@500", "btn_pass@372"}, 0x5},
        {kDiscardAll, {"btn_hu@500", "btn_gang@372", "btn_peng@244", "btn_pass@116"}, 0x112},
        {kDiscardPeng, {"btn_peng@500", "btn_pass@372"}, 0x100},
        {kPengBoth, {"btn_liang@500", "btn_gang@372", "btn_pass@244"}, 0xC0},
        {kRob, {"btn_hu@500", "btn_pass@372"}, 0x8},
        {kDrawNothing, {}, 0x1},
        {kDiscardNothing, {}, 0},
        {kPengNothing, {}, 0},
    };
    EXPECT_FALSE(m_pBoard->isVisible());
    EXPECT_EQ(m_pBoard->getBackground()->getContentSize(), engine::Size(680, 150));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szOffer);
        // Every case starts from a showing board, so the empty offers must hide it.
        offer(kDiscardPeng);
        offer(c.szOffer);
        // The full list is compared, so an extra button, a missing one or a wrong place fails
        // alike.
        EXPECT_EQ(shownButtons(), c.buttons);
        EXPECT_EQ(m_pBoard->getOptions(), c.nOptions);
        // Visibility follows the buttons and not the options: kDrawNothing leaves 0x1 set and
        // still has to hide the board.
        EXPECT_EQ(m_pBoard->isVisible(), !c.buttons.empty());
    }
}

// A touch and the button's key run the same handler.
TEST_F(OperateBoardTest, EachPressOrKeyHidesTheBoardAndTellsTheListener)
{
    using Key = OperateBoard::Key;
    // The order of rows matters. The kRob row expects tile 35 from the last draw before it, so a
    // row that draws another tile must not be put between it and kDrawAll.
    struct Case {
        const char* szOffer;
        const char* szButton;
        Key eKey;
        const char* szCall;
    } cases[] = {
        {kDiscardPeng, "btn_peng", Key::PENG, "peng"},
        {kDiscardHu, "btn_hu", Key::HU, "fangPaoHu"},
        {kDiscardGang, "btn_gang", Key::GANG, "fangGang"},
        {kDrawZiMo, "btn_hu", Key::HU, "ziMoHu 35"},
        {kDrawMing, "btn_gang", Key::GANG, "mingGang 52"},
        {kDrawAnGangTwo, "btn_gang", Key::GANG, "anGang 31,55"},
        {kDrawAnGangOne, "btn_gang", Key::GANG, "anGang 55"},
        {kDrawAll, "btn_liang", Key::LIANG, "liang 33:51, 39:"},
        {kPengBoth, "btn_liang", Key::LIANG, "liang 58:33,"},
        {kPengBoth, "btn_gang", Key::GANG, "anGang 81"},
        // The robbing offer keeps the tile of the last draw (kDrawAll's).
        {kRob, "btn_hu", Key::HU, "qiangGangHu 35"},
        {kRob, "btn_pass", Key::PASS, "pass 0x8"},
        {kDrawZiMo, "btn_pass", Key::PASS, "pass 0x5"},
        {kDiscardAll, "btn_pass", Key::PASS, "pass 0x112"},
        {kPengBoth, "btn_pass", Key::PASS, "pass 0xc0"},
    };
    for (const Case& c : cases) {
        // Each row runs twice, by touch and by key. The offer is sent again for each run, because
        // the first press has hidden the board.
        for (bool bByKey : {false, true}) {
            SCOPED_TRACE(std::string(c.szOffer) + " / " + c.szButton + (bByKey ? " key" : ""));
            m_operate.m_vecCalls.clear();
            offer(c.szOffer);
            if (bByKey)
                EXPECT_TRUE(m_pBoard->pressKey(c.eKey));
            else
                press(c.szButton);
            // Comparing with a list of one call also catches a handler that tells the listener
            // twice.
            EXPECT_EQ(m_operate.m_vecCalls, std::vector<std::string>{c.szCall});
            EXPECT_FALSE(m_pBoard->isVisible());
            // A second tap or key on the hidden board sends nothing more.
            tap(button(c.szButton));
            EXPECT_FALSE(m_pBoard->pressKey(c.eKey));
            EXPECT_EQ(m_operate.m_vecCalls.size(), 1u);
        }
    }
    // The log is read once after all rows, so this shows that some press or key played an effect,
    // not that each one did.
    EXPECT_FALSE(m_pAudio->getPlayedPaths(engine::AudioEvent::Kind::EffectPlay).empty());
}

// The release is recorded as "none". Two are expected at the end: one where kDrawNothing follows
// kDrawZiMo, and one where kPengNothing follows kPengBoth.
TEST_F(OperateBoardTest, AnOfferWithNothingReleasesTheHandOnlyAfterADrawOrPengThatShowed)
{
    offer(kDrawNothing); // hidden already: nothing to release
    EXPECT_TRUE(m_operate.m_vecCalls.empty());
    offer(kDrawZiMo);
    offer(kDrawNothing);
    offer(kPengBoth);
    offer(kPengNothing);
    // The board is showing again here, so the missing third "none" is due to the kind of offer and
    // not to a hidden board.
    offer(kDiscardPeng);
    offer(kDiscardNothing); // after a discard the hand is not the player's to release
    EXPECT_EQ(m_operate.m_vecCalls, (std::vector<std::string>{"none", "none"}));
    EXPECT_FALSE(m_pBoard->isVisible());
}

// A qgh_mj of 0 means no tile to rob. The discard offer before it must stay in full, with options
// 0x112 and four buttons.
TEST_F(OperateBoardTest, RobbingOfferWithoutATileChangesNothing)
{
    offer(kDiscardAll);
    offer(kRobNone);
    EXPECT_EQ(m_pBoard->getOptions(), 0x112);
    EXPECT_EQ(shownButtons().size(), 4u);
    EXPECT_TRUE(m_pBoard->isVisible());
}

TEST_F(OperateBoardTest, ChoiceListsAreKeptByADiscardOfferAndClearedByTheNextDraw)
{
    offer(kDrawAll);
    ASSERT_EQ(m_pBoard->getLiangDaoSelections().size(), 2u);
    EXPECT_EQ(m_pBoard->getLiangDaoSelections()[0].pickOutMj, 33);
    EXPECT_EQ(m_pBoard->getLiangDaoSelections()[0].gaiMjs, std::vector<int>{51});
    EXPECT_EQ(m_pBoard->getAnGangChoices(), (std::vector<int>{31, 55}));
    // This message carries no lists, so what is read afterwards can only be left from the draw.
    offer(kDiscardPeng);
    EXPECT_EQ(m_pBoard->getAnGangChoices(), (std::vector<int>{31, 55}));
    // kDrawMing offers neither liang nor an gang, so both lists must be emptied rather than
    // refilled.
    offer(kDrawMing);
    EXPECT_TRUE(m_pBoard->getLiangDaoSelections().empty());
    EXPECT_TRUE(m_pBoard->getAnGangChoices().empty());
}

TEST_F(OperateBoardTest, BothGangKindsLetThePlayerPickEitherAndSendTheMatchingOne)
{
    offer(kDrawBothGangs);
    // With two kinds on offer the press only opens the row of choices: nothing is sent yet and the
    // board stays.
    press("btn_gang");
    EXPECT_TRUE(m_operate.m_vecCalls.empty());
    EXPECT_TRUE(m_pBoard->isVisible());
    engine::Node* pChoices = m_pBoard->getGangChoices();
    ASSERT_TRUE(pChoices->isVisible());
    // The tiles sit one level down, inside panels, and each carries its code as its tag. Both
    // vectors are filled together, so tiles[i] belongs to codes[i].
    std::vector<engine::Node*> tiles;
    std::vector<int> codes;
    for (engine::Node* pPanel : pChoices->getChildren())
        for (engine::Node* pChild : pPanel->getChildren())
            if (pChild->getName() == "gang_choice") {
                tiles.push_back(pChild);
                codes.push_back(pChild->getTag());
            }
    ASSERT_EQ(codes, (std::vector<int>{31, 52}));

    // Index 1 is tile 52, the one from getin_mj, so the call must be mingGang and not anGang.
    tap(tiles[1]);
    EXPECT_EQ(m_operate.m_vecCalls, std::vector<std::string>{"mingGang 52"});
    EXPECT_FALSE(m_pBoard->isVisible());

    m_operate.m_vecCalls.clear();
    offer(kDrawBothGangs);
    // The row was open when the last choice was taken; a new offer has to start with it closed.
    EXPECT_FALSE(m_pBoard->getGangChoices()->isVisible());
    press("btn_gang");
    engine::Node* pPanel = m_pBoard->getGangChoices()->getChildren().at(0);
    // The same row again, now taking the tile from the list: the tag alone decides that anGang is
    // sent.
    tap(pPanel->getChildByTag(31));
    EXPECT_EQ(m_operate.m_vecCalls, std::vector<std::string>{"anGang 31"});

    // By keys: G opens the row, the arrows move the tinted choice (wrapping), Enter takes it.
    m_operate.m_vecCalls.clear();
    offer(kDrawBothGangs);
    EXPECT_FALSE(m_pBoard->chooseGangByKey(1)) << "the row is not open";
    EXPECT_FALSE(m_pBoard->takeGangChoiceByKey());
    ASSERT_TRUE(m_pBoard->pressKey(OperateBoard::Key::GANG));
    EXPECT_FALSE(m_pBoard->takeGangChoiceByKey()) << "nothing chosen yet";
    // From nothing chosen, -1 lands on the last tile, 52, and +1 then wraps round to 31. That is
    // why 31 is the tinted one below.
    ASSERT_TRUE(m_pBoard->chooseGangByKey(-1));
    ASSERT_TRUE(m_pBoard->chooseGangByKey(1));
    // The panel is looked up again for this offer instead of using the pointer from the one
    // before.
    pPanel = m_pBoard->getGangChoices()->getChildren().at(0);
    EXPECT_NE(pPanel->getChildByTag(31)->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(pPanel->getChildByTag(52)->getColor(), engine::Color3B::WHITE);
    ASSERT_TRUE(m_pBoard->takeGangChoiceByKey());
    EXPECT_EQ(m_operate.m_vecCalls, std::vector<std::string>{"anGang 31"});
    // Taking the choice ends the offer, so a second Enter finds nothing to take and must report
    // false.
    EXPECT_FALSE(m_pBoard->takeGangChoiceByKey());

    // Pass stays possible while choosing, and a second gang press closes the row.
    m_operate.m_vecCalls.clear();
    offer(kDrawBothGangs);
    press("btn_gang");
    press("btn_gang");
    EXPECT_FALSE(m_pBoard->getGangChoices()->isVisible());
    // Opening and closing the row leaves the offer as it was: pass still sends the full options,
    // 0x61.
    press("btn_pass");
    EXPECT_EQ(m_operate.m_vecCalls, std::vector<std::string>{"pass 0x61"});
}

TEST_F(OperateBoardTest, ReplayShowsOffersButIgnoresPresses)
{
    // Set before the offer, so the board shows it as usual. A press must then neither call the
    // listener nor hide the board.
    m_pBoard->setPlayRecorder();
    offer(kDiscardAll);
    EXPECT_TRUE(m_pBoard->isVisible());
    press("btn_peng");
    EXPECT_TRUE(m_operate.m_vecCalls.empty());
    EXPECT_TRUE(m_pBoard->isVisible());
}

TEST_F(OperateBoardTest, WithoutAListenerAPressOnlyHides)
{
    // SetUp has installed a listener; taking it away makes the press run its handler with nobody
    // to tell, and the board still has to hide.
    m_pBoard->setIOperate(nullptr);
    offer(kDrawAll);
    press("btn_hu");
    EXPECT_FALSE(m_pBoard->isVisible());
    offer(kDrawNothing);
    EXPECT_TRUE(m_operate.m_vecCalls.empty());
}

TEST_F(OperateBoardTest, OddMessagesNeverCrashTheBoard)
{
    // The texts put strings, lists, objects and null where flags, codes or choices belong. An
    // exception from a conversion would end the test inside this loop.
    for (const char* szText : {R"({"cmd":2006,"zi_mo_hu_flag":"yes","ang_gang_flag":1,
                                   "ang_gang_mj_choose":"31","liang_dao_flag":1,
                                   "liang_dao_mj_choose":[5,{"gai_mjs":{}}]})",
                               R"({"cmd":2007,"peng_flag":[1]})", R"({"cmd":2024,"qgh_mj":"x"})",
                               R"({"cmd":2008,"ang_gang_flag":true,"ang_gang_mj_choose":[null]})"})
        offer(szText);
    // Neither the string "31" nor the null entry may turn into a choice.
    EXPECT_TRUE(m_pBoard->getAnGangChoices().empty());
}

TEST_F(OperateBoardTest, PictureOfAFullBoardAndOfTheGangChoice)
{
    offer(kDrawAll);
    engine::Image* pImage = drawAndSave("OperateBoardFour.png");
    ASSERT_NE(pImage, nullptr);
    // The red face of the hu button, right of the grey pass button, at their places on the
    // board (world 460 + 500 and 460 + 116, above the lettering).
    const Rgb hu = pixelAt(*pImage, 960, 190 + 42);
    // Wide limits are used rather than exact colours: a red face has much red and little blue.
    EXPECT_GT(hu.r, 150);
    EXPECT_LT(hu.b, 120);
    const Rgb pass = pixelAt(*pImage, 576, 190 + 42);
    // Grey means red and blue lie close together; the check below keeps a nearly black pixel from
    // passing as grey.
    EXPECT_NEAR(pass.r, pass.b, 20);
    EXPECT_GT(pass.r, 100);
    // Each button names its key in a dark plate at its lower right.
    for (const auto& key : std::vector<std::pair<const char*, const char*>>{
             {"btn_hu", "H"}, {"btn_liang", "L"}, {"btn_gang", "G"}, {"btn_pass", "Esc"}}) {
        const engine::Node* pLabel = button(key.first)->getChildByName("key_label");
        ASSERT_NE(pLabel, nullptr) << key.first;
        // The cast is unchecked, so the child named key_label must really be a Label.
        EXPECT_EQ(static_cast<const engine::Label*>(pLabel)->getString(), key.second);
    }
    // The sample lies 33 right of and 43 below the point (960, 190), well away from the face
    // sample 42 above it.
    const Rgb plate = pixelAt(*pImage, 960 + 33, 190 - 43);
    EXPECT_GT(plate.b, plate.r) << "the hu button's key plate, dark teal on its red face";

    // Three choices are on offer, 31 and 71 from the list and 52 from getin_mj, so the picture
    // shows a longer row than the test above.
    offer(R"({"cmd":2006,"getin_mj":52,"zi_mo_hu_flag":1,"ang_gang_flag":1,
              "ang_gang_mj_choose":[31,71],"ming_gang_flag":1})");
    press("btn_gang");
    ASSERT_TRUE(m_pBoard->chooseGangByKey(1)); // the first choice shows tinted
    ASSERT_NE(drawAndSave("OperateBoardGangChoice.png"), nullptr);

    // Sent while the row is open, so this picture also shows whether the choices are gone with the
    // new offer.
    offer(kDiscardPeng);
    ASSERT_NE(drawAndSave("OperateBoardPeng.png"), nullptr);
}

} // namespace
