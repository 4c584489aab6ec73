// The whole menu road of the game with its real parts: the real server linked
// in-process, the backend client, the real level holder with its loading
// screens, and the menu scenes. The battle scenes are stand-ins here.
#include <gtest/gtest.h>

#include "client/net/BackendService.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "client/level/CheckpointManager.h"
#include "tests/game/scenes/menus/ServerMenuTestKit.h"

namespace gg::menutest {
namespace {

using GameFlowTest = ServerMenuTest;

TEST_F(GameFlowTest, NewPlayerReadsTheTutorialStoryThenReturnsToPlayMission1_1) {
    for (const std::string& w : eng::Debug::Warnings()) {
        EXPECT_EQ(w.rfind("asset error", 0), std::string::npos) << w;
    }
    Load("LogoScene");
    ASSERT_TRUE(WaitForScene("MainScene", 4));
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(SignUpAsNewVisitor("Guard01"));
    Seconds(2.5f);
    // The holder fetched level "0" (it has a story) behind a loading screen.
    ASSERT_TRUE(WaitForScene("AvgScene", 10)) << FirstDialog();
    ASSERT_NE(CheckpointManager::Find(), nullptr);
    EXPECT_EQ(CheckpointManager::Find()->GetCheckpoint(), "0");
    Seconds(0.5f);
    EXPECT_FALSE(engine->Find("contentText")->GetComponent<eng::Text>()->text.empty());
    ASSERT_TRUE(ReadStoryUntil("Phase4"));

    // The tutorial's end (its own scenes) tells the server.
    bool done = false;
    BackendService::Instance()->ExecuteCloudFunction(
        "makeCompleteTutorial", {{"skip1", true}, {"skip2", true}}, true,
        [&](const CloudFunctionResult&) { done = true; }, [](const BackendError&) {});
    Frames(2);
    ASSERT_TRUE(done);

    // Next start signs in by itself and goes to the hub.
    ASSERT_TRUE(engine->LoadSceneNow("MainScene"));
    Frames(4);
    ASSERT_TRUE(Active("startBtn")) << FirstDialog();
    Press("startBtn");
    ASSERT_TRUE(WaitForScene("SelectScene", 4));
    Frames(3);
    EXPECT_EQ(Object("nameText")->GetComponent<eng::Text>()->text, "Guard01");
    for (int i = 0; i < 20 && Active("newsCloseBtn"); ++i) Press("newsCloseBtn");
    Press("war");
    ASSERT_TRUE(WaitForScene("MissionScene", 2));
    Frames(3);
    Press("chapter1");
    ASSERT_TRUE(WaitForScene("AvgScene", 10)) << FirstDialog();
    EXPECT_EQ(CheckpointManager::Find()->GetCheckpoint(), "1-1");
    ASSERT_TRUE(ReadStoryUntil("BattleScene"));
    EXPECT_NE(engine->Find("BattleSceneMarker"), nullptr);
    EXPECT_EQ(CheckpointManager::Find()->checkPointBase.checkPointRoot.avg.size(), 2u);

    // Back in the hub, the ranked battle (no story) opens "RankScene" directly.
    ASSERT_TRUE(engine->LoadSceneNow("SelectScene"));
    Frames(3);
    for (int i = 0; i < 20 && Active("newsCloseBtn"); ++i) Press("newsCloseBtn");
    Press("rightBtn");
    Press("rank");
    ASSERT_TRUE(WaitForScene("RankScene", 10)) << FirstDialog();
    EXPECT_EQ(CheckpointManager::Find()->GetCheckpoint(), "Rank");
}

}  // namespace
}  // namespace gg::menutest
