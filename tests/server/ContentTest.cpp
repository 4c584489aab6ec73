// The game content folder reads, and its campaign is complete and plausible.
#include "ServerTestSupport.h"

#include "base/Config.h"
#include "base/Crypto.h"
#include "functions/LevelDocument.h"
#include "functions/PlayerState.h"

#include <fstream>
#include <set>

namespace gg::server::test {
namespace {

// Loads the shipped content folder and checks it as data, without starting a server. The campaign
// must be complete and grow harder, the served levels must be playable, and the catalogues must
// cover the expected numbers. Damaged copies are then fed to the same loaders, which must refuse
// them with a reason. The last tests cover the parsing of level ids and the development store
// setting.
TEST(GameContentTest, CampaignIsCompleteAndGrowsHarder) {
    const auto content = LoadGameContent(SourceDir() + "/content/game");
    EXPECT_GE(content.chapters, 5);
    EXPECT_EQ(content.stagesPerChapter, 4);
    ASSERT_TRUE(content.Level("0"));
    ASSERT_TRUE(content.Level("Rank"));
    double previousHp = 0;
    for (int c = 1; c <= content.chapters; ++c) {
        double hp = 0;
        int count = 0;
        for (int s = 1; s <= 4; ++s) {
            const auto id = std::to_string(c) + "-" + std::to_string(s);
            const json* level = content.Level(id);
            // Level gives a null pointer for an id it does not know, so the test has to stop here
            // before the pointer is used.
            ASSERT_TRUE(level) << id;
            const auto& root = (*level)["checkPointRoot"];
            EXPECT_FALSE(root["avg"].empty()) << id;
            for (const auto& line : root["avg"]) {
                EXPECT_FALSE(line["script_TW"].get<std::string>().empty()) << id;
                EXPECT_FALSE(line["script_EN"].get<std::string>().empty()) << id;
            }
            EXPECT_LT(BattleLengthOf(*level), 60) << id << ": the spawners read seconds 0..59";
            for (const auto& e : (*level)["enemyDataRoot"]) {
                // Only ids that begin with Enemy enter the average, so a boss with many hit points
                // cannot make its chapter look harder.
                if (e["id"].get<std::string>().rfind("Enemy", 0) == 0) {
                    hp += e["hpMax"].get<double>();
                    ++count;
                }
            }
        }
        // Compares the average hit points per enemy, so a chapter cannot pass just by having more
        // enemies. If a chapter had none, 0.0 / 0 is not a number and the comparison fails as
        // well.
        EXPECT_GT(hp / count, previousHp)
            << "chapter " << c << " is not harder than the one before";
        previousHp = hp / count;
    }
    const auto& rank = (*content.Level("Rank"))["enemyDataRoot"];
    for (int b = 1; b <= 10; ++b) {
        bool found = false;
        // |= keeps an earlier match while the loop runs on through the other enemies.
        for (const auto& e : rank) found |= e["id"] == "Boss" + std::to_string(b);
        EXPECT_TRUE(found) << "Boss" << b;
    }
    EXPECT_EQ(rank[0]["id"], "Enemy001");
}

TEST(GameContentTest, EveryServedLevelReadsAsAPlayableLevel) {
    const auto content = LoadGameContent(SourceDir() + "/content/game");
    // An empty text means no fault was found; otherwise the text names the level, which the broken
    // copy below relies on.
    EXPECT_EQ(CheckServedLevels(content), "");
    // The check catches a document the battle cannot be played from.
    auto broken = content;
    broken.levels["1-1"]["checkPointRoot"]["checkPoint"] = json::array();
    EXPECT_NE(CheckServedLevels(broken).find("1-1"), std::string::npos);
}

TEST(GameContentTest, CataloguesCoverEveryKindSkillAndFormation) {
    const auto content = LoadGameContent(SourceDir() + "/content/game");
    // Sets drop duplicates, so equality means that each number occurs at least once and no other
    // number occurs.
    std::set<int> kinds, skills, formations;
    for (const auto& c : content.characters) kinds.insert(c["chessType"].get<int>());
    for (const auto& s : content.skills) skills.insert(s["skillType"].get<int>());
    for (const auto& f : content.formations) formations.insert(f["formationType"].get<int>());
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(skills, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(formations, (std::set<int>{1, 2, 3, 4, 5, 6}));
    // The level is the number after the underscore, so 002 gives 2; a name without such an ending
    // gives 0.
    EXPECT_EQ(ItemLevelOf("Skill3_002"), 2);
    EXPECT_EQ(ItemLevelOf("Horse"), 0);
}

TEST(GameContentTest, BrokenContentIsRefusedWithItsReason) {
    const auto folder = std::filesystem::temp_directory_path() / "gg-content-broken";
    // The folder name is fixed, so files left by an interrupted run are removed before the copy.
    std::filesystem::remove_all(folder);
    std::filesystem::copy(SourceDir() + "/content/game", folder,
                          std::filesystem::copy_options::recursive);
    // Replaces one good level by one with no waves. The temporary stream closes at the end of the
    // statement, so the file is complete before it is loaded.
    std::ofstream(folder / "levels" / "2-3.json") << R"({"checkPointRoot": {"checkPoint": []}})";
    try {
        LoadGameContent(folder.string());
        ADD_FAILURE() << "a level without waves was accepted";
    } catch (const std::runtime_error& e) {
        // The message must name the level, so that whoever edits the content can find the broken
        // file.
        EXPECT_NE(std::string(e.what()).find("2-3"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(folder);
}

TEST(LevelIdTest, OnlyChapterDashStageIsACampaignId) {
    // Chapter and stage come back as numbers, and a chapter may have two digits.
    EXPECT_EQ(ParseCampaignLevelId("3-2"), std::make_pair(3, 2));
    EXPECT_EQ(ParseCampaignLevelId("12-4"), std::make_pair(12, 4));
    // Refused are missing parts, a sign, a leading zero, extra parts, letters, another separator,
    // a chapter of 999 and a leading space.
    for (const char* bad : {"", "-", "3-", "-2", "03-2", "3-2-1", "a-b", "3_2", "999-1", " 3-2"}) {
        EXPECT_FALSE(ParseCampaignLevelId(bad)) << bad;
    }
}

TEST(GameContentTest, TheDevelopmentStoreSellsOnlyWhereTheSettingsSaySo) {
    EXPECT_TRUE(LoadServerConfig(SourceDir() + "/server/config/development.json").devStore);
    // The random ending keeps test runs that happen at the same time out of each other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("gg-config-" + RandomHex(6));
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so the text is written out and the file closed before its
        // path is returned.
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    };
    // The keys without the outer braces, so that each case can add its own setting.
    const std::string keys =
        R"("identityKey": "identity-key-0123456789", "storeKey": "store-key-0123456789")";
    // Without a devStore entry the store stays off.
    EXPECT_FALSE(LoadServerConfig(write("plain.json", "{" + keys + "}")).devStore);
    // A text in place of true or false stops the loading, instead of being taken for either.
    EXPECT_THROW(LoadServerConfig(write("bad.json", "{" + keys + R"(, "devStore": "yes"})")),
                 std::runtime_error);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace gg::server::test
