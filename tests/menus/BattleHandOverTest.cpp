// From the mission screen through the story into the real battle scene: the
// level the holder fetched from the real server is the one the battle plays.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "backend/BackendService.h"
#include "backend/InProcessServer.h"
#include "engine/Assets.h"
#include "engine/Input.h"
#include "level/holder/CheckpointManager.h"
#include "scenes/BattleScene.h"
#include "scenes/menus/MenuGame.h"
#include "tests/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

namespace fs = std::filesystem;

class BattleHandOverTest : public MenuTest {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random suffix gives each run a directory, and so a database, of its own.
        dir = fs::temp_directory_path() / ("gg-menus-battle-" + std::to_string(rd()));
        fs::create_directories(dir);
        InProcessServerOptions o;
        o.database = "sqlite:" + (dir / "game.db").string();
        o.content = std::string(GG_SOURCE_DIR) + "/content/game";
        o.config = std::string(GG_SOURCE_DIR) + "/server/config/development.json";
        server = std::make_unique<InProcessServer>(o);
        BackendService::Install(server->MakeTransport());
        installGame = [](eng::Engine& e) {
            e.assets().LoadDirectory(std::string(GG_SOURCE_DIR) + "/content/battle");
            InstallMenuGame(e, std::string(GG_SOURCE_DIR) + "/content");
        };
        MenuTest::SetUp();
        // The real battle scenes replace the stand-ins of the kit.
        RegisterBattleScenes(*engine);
    }
    void TearDown() override {
        // Takes things down from the user to the used: the game first, then the service, then the
        // server behind its transport, and last the directory holding the server's database file.
        MenuTest::TearDown();
        BackendService::Uninstall();
        server.reset();
        // With an error code remove_all reports failure instead of throwing, so a file that can't
        // be deleted doesn't fail the test.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    bool WaitForScene(const std::string& name, float seconds) {
        // The name is tested before each frame, so a scene already reached costs no frame; 10
        // seconds allow at most 600 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60) && engine->scene().name() != name; ++i) {
            Frames(1);
        }
        return engine->scene().name() == name;
    }

    fs::path dir;
    std::unique_ptr<InProcessServer> server;
};

TEST_F(BattleHandOverTest, MissionOneOneReachesTheBattleWithItsLevel) {
    SaveState saved;
    saved.language = "EN";
    Store(saved);
    // A signed-in player on the mission screen.
    bool in = false;
    // The success callback only sets a flag, which PumpAll below gives the chance to happen. A
    // refused login runs the empty callback and shows up as the failed assertion on the flag.
    BackendService::Instance()->LoginWithCustomID(
        "battle-handover", true, [&](const LoginResult&) { in = true; },
        [](const BackendError&) {});
    BackendService::PumpAll();
    ASSERT_TRUE(in);
    Load("MissionScene");
    Frames(3);
    Press("chapter1");
    ASSERT_TRUE(WaitForScene("AvgScene", 10)) << (Dialogs().empty() ? "" : Dialogs().front());
    // Taps the story forward until its scene is left. Twenty taps of 20 frames each bound the loop
    // at 400 frames, so a stuck story ends in the assertion below.
    for (int i = 0; i < 20 && engine->scene().name() == "AvgScene"; ++i) {
        engine->input().PointerDown(960, 300);
        engine->input().PointerUp(960, 300);
        Frames(20);
    }
    ASSERT_TRUE(WaitForScene("BattleScene", 15));
    Frames(10);
    // Looked up only after the battle scene has loaded, so finding it with its level shows that
    // the holder came through the scene changes.
    CheckpointManager* holder = CheckpointManager::Find();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetCheckpoint(), "1-1");
    EXPECT_EQ(holder->checkPointBase.chessDataRoot.size(), 9u);
    EXPECT_NE(engine->FindWithTag("MainCamera"), nullptr);
    EXPECT_EQ(engine->callbackErrors(), 0);
}

}  // namespace
}  // namespace gg::menutest
