// The level holder against the real game server linked in-process (fresh
// SQLite file): the real campaign, tutorial and ranked levels lead to their
// scenes, and a fetch the server refuses (no stamina left) ends on the
// screen the level was chosen from.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "client/net/BackendService.h"
#include "client/net/CloudFunctions.h"
#include "client/net/InProcessServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "client/level/CheckpointManager.h"

namespace gg {
namespace {

namespace fs = std::filesystem;

class CheckpointManagerServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gg-holder-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        InProcessServerOptions o;
        o.database = "sqlite:" + (dir / "game.db").string();
        o.content = std::string(GG_SOURCE_DIR) + "/content/game";
        o.config = std::string(GG_SOURCE_DIR) + "/server/config/development.json";
        server = std::make_unique<InProcessServer>(o);
        BackendService& backend = BackendService::Install(server->MakeTransport());
        backend.LoginWithCustomID("holder-player", true, nullptr, nullptr);
        backend.Pump();
        ASSERT_TRUE(backend.IsLoggedIn());

        engine = std::make_unique<eng::Engine>();
        BackendService::PumpEachFrame(*engine);
        engine->RegisterScene("MissionScene", [](eng::Scene& s) {
            s.CreateGameObject("CheckpointManager")->AddComponent<CheckpointManager>();
        });
        for (const char* name : {"AvgScene", "BattleScene", "RankScene", "Phase4"}) {
            engine->RegisterScene(name, [](eng::Scene&) {});
        }
        ASSERT_TRUE(engine->LoadSceneNow("MissionScene"));
        holder = CheckpointManager::Find();
        ASSERT_NE(holder, nullptr);
    }

    void TearDown() override {
        engine.reset();
        BackendService::Uninstall();
        server.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs frames until the scene is `name`; false after 10 s of frames.
    bool ReachScene(const std::string& name) {
        return engine->RunUntil([&] { return engine->scene().name() == name; }, 600);
    }

    fs::path dir;
    std::unique_ptr<InProcessServer> server;
    std::unique_ptr<eng::Engine> engine;
    CheckpointManager* holder = nullptr;
};

TEST_F(CheckpointManagerServerTest, RealLevelsLeadToTheirScenes) {
    // The first campaign level opens with its story.
    holder->GetCheckpointData("1-1");
    ASSERT_TRUE(ReachScene("AvgScene"));
    EXPECT_EQ(holder->GetCheckpoint(), "1-1");
    EXPECT_EQ(holder->GetBattleType(), 1);
    EXPECT_FALSE(holder->GetCheckPointRoot().avg.empty());
    EXPECT_EQ(holder->GetChessDataRoot().size(), 9u);

    // The ranked level has no story.
    holder->GetRankData();
    ASSERT_TRUE(ReachScene("RankScene"));
    EXPECT_EQ(holder->GetCheckpoint(), "Rank");
    EXPECT_EQ(holder->GetBattleType(), 2);
}

TEST_F(CheckpointManagerServerTest, AFetchWithoutStaminaReturnsToTheMissionScreen) {
    // Spend the stamina on fetches (each level costs one).
    for (int i = 0; i < 10; ++i) {
        CallCloudFunction(cloud::GetCheckpointData{"1-1"}, nullptr, nullptr);
        BackendService::PumpAll();
    }
    eng::Debug::Clear();
    holder->GetCheckpointData("1-1");
    engine->Run(3 * 60);
    EXPECT_EQ(engine->scene().name(), "MissionScene");
    EXPECT_FALSE(holder->busy());
    EXPECT_EQ(holder->battleLoading.get(), nullptr);
    ASSERT_FALSE(eng::Debug::Lines().empty());
    EXPECT_EQ(eng::Debug::Lines()[0].rfind(
                  "OnGetCheckpointDataError : /api/cloud/makeGetCheckpointData failed: HTTP ", 0),
              0u)
        << eng::Debug::Lines()[0];
}

}  // namespace
}  // namespace gg
