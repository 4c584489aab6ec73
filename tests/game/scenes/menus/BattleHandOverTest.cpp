// From the mission screen through the story into the real battle scene: the
// level the holder fetched from the real server is the one the battle plays.
#include <gtest/gtest.h>

#include "client/net/BackendService.h"
#include "engine/Assets.h"
#include "client/level/CheckpointManager.h"
#include "game/scenes/BattleScene.h"
#include "tests/game/scenes/menus/ServerMenuTestKit.h"

namespace gg::menutest {
namespace {

class BattleHandOverTest : public ServerMenuTest {
protected:
    void SetUp() override {
        SetUpWithContent([](eng::Engine& e) {
            e.assets().LoadDirectory(std::string(GG_SOURCE_DIR) + "/content/battle");
        });
        // The real battle scenes replace the stand-ins of the kit.
        RegisterBattleScenes(*engine);
    }
};

TEST_F(BattleHandOverTest, MissionOneOneReachesTheBattleWithItsLevel) {
    SaveState saved;
    saved.language = "EN";
    Store(saved);
    // A signed-in player on the mission screen.
    bool in = false;
    BackendService::Instance()->LoginWithCustomID(
        "battle-handover", true, [&](const LoginResult&) { in = true; },
        [](const BackendError&) {});
    BackendService::PumpAll();
    ASSERT_TRUE(in);
    Load("MissionScene");
    Frames(3);
    Press("chapter1");
    ASSERT_TRUE(WaitForScene("AvgScene", 10)) << FirstDialog();
    ASSERT_TRUE(ReadStoryUntil("BattleScene"));
    Frames(10);
    CheckpointManager* holder = CheckpointManager::Find();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetCheckpoint(), "1-1");
    EXPECT_EQ(holder->checkPointBase.chessDataRoot.size(), 9u);
    EXPECT_NE(engine->FindWithTag("MainCamera"), nullptr);
    EXPECT_EQ(engine->callbackErrors(), 0);
}

}  // namespace
}  // namespace gg::menutest
