/*
 * Feeds the replay list with stored rounds and record files and checks which rows appear, what
 * they say and when a replay starts. Two sources must agree: the list kept in UserDefault, Base64
 * over JSON, names the rounds, and one file per round holds the record itself. A test therefore
 * calls store(), and writeRecord() for each round that should be playable, before open() builds
 * the dialog. Replays go to a starter set for the whole layer class, which tests swap for one that
 * notes what it was asked.
 */
#include "Layer/Hall/GameRecorderListLayer.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "Layer/Hall/GameRecorderReplayStarter.h"
#include "Layer/Hall/RecordFileCheck.h"
#include "Layer/Hall/RecorderNode.h"
#include "LayerFixture.h"
#include "PopupTestSupport.h"
#include "Utility/StringUtility.h"
#include "engine/render/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace {

// store() writes this uid by default and SetUp logs in with it; a list under another uid shows no
// rounds.
constexpr int kUid = 100234;
constexpr int kRoom = 654321;

// The round-end message of one round, as the room stores it.
Json::Value summary(int nRound, const char* szTime)
{
    Json::Value round;
    round["cmd"] = 2022;
    round["roomid"] = kRoom;
    round["cur_board"] = nRound;
    round["time_str"] = szTime;
    const char* const szNames[] = {"\xE5\xB0\x8F\xE6\x98\x8E", "Alice", "\xE9\x98\xBF\xE5\xBC\xBA"};
    const int nScores[] = {12, -4, -8};
    for (int k = 0; k < 3; ++k) {
        Json::Value player;
        player["nike_name"] = szNames[k];
        // Scores grow with the round number so that rounds can be told apart: the third player has
        // -8 in round 1 and -16 in round 2.
        player["cur_end_total_rate"] = nScores[k] * nRound;
        // The entry starts as null, and the first append turns it into an array.
        round["players"].append(player);
    }
    return round;
}

// Rounds are stored as JSON text inside the list's board array, not as nested objects, so each
// goes through here before it is appended.
std::string compact(const Json::Value& value) { return Json::FastWriter().write(value); }

// Replaces the stored list as a whole; a second call does not add to the first.
void store(const Json::Value& board, int nUid = kUid)
{
    Json::Value list;
    list["room_id"] = kRoom;
    list["uid"] = nUid;
    list["board"] = board;
    const std::string strText = compact(list);
    engine::UserDefault::getInstance()->setStringForKey(
        GameRecorderListLayer::RECORD_LIST_KEY,
        StringUtility::base64_encode(reinterpret_cast<const unsigned char*>(strText.data()),
                                     unsigned(strText.size())));
}

// A record file of one entry, whole or cut short.
void writeRecord(int nRound, bool bWhole = true)
{
    // The text is 20 bytes long, so the whole file has 4 + 20 + 4 = 28.
    const std::string strText = "{\n   \"cmd\" : 2003\n}\n";
    std::string strBytes;
    // Two passes write length, text, length: the text is added only in the first.
    for (int i = 0; i < 2; ++i) {
        const uint32_t n = uint32_t(strText.size());
        // The length is stored lowest byte first: 20 becomes 14 00 00 00 in hex.
        const char szLength[4] = {char(n & 0xFF), char(n >> 8), char(n >> 16), char(n >> 24)};
        strBytes.append(szLength, 4);
        if (i == 0) strBytes += strText;
    }
    // Leaves 25 of the 28 bytes, so the closing length is cut after its first byte.
    if (!bWhole) strBytes.resize(strBytes.size() - 3);
    // The path comes from the checker itself, so the dialog looks where the test writes. The
    // temporary stream closes at the end of the statement, which completes the file before a
    // dialog reads it.
    std::ofstream(RecordFileCheck::pathFor(kRoom, nRound), std::ios::binary) << strBytes;
}

std::string textOf(engine::Node* pNode, const char* name)
{
    auto* pText = widgetOf<engine::ui::Text>(pNode, name);
    return pText != nullptr ? pText->getString() : "<missing>";
}

// Notes each room and round asked for and hands out an empty layer as the table. The layer is not
// retained here, so pTable is good only while something else, such as the scene, holds it.
class RecordingReplayStarter : public GameRecorderReplayStarter {
public:
    engine::Layer* createReplayTable(int nRoomId, int nRound) override
    {
        vecAsked.emplace_back(nRoomId, nRound);
        pTable = engine::Layer::create();
        return pTable;
    }
    std::vector<std::pair<int, int>> vecAsked;
    engine::Layer* pTable = nullptr;
};

} // namespace

class GameRecorderListLayerTest : public LayerFixture {
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        m_app.getLoginPlayer()->uid = kUid;
    }
    void TearDown() override
    {
        // The starter is shared by all dialogs and points to a local variable of the test, which
        // has ended by now; left set, it would reach into the next test.
        GameRecorderListLayer::setReplayStarter(nullptr);
        LayerFixture::TearDown();
    }
    GameRecorderListLayer* open()
    {
        GameRecorderListLayer* pList = GameRecorderListLayer::create();
        EXPECT_NE(pList, nullptr);
        if (pList == nullptr) return nullptr;
        pList->showDialog(m_pLayer);
        engine::EngineTestEnv::stepSeconds(0.3);
        return pList;
    }
    // Finds only rows that hold a RecorderNode. Rows not yet built and the text rows of unreadable
    // rounds are left out, so an index here can differ from the one in getItems().
    static std::vector<RecorderNode*> entries(GameRecorderListLayer* pList)
    {
        std::vector<RecorderNode*> vecEntries;
        for (engine::ui::Widget* pItem : pList->getListView()->getItems())
            for (engine::Node* pChild : pItem->getChildren())
                if (auto* pEntry = dynamic_cast<RecorderNode*>(pChild))
                    vecEntries.push_back(pEntry);
        return vecEntries;
    }
    // The first child's name is the layout file it was loaded from, which tells the two row
    // designs apart.
    static std::string layoutOf(RecorderNode* pEntry)
    {
        return pEntry->getChildren().empty() ? "" : pEntry->getChildren()[0]->getName();
    }

    GameApp m_app;
};

TEST_F(GameRecorderListLayerTest, ShowsEachStoredRoundSkippingNullsWithItsFields)
{
    Json::Value board(Json::arrayValue);
    // A null in front of the real rounds must not leave a row: three entries stored, two shown.
    board.append(Json::Value());
    board.append(compact(summary(2, "2026-12-24 14:05:09")));
    board.append(compact(summary(3, "2026-12-24")));
    store(board);
    writeRecord(2);
    writeRecord(3);
    GameRecorderListLayer* pList = open();
    ASSERT_NE(pList, nullptr);
    const std::vector<RecorderNode*> vecEntries = entries(pList);
    ASSERT_EQ(vecEntries.size(), 2u);
    EXPECT_EQ(pList->getListView()->getItems()[0]->getContentSize(), engine::Size(1250, 80));
    EXPECT_EQ(textOf(vecEntries[0], "txt_room_id"), "654321");
    EXPECT_EQ(textOf(vecEntries[0], "txt_recorder_index"), "2");
    EXPECT_EQ(textOf(vecEntries[0], "txt_date"), "2026-12-24");
    // The blank between date and time stays with the time. A stamp with only a date gives an empty
    // time, as the second row shows.
    EXPECT_EQ(textOf(vecEntries[0], "txt_time"), " 14:05:09");
    EXPECT_EQ(textOf(vecEntries[1], "txt_date"), "2026-12-24");
    EXPECT_EQ(textOf(vecEntries[1], "txt_time"), "");
    EXPECT_EQ(textOf(vecEntries[0], "txt_player2_name"), "Alice");
    // -8 times round 2.
    EXPECT_EQ(textOf(vecEntries[0], "txt_player3_score"), "-16");
    EXPECT_TRUE(widgetOf<engine::Node>(vecEntries[0], "btn_play")->isVisible());
    EXPECT_TRUE(pList->getNote().empty());
}

// Covers a list below the limit, one just above it and one far above it. All rounds share one
// text, so the counts are checked and not which rounds remain.
TEST_F(GameRecorderListLayerTest, AHugeStoredListShowsItsNewestRoundsBuildingRowsAsTheyScrollIn)
{
    const struct {
        int nStored;
        int nListed;
    } cases[] = {{3, 3}, {250, 200}, {20000, 200}};
    const std::string strRound = compact(summary(1, "2026-12-24 10:00:00"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStored);
        Json::Value board(Json::arrayValue);
        for (int r = 1; r <= c.nStored; ++r) board.append(strRound);
        store(board);
        GameRecorderListLayer* pList = open();
        ASSERT_NE(pList, nullptr);
        engine::ui::ListView* pView = pList->getListView();
        ASSERT_EQ(int(pView->getItems().size()), c.nListed);
        // Whole rows that fit. With a view 500 high and rows of 80 that is 6, so 6 to 9 rows may
        // be built at opening, or just 3 when only 3 are listed.
        const int nInView =
            int(pView->getContentSize().height / GameRecorderListLayer::ITEM_HEIGHT);
        EXPECT_LE(pList->getBuiltRowCount(), std::min(c.nListed, nInView + 3));
        EXPECT_GE(pList->getBuiltRowCount(), std::min(c.nListed, nInView));
        // The last row is built only when it scrolls in, so it must have content after the jump
        // and one frame.
        pView->jumpToBottom();
        engine::EngineTestEnv::step();
        EXPECT_FALSE(pView->getItems().back()->getChildren().empty());
        // Holds if the layer counts each built row once and keeps those it has built.
        EXPECT_EQ(entries(pList).size(), std::size_t(pList->getBuiltRowCount()));
        pList->onBackBtnClick(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        engine::EngineTestEnv::step();
    }
}

TEST_F(GameRecorderListLayerTest, LayoutsAlternateAcrossOpenings)
{
    Json::Value board(Json::arrayValue);
    for (int r = 1; r <= 3; ++r) board.append(compact(summary(r, "2026-12-24 10:00:00")));
    store(board);
    // The counter goes on across dialogs and tests, so the expected layouts start from its present
    // value. From 5 the rows are A, B, A, and the next opening starts at 8 with B.
    const int nFirst = RecorderNode::builtCount();
    const char* const szEven = "RecordNodeB.csb";
    const char* const szOdd = "RecordNodeA.csb";
    GameRecorderListLayer* pList = open();
    ASSERT_NE(pList, nullptr);
    std::vector<RecorderNode*> vecEntries = entries(pList);
    ASSERT_EQ(vecEntries.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layoutOf(vecEntries[i]), (nFirst + i) % 2 == 0 ? szEven : szOdd) << i;
    pList->onBackBtnClick(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    engine::EngineTestEnv::step();
    // Three built: the next opening starts with the other layout.
    pList = open();
    ASSERT_NE(pList, nullptr);
    // at() throws on an empty list, where an index would read past its end.
    EXPECT_EQ(layoutOf(entries(pList).at(0)), (nFirst + 3) % 2 == 0 ? szEven : szOdd);
}

TEST_F(GameRecorderListLayerTest, UnreadableOrForeignListsSayWhy)
{
    struct Case {
        const char* szName;
        std::function<void()> fnStore;
        const char* szNote;
    };
    const char* const szEmpty =
        "\xE6\x9A\x82\xE6\x97\xA0\xE5\x9B\x9E\xE6\x94\xBE\xE8\xAE\xB0\xE5\xBD\x95";
    const char* const szUnreadable = "\xE5\x9B\x9E\xE6\x94\xBE\xE8\xAE\xB0\xE5\xBD\x95\xE5\xB7\xB2"
                                     "\xE6\x8D\x9F\xE5\x9D\x8F\xEF\xBC\x8C\xE6\x97\xA0\xE6\xB3\x95"
                                     "\xE8\xAF\xBB\xE5\x8F\x96";
    Json::Value oneRound(Json::arrayValue);
    oneRound.append(compact(summary(1, "2026-12-24 10:00:00")));
    // A list of another account gets the same note as no list at all; only text that cannot be
    // decoded is called damaged.
    const Case cases[] = {
        {"nothing stored", [] {}, szEmpty},
        {"not Base64 JSON",
         [] {
             engine::UserDefault::getInstance()->setStringForKey("GAME_RECORD_LIST", "%%%garbage");
         },
         szUnreadable},
        {"another account", [&] { store(oneRound, kUid + 1); }, szEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Reset before the case stores its own value, so no list is carried over from the case
        // before.
        engine::UserDefault::getInstance()->setStringForKey("GAME_RECORD_LIST", "");
        c.fnStore();
        GameRecorderListLayer* pList = open();
        ASSERT_NE(pList, nullptr);
        EXPECT_TRUE(pList->getListView()->getItems().empty());
        EXPECT_EQ(pList->getNote(), c.szNote);
        pList->removeFromParent();
        engine::EngineTestEnv::step();
    }
}

TEST_F(GameRecorderListLayerTest, DamagedEntriesShowTheirMessageAndNeverStartAReplay)
{
    RecordingReplayStarter starter;
    // Set so that a replay started by mistake would be noted in vecAsked.
    GameRecorderListLayer::setReplayStarter(&starter);
    Json::Value board(Json::arrayValue);
    // Cannot be parsed, so it has no round number of its own; its row is named by its position,
    // the first.
    board.append("{ not json");
    board.append(compact(summary(2, "2026-12-24 10:00:00"))); // no record file
    board.append(compact(summary(3, "2026-12-24 10:30:00"))); // a record cut short
    store(board);
    writeRecord(3, false);
    GameRecorderListLayer* pList = open();
    ASSERT_NE(pList, nullptr);
    // All three rounds keep a row, though only two of them become a RecorderNode below.
    ASSERT_EQ(pList->getListView()->getItems().size(), 3u);
    // The unreadable round is a row that names it (第1局…).
    engine::ui::Widget* pDamagedRow = pList->getListView()->getItems()[0];
    ASSERT_FALSE(pDamagedRow->getChildren().empty());
    auto* pRowText = dynamic_cast<engine::ui::Text*>(pDamagedRow->getChildren()[0]);
    ASSERT_NE(pRowText, nullptr);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // 第1局. The literal is split because "\xAC1" would be read as one escape.
    EXPECT_EQ(pRowText->getString().rfind("\xE7\xAC\xAC"
                                          "1\xE5\xB1\x80",
                                          0),
              0u);
    std::vector<RecorderNode*> vecEntries = entries(pList);
    ASSERT_EQ(vecEntries.size(), 2u);
    EXPECT_EQ(textOf(vecEntries[0], "txt_record_note"),
              "\xE5\xBD\x95\xE5\x83\x8F\xE6\x96\x87\xE4\xBB\xB6\xE7\xBC\xBA\xE5\xA4\xB1");
    EXPECT_EQ(
        textOf(vecEntries[1], "txt_record_note"),
        "\xE5\xBD\x95\xE5\x83\x8F\xE6\x96\x87\xE4\xBB\xB6\xE5\xB7\xB2\xE6\x8D\x9F\xE5\x9D\x8F");
    for (RecorderNode* pEntry : vecEntries) {
        auto* pPlay = widgetOf<engine::Node>(pEntry, "btn_play");
        // Hiding the button is not enough: the tap that follows goes to its place all the same and
        // must start nothing.
        EXPECT_FALSE(pPlay->isVisible());
        tap(pPlay);
    }
    EXPECT_TRUE(starter.vecAsked.empty());
}

TEST_F(GameRecorderListLayerTest, PlayReplacesTheHallByTheReplayOfThatRound)
{
    Json::Value board(Json::arrayValue);
    board.append(compact(summary(1, "2026-12-24 10:00:00")));
    store(board);
    // With a whole record file the play button is visible, which the tap further down needs.
    writeRecord(1);
    GameRecorderListLayer* pList = open();
    ASSERT_NE(pList, nullptr);
    RecorderNode* pEntry = entries(pList).at(0);

    // No replay player yet: the player is told, the hall stays.
    pEntry->onPlayBtnClick(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    engine::EngineTestEnv::step();
    // Without a starter the press must leave the hall in the scene.
    EXPECT_EQ(m_pLayer->getParent(), m_pScene);

    RecordingReplayStarter starter;
    GameRecorderListLayer::setReplayStarter(&starter);
    // Drops the sound of the first press, so the check at the end sees only that of the tap.
    m_pAudio->clearEvents();
    m_pLayer->retain(); // the hall leaves the scene and would be freed with the frame
    tap(widgetOf<engine::Node>(pEntry, "btn_play"));
    engine::EngineTestEnv::step();
    // Exactly one request, with the room and round of the tapped row.
    EXPECT_EQ(starter.vecAsked, (std::vector<std::pair<int, int>>{{kRoom, 1}}));
    EXPECT_EQ(m_pLayer->getParent(), nullptr);
    ASSERT_NE(starter.pTable, nullptr);
    // The table has taken the hall's place in the scene, which also keeps pTable valid here.
    EXPECT_EQ(starter.pTable->getParent(), m_pScene);
    m_pLayer->release();
    EXPECT_EQ(m_pAudio->getPlayedPaths(engine::AudioEvent::Kind::EffectPlay),
              std::vector<std::string>{"sound/audio_button_click.m4a"});
}

TEST_F(GameRecorderListLayerTest, RecordFilesAreCheckedEntryByEntry)
{
    struct Case {
        std::string strBytes;
        RecordFileCheck::Result eResult;
    };
    const std::string strTen = "0123456789";
    // An entry is length, text, length: 4 + 10 + 4 = 18 bytes. The size 4 is given because the
    // zero bytes would otherwise end the string after the first.
    const std::string strEntry =
        std::string("\x0A\0\0\0", 4) + strTen + std::string("\x0A\0\0\0", 4);
    // Damaged are an empty file, an entry one byte short (17 of 18), a closing length of 11
    // against 10, and a length far beyond the bytes that follow. In the last case adding 8 in 32
    // bits would wrap round to 7, so the length has to be compared with what is left.
    const Case cases[] = {
        {strEntry, RecordFileCheck::RECORD_OK},
        {strEntry + strEntry, RecordFileCheck::RECORD_OK},
        {"", RecordFileCheck::RECORD_DAMAGED},
        {strEntry.substr(0, 17), RecordFileCheck::RECORD_DAMAGED},
        {std::string("\x0A\0\0\0", 4) + strTen + std::string("\x0B\0\0\0", 4),
         RecordFileCheck::RECORD_DAMAGED},
        {std::string("\xFF\xFF\xFF\xFF", 4) + strTen, RecordFileCheck::RECORD_DAMAGED},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(RecordFileCheck::checkBytes(cases[i].strBytes), cases[i].eResult) << i;
    // A file that is not there has its own result, separate from an empty one, and so its own
    // message in the list.
    EXPECT_EQ(RecordFileCheck::check(1, 99), RecordFileCheck::RECORD_MISSING);
}

TEST_F(GameRecorderListLayerTest, PictureWithThreeRounds)
{
    engine::Sprite* pBackground = engine::Sprite::create("hall/bg.png");
    ASSERT_NE(pBackground, nullptr);
    pBackground->setPosition(640, 360);
    m_pLayer->addChild(pBackground, -1);
    Json::Value board(Json::arrayValue);
    const char* const szTimes[] = {"2026-12-24 14:05:09", "2026-12-24 14:18:40",
                                   "2026-12-24 14:31:02"};
    for (int r = 1; r <= 3; ++r) {
        board.append(compact(summary(r, szTimes[r - 1])));
        // Each round gets its file, so the picture shows rows that can be played.
        writeRecord(r);
    }
    store(board);
    ASSERT_NE(open(), nullptr);
    EXPECT_NE(savePicture("GameRecorderListLayer.png"), nullptr);
}
