// The leaderboard against the real local server (in-process, free ports): totals kept in its
// database show in two tabs with the player's own row highlighted and his place below; an
// empty period and a refused request say so.
#include "Layer/Hall/GameRankLayer.h"

#include <json/json.h>

#include <ctime>
#include <string>
#include <vector>

#include "../http/StepUntil.h"
#include "Config/GameConfig.h"
#include "GameApp.h"
#include "Layer/Hall/RankRowNode.h"
#include "LayerFixture.h"
#include "PopupTestSupport.h"
#include "TestServer.h"
#include "api/RankList.h"
#include "engine/render/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "store/Database.h"
#include "store/RankStore.h"

namespace {

const char* const kEmptyWeek = "\xE6\x9C\xAC\xE5\x91\xA8\xE8\xBF\x98\xE6\xB2\xA1\xE6\x9C\x89\xE6"
                               "\x89\x93\xE5\xAE\x8C\xE7\x9A\x84\xE6\x88\xBF\xE9\x97\xB4\xEF\xBC"
                               "\x8C\xE6\x89\x93\xE5\xAE\x8C\xE4\xB8\x80\xE5\x9C\xBA\xE5\x8D\xB3"
                               "\xE4\xB8\x8A\xE6\xA6\x9C"; // 本周还没有打完的房间，打完一场即上榜
const char* const kUnplacedWeek =
    "\xE6\x88\x91\xEF\xBC\x9A\xE6\x9C\xAC\xE5\x91\xA8\xE6\x9A\x82\xE6\x9C\xAA\xE4\xB8\x8A\xE6\xA6"
    "\x9C"; // 我：本周暂未上榜

// Gives "<missing>" for an absent text, so a comparison fails readably.
std::string textOf(engine::Node* pNode, const char* name)
{
    auto* pText = widgetOf<engine::ui::Text>(pNode, name);
    return pText != nullptr ? pText->getString() : "<missing>";
}

} // namespace

// Runs the dialog against a server in the same process. The test writes results through its own
// handle on the server's database file, and the dialog fetches them back over HTTP, so the whole
// path from stored row to drawn row is covered.
class GameRankLayerTest : public LayerFixture {
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        ASSERT_TRUE(m_server.ok());
        // Kept for TearDown, since GameConfig is one shared object and later tests would otherwise
        // call a server that is gone.
        m_strSavedHost = GameConfig::getInstance()->getHttpHost();
        // Must happen before a dialog opens, because opening already sends the request.
        GameConfig::getInstance()->overrideHttpHost(m_server.httpBase() + "/api");
        m_nUid = m_server.guestLogin("rank-test-device");
        ASSERT_GT(m_nUid, 0);
        m_app.getLoginPlayer()->uid = m_nUid;
        engine::UserDefault::getInstance()->setStringForKey("uid", std::to_string(m_nUid));
        // The session key issued by the server makes the requests count as this player's; one test
        // overwrites it to get a refusal.
        engine::UserDefault::getInstance()->setStringForKey(GameApp::KEY_SESSION,
                                                            m_server.keyOf(m_nUid));
        m_pDb = server::Database::open(m_server.dataDir() + "/tessaly.db");
        ASSERT_TRUE(m_pDb);
        m_pRanks = server::RankStore::create(*m_pDb);
        ASSERT_TRUE(m_pRanks);
    }
    void TearDown() override
    {
        GameConfig::getInstance()->overrideHttpHost(m_strSavedHost);
        LayerFixture::TearDown();
    }

    // Four players this week (the tester third), and an old room of a fifth.
    void seed()
    {
        const time_t now = time(nullptr);
        // One hour before the week begins, so the room falls into the week before on whatever day
        // the test runs.
        const time_t lastWeek = server::RankList::weekStart(now) - 3600;
        const char* const szDevices[] = {"rank-a", "rank-b", "rank-c", "rank-old"};
        std::vector<int> vecUids;
        for (const char* szDevice : szDevices) vecUids.push_back(m_server.guestLogin(szDevice));
        // Pairs of uid and points. The tester has two rooms, 40 and -12, which must add up to 28
        // in one row with a count of 2.
        const int nWeek[][2] = {
            {vecUids[0], 120}, {vecUids[1], 64}, {m_nUid, 40}, {m_nUid, -12}, {vecUids[2], -90}};
        // A failure here leaves seed() only; the calling test goes on.
        for (const auto& row : nWeek) ASSERT_TRUE(m_pRanks->record(row[0], row[1], now));
        ASSERT_TRUE(m_pRanks->record(vecUids[3], 300, lastWeek));
    }
    // Returns once the first answer has arrived and the frames after it have run, so rows, note
    // and own place can be read at once.
    GameRankLayer* open()
    {
        GameRankLayer* pRank = GameRankLayer::create();
        EXPECT_NE(pRank, nullptr);
        if (pRank == nullptr) return nullptr;
        pRank->showDialog(m_pLayer);
        EXPECT_TRUE(waitForAnswer(pRank));
        engine::EngineTestEnv::stepSeconds(0.3);
        return pRank;
    }
    // Steps frames until the layer stops loading; the result tells whether it did.
    static bool waitForAnswer(GameRankLayer* pRank)
    {
        return stepUntil([&] { return !pRank->isLoading(); });
    }
    // Each list item holds its row as a child. The order is that of the list, so index i is place
    // i + 1.
    static std::vector<RankRowNode*> rows(GameRankLayer* pRank)
    {
        std::vector<RankRowNode*> vecRows;
        for (engine::ui::Widget* pItem : pRank->getListView()->getItems())
            for (engine::Node* pChild : pItem->getChildren())
                if (auto* pRow = dynamic_cast<RankRowNode*>(pChild)) vecRows.push_back(pRow);
        return vecRows;
    }

    GameApp m_app;
    TestServer m_server;
    std::string m_strSavedHost;
    int m_nUid = 0;
    // Declared before m_pRanks, which is built on it: members are destroyed in reverse order, so
    // the store goes first.
    std::unique_ptr<server::Database> m_pDb;
    std::unique_ptr<server::RankStore> m_pRanks;
};

TEST_F(GameRankLayerTest, EachTabListsItsPeriodWithTheOwnRowHighlightedAndTheOwnPlace)
{
    seed();
    GameRankLayer* pRank = open();
    ASSERT_NE(pRank, nullptr);
    struct Case {
        GameRankLayer::Tab eTab;
        std::vector<const char*> vecPoints;
        size_t nOwnRow;
        const char* szMine; // 我的排名：第N名　总积分 P　局数 G
    };
    // The week ranks 120, 64, 28, -90, which puts the tester at index 2, place 3. Over all time
    // the old room's 300 comes first and moves him to index 3, place 4. The literals are split
    // before those digits because "\xAC3" would be read as one escape.
    const Case cases[] = {
        {GameRankLayer::TAB_WEEK,
         {"120", "64", "28", "-90"},
         2,
         "\xE6\x88\x91\xE7\x9A\x84\xE6\x8E\x92\xE5\x90\x8D\xEF\xBC\x9A\xE7\xAC\xAC"
         "3\xE5\x90\x8D\xE3\x80\x80\xE6\x80\xBB\xE7\xA7\xAF\xE5\x88\x86 28\xE3\x80\x80\xE5\xB1\x80"
         "\xE6\x95\xB0 2"},
        {GameRankLayer::TAB_ALL,
         {"300", "120", "64", "28", "-90"},
         3,
         "\xE6\x88\x91\xE7\x9A\x84\xE6\x8E\x92\xE5\x90\x8D\xEF\xBC\x9A\xE7\xAC\xAC"
         "4\xE5\x90\x8D\xE3\x80\x80\xE6\x80\xBB\xE7\xA7\xAF\xE5\x88\x86 28\xE3\x80\x80\xE5\xB1\x80"
         "\xE6\x95\xB0 2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.eTab);
        pRank->onTabBtnClick(k.eTab, engine::ui::Widget::TouchEventType::ENDED);
        // A tab may be read only after its own answer; before that the rows need not belong to it.
        ASSERT_TRUE(waitForAnswer(pRank));
        EXPECT_EQ(pRank->getTab(), k.eTab);
        std::vector<RankRowNode*> vecRows = rows(pRank);
        // Must stop the test on a mismatch, as the loop below indexes vecPoints by row.
        ASSERT_EQ(vecRows.size(), k.vecPoints.size());
        for (size_t i = 0; i < vecRows.size(); ++i) {
            EXPECT_EQ(textOf(vecRows[i], "txt_place"), std::to_string(i + 1));
            EXPECT_EQ(textOf(vecRows[i], "txt_points"), k.vecPoints[i]);
            // Checked for every row, so a second highlighted row fails as well as a missing one.
            EXPECT_EQ(vecRows[i]->isOwn(), i == k.nOwnRow) << i;
        }
        // Guests are listed under their nicknames (游客<uid>).
        EXPECT_EQ(textOf(vecRows[k.nOwnRow], "txt_name"),
                  "\xE6\xB8\xB8\xE5\xAE\xA2" + std::to_string(m_nUid));
        EXPECT_EQ(pRank->getMine(), k.szMine);
        EXPECT_TRUE(pRank->getNote().empty());
    }
}

TEST_F(GameRankLayerTest, AnEmptyWeekAndARefusedRequestSaySo)
{
    // Nothing is seeded, so the server has no results to list.
    GameRankLayer* pRank = open();
    ASSERT_NE(pRank, nullptr);
    EXPECT_TRUE(rows(pRank).empty());
    EXPECT_EQ(pRank->getNote(), kEmptyWeek);
    EXPECT_EQ(pRank->getMine(), kUnplacedWeek);
    // The first dialog leaves before the second opens, so the second is not shown behind it.
    pRank->removeFromParent();

    // Only the stored key changes. The same empty list must now come with the message about the
    // login, not the one about an empty week.
    engine::UserDefault::getInstance()->setStringForKey(GameApp::KEY_SESSION, std::string(32, '0'));
    pRank = open();
    ASSERT_NE(pRank, nullptr);
    EXPECT_TRUE(rows(pRank).empty());
    EXPECT_EQ(pRank->getNote(),
              "\xE7\x99\xBB\xE5\xBD\x95\xE5\xB7\xB2\xE5\xA4\xB1\xE6\x95\x88\xEF"
              "\xBC\x8C\xE8\xAF\xB7\xE9\x87\x8D\xE6\x96\xB0\xE7\x99\xBB\xE5\xBD"
              "\x95"); // 登录已失效，请重新登录
}

TEST_F(GameRankLayerTest, PictureOfTheWeek)
{
    engine::Sprite* pBackground = engine::Sprite::create("hall/bg.png");
    ASSERT_NE(pBackground, nullptr);
    pBackground->setPosition(640, 360);
    m_pLayer->addChild(pBackground, -1);
    // Results go in before open(), which fetches the list.
    seed();
    ASSERT_NE(open(), nullptr);
    EXPECT_NE(savePicture("GameRankLayer.png"), nullptr);
}

TEST_F(GameRankLayerTest, PictureOfAnEmptyWeek)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_NE(savePicture("GameRankLayerEmpty.png"), nullptr);
}
