// The campaign report against the real game server (in-process, SQLite file):
// the level is fetched, the battle is won on the battle screen, the result is
// reported once and the chest shows what the server granted.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "client/net/BackendService.h"
#include "client/net/CloudFunctions.h"
#include "client/net/InProcessServer.h"
#include "game/battle/RewardedVideoAds.h"
#include "server/base/Clock.h"
#include "tests/game/battle/ControlsTestSupport.h"

namespace gg::ctl {
namespace {

namespace fs = std::filesystem;

class OutcomeServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdNetworks::Uninstall();
        dir =
            fs::temp_directory_path() / ("gg-battlectl-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        InProcessServerOptions o;
        o.database = "sqlite:" + (dir / "game.db").string();
        o.content = std::string(GG_SOURCE_DIR) + "/content/game";
        o.config = std::string(GG_SOURCE_DIR) + "/server/config/development.json";
        server = std::make_unique<InProcessServer>(o);
    }
    void TearDown() override {
        field.reset();
        BackendService::Uninstall();
        server.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Logs in and fetches the level, as the level holder does before the battle.
    void FetchLevel(const std::string& id) {
        BackendService& backend = BackendService::Install(server->MakeTransport());
        backend.LoginWithCustomID("battle-player", true, nullptr, nullptr);
        backend.Pump();
        ASSERT_TRUE(backend.IsLoggedIn());
        bool fetched = false;
        CallCloudFunction(
            cloud::GetCheckpointData{id}, [&](const CloudFunctionResult&) { fetched = true; },
            [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
        backend.Pump();
        ASSERT_TRUE(fetched);
    }

    fs::path dir;
    std::unique_ptr<InProcessServer> server;
    std::unique_ptr<Field> field;
};

TEST_F(OutcomeServerTest, WonLevelIsReportedOnceAndTheChestShowsTheServersReward) {
    ASSERT_NO_FATAL_FAILURE(FetchLevel("1-1"));
    // The server accepts a win only after most of the level's length has passed.
    server->clock().Advance(3600);
    field = std::make_unique<Field>(Level(Pieces({}), 1, 1), "1-1");
    BattleManager& b = field->battle();
    field->Seconds(1.2);
    ASSERT_TRUE(b.isWin);
    const eng::Vector2 next = field->ElementPoint("RewardButton");
    field->Down(next);
    field->Up(next);  // no video network: the result is reported at once
    for (int i = 0; i < 5 && !b.chestGroup->activeSelf(); ++i) field->Frames(1);
    ASSERT_TRUE(b.chestGroup->activeSelf());
    field->Seconds(3.6);
    EXPECT_EQ(b.coinAmount->text, "100") << "first clear of 1-1";
    EXPECT_TRUE(b.diamondReward->activeSelf());
    EXPECT_EQ(b.diamondAmount->text, "10");
    // A second report of the same battle is never sent (the server would refuse it).
    b.GetMissionComplete();
    field->Frames(3);
    EXPECT_EQ(BackendService::Instance()->Pending(), 0);
}

}  // namespace
}  // namespace gg::ctl
